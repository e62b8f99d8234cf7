#pragma once
#include "platform/error.h"

namespace toa::xml {

// Every failure of the XML document service: a document that does not parse (with libxml2's
// message, line and column), a name or text a document cannot carry, a write that fails.
class XmlError : public Error {
  public:
    using Error::Error;
};

}  // namespace toa::xml
