// Texts nested without end: every construct the translator takes apart by recursion stops at
// its depth limit with error 28, on the caller's thread whatever its stack, while the same
// shapes nested well beyond the system's own scripts still translate and run. Operator and
// join chains are no nesting: they translate at any length.
#include <gtest/gtest.h>
#include <pthread.h>

#include <exception>
#include <functional>
#include <string>

#include "pg_runner.h"
#include "platform/automation/error.h"
#include "platform/automation/object_context.h"
#include "platform/tsql/translate.h"
#include "server/cls_public.h"
#include "support/error_number.h"
#include "support/test_db.h"

namespace arp::tsql::testing {
namespace {

// Runs `f` on a thread of its own with a stack of `bytes`, as a caller's pool might make its
// threads; what `f` raises comes back to the test's thread.
void OnThread(size_t bytes, const std::function<void()>& f) {
    struct Call {
        const std::function<void()>* f;
        std::exception_ptr raised;
    } call{&f, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    int rc = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            auto* c = static_cast<Call*>(p);
            try {
                (*c->f)();
            } catch (...) {
                c->raised = std::current_exception();
            }
            return nullptr;
        },
        &call);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(rc, 0) << "no thread";
    pthread_join(thread, nullptr);
    if (call.raised) std::rethrow_exception(call.raised);
}

constexpr size_t kSmallStack = 1024 * 1024;
constexpr size_t kTinyStack = 256 * 1024;

std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A shape nested n times; its value is "1" at any depth (n even where the nesting negates).
struct Shape {
    const char* name;
    std::function<std::string(int n)> text;
    int deep;  // a depth far past the limit, as the reports of the crash had it
};

const Shape kShapes[] = {
    {"parentheses",
     [](int n) { return "select " + Repeat("(", n) + "1" + Repeat(")", n) + " as x"; }, 8000},
    {"subselects",
     [](int n) { return "select " + Repeat("(select ", n) + "1" + Repeat(")", n) + " as x"; },
     10000},
    {"isnull",
     [](int n) { return "select " + Repeat("isnull(", n) + "null" + Repeat(", 1)", n) + " as x"; },
     10000},
    {"function arguments",
     [](int n) { return "select " + Repeat("abs(", n) + "-1" + Repeat(")", n) + " as x"; }, 10000},
    {"cast",
     [](int n) { return "select " + Repeat("cast(", n) + "1" + Repeat(" as int)", n) + " as x"; },
     10000},
    {"case",
     [](int n) {
         return "select " + Repeat("case when 1 = 1 then ", n) + "1" + Repeat(" end", n) + " as x";
     },
     10000},
    {"unary minus", [](int n) { return "select " + Repeat("- ", n) + "1 as x"; }, 10000},
    {"not", [](int n) { return "select 1 as x where " + Repeat("not ", n) + "1 = 1"; }, 10000},
    {"boolean parentheses",
     [](int n) {
         return "select 1 as x where " + Repeat("(1 = 1 and ", n) + "1 = 1" + Repeat(")", n);
     },
     10000},
    {"in subqueries",
     [](int n) {
         return "select 1 as x where 1 in " + Repeat("(select ", n) + "1" + Repeat(")", n);
     },
     10000},
    {"exists",
     [](int n) {
         return "select 1 as x where " + Repeat("exists (select 1 where ", n) + "1 = 1" +
                Repeat(")", n);
     },
     10000},
    {"derived tables",
     [](int n) {
         return "select x from " + Repeat("(select x from ", n) + "(select 1 as x) d" +
                Repeat(") d", n);
     },
     10000},
    {"parenthesized joins",
     [](int n) {
         std::string s = "select 1 as x from " + Repeat("(", n) + "t_one t0";
         for (int i = 1; i <= n; ++i) s += " cross join t_one t" + std::to_string(i) + ")";
         return s;
     },
     10000},
    {"parenthesized queries",
     [](int n) { return Repeat("(", n) + "select 1 as x" + Repeat(")", n); }, 10000},
    {"blocks", [](int n) { return Repeat("begin ", n) + "select 1 as x" + Repeat(" end", n); },
     10000},
    {"if", [](int n) { return Repeat("if 1 = 1 ", n) + "select 1 as x"; }, 10000},
    {"else if", [](int n) { return Repeat("if 1 = 0 select 0 as x else ", n) + "select 1 as x"; },
     10000},
};

class Nesting : public ::testing::TestWithParam<Shape> {};

std::string ShapeName(const ::testing::TestParamInfo<Shape>& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += *p == ' ' ? '_' : *p;
    return n;
}

// Well past the system's own scripts (a dozen levels), every shape still means what T-SQL
// means.
TEST_P(Nesting, RunsWellPastTheSystemsOwnDepth) {
    PgConnection db;
    db.Run("create table t_one (a int); insert into t_one values (1)");
    const std::string pg = TranslateToPostgres(GetParam().text(40));
    ResultSet r = db.Run(pg);
    ASSERT_EQ(r.rows.size(), 1u) << pg;
    EXPECT_EQ(r.rows[0][0].value_or("<NULL>"), "1") << pg;
}

TEST_P(Nesting, TooDeepRaisesError28NotAStackOverflow) {
    const std::string text = GetParam().text(GetParam().deep);
    for (size_t stack : {size_t{0}, kSmallStack, kTinyStack}) {
        Error e(0, "", "");
        auto translate = [&] { e = arp::testing::RaisedError([&] { TranslateToPostgres(text); }); };
        if (stack)
            OnThread(stack, translate);
        else
            translate();
        EXPECT_EQ(e.Number(), kErrOutOfStackSpace) << stack << ": " << e.Description();
        EXPECT_EQ(e.Source(), "tsql");
        // A thread's own stack can be too small for the limit; which of the two stopped the
        // text is said, so a caller knows whether a bigger stack would help.
        const char* why = stack ? "statement nested too deeply "
                                : "statement nested too deeply (more than 200 levels) at line 1: ";
        EXPECT_EQ(e.Description().rfind(why, 0), 0u) << stack << ": " << e.Description();
        EXPECT_LT(e.Description().size(), 400u) << "the line is shown cut short";
    }
}

// The deepest text each shape can have translates on the default stack, and on a caller's
// thread of 1 MB too, unless a sanitizer's frames leave too little room: then it is the clean
// error, and a text nested far past the system's own depth still translates there.
TEST_P(Nesting, TheDeepestTextTranslatesOnASmallThread) {
    int deepest = 0;
    for (int n = 1; n <= kMaxNesting; ++n) {
        if (arp::testing::ErrorNumberOf([&] { TranslateToPostgres(GetParam().text(n)); })) break;
        deepest = n;
    }
    ASSERT_GT(deepest, 40);
    EXPECT_EQ(
        arp::testing::ErrorNumberOf([&] { TranslateToPostgres(GetParam().text(deepest + 1)); }),
        kErrOutOfStackSpace);
    int32_t error = -1;
    OnThread(kSmallStack, [&] {
        error = arp::testing::ErrorNumberOf([&] { TranslateToPostgres(GetParam().text(deepest)); });
    });
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(error == 0 || error == kErrOutOfStackSpace) << error;
#else
    EXPECT_EQ(error, 0) << "the limit holds on a thread of 1 MB";
#endif
    OnThread(kSmallStack, [&] {
        error = arp::testing::ErrorNumberOf([&] { TranslateToPostgres(GetParam().text(40)); });
    });
    EXPECT_EQ(error, 0) << "forty levels translate on a thread of 1 MB in every build";
}

INSTANTIATE_TEST_SUITE_P(Shapes, Nesting, ::testing::ValuesIn(kShapes), ShapeName);

// A chain of operators or joins is as deep as it is long in the tree, and no nesting in the
// text: it translates at any length, on a small thread too.
TEST(Chains, TranslateAtAnyLength) {
    const int n = 100000;
    struct Chain {
        const char* name;
        std::string tsql;
        std::string pg;
    };
    std::string joins = "select 1 as x from t0", pg_joins = "SELECT 1 AS x FROM t0";
    for (int i = 1; i < n; ++i) {
        joins += " join t" + std::to_string(i) + " on 1 = 1";
        pg_joins += " INNER JOIN t" + std::to_string(i) + " ON 1 = 1";
    }
    const Chain chains[] = {
        {"sum", "select " + Repeat("a + ", n - 1) + "a as x from t",
         "SELECT " + Repeat("a + ", n - 1) + "a AS x FROM t"},
        {"mixed", "select " + Repeat("a * 2 - ", n - 1) + "a as x from t",
         "SELECT " + Repeat("a * 2 - ", n - 1) + "a AS x FROM t"},
        {"and", "select 1 as x from t where " + Repeat("a = 1 and ", n - 1) + "a = 1",
         "SELECT 1 AS x FROM t WHERE " + Repeat("a = 1 AND ", n - 1) + "a = 1"},
        {"or", "select 1 as x from t where " + Repeat("a = 1 or ", n - 1) + "a = 1",
         "SELECT 1 AS x FROM t WHERE " + Repeat("a = 1 OR ", n - 1) + "a = 1"},
        {"joins", joins, pg_joins},
    };
    for (const Chain& c : chains) {
        std::string pg;
        OnThread(kSmallStack, [&] { pg = TranslateToPostgres(c.tsql); });
        EXPECT_TRUE(pg == c.pg) << c.name << ": " << pg.substr(0, 200);
    }
}

// The paths that take a join chain apart for UPDATE ... FROM, and the check of what an
// assigning SELECT reads, walk chains of any length too.
TEST(Chains, UpdateFromAndAssigningSelect) {
    const int n = 100000;
    std::string inner = "update v set a = 1 from t v", outer = inner;
    for (int i = 1; i < n; ++i) {
        inner += " inner join t t" + std::to_string(i) + " on v.a = t" + std::to_string(i) + ".a";
        outer += " left join t t" + std::to_string(i) + " on v.a = t" + std::to_string(i) + ".a";
    }
    std::string assigning = "declare @v int\nselect @v = " + Repeat("a + ", n - 1) + "a from t";
    for (const std::string* text : {&inner, &outer, &assigning}) {
        std::string pg;
        OnThread(kSmallStack, [&] { pg = TranslateToPostgres(*text); });
        EXPECT_FALSE(pg.empty());
    }
}

TEST(Chains, LongChainsRunOnTheServer) {
    PgConnection db;
    db.Run("create table t_one (a int); insert into t_one values (1)");
    const int n = 1000;
    std::string joins = "select count(*) as x from t_one t0";
    for (int i = 1; i < 40; ++i)
        joins += " inner join t_one t" + std::to_string(i) + " on t" + std::to_string(i - 1) +
                 ".a = t" + std::to_string(i) + ".a";
    struct Case {
        std::string tsql;
        const char* value;
    };
    const Case cases[] = {
        {"select " + Repeat("a + ", n - 1) + "a as x from t_one", "1000"},
        {"select " + Repeat("a - ", n - 1) + "a as x from t_one", "-998"},
        {"select count(*) as x from t_one where " + Repeat("a = 1 and ", n - 1) + "a = 1", "1"},
        {"select count(*) as x from t_one where " + Repeat("a = 0 or ", n - 1) + "a = 1", "1"},
        {joins, "1"},
    };
    for (const Case& c : cases) {
        ResultSet r = db.Run(TranslateToPostgres(c.tsql));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0].value_or("<NULL>"), c.value) << c.tsql.substr(0, 60);
    }
}

// GetData hands a caller's text to the translator: the error reaches the caller, on a small
// thread too, and the object serves the next call.
class NestingThroughGetData : public arp::testing::DbTest {};

TEST_F(NestingThroughGetData, RaisesTheErrorAndServesTheNextCall) {
    for (const std::string& sql :
         {kShapes[0].text(8000), kShapes[1].text(10000), kShapes[2].text(10000)}) {
        for (size_t stack : {size_t{0}, kSmallStack}) {
            auto call = [&] {
                ActivityScope activity;
                clsPublic pub;
                Error e = arp::testing::RaisedError([&] { pub.GetData(db_.PropsString(), sql); });
                EXPECT_EQ(e.Number(), kErrOutOfStackSpace) << e.Description();
                EXPECT_NE(e.Description().find("nested too deeply"), std::string::npos)
                    << e.Description();
                auto rs = pub.GetData(db_.PropsString(), kShapes[0].text(40));
                ASSERT_TRUE(rs);
                EXPECT_EQ(rs->RecordCount(), 1);
            };
            if (stack)
                OnThread(stack, call);
            else
                call();
        }
    }
}

}  // namespace
}  // namespace arp::tsql::testing
