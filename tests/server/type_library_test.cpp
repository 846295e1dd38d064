// The type library as the component publishes it: every method with its dispatch id, and calls
// through the tables reaching the members.
#include "server/type_library.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "server/cls_check.h"
#include "server/cls_init_bal_check.h"
#include "server/cls_public.h"

namespace arp {
namespace {

using Listing = std::vector<std::pair<std::string, std::string>>;  // name, dispid

// Keeps the order of Methods() and takes each id as text, so comparing two listings checks names,
// ids and order at once.
Listing ListingOf(const DispatchTable& t) {
    Listing l;
    for (const auto& m : t.Methods()) l.emplace_back(m.name, m.DispIdText());
    return l;
}

// Looks each server class up by name among the expected listings. A listing is a vector, so a
// method that is added, dropped, renamed or moved to another place fails the comparison just as a
// changed id does. The gaps in the ids, such as 0x60030004 followed by 0x60030006 in
// clsInitBalCheck, are part of what is expected.
TEST(TypeLibrary, MethodsAndDispatchIdsInSlotOrder) {
    const std::map<std::string, Listing> expected = {
        {"clsInitBalCheck",
         {{"CheckInitData", "0x60030001"},
          {"GetClosingAmtCheck", "0x60030002"},
          {"GetInitAmtCheck", "0x60030003"},
          {"GetClosingCheckDataSql", "0x60030004"},
          {"GetAmtCheckDataSql", "0x60030006"},
          {"CheckClosingData", "0x6003000A"},
          {"GetUnVchExtBillStr", "0x6003000B"},
          {"GetUnVchBillStr", "0x6003000C"},
          {"GetData", "0x6003000D"},
          {"GetCheckItemDict", "0x6003000E"},
          {"GetUnVchInvoiceStr", "0x60030013"},
          {"GetUnAccountArpBillStr", "0x60030014"},
          {"GetUnVchArpBillStr", "0x60030015"},
          {"GetUnAuditArpBillStr", "0x60030016"},
          {"GetNoBillVoucherStr", "0x60030018"}}},
        {"clsPublic",
         {{"AmtSettlement", "0x60030008"},
          {"GetSwitchData", "0x60030009"},
          {"GetSwitchDataExt", "0x6003000A"},
          {"GetSwitchVectData", "0x6003000B"},
          {"GetData", "0x6003000C"},
          {"WriteCheckInfoByVector", "0x6003000E"},
          {"WriteCheckInfoByRs", "0x6003000F"},
          {"GetDefaultAcctID", "0x60030010"},
          {"GetCurFincDate", "0x60030013"}}},
        {"clsCheck", {{"IsCanChangePeriod", "0x60030001"}, {"CheckValidAccount", "0x60030002"}}},
    };
    // The loop below visits the classes that are there, so an empty or shortened list would pass
    // it unnoticed; the count is checked first.
    ASSERT_EQ(server::ServerClasses().size(), 3u);
    for (const auto& c : server::ServerClasses()) {
        // ASSERT leaves the test here for an unknown name, before expected.at() could throw on it.
        ASSERT_TRUE(expected.count(std::string(c.name))) << c.name;
        EXPECT_EQ(ListingOf(c.table()), expected.at(std::string(c.name)))
            << "methods or ids of " << c.name << " differ from the published interface";
        EXPECT_EQ(c.table().InterfaceName(), "_" + std::string(c.name));
        EXPECT_EQ(c.progid, "nuvArpAmountCheck." + std::string(c.name));
    }
}

TEST(TypeLibrary, PublishedIdentitiesOfClsPublic) {
    // Taken by position: clsPublic has to stay the second entry of ServerClasses(), or the ids
    // below are compared with those of another class.
    const auto& c = server::ServerClasses()[1];
    EXPECT_EQ(c.clsid, "{A5A4CFB3-75C3-4EBD-9FFC-B20F2D1804AE}");
    EXPECT_EQ(c.table().InterfaceId(), "{6387F950-2127-4741-8A4F-F0D2D7AD90B5}");
}

TEST(TypeLibrary, OptionalParametersCarryTheirDefaults) {
    struct Case {
        const DispatchTable& table;
        std::string method, param;
        Variant default_value;
    };
    const Case cases[] = {
        {server::ClsPublicTable(), "AmtSettlement", "lCheckAmtFor", Variant(int32_t{0})},
        {server::ClsPublicTable(), "AmtSettlement", "lCheckWithQty", Variant(int32_t{0})},
        {server::ClsPublicTable(), "AmtSettlement", "dDictSwitch", Variant::Nothing()},
        {server::ClsPublicTable(), "GetSwitchData", "dFilter", Variant::Nothing()},
        {server::ClsPublicTable(), "GetCurFincDate", "bArp", Variant(true)},
        {server::ClsCheckTable(), "CheckValidAccount", "lClassTypeID", Variant(int32_t{0})},
    };
    for (const auto& c : cases) {
        const MethodInfo* m = c.table.Find(c.method);
        // Both lookups end the test when they find nothing, since the lines after them dereference
        // the pointer and the iterator.
        ASSERT_NE(m, nullptr) << c.method;
        auto it = std::find_if(m->params.begin(), m->params.end(),
                               [&](const ParamInfo& p) { return p.name == c.param; });
        ASSERT_NE(it, m->params.end()) << c.method << "." << c.param;
        EXPECT_TRUE(it->optional) << c.method << "." << c.param << " must be optional";
        EXPECT_EQ(it->default_value, c.default_value) << c.method << "." << c.param;
    }
}

// Goes from the class list through the ProgID to a live object, and from the CLSID back to the
// ProgID, so the list and the factory's entries have to agree both ways.
TEST(TypeLibrary, ClassesCreatedByProgIdAnswerThroughTheirTables) {
    for (const auto& c : server::ServerClasses()) {
        ObjectPtr o = CreateObject(c.progid);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->TypeName(), c.name);
        // Compares addresses: the object must return the very table of its class, and an equal
        // copy would fail.
        EXPECT_EQ(o->Dispatch(), &c.table()) << "object of " << c.name << " lacks its table";
        auto entry = FindClassById(c.clsid);
        ASSERT_TRUE(entry) << c.clsid;
        EXPECT_EQ(entry->progid, c.progid);
    }
}

}  // namespace
}  // namespace arp
