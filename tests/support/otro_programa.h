#pragma once
#include <string>

#include "tests/support/process.h"

namespace toa::prueba {

// Another program, as the timetabling program while it works, holding table `tabla` of
// C:\XTEMP open for exclusive use until the object goes.
class OtroPrograma {
  public:
    explicit OtroPrograma(const std::string& tabla);

  private:
    HeldChild hijo_;
};

}  // namespace toa::prueba
