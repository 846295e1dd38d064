// The properties-string grammar, as a table of texts and what the parser must hold after them.
#include "common/c_parse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/error.h"
#include "support/error_number.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;

// Each row is parsed once, then its present keys are looked up and its absent keys must fail. Rows
// are filled by position, so the member order matters, and a row that stops after absent expects
// no error.
struct ParseCase {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> present;  // key (any case) -> value
    std::vector<std::string> absent;                           // keys that must raise 5
    int32_t error = 0;                                         // error of ParseString, 0 = none
};

const std::vector<ParseCase>& Cases() {
    static const std::vector<ParseCase> cases = {
        {"braced connect string",
         "ConnectString={a=1;b=2};LANGUAGE=cht;SubID=ar",
         {{"ConnectString", "a=1;b=2"}, {"LANGUAGE", "cht"}, {"subid", "ar"}, {"SUBID", "ar"}},
         {"a", "b"}},
        {"spaces around keys, values and braces",
         " a = 1 ; b = { x } ; ",
         {{"a", "1"}, {"b", "x"}},
         {" a", "a "}},
        {"text after the closing brace is dropped",
         "k={v}junk;x=1",
         {{"k", "v"}, {"x", "1"}},
         {"junk"}},
        {"no closing brace takes the rest", "k={v;x=1", {{"k", "v;x=1"}}, {"x"}},
        {"empty key stores nothing", "=v;a=1", {}, {"a", ""}},
        {"empty key ends the parse", "a=1;=v;b=2", {{"a", "1"}}, {"b"}},
        {"key given twice in another case", "a=1;A=2", {{"a", "1"}}, {}, kErrDuplicateKey},
        {"empty text", "", {}, {"ConnectString", "LANGUAGE"}},
        {"segment without = joins the next key", "flag;a=1", {{"flag;a", "1"}}, {"flag", "a"}},
        {"segment without = at the end has an empty value",
         "a=1;flag",
         {{"a", "1"}, {"flag", ""}},
         {}},
        {"value may hold =", "a=b=c", {{"a", "b=c"}}, {"b"}},
        {"trailing ; is harmless", "a=1;", {{"a", "1"}}, {}},
        {"two ; in a row start the next key with ;", "a=1;;b=2", {{"a", "1"}, {";b", "2"}}, {"b"}},
        {"tabs are not trimmed", "\ta=1", {{"\ta", "1"}}, {"a"}},
        {"empty value", "LANGUAGE=;a=1", {{"LANGUAGE", ""}, {"a", "1"}}, {}},
        {"braced empty value", "k={};x=1", {{"k", ""}, {"x", "1"}}, {}},
    };
    return cases;
}

TEST(CParseGrammar, TableOfTexts) {
    // A failing row doesn't stop the loop, and the trace puts its name into each message.
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        CParse p;
        // If ParseString raises, the inner EXPECT_TRUE is never reached and only the number is
        // compared. The checks below still run: after "a=1;A=2" fails on the second key, the whole
        // text is kept and "a" still reads "1".
        int32_t err = ErrorNumberOf([&] { EXPECT_TRUE(p.ParseString(c.text)); });
        EXPECT_EQ(err, c.error) << "ParseString error number";
        EXPECT_EQ(p.PropsString(), c.text) << "PropsString keeps the text unchanged";
        for (const auto& [key, value] : c.present) {
            std::string got;
            // For a key whose value is empty, such as "flag" in "a=1;flag", the number 0 is the
            // real proof, because got would be empty after a failed lookup too.
            EXPECT_EQ(ErrorNumberOf([&] { got = p.GetProperty(key); }), 0) << "key " << key;
            EXPECT_EQ(got, value) << "value of " << key;
        }
        for (const auto& key : c.absent)
            EXPECT_EQ(ErrorNumberOf([&] { p.GetProperty(key); }), kErrInvalidCall)
                << "key '" << key << "' must be absent";
    }
}

TEST(CParseGrammar, ParseStringReplacesEarlierProperties) {
    CParse p;
    p.ParseString("a=1;b=2");
    p.ParseString("c=3");
    // The error is the one for an absent key, not kErrObjectNotSet, so a property set exists and
    // merely lacks "a".
    EXPECT_EQ(ErrorNumberOf([&] { p.GetProperty("a"); }), kErrInvalidCall)
        << "a second parse starts a new set of properties";
    EXPECT_EQ(p.GetProperty("c"), "3");
    EXPECT_EQ(p.PropsString(), "c=3");
}

TEST(CParseMembers, BeforeFirstParseIsObjectNotSet) {
    CParse p;
    // Without a parse there is no property set at all, which gives another error than a key
    // missing from a parsed text (kErrInvalidCall).
    EXPECT_EQ(ErrorNumberOf([&] { p.GetProperty("a"); }), kErrObjectNotSet);
    EXPECT_EQ(ErrorNumberOf([&] { p.ConStr(); }), kErrObjectNotSet);
    EXPECT_EQ(p.LanguageID(), "chs") << "LanguageID absorbs every error";
    EXPECT_EQ(p.PropsString(), "");
}

TEST(CParseMembers, LanguageID) {
    // The default "chs" stands in for a missing key only. A key that is there with an empty value
    // gives the empty string, so callers can't rely on a non-empty language.
    struct {
        const char* text;
        const char* language;
    } cases[] = {
        {"a=1", "chs"},           // absent
        {"LANGUAGE=", ""},        // present but empty
        {"language=CHT", "CHT"},  // case of the value kept
        {"LANGUAGE= en ", "en"},
    };
    for (const auto& c : cases) {
        CParse p;
        p.ParseString(c.text);
        EXPECT_EQ(p.LanguageID(), c.language) << c.text;
    }
}

TEST(CParseMembers, DerivedProperties) {
    CParse p;
    // The braces keep the semicolon inside ConnectString from ending the value. The spaces around
    // 42 are trimmed before it is read as a number.
    p.ParseString(
        "ConnectString={Driver=x;Database=y};UserName=ann;UserID= 42 ;DBMS Name=PG;"
        "DBMS Version=15;AcctType=gy;Q5Version=pwa");
    EXPECT_EQ(p.ConStr(), "Driver=x;Database=y");
    EXPECT_EQ(p.UserName(), "ann");
    EXPECT_EQ(p.UserID(), 42);
    EXPECT_EQ(p.ConDBMSName(), "PG") << "keys may hold blanks";
    EXPECT_EQ(p.ConDBMSVersion(), "15");
    EXPECT_TRUE(p.IsIndustry()) << "AcctType compares upper-cased with GY";
    // The prefix comes out in upper case although the property says "pwa"; with "std" below, the
    // name passes through unchanged.
    EXPECT_EQ(p.GetVXObjectName("clsX"), "PWA_clsX");

    CParse q;
    q.ParseString("UserID=abc;AcctType=x;Q5Version=std");
    // The text itself parses without complaint. The conversion to a number happens when UserID is
    // called, so a bad id shows up only there.
    EXPECT_EQ(ErrorNumberOf([&] { q.UserID(); }), kErrTypeMismatch)
        << "a user id that is no number";
    EXPECT_FALSE(q.IsIndustry());
    EXPECT_EQ(q.GetVXObjectName("clsX"), "clsX");
    EXPECT_EQ(ErrorNumberOf([&] { q.ConStr(); }), kErrInvalidCall) << "missing ConnectString";
    EXPECT_EQ(ErrorNumberOf([&] { q.UserName(); }), kErrInvalidCall);
}

TEST(CParseMembers, TrimSpacesOnlyTakesU0020) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    // Tabs stay at both ends, which agrees with the grammar row where "\ta" remains the key.
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
    // Nothing is left to keep here, so trimming from both ends has to meet in an empty string.
    EXPECT_EQ(TrimSpaces("   "), "");
}

}  // namespace
}  // namespace arp
