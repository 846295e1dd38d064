// The ADO error checker: success and warning states are messages, every other state is an
// error, and an entry without a state (left by our own data layer) is one too.
#include "platform/components/check_ado_error.h"

#include <gtest/gtest.h>

#include "platform/automation/factory.h"

namespace arp {
namespace {

TEST(CheckADOError, CountsEveryStateButSuccessAndWarnings) {
    auto checker = CreateObjectAs<components::CheckADOError>("VXErrorHandle.CheckADOError");
    struct {
        const char* sqlstate;
        bool counts;
    } cases[] = {
        {"00000", false},                   // a notice
        {"01000", false},                   // a warning
        {"01004", false},                   // text cut on reading
        {"42P01", true},                    // no such table
        {"08001", true},                    // no connection
        {"HY000", true},  {"22012", true},  // division by zero
        {"0", true},                        // not of class 00
        {"", true},                         // a statement the translation refused
    };
    for (const auto& c : cases) {
        ado::AdoError e;
        e.SQLState = c.sqlstate;
        EXPECT_EQ(checker->IsError(e), c.counts) << "SQLSTATE \"" << c.sqlstate << "\"";
    }
}

}  // namespace
}  // namespace arp
