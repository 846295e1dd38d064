// The numbered error a call raises, for tests of which error a bad call gives.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/automation/error.h"

namespace arp::testing {

// The Error the call raises (number 0 when it raises none), for tests of its text too.
inline Error RaisedError(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    return Error(0, "", "no error");
}

// The number of the Error the call raises; 0 when it raises none.
inline int32_t ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace arp::testing
