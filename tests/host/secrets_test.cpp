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
        // Any letter case, blanks and tabs around the "=".
        {"Driver=x;pAsSwOrD=s;Port=1", "Driver=x;pAsSwOrD=****;Port=1"},
        {"Driver=x;\tPwd\t=\ts;Port=1", "Driver=x;\tPwd\t=****;Port=1"},
        {"PWD=a;pwd=b;Password=c", "PWD=****;pwd=****;Password=****"},
        // A bare connection string reads "}}" inside braces as one "}", and a "}" outside
        // braces as part of the value: all of the password goes.
        {"PWD={a}}b;c};Database=d", "PWD=****;Database=d"},
        {"PWD=a}b;Database=d", "PWD=****;Database=d"},
        // Inside the braces of a properties string's ConnectString the value ends at the first
        // "}", which also ends the ConnectString; what follows is not the password.
        {"ConnectString={Driver=x;PWD={a;b}};SubID=AR",
         "ConnectString={Driver=x;PWD=****};SubID=AR"},
        {"ConnectString={Driver=x;PWD=a};SubID=AR", "ConnectString={Driver=x;PWD=****};SubID=AR"},
        // Unless text goes on after the "}": then it was the password's, as a bare value reads.
        {"needs {\"fields\": [..]}: {\"fields\":\"PWD=a}b\"}",
         "needs {\"fields\": [..]}: {\"fields\":\"PWD=****}"},
        {"{Driver=x;PWD={a}}b};Port=1}", "{Driver=x;PWD=****;Port=1}"},
        // Echoed inside a message: after a blank, a quote, a dash or a dollar sign.
        {"argument 1: not a JSON value: PWD=s1 (texts are written in double quotes)",
         "argument 1: not a JSON value: PWD=****"},
        {"$date \"PWD=s7\" is not a date", "$date \"PWD=****"},
        {"The following argument was not expected: --pwd=s6",
         "The following argument was not expected: --pwd=****"},
        {"unknown tagged form $PWD=s10 (known: ...)", "unknown tagged form $PWD=****"},
        {"{\"k\":\"ConnectString={Driver=x;Password=s}\"}",
         "{\"k\":\"ConnectString={Driver=x;Password=****}\"}"},
        // Not attributes: left as they are.
        {"select fpwd=1 from t", "select fpwd=1 from t"},
        {"passwords=1;pwdx=2;my_pwd=3", "passwords=1;pwdx=2;my_pwd=3"},
        {"password authentication failed for user \"arp\"",
         "password authentication failed for user \"arp\""},
        {"no secrets here", "no secrets here"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskPasswords(c.in), c.out) << "input: " << c.in;
        EXPECT_EQ(ShowsPassword(c.in), std::string(c.in) != c.out) << "input: " << c.in;
    }
}

}  // namespace
}  // namespace arp::host
