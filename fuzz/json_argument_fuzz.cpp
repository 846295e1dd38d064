// The host's reader of command-line arguments: any text becomes a variant or is refused with a
// JsonFormError, and what the host prints of a variant it read reads back to the same print.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "json_variant.h"

using arp::fuzz::Require;
namespace host = arp::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    arp::Variant v;
    try {
        v = host::VariantFromArgument(text);
    } catch (const host::JsonFormError&) {
        return 0;
    }
    host::DisplayText(v);
    const std::string printed = host::JsonFromVariant(v).dump();
    arp::Variant again;
    try {
        again = host::VariantFromArgument(printed);
    } catch (const host::JsonFormError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Require(false, "the host reads back what it printed");
    }
    Require(host::JsonFromVariant(again).dump() == printed,
            "a printed variant read back prints the same");
    return 0;
}
