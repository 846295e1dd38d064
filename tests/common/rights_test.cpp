// Rights procedures over fake components: rights off, on, and undeterminable. An empty answer
// (or NeedAccess False) must only ever mean "no restriction".
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#include "common/c_data_source.h"
#include "common/globals.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/components/data_access.h"
#include "platform/components/security_info.h"

namespace arp {
namespace {

// Shared record that the fakes write to and the tests read. The counters add up over a whole test,
// even when Use installs new fakes, so a test compares totals or takes a snapshot before the call
// it wants to judge. mapping stays null until one of the two SQL methods has been asked.
struct Calls {
    int security = 0, is_used = 0, row_info = 0, sql = 0, sql2 = 0;
    std::string props;
    Variant user;
    VectorPtr mapping;
};

struct FakeSecurity : components::SecurityInfo {
    explicit FakeSecurity(Calls& c, Variant id) : c_(c), id_(std::move(id)) {}
    Variant GetCurrentUserID(const std::string& props) override {
        ++c_.security;
        c_.props = props;
        return id_;
    }
    Calls& c_;
    Variant id_;
};

struct FakeAccess : components::DataAccess {
    FakeAccess(Calls& c, bool used, bool restricted, std::string from, std::string where)
        : c_(c),
          used_(used),
          restricted_(restricted),
          from_(std::move(from)),
          where_(std::move(where)) {}
    // The flag is the same for any table and user. The user is kept so that a test can check that
    // the id from the security component arrives here.
    Variant IsUsed(const std::string&, const Variant& user) override {
        ++c_.is_used;
        c_.user = user;
        return Variant(used_);
    }
    // The answer is nested: AccessInfo maps the name of a restricted table to True. Without
    // restriction AccessInfo is present but empty, which is different from having no answer. The
    // table list counts from 1, so the loop runs up to and including Count().
    Variant GetRowAccessInfo2(const std::string&, const Variant&,
                              const VectorPtr& tables) override {
        ++c_.row_info;
        auto info = NewDictionary();
        if (restricted_)
            for (int32_t i = 1; i <= tables->Count(); ++i)
                info->SetItem(tables->Item(i).As<Dictionary>()->Item("Table").ToString(), true);
        auto rights = NewDictionary();
        rights->SetItem("AccessInfo", Variant(info));
        return Variant(rights);
    }
    // Both SQL forms answer through here, so only their counters tell them apart. The marker
    // "<nothing>" gives Nothing in place of a dictionary. The texts come back whatever the mapping
    // holds, even when it is empty.
    Variant Answer(const VectorPtr& mapping) {
        c_.mapping = mapping;
        if (from_ == "<nothing>") return Variant::Nothing();
        auto d = NewDictionary();
        d->SetItem("From", from_);
        d->SetItem("Where", where_);
        return Variant(d);
    }
    Variant GetAccessDataSQL(const VectorPtr& m, const Variant&) override {
        ++c_.sql;
        return Answer(m);
    }
    Variant GetAccessDataSQL2(const VectorPtr& m, const Variant&) override {
        ++c_.sql2;
        return Answer(m);
    }
    Calls& c_;
    bool used_, restricted_;
    std::string from_, where_;
};

struct RightsFixture : ::testing::Test {
    // Declared first and so destroyed last: the factories in the overrides below capture the
    // fixture, and the fakes they make keep a reference to this record.
    Calls calls;
    // Opens the object context for the thread that runs the test; GetCurrentUserID raises on a
    // thread that has none.
    ActivityScope activity;
    CDataSourcePtr ds = [] {
        auto ds = std::make_shared<CDataSource>();
        ds->ParseObject = std::make_shared<CParse>();
        ds->ParseObject->ParseString("ConnectString={x=1};UserID=7");
        return ds;
    }();
    // Optional, so that a test can swap or drop one override while the other stays in force.
    std::optional<ScopedClassOverride> security, access;

    // Installs both fakes; a second call replaces the first pair. The settings are captured by
    // value, so they outlive this call, and a factory makes a new fake at each creation while the
    // counts go on in calls.
    void Use(bool used, bool restricted, std::string from = "inner join r ",
             std::string where = "r.k = 1", Variant user = Variant(int32_t{7})) {
        security.emplace(components::kSecurityInfoProgId,
                         [this, user] { return std::make_shared<FakeSecurity>(calls, user); });
        access.emplace(components::kDataAccessProgId, [this, used, restricted, from, where] {
            return std::make_shared<FakeAccess>(calls, used, restricted, from, where);
        });
    }
    static VectorPtr Tables() {
        auto v = NewVector();
        auto d = NewDictionary();
        d->SetItem("Table", "t_item");
        v->Add(Variant(d));
        return v;
    }
    // Names the same table as Tables(), so a restriction reported for t_item applies to this
    // entry.
    static VectorPtr Mapping() {
        auto v = NewVector();
        auto d = NewDictionary();
        d->SetItem("DataTable", "t_item");
        d->SetItem("DataTableAs", "t13");
        d->SetItem("DataCol", "FItemID");
        v->Add(Variant(d));
        return v;
    }
};

TEST_F(RightsFixture, CurrentUserComesFromTheSecurityComponent) {
    Use(false, false);
    // The 7 is the id that FakeSecurity hands out. The properties also contain UserID=7, so it is
    // the text recorded in calls.props that shows the component was asked.
    EXPECT_EQ(Globals::GetCurrentUserID(ds), 7);
    EXPECT_EQ(calls.props, "ConnectString={x=1};UserID=7") << "the whole properties string";
}

TEST_F(RightsFixture, RightsNotInUse) {
    Use(false, false);
    EXPECT_EQ(Globals::GetItemAccessSQL(ds, "t_item", "FItemID", false), "");
    DictionaryPtr result;
    EXPECT_TRUE(Globals::GetAccessDict(ds, Tables(), Mapping(), result, true));
    // result starts as null and has to be filled by the call, so this check stops the test before
    // the lines below use it.
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->Item("NeedAccess").ToBool());
    EXPECT_EQ(result->Item("From").ToString(), "");
    EXPECT_EQ(result->Item("Where").ToString(), "");
    // Keys keep their order and count from 1, so the position of NeedAccess is part of what is
    // checked.
    EXPECT_EQ(result->Key(1), "NeedAccess");
    // The counts cover both calls above: neither GetItemAccessSQL nor GetAccessDict went further
    // than IsUsed.
    EXPECT_EQ(calls.row_info, 0) << "no rights are read for a user without them";
    EXPECT_EQ(calls.sql, 0);
    EXPECT_EQ(calls.user.ToLong(), 7);
}

TEST_F(RightsFixture, ItemAccessSqlWithRightsInUse) {
    // The texts are compared to the last space. In the first row From "inner join r " and Where
    // "r.k = 1" become " inner join r Where r.k = 1 ". In the last two rows the fake still answers
    // "r.k = 1", yet no Where is expected: a blank From drops the condition too, since it would
    // name a table that was not joined.
    struct {
        bool restricted, all_columns;
        const char* key;
        const char* from;
        const char* expected;
    } cases[] = {
        {true, false, "FItemID", "inner join r ",
         "(Select z.FItemID  FROM t_item z  inner join r Where r.k = 1 ) "},
        {true, true, "FItemID", "inner join r ",
         "(Select z.*  FROM t_item z  inner join r Where r.k = 1 ) "},
        {true, false, "", "inner join r ",  // the empty key column stands for FItemID
         "(Select z.FItemID  FROM t_item z  inner join r Where r.k = 1 ) "},
        {false, false, "FItemID", "", "(Select z.FItemID  FROM t_item z  ) "},    // not restricted
        {true, false, "FItemID", "   ", "(Select z.FItemID  FROM t_item z  ) "},  // blank From
    };
    for (const auto& c : cases) {
        Use(true, c.restricted, c.from);
        EXPECT_EQ(Globals::GetItemAccessSQL(ds, "t_item", c.key, c.all_columns), c.expected)
            << "restricted=" << c.restricted << " all=" << c.all_columns;
        // The fragments are asked for even when no table is restricted; the mapping handed over is
        // then empty, not null.
        ASSERT_TRUE(calls.mapping);
        EXPECT_EQ(calls.mapping->Count(), c.restricted ? 1 : 0)
            << "the mapping holds the table only when it is restricted";
        if (c.restricted) {
            auto m = calls.mapping->Item(1).As<Dictionary>();
            // The test passes no alias: z is chosen by GetItemAccessSQL and has to match the z in
            // the SELECT. For the row with the empty key, DataCol shows that the default column is
            // used in the mapping as well.
            EXPECT_EQ(m->Item("DataTableAs").ToString(), "z");
            EXPECT_EQ(m->Item("DataCol").ToString(), "FItemID");
        }
    }
}

TEST_F(RightsFixture, AccessDictWithRightsInUse) {
    struct {
        const char* from;
        const char* where;
        bool need;
    } cases[] = {
        {"join x ", "x.a = 1", true},
        {"join x ", "", false},  // both texts must be non-empty
        {"", "x.a = 1", false},
    };
    for (const auto& c : cases) {
        Use(true, true, c.from, c.where);
        DictionaryPtr result;
        EXPECT_TRUE(Globals::GetAccessDict(ds, Tables(), Mapping(), result, true));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Item("NeedAccess").ToBool(), c.need) << c.from << "|" << c.where;
        // The texts are passed on as they came, even when NeedAccess is False. A caller has to go
        // by NeedAccess and not by whether one of the texts is filled.
        EXPECT_EQ(result->Item("From").ToString(), c.from);
        EXPECT_EQ(result->Item("Where").ToString(), c.where);
    }
    // One call for each of the three rows above.
    EXPECT_EQ(calls.sql, 3);
    EXPECT_EQ(calls.sql2, 0) << "the SQL form uses GetAccessDataSQL";

    DictionaryPtr result;
    EXPECT_TRUE(Globals::GetAccessDict(ds, Tables(), Mapping(), result, false));
    EXPECT_EQ(calls.sql2, 1) << "the other form uses GetAccessDataSQL2";

    // The counters already hold the calls made above, so the totals are noted here and must stand
    // still during the next call.
    int row_info = calls.row_info, sql = calls.sql;
    EXPECT_TRUE(Globals::GetAccessDict(ds, NewVector(), NewVector(), result, true));
    EXPECT_FALSE(result->Item("NeedAccess").ToBool()) << "empty mapping: the default dictionary";
    EXPECT_EQ(calls.row_info, row_info) << "an empty table list reads no rights";
    EXPECT_EQ(calls.sql, sql) << "an empty mapping asks for no fragments";
}

TEST_F(RightsFixture, UndeterminableRightsNeverMeanNoRestriction) {
    // The setup gets the fixture as an argument because the lambdas in the table capture nothing.
    struct Case {
        const char* name;
        std::function<void(RightsFixture&)> setup;
    };
    const Case cases[] = {
        {"data-access component missing",
         [](RightsFixture& f) {
             f.Use(true, true);
             f.access.reset();
             f.access.emplace(components::kDataAccessProgId, [] { return ObjectPtr(); });
         }},
        {"security component missing",
         [](RightsFixture& f) {
             f.Use(true, true);
             f.security.reset();
             f.security.emplace(components::kSecurityInfoProgId, [] { return ObjectPtr(); });
         }},
        {"fragments that are no dictionary",
         [](RightsFixture& f) { f.Use(true, true, "<nothing>", "w"); }},
        {"user id that is no number",
         [](RightsFixture& f) { f.Use(true, true, "j ", "w", Variant("ann")); }},
    };
    for (const auto& c : cases) {
        c.setup(*this);
        // A returned text could not report the failure, because an empty one already means that
        // rights are not in use. So this function has to raise.
        EXPECT_THROW(Globals::GetItemAccessSQL(ds, "t_item", "FItemID", false), Error) << c.name;
        DictionaryPtr result;
        // Here the failure is in the return value. The dictionary is still filled and says
        // NeedAccess False, exactly as for an unrestricted user, so a caller that skips the return
        // value would take a failure for free access.
        EXPECT_FALSE(Globals::GetAccessDict(ds, Tables(), Mapping(), result, true)) << c.name;
        ASSERT_TRUE(result) << c.name;
        EXPECT_FALSE(result->Item("NeedAccess").ToBool());
        // Both overrides end with the case, so the next one starts without fakes left from this
        // one.
        security.reset();
        access.reset();
    }
}

TEST_F(RightsFixture, NoObjectContextIsAnError) {
    Use(true, true);
    // A thread of its own has no activity open.
    std::string error;
    // The error has to be caught inside the thread, since an exception that leaves a thread
    // function ends the program. The number travels out as text and is read after join(), when the
    // thread can no longer write it; an empty text would mean that nothing was raised.
    std::thread t([&] {
        try {
            Globals::GetCurrentUserID(ds);
        } catch (const Error& e) {
            error = std::to_string(e.Number());
        }
    });
    t.join();
    EXPECT_EQ(error, "91");
}

}  // namespace
}  // namespace arp
