// Translation behaviour that needs no database: refused constructs and their error text,
// the shape of session statements, and text that must reach the server unchanged.
#include "platform/tsql/translate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

#include "case_file.h"
#include "platform/automation/error.h"

namespace arp::tsql {
namespace {

// One row of the table below: a text the translator must refuse and the complete error description
// it must give, compared character by character.
struct Refused {
    const char* tsql;
    const char* description;  // exact: construct, line and the text of that line
};

// gtest shows a refused construct by its T-SQL text, on one line.
void PrintTo(const Refused& r, std::ostream* os) {
    *os << '"';
    // Only the two line break characters are escaped; everything else is printed as it is, so a
    // text of several lines stays readable in a test's output.
    for (const char* p = r.tsql; *p; ++p) {
        if (*p == '\r')
            *os << "\\r";
        else if (*p == '\n')
            *os << "\\n";
        else
            *os << *p;
    }
    *os << '"';
}

// The position in the table, then the construct as the error text names it (the text before
// " at line"); the position keeps two refusals of one construct apart.
std::string RefusedName(const ::testing::TestParamInfo<Refused>& info) {
    std::string_view what = info.param.description;
    what = what.substr(0, what.find(" at line"));
    // Starting with the index and an underscore also means the name is not empty, so the back()
    // calls below have a character to look at.
    std::string name = std::to_string(info.index) + "_";
    for (char ch : what) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
        else if (name.back() != '_')
            name += '_';
    }
    // A construct that ends in signs, like "@@", leaves one underscore at the end, which is
    // dropped.
    if (name.back() == '_') name.pop_back();
    return name;
}

// Holds no state; it only ties the table of refused texts to the test body.
class RefusedConstructs : public ::testing::TestWithParam<Refused> {};

// Passes only if translation throws the project's Error. Another exception type is not caught here
// and reaches gtest, which reports it as a failure of this row.
TEST_P(RefusedConstructs, RaiseTheNamedError) {
    const Refused& r = GetParam();
    try {
        std::string out = TranslateToPostgres(r.tsql);
        // FAIL() records the failure and returns from the test, and the message shows what the
        // translator produced for a text it had to refuse.
        FAIL() << "must not translate, gave:\n" << out;
    } catch (const Error& e) {
        // Every refusal carries the same number, so only the description tells one from another.
        // CutTextsFailCleanly relies on this number too.
        EXPECT_EQ(e.Number(), 3001) << "unknown constructs raise error 3001";
        EXPECT_EQ(e.Source(), "tsql");
        EXPECT_EQ(e.Description(), r.description) << "the text names the construct and its line";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedConstructs,
    ::testing::Values(
        Refused{"select 1\r\n delete from t_item where fitemid = 1",
                "unsupported statement DELETE at line 2: delete from t_item where fitemid = 1"},
        Refused{"merge t using s on 1=1",
                "unsupported statement MERGE at line 1: merge t using s on 1=1"},
        Refused{"declare @i int\nwhile @i < 3 set @i = @i + 1",
                "unsupported statement WHILE at line 2: while @i < 3 set @i = @i + 1"},
        Refused{"exec sp_who", "unsupported statement EXEC at line 1: exec sp_who"},
        Refused{"begin tran", "unsupported BEGIN TRAN at line 1: begin tran"},
        Refused{"select @@rowcount", "system function @@ at line 1: select @@rowcount"},
        Refused{
            "select 1 from t where a like '[a-c]%'",
            "unsupported LIKE pattern with [ ] at line 1: select 1 from t where a like '[a-c]%'"},
        Refused{"select charindex('a', b) from t",
                "unsupported function charindex at line 1: select charindex('a', b) from t"},
        Refused{"select top 10 percent * from t",
                "unsupported TOP ... PERCENT at line 1: select top 10 percent * from t"},
        Refused{"select * from t with (nolock)",
                "unsupported table hint at line 1: select * from t with (nolock)"},
        Refused{"select * from t cross apply f(t.a) x",
                "unsupported CROSS APPLY at line 1: select * from t cross apply f(t.a) x"},
        Refused{
            "select row_number() over (order by a) from t",
            "unsupported window function at line 1: select row_number() over (order by a) from t"},
        Refused{"declare @a int\nset @b = 1", "undeclared variable @b at line 2: set @b = 1"},
        Refused{"select * from t where a = @a",
                "variable @a outside a procedural batch at line 1: select * from t where a = @a"},
        Refused{"select a, sum(b) from t group by a with cube",
                "unsupported GROUP BY ... WITH CUBE at line 1: select a, sum(b) from t group by a "
                "with cube"},
        Refused{
            "select convert(varchar(10), d, 999) from t",
            "unsupported CONVERT style 999 at line 1: select convert(varchar(10), d, 999) from t"},
        Refused{"declare @a int\nselect * from t where a = ?",
                "unsupported parameter marker in a procedural batch at line 2: select * from t "
                "where a = ?"},
        Refused{"select 'abc", "unterminated string literal at line 1: select 'abc"},
        Refused{"select 1\ngo", "unsupported statement GO at line 2: go"},
        Refused{"select * from db.dbo.t",
                "unsupported name with a database part at line 1: select * from db.dbo.t"},
        Refused{"set ansi_nulls on", "unsupported SET ANSI_NULLS at line 1: set ansi_nulls on"},
        Refused{"declare @s varchar(100)\nselect @s = @s + fname from t",
                "unsupported SELECT that reads a variable it assigns at line 2: select @s = @s + "
                "fname from t"},
        Refused{"declare @a int\ndeclare @A int",
                "variable @A declared twice at line 2: declare @A int"},
        Refused{"select a from", "expected a name (end of text) at line 1: select a from"},
        Refused{"select (select a from t) from",
                "expected a name (end of text) at line 1: select (select a from t) from"},
        Refused{"select * from (select a from t)",
                "derived table without an alias at line 1: select * from (select a from t)"},
        Refused{"update t set a = 1 from t x, t y",
                "ambiguous UPDATE target t at line 1: update t set a = 1 from t x, t y"},
        Refused{"select cast(a as bit) from t",
                "unsupported CAST to bit at line 1: select cast(a as bit) from t"},
        Refused{"select cast(a as uniqueidentifier) from t",
                "unsupported data type uniqueidentifier at line 1: select cast(a as "
                "uniqueidentifier) from t"},
        // PostgreSQL's own syntax in a caller's fragment must not reach the server, where it
        // would run with PostgreSQL's meaning.
        Refused{"select a || b from t",
                "expected an expression near '|' at line 1: select a || b from t"},
        Refused{"select a::int from t",
                "expected a statement near ':' at line 1: select a::int from t"},
        Refused{"select $1 from t", "unexpected character '$' at line 1: select $1 from t"},
        Refused{"select * from t where a ~ 'x'",
                "expected a statement near '~' at line 1: select * from t where a ~ 'x'"},
        Refused{"select 0x1F from t", "binary literal at line 1: select 0x1F from t"},
        Refused{"select a, count(*) from t\ngroup by 1",
                "unsupported GROUP BY of a constant at line 2: group by 1"}),
    RefusedName);

// A session setting that needs no counterpart, separators and a comment with no statement after it
// all vanish, leaving an empty string rather than a lone semicolon or comment.
TEST(Translate, NothingToRunGivesEmptyText) {
    EXPECT_EQ(TranslateToPostgres("set nocount on "), "")
        << "GetData's first command needs nothing";
    EXPECT_EQ(TranslateToPostgres(" SET NOCOUNT ON ;\r\n-- only a comment\r\n"), "");
    EXPECT_EQ(TranslateToPostgres(""), "");
}

// In PostgreSQL a plain SET TRANSACTION reaches only the current transaction, while the T-SQL
// statement holds for the connection until it is changed. The SESSION CHARACTERISTICS form sets
// the default for the transactions that follow, which keeps that meaning.
TEST(Translate, IsolationLevelsHoldForTheSession) {
    EXPECT_EQ(TranslateToPostgres("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
              "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED");
    EXPECT_EQ(TranslateToPostgres("SET TRANSACTION ISOLATION LEVEL READ UnCOMMITTED"),
              "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
}

// The markers are bound by position, so each must survive in its place and none may be added. The
// comparison is exact, which also pins the lower-case names and upper-case keywords of the output.
TEST(Translate, ParameterMarkersStayForTheDriver) {
    EXPECT_EQ(TranslateToPostgres(
                  "Select FValue From t_RP_SystemProfile Where UPPER(FCategory) = ? And FKey = ?"),
              "SELECT fvalue FROM t_rp_systemprofile WHERE upper(fcategory) = ? AND fkey = ?");
    EXPECT_EQ(TranslateToPostgres("select '?' as q where 1 = ?"), "SELECT '?' AS q WHERE 1 = ?")
        << "a question mark inside a literal is no marker";
}

TEST(Translate, IsnullWithoutATypeToKeepStaysCoalesce) {
    // A NULL or a parameter marker has no type of its own for the overloads to go by.
    struct Case {
        // The input text, and below it the exact translation expected.
        const char* tsql;
        const char* pg;
    };
    // The first row is the contrast: with a column and a typed literal the call goes to
    // dbo.tsql_isnull. The others have a NULL or a marker on one side or the other and must become
    // coalesce. The parenthesised (null) checks that a NULL is recognised inside parentheses as
    // well.
    for (const Case& c : {
             Case{"select isnull(a, 0) from t", "SELECT dbo.tsql_isnull(a, 0) FROM t"},
             Case{"select isnull(null, a) from t", "SELECT coalesce(NULL, a) FROM t"},
             Case{"select isnull(a, (null)) from t", "SELECT coalesce(a, (NULL)) FROM t"},
             Case{"select a from t where isnull(b, ?) = 1",
                  "SELECT a FROM t WHERE coalesce(b, ?) = 1"},
             Case{"select a from t where isnull(?, b) = 1",
                  "SELECT a FROM t WHERE coalesce(?, b) = 1"},
         })
        EXPECT_EQ(TranslateToPostgres(c.tsql), c.pg) << c.tsql;
}

TEST(Translate, LiteralsReachTheServerUnchanged) {
    // Backslashes, doubled quotes, brackets and comment markers inside literals are text.
    std::string lit = "'a\\b ''q'' [dbo].[x] -- /* #t @v N''y'''";
    // The doubled quotes keep the literal open to its very end, so the comment markers, the
    // temporary table name and the variable inside it must not be taken for syntax. Only the words
    // around the literal change.
    EXPECT_EQ(TranslateToPostgres("select " + lit + " as x"), "SELECT " + lit + " AS x");
    EXPECT_EQ(TranslateToPostgres("select N'全角' as x"), "SELECT '全角' AS x")
        << "N'..' loses only its prefix (PostgreSQL would make it a padded char value)";
}

TEST(Translate, StatementsSplitOnGrammarNotOnSeparators) {
    // The first two selects have no separator between them, so the second must be recognised by
    // its keyword. The semicolon standing alone on a line adds no empty statement, and the last
    // statement gets no semicolon.
    EXPECT_EQ(TranslateToPostgres("select 1 as a select 2 as b\r\n;\r\nselect 3 as c"),
              "SELECT 1 AS a;\nSELECT 2 AS b;\nSELECT 3 AS c");
}

TEST(Translate, DollarQuoteAvoidsTextOfTheBody) {
    // The batch declares a variable, so it becomes a DO block whose body stands between dollar
    // quotes. A body that contains $tsql$ itself would close a quote of that name too early.
    std::string out =
        TranslateToPostgres("declare @s varchar(20)\nset @s = '$tsql$'\nselect @s as s");
    // The tag gained a number because the plain one occurs in the body; the literal itself must
    // not be altered to make room for it.
    EXPECT_NE(out.find("DO $tsql1$"), std::string::npos) << out;
    EXPECT_NE(out.find("'$tsql$'"), std::string::npos) << "the literal is kept: " << out;
}

TEST(Translate, CommentLinesEndAtTheirLineBreak) {
    // A comment line must never swallow the statement after it when lines are joined.
    std::string out =
        TranslateToPostgres("-- 读取总帐余额\r\nupdate #t set a = 1 -- trailing\r\nselect 2 as b");
    // The comment behind the update moves to a line of its own ahead of the select, so that the
    // semicolon ending the update is not commented out. The WHERE is the filter that skips rows
    // already holding the new value; IS DISTINCT FROM treats NULL as a value, so a row with a NULL
    // in a is still updated. The name #t is quoted because PostgreSQL allows no # in a bare name.
    EXPECT_EQ(out,
              "-- 读取总帐余额\nUPDATE \"#t\" SET a = 1 WHERE CAST(a AS text) IS DISTINCT FROM "
              "CAST(1 AS text);\n-- trailing\nSELECT 2 AS b");
}

}  // namespace
}  // namespace arp::tsql

namespace arp::tsql::testing {
namespace {

// Any text, however it is cut, either translates or fails with the translator's own error:
// never another exception, a crash or a hang.
TEST(Translate, CutTextsFailCleanly) {
    // Counts both outcomes so that the checks at the end can tell whether the loops did any work.
    size_t refused = 0, translated = 0;
    for (const TranslationCase& c : LoadCases()) {
        for (const std::string& batch : c.batches) {
            // Takes prefixes of 0, 29, 58 ... bytes, always shorter than the batch; one of 60
            // bytes is tried at 0, 29 and 58. The cut ignores tokens and characters, so it can
            // fall inside a literal, a comment or a character of several bytes.
            for (size_t cut = 0; cut < batch.size(); cut += 29) {
                try {
                    // The result is thrown away: what counts is that the call returns or throws
                    // Error. The view reaches into batch, which outlives the call.
                    TranslateToPostgres(std::string_view(batch).substr(0, cut));
                    ++translated;
                } catch (const Error& e) {
                    // ASSERT stops at the first wrong error number instead of repeating the
                    // failure for the remaining cuts, and the message gives the case and the cut
                    // needed to reproduce it.
                    ASSERT_EQ(e.Number(), 3001)
                        << c.name << " cut at " << cut << ": " << e.Description();
                    ++refused;
                }
            }
        }
    }
    // Without these two checks an empty list of cases would pass. A batch with any text gives at
    // least one translation, as its cut at 0 is the empty text.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(translated, 0u);
}

}  // namespace
}  // namespace arp::tsql::testing
