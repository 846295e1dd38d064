// "VXErrorHandle.CheckADOError": tells a connection's real errors from its informational
// messages. Our stand-in judges by the SQLSTATE: the success class "00" and the warning class
// "01" are messages (notices, warnings); any other state is an error, and so is an entry with no
// state at all, which only a failure of our own data layer leaves (a statement the translation
// refused, a connection that could not be used).
#pragma once

#include "platform/ado/connection.h"
#include "platform/automation/object.h"

namespace arp::components {

inline constexpr const char* kCheckADOErrorProgId = "VXErrorHandle.CheckADOError";

class CheckADOError : public Object {
  public:
    std::string_view TypeName() const override { return "CheckADOError"; }
    // True for an error that counts.
    virtual bool IsError(const ado::AdoError& error) = 0;
};

class SqlStateCheckADOError : public CheckADOError {
  public:
    bool IsError(const ado::AdoError& error) override;
};

}  // namespace arp::components
