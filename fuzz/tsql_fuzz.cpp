// The T-SQL translator: any text is lexed, parsed and translated or refused with one of its two
// documented errors (3001 for what it does not know, 28 for nesting past its limit).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/tsql/translate.h"

using arp::fuzz::RequireDocumented;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        arp::tsql::TranslateToPostgres(text);
    } catch (const arp::Error& e) {
        RequireDocumented(e, {arp::kErrAdoArguments, arp::kErrOutOfStackSpace});
    }
    return 0;
}
