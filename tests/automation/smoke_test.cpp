/*
 * Checks that a dictionary treats keys differing only in letter case as one, keeping the first
 * spelling and the last value.
 */
#include <gtest/gtest.h>

#include "platform/automation/dictionary.h"

namespace arp {
namespace {

TEST(DictionarySmoke, KeysIgnoreCase) {
    auto d = NewDictionary();
    d->SetItem("BYear", 2024);
    d->SetItem("byear", 2025);
    EXPECT_EQ(d->Count(), 1) << "keys differing only in case must be one key";
    EXPECT_EQ(d->Item("BYEAR").ToLong(), 2025);
    // Positions count from 1.
    EXPECT_EQ(d->Key(1), "BYear");
}

}  // namespace
}  // namespace arp
