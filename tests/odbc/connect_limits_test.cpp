// Connection strings the driver manager or the driver would not take whole: refused with a clear
// error before they reach it. Without the check the first case aborts the process inside the
// driver manager and the DMEnvAttr case crashes it.
#include <gtest/gtest.h>

#include <string>

#include "platform/odbc/odbc.h"
#include "support/error_number.h"

namespace arp::odbc {
namespace {

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(OdbcConnectLimits, ValuesBeyondWhatTheDriverManagerTakesAreRefused) {
    const std::string pg = "Driver=PostgreSQL Unicode;";
    struct Case {
        std::string connect_string;
        const char* named;  // what the error must name
    };
    const Case cases[] = {
        {"Driver=" + std::string(1001, 'A') + ";", "Driver value is 1001 bytes"},
        {"Driver={" + std::string(1001, 'A') + "};", "Driver value is 1001 bytes"},
        {"driver=" + std::string(995, 'A') + "\xc3\xa9\xc3\xa9\xc3\xa9;",
         "Driver value is 1001 bytes"},  // counted in bytes as the driver manager reads them
        {"DSN=" + std::string(33, 'D') + ";", "DSN value is 33 bytes"},
        {pg + "DMEnvAttr=[1]=1;", "DMEnvAttr"},
        {pg + "dmenvattr={[1]=1};", "DMEnvAttr"},
        {pg + "Servername=" + std::string(256, 's') + ";", "Servername value is 256 bytes"},
        {pg + "Database=" + std::string(300, 'd') + ";", "Database value is 300 bytes"},
        {pg + "Username=" + std::string(256, 'u') + ";", "Username value is 256 bytes"},
        {pg + "Port=1234567890;", "Port value is 10 bytes"},
        {pg + "Xyz=" + std::string(40000, 'x') + ";", "the driver manager takes at most 32767"},
        // Past 65535 units the 16-bit length would wrap and the text be cut without a word.
        {pg + "Xyz=" + std::string(70000, 'x') + ";", "the driver manager takes at most 32767"},
    };
    for (const Case& c : cases) {
        Connection cn;
        Error e = testing::RaisedError([&] { cn.Connect(c.connect_string); });
        EXPECT_EQ(e.Number(), kErrConnectFailed) << c.named;
        EXPECT_TRUE(Contains(e.Description(), c.named)) << e.Description();
        EXPECT_LT(e.Description().size(), 300u) << "the error names the value, not its text";
        EXPECT_FALSE(cn.Connected());
    }
}

TEST(OdbcConnectLimits, ValuesWithinTheLimitsReachTheDriverManager) {
    const std::string pg = "Driver=PostgreSQL Unicode;Servername=/nonexistent;";
    struct Case {
        std::string connect_string;
        const char* answer;  // what the driver manager or the driver answers
    };
    const Case cases[] = {
        {"Driver=" + std::string(1000, 'A') + ";", "Can't open lib"},
        {"DSN=" + std::string(32, 'D') + ";", "Data source name not found"},
        {pg + "Port=5432;Database=" + std::string(255, 'd') + ";", "08001"},
        {pg + "Xyz=" + std::string(30000, 'x') + ";", "08001"},
        {pg + "DMConnAttr=[1]=1;", "08001"},
    };
    for (const Case& c : cases) {
        Connection cn;
        Error e = testing::RaisedError([&] { cn.Connect(c.connect_string); });
        EXPECT_EQ(e.Number(), kErrConnectFailed);
        EXPECT_TRUE(Contains(e.Description(), c.answer)) << e.Description();
        EXPECT_FALSE(Contains(e.Description(), "cannot be used")) << "not refused by the check";
    }
}

TEST(OdbcConnectLimits, ThePasswordAndUserCountAsTheyTravel) {
    Connection cn;
    Error e = testing::RaisedError([&] {
        cn.Connect("Driver=PostgreSQL Unicode;Servername=/nonexistent;", std::string(256, 'u'),
                   "S3cr3t");
    });
    EXPECT_TRUE(Contains(e.Description(), "UID value is 256 bytes")) << e.Description();
    EXPECT_FALSE(Contains(e.Description(), "S3cr3t"));
}

}  // namespace
}  // namespace arp::odbc
