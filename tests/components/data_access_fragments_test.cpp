// The fragments of the data-access stand-in, as text. Their effect on real rows is tested
// against the database in rights_db_test.cpp.
#include <gtest/gtest.h>

#include "platform/automation/error.h"
#include "platform/components/data_access.h"

namespace arp {
namespace {

// Builds rights in the nested form that the data-access component reads: AccessInfo lists the
// restricted tables, and a table that is not in it is unrestricted.
Variant Rights(int32_t user, std::initializer_list<const char*> restricted) {
    auto info = NewDictionary();
    for (const char* t : restricted) info->SetItem(t, true);
    auto r = NewDictionary();
    r->SetItem("UserID", user);
    r->SetItem("AccessInfo", Variant(info));
    return Variant(r);
}

// The values of an entry are matched to the keys by position, so an entry may have at most five. A
// shorter one leaves the last keys out: {"t_item", "z", "FItemID"} has no bill table or bill
// column.
VectorPtr Mapping(std::initializer_list<std::vector<const char*>> entries) {
    static const char* keys[] = {"DataTable", "DataTableAs", "DataCol", "BillTableAs", "BillCol"};
    auto v = NewVector();
    for (const auto& e : entries) {
        auto d = NewDictionary();
        for (size_t i = 0; i < e.size(); ++i) d->SetItem(keys[i], e[i]);
        v->Add(Variant(d));
    }
    return v;
}

// Only t_item is in the rights, so t_Department adds nothing. The access rows are joined under the
// alias of the table plus "_ar", here t13_ar, for user 5. Both joins are left joins and drop no
// rows; the filtering is done by Where, which lets a bill through when its column is null or 0 or
// when an access row was found.
TEST(DataAccessFragments, OnlyRestrictedTablesGetFragments) {
    components::TableDataAccess access;
    auto out =
        access
            .GetAccessDataSQL(Mapping({{"t_Department", "t11", "FItemID", "v1", "FDepartment"},
                                       {"t_item", "t13", "FItemID", "v1", "FCustomer"}}),
                              Rights(5, {"t_item"}))
            .As<Dictionary>();
    std::string from = out->Item("From").ToString(), where = out->Item("Where").ToString();
    EXPECT_EQ(from,
              "left join t_item t13 on t13.FItemID = v1.FCustomer left join t_AccessRow t13_ar on "
              "t13_ar.FUserID = 5 and lower(t13_ar.FTableName) = 't_item' and t13_ar.FKeyValue = "
              "t13.FItemID ");
    EXPECT_EQ(where, "(v1.FCustomer is null or v1.FCustomer = 0 or t13_ar.FKeyValue is not null)");
    EXPECT_EQ(from.find("t_Department"), std::string::npos) << "unrestricted tables stay out";

    // Rights that restrict nothing give two empty texts, the one case here where empty fragments
    // are a valid answer.
    auto none = access.GetAccessDataSQL(Mapping({{"t_item", "z", "FItemID"}}), Rights(5, {}))
                    .As<Dictionary>();
    EXPECT_EQ(none->Item("From").ToString(), "");
    EXPECT_EQ(none->Item("Where").ToString(), "");
}

TEST(DataAccessFragments, RefusesWhatIsNoPlainName) {
    components::TableDataAccess access;
    // The names become part of the SQL text itself, so each row spoils one of them: the alias, the
    // data column, the bill column, and an alias left empty. The table is restricted in the call
    // below, because an unrestricted one gets no fragments.
    const std::vector<const char*> bad[] = {
        {"t_item", "z; drop table x", "FItemID"},
        {"t_item", "z", "FItemID--"},
        {"t_item", "t13", "FItemID", "v1", "FCustomer or 1=1"},
        {"t_item", "", "FItemID"},
    };
    for (const auto& e : bad)
        EXPECT_THROW(access.GetAccessDataSQL(Mapping({e}), Rights(5, {"t_item"})), Error)
            << e[1] << " / " << e[2];
    // Missing rights are not the same as rights without restrictions: the empty Variant must
    // raise, where an empty AccessInfo gives empty texts.
    EXPECT_THROW(access.GetAccessDataSQL(Mapping({{"t_item", "z", "FItemID"}}), Variant()), Error)
        << "fragments without rights information";
}

}  // namespace
}  // namespace arp
