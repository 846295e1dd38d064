// The rights procedures over the real stand-ins and the rights tables: what a user may see
// when the fragments run on the server, and failure when the rights cannot be read.
#include <gtest/gtest.h>

#include "common/c_data_source.h"
#include "common/globals.h"
#include "platform/ado/connection.h"
#include "platform/automation/error.h"
#include "platform/automation/object_context.h"
#include "support/test_db.h"

namespace arp {
namespace {

// Runs the access SQL built by Globals against real rights tables. SetUp stores items and grants,
// Ds turns a user number into a data source, and VisibleItems executes the generated fragment and
// lists what passes it. The tests compare those lists per user, then take the rights away to see
// the calls fail.
class RightsDb : public testing::DbTest {
  protected:
    void SetUp() override {
        // User 1 has no t_AccessUser row, so rights are not in use for that user. User 3 is
        // restricted on t_department only, with a key that is also an item id, so mixing up the
        // tables would show. User 4 is restricted on t_item but has no granted key.
        db_.Exec(
            "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail) values "
            "(10, 1, 'C10', 'c10', 1), (20, 1, 'C20', 'c20', 1), (30, 1, 'C30', 'c30', 1);"
            "insert into t_AccessUser (FUserID) values (2), (3), (4);"
            "insert into t_AccessTable (FUserID, FTableName) values "
            "(2, 'T_Item'), (3, 't_department'), (4, 't_item');"
            "insert into t_AccessRow (FUserID, FTableName, FKeyValue) values "
            "(2, 't_item', 10), (2, 't_item', 30), (3, 't_department', 10);");
    }
    CDataSourcePtr Ds(int user) {
        auto ds = std::make_shared<CDataSource>();
        ds->ParseObject = std::make_shared<CParse>();
        ds->ParseObject->ParseString(
            db_.PropsString("AR", "chs", "UserID=" + std::to_string(user)));
        return ds;
    }
    // The item ids the derived table of GetItemAccessSQL lets through, as "10,30".
    std::string VisibleItems(int user) {
        // An empty string means no restriction, so the plain table is read. Otherwise the fragment
        // must stand as a complete derived table that exposes FItemID, since only the alias x is
        // added to it.
        std::string derived = Globals::GetItemAccessSQL(Ds(user), "t_item", "FItemID", false);
        std::string sql = derived.empty()
                              ? "select FItemID from t_item order by FItemID"
                              : "select x.FItemID from " + derived + " x order by x.FItemID";
        auto rs = db_.Connect()->Execute(sql);
        std::string ids;
        for (; !rs->EOF_(); rs->MoveNext())
            ids += (ids.empty() ? "" : ",") + rs->Value(0).ToString();
        return ids;
    }
    // As a member it keeps the activity open from before SetUp until the test is over.
    ActivityScope activity;
};

TEST_F(RightsDb, ItemAccessSqlOnTheServer) {
    // The text itself is compared because the item list cannot tell an absent restriction from one
    // that lets all items through.
    EXPECT_EQ(Globals::GetItemAccessSQL(Ds(1), "t_item", "FItemID", false), "")
        << "a user without rights gets no restriction";
    struct {
        int user;
        const char* visible;
        const char* why;
    } cases[] = {
        {1, "10,20,30", "rights not in use"},
        {2, "10,30", "restricted to the granted keys, table named in another case"},
        {3, "10,20,30", "rights in use, but t_item not restricted"},
        {4, "", "restricted with nothing granted"},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleItems(c.user), c.visible) << c.why;
}

TEST_F(RightsDb, AccessDictFragmentsOnACallersQuery) {
    auto cn = db_.Connect();
    cn->Execute("create table #Bills (FID int, FCustomer int)");
    // Customers 10 and 20 separate a granted key from one that is not; null and 0 both stand for a
    // bill without a customer. User 2, granted 10 and 30, therefore sees bills 1, 3 and 4.
    cn->Execute("insert into #Bills (FID, FCustomer) values (1, 10), (2, 20), (3, null), (4, 0)");

    auto tables = NewVector();
    auto t = NewDictionary();
    t->SetItem("Table", "t_item");
    tables->Add(Variant(t));
    auto mapping = NewVector();
    auto m = NewDictionary();
    m->SetItem("DataTable", "t_item");
    m->SetItem("DataTableAs", "t13");
    m->SetItem("DataCol", "FItemID");
    // Must be the alias that the query below gives to #Bills, because the fragments refer to the
    // bill column through it.
    m->SetItem("BillTableAs", "v1");
    m->SetItem("BillCol", "FCustomer");
    mapping->Add(Variant(m));

    struct {
        int user;
        bool need;
        const char* visible;
    } cases[] = {{1, false, "1,2,3,4"}, {2, true, "1,3,4"}, {4, true, "3,4"}};
    for (const auto& c : cases) {
        DictionaryPtr d;
        ASSERT_TRUE(Globals::GetAccessDict(Ds(c.user), tables, mapping, d, true)) << c.user;
        EXPECT_EQ(d->Item("NeedAccess").ToBool(), c.need) << c.user;
        std::string sql = "select v1.FID from #Bills v1\r\n";
        // From and Where belong together and are added only when NeedAccess is true. The constant
        // condition lets Where follow with a plain "and".
        if (d->Item("NeedAccess").ToBool()) sql += d->Item("From").ToString() + "\r\n";
        sql += "where 1 = 1";
        if (d->Item("NeedAccess").ToBool()) sql += " and " + d->Item("Where").ToString();
        sql += "\r\norder by v1.FID";
        // Runs on the connection that created #Bills, as a temporary table is seen only by its own
        // session.
        auto rs = cn->Execute(sql);
        std::string ids;
        for (; !rs->EOF_(); rs->MoveNext())
            ids += (ids.empty() ? "" : ",") + rs->Value(0).ToString();
        EXPECT_EQ(ids, c.visible) << "user " << c.user
                                  << ": rows without a customer stay, others need a grant";
    }
}

TEST_F(RightsDb, AKeyCannotBeGrantedTwice) {
    // Differs from the grant in SetUp only in the case of the table name, so the key has to
    // compare names without regard to case.
    EXPECT_THROW(db_.Exec("insert into t_AccessRow (FUserID, FTableName, FKeyValue) values "
                          "(2, 'T_ITEM', 10)"),
                 Error)
        << "a second grant of one key would repeat the caller's rows";
}

TEST_F(RightsDb, UnreadableRightsFail) {
    db_.Exec("drop table t_AccessUser");
    // It must raise, because an empty string would read as "no restriction" and open all items.
    EXPECT_THROW(Globals::GetItemAccessSQL(Ds(2), "t_item", "FItemID", false), Error);
    DictionaryPtr d;
    // This call reports the failure by its result. The dictionary is still set, with NeedAccess
    // false, and looks just like that of an unrestricted user, so a caller has to test the result
    // first.
    EXPECT_FALSE(Globals::GetAccessDict(Ds(2), NewVector(), NewVector(), d, true));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->Item("NeedAccess").ToBool());

    auto no_user = std::make_shared<CDataSource>();
    no_user->ParseObject = std::make_shared<CParse>();
    no_user->ParseObject->ParseString(db_.PropsString());
    EXPECT_THROW(Globals::GetItemAccessSQL(no_user, "t_item", "FItemID", false), Error)
        << "a call that names no user";
}

}  // namespace
}  // namespace arp
