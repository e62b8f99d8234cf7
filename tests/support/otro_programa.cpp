/*
 * A held child opens the named table in the tables folder and then blocks in `retener` until this
 * object is destroyed, keeping the table open the whole time.
 */
#include "tests/support/otro_programa.h"

#include "platform/paths.h"
#include "tables/table_component.h"

namespace toa::prueba {

OtroPrograma::OtroPrograma(const std::string& tabla)
    : hijo_([&tabla](const std::function<void()>& retener) {
          tables::TableComponent componente(tablesFolder(), tabla);
          componente.open();
          retener();
      }) {}

}  // namespace toa::prueba
