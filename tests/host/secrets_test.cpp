// The host echoes its arguments back; a password inside a properties string must not be shown.
#include "secrets.h"

#include <gtest/gtest.h>

namespace arp::host {
namespace {

TEST(MaskPasswords, HidesEveryPasswordFormAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"ConnectString={Driver={PostgreSQL Unicode};Database=d;PWD=s3cret;};SubID=AR",
         "ConnectString={Driver={PostgreSQL Unicode};Database=d;PWD=****;};SubID=AR"},
        {"ConnectString={Database=d;Password = a b;Port=5};UserID=1",
         "ConnectString={Database=d;Password =****;Port=5};UserID=1"},
        {"pwd={with;semicolon};Database=d", "pwd=****;Database=d"},
        {"ConnectString={pwd=x}", "ConnectString={pwd=****}"},
        {"Database=d; PWD=last", "Database=d; PWD=****"},
        // Not attributes: left as they are.
        {"select fpwd=1 from t", "select fpwd=1 from t"},
        {"no secrets here", "no secrets here"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskPasswords(c.in), c.out) << "input: " << c.in;
}

TEST(MaskPasswords, OnlyStringsAreTouched) {
    EXPECT_EQ(MaskedForOutput(Variant(int32_t{7})), Variant(int32_t{7}));
    EXPECT_EQ(MaskedForOutput(Variant("PWD=x")), Variant("PWD=****"));
}

}  // namespace
}  // namespace arp::host
