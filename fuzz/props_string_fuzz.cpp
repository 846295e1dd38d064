// The properties string every public method is handed first: CParse and the components' grammar
// read any text without crashing, refuse only with the errors they document, and keep what they
// read in the grammar's shape.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/c_parse.h"
#include "fuzz_check.h"
#include "platform/components/props_string.h"

using arp::fuzz::Require;
using arp::fuzz::RequireDocumented;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    arp::components::PropsPairs pairs;
    try {
        arp::components::ParsePropsString(text, pairs, "fuzz");
    } catch (const arp::Error& e) {
        RequireDocumented(e, {arp::kErrDuplicateKey});
    }
    for (const auto& [key, value] : pairs) {
        Require(!key.empty(), "no pair has an empty key");
        Require(key.front() != ' ' && key.back() != ' ', "keys come without blanks around");
        Require(value.empty() || (value.front() != ' ' && value.back() != ' '),
                "values come without blanks around");
        auto found = arp::components::FindProp(pairs, key);
        Require(found && *found == value, "a key finds the value stored under it");
    }

    arp::CParse parse;
    try {
        parse.ParseString(text);
    } catch (const arp::Error& e) {
        RequireDocumented(e, {arp::kErrDuplicateKey});
    }
    Require(parse.PropsString() == text, "CParse keeps the text it was given");
    for (const auto& [key, value] : pairs) {
        try {
            Require(parse.GetProperty(key) == value, "CParse reads the grammar's pairs");
        } catch (const arp::Error& e) {
            RequireDocumented(e, {arp::kErrInvalidCall});
        }
    }
    // The accessors read the pairs; those that convert what they read refuse what they cannot
    // convert with an error, not a crash. Absent keys are the lookup above.
    auto has = [&](const char* key) { return arp::components::FindProp(pairs, key).has_value(); };
    parse.LanguageID();
    if (has("UserID")) {
        try {
            parse.UserID();
        } catch (const arp::Error& e) {
            RequireDocumented(e, {arp::kErrTypeMismatch, arp::kErrOverflow});
        }
    }
    if (has("AcctType")) parse.IsIndustry();
    if (has("Q5Version")) parse.GetVXObjectName("clsCheck");
    return 0;
}
