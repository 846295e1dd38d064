// The inventory settings stand-in answers from t_SystemProfile of the database that the
// properties string names, and the caller's default where nothing is stored.
#include "platform/components/inventory_profile.h"

#include <gtest/gtest.h>

#include "platform/automation/factory.h"
#include "support/test_db.h"

namespace arp {
namespace {

using components::SystemProfile;

// Checks that a settings lookup answers the stored value or the caller's default. The tests write
// t_systemprofile rows through db_ and ask the object through the properties string of that
// database.
class InventoryProfile : public testing::DbTest {};

TEST_F(InventoryProfile, StoredValueOrTheDefault) {
    auto profile = CreateObjectAs<SystemProfile>(SystemProfile::kProgId);
    const std::string props = db_.PropsString("AP");
    const Variant zero(int16_t{0});
    EXPECT_EQ(profile->GetSysProfile(props, "IC", "MakeZanGuVoucher", zero), zero)
        << "nothing stored: the default, as it was passed";

    // One key sits under two categories with different values, so a lookup by key alone could
    // answer 7 where 1 is due.
    db_.Exec(
        "insert into t_systemprofile (fcategory, fkey, fvalue) values "
        "('GL', 'MakeZanGuVoucher', '7'), ('IC', 'MakeZanGuVoucher', '1')");
    EXPECT_EQ(profile->GetSysProfile(props, "IC", "MakeZanGuVoucher", zero).ToString(), "1");
    EXPECT_EQ(profile->GetSysProfile(props, "IC", "OtherKey", zero), zero);

    // The row stays and only its value goes, which tells a null value apart from an absent row.
    db_.Exec("update t_systemprofile set fvalue = null where fcategory = 'IC'");
    EXPECT_EQ(profile->GetSysProfile(props, "IC", "MakeZanGuVoucher", zero), zero)
        << "a setting without a value counts as not set";

    testing::TestDatabase other;
    EXPECT_EQ(profile->GetSysProfile(other.PropsString("AP"), "GL", "MakeZanGuVoucher", zero), zero)
        << "each properties string names its own database";
    // Asked again after the other database, so an answer kept from there would show here in place
    // of 7.
    EXPECT_EQ(profile->GetSysProfile(props, "GL", "MakeZanGuVoucher", zero).ToString(), "7");
}

TEST_F(InventoryProfile, PropertiesStringWithoutConnectionFails) {
    auto profile = CreateObjectAs<SystemProfile>(SystemProfile::kProgId);
    // An error, not the default: otherwise a caller would take a failed lookup for a setting that
    // is not stored.
    EXPECT_THROW(profile->GetSysProfile("SubID=AP", "IC", "MakeZanGuVoucher", Variant(int16_t{0})),
                 Error);
}

}  // namespace
}  // namespace arp
