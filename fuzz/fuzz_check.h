// What the targets hold their readers to, beyond not crashing: a broken promise aborts, so
// libFuzzer keeps the input that broke it as it keeps a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "platform/automation/error.h"

namespace arp::fuzz {

inline void Require(bool holds, std::string_view promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(promise.size()),
                 promise.data());
    std::abort();
}

// A reader's refusal must be one of the errors it documents.
inline void RequireDocumented(const Error& e, std::initializer_list<int32_t> numbers) {
    for (int32_t n : numbers)
        if (e.Number() == n) return;
    std::fprintf(stderr, "undocumented error %d from %s: %s\n", e.Number(), e.Source().c_str(),
                 e.Description().c_str());
    std::abort();
}

}  // namespace arp::fuzz
