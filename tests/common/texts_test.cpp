// Localised texts: the "chs" path, the loader path with outer spaces kept, failures that give
// the text back, and a caller's pending error that survives a translation.
#include <gtest/gtest.h>

#include "common/c_data_source.h"
#include "common/globals.h"
#include "platform/automation/factory.h"
#include "platform/components/res_loader.h"

namespace arp {
namespace {

using Globals::LoadResString;

// A loader that answers "<language>:<key>" and records what it was told.
struct FakeLoader : components::ResLoader {
    // Kept outside the loader because each translation makes a new one: the counts and the last
    // values have to outlive the single object.
    struct Log {
        int created = 0, unloaded = 0;
        std::string base, language, key;
    };
    explicit FakeLoader(Log& log, bool fail) : log_(log), fail_(fail) { ++log_.created; }
    void SetResFileBaseName(const std::string& n) override { log_.base = n; }
    void SetLanguageID(const std::string& l) override { log_.language = l; }
    // The key is noted before the failure is raised. The answer joins language and key, so "en"
    // and "合计" give "en:合计" and one comparison shows both.
    Variant LoadString(const std::string& key) override {
        log_.key = key;
        if (fail_) Raise(kErrInvalidCall, "FakeLoader", "no such text");
        return Variant(log_.language + ":" + key);
    }
    void Unload() override { ++log_.unloaded; }
    Log& log_;
    bool fail_;
};

struct LoaderFixture : ::testing::Test {
    FakeLoader::Log log;
    // The override lasts as long as the returned object, so a test has to keep it in a variable
    // while it translates.
    ScopedClassOverride Fake(bool fail = false) {
        return ScopedClassOverride(components::kResLoaderProgId, [this, fail] {
            return std::make_shared<FakeLoader>(log, fail);
        });
    }
    // LoadResString leaves its last loader held after the call, and that fake refers to the log of
    // this fixture. It has to go before the fixture is destroyed. The error state is shared as
    // well and would otherwise reach the next test.
    void TearDown() override {
        Globals::ReleaseResLoader();
        Err().Clear();
    }
};

TEST_F(LoaderFixture, ChsReturnsTheTextWithoutALoader) {
    auto fake = Fake();
    EXPECT_EQ(LoadResString("  合计 ", "chs"), "  合计 ") << "chs returns the text unchanged";
    EXPECT_EQ(log.created, 0) << "no loader may be created for chs";
}

// In the third row "  合计 " loses two leading spaces and one trailing space, the loader is asked
// for "合计" and answers "en:合计", and the spaces are put back around that: "  en:合计 ".
TEST_F(LoaderFixture, OtherLanguagesAskTheLoaderKeepingOuterSpaces) {
    auto fake = Fake();
    struct {
        const char* language;
        const char* text;
        const char* key;
        const char* answer;
    } cases[] = {
        {"CHS", "合计", "合计", "CHS:合计"},  // only "chs" exactly skips the loader
        {"", "合计", "合计", ":合计"},        // an empty LANGUAGE is a language too
        {"en", "  合计 ", "合计", "  en:合计 "},
        {"en", "   ", "", "   en:"},              // spaces only: all counted as leading
        {"en", "\t合计", "\t合计", "en:\t合计"},  // only U+0020 is a space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadResString(c.text, c.language), c.answer) << "language '" << c.language << "'";
        EXPECT_EQ(log.key, c.key) << "the key is the text without outer spaces";
        EXPECT_EQ(log.base, "D5OvIz");
        EXPECT_EQ(log.language, c.language);
    }
    EXPECT_EQ(log.created, 5) << "a new loader for every translation";
}

TEST_F(LoaderFixture, FailuresGiveTheTextBack) {
    {
        auto fake = Fake(/*fail=*/true);
        EXPECT_EQ(LoadResString(" 合计 ", "en"), " 合计 ") << "a failing LoadString";
    }
    {
        // A factory that returns a null object plays the part of a class that cannot be created.
        ScopedClassOverride none(components::kResLoaderProgId, [] { return ObjectPtr(); });
        EXPECT_EQ(LoadResString(" 合计 ", "en"), " 合计 ") << "a loader that cannot be created";
    }
    EXPECT_FALSE(Err().Pending()) << "no error may be left behind";
}

TEST_F(LoaderFixture, PendingErrorSurvives) {
    // The failing loader is the harder case: it raises an error of its own during the translation,
    // which must be swallowed without touching the one the caller has pending.
    for (bool fail : {false, true}) {
        auto fake = Fake(fail);
        Err().Set(Error(5, "caller", "pending one", "help.chm", 7));
        LoadResString("合计", "en");
        EXPECT_EQ(Err().number, 5) << "fail=" << fail;
        EXPECT_EQ(Err().source, "caller");
        EXPECT_EQ(Err().description, "pending one");
        EXPECT_EQ(Err().help_file, "help.chm");
        EXPECT_EQ(Err().help_context, 7);
        // The second round has to start without the error set in the first.
        Err().Clear();
    }
}

// The second translation replaces the loader of the first, and the second loader stays held. The
// first data source to end unloads it, giving 1. The next one finds no loader held, so the count
// stays at 1.
TEST_F(LoaderFixture, DataSourceTeardownUnloadsTheHeldLoader) {
    auto fake = Fake();
    LoadResString("合计", "en");
    LoadResString("合计", "en");
    EXPECT_EQ(log.unloaded, 0) << "a replaced loader is released without Unload";
    { CDataSource ds; }
    EXPECT_EQ(log.unloaded, 1) << "the end of a data source unloads the held loader";
    { CDataSource ds; }
    EXPECT_EQ(log.unloaded, 1) << "and releases it";
}

TEST(LoadResStringFmt, FillsAfterTranslation) {
    auto args = std::make_shared<std::vector<Variant>>(std::vector<Variant>{Variant("应收")});
    EXPECT_EQ(Globals::LoadResStringFmt("%1转账凭证检查", "chs", args), "应收转账凭证检查");
    // The placeholders are filled by position after the translation: %1 is t_a, %2 is 01 and %3 is
    // the number 7 turned into text.
    auto three = std::make_shared<std::vector<Variant>>(
        std::vector<Variant>{Variant("t_a"), Variant("01"), Variant(int32_t{7})});
    EXPECT_EQ(Globals::LoadResStringFmt("表 %1-数据 %2(%3) 没有维护应收应付科目数据", "en", three),
              "Table t_a-item 01(7) has no receivable/payable account")
        << "the translation carries the placeholders";
    // Null cannot be turned into text. Unlike a failing loader, which gives the text back, this
    // error reaches the caller.
    auto null_arg = std::make_shared<std::vector<Variant>>(std::vector<Variant>{Variant::Null()});
    try {
        Globals::LoadResStringFmt("%1转账凭证检查", "chs", null_arg);
        FAIL() << "an argument that is no text must raise";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrInvalidNull);
    }
}

TEST(CatalogueLoader, TranslatesThroughTheShippedCatalogues) {
    struct {
        const char* text;
        const char* language;
        const char* expected;
    } cases[] = {
        {"合计", "en", "Total"},
        {"合计", "cht", "合計"},
        {"合计", "CHT", "合計"},  // language ids in any case
        {" (小计)  ", "en", " (Subtotal)  "},
        {"0|单据审核检查", "en", "0|Bill audit check"},
        {"没有这个文字", "en", "没有这个文字"},  // a key the catalogue lacks
        {"合计", "fr", "合计"},                  // a language without a catalogue
        {"合计", "../en", "合计"},               // never a path
        {"合计", "en/../en", "合计"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadResString(c.text, c.language), c.expected)
            << c.text << " in '" << c.language << "'";
    // No fixture cleans up here, so the loader held since the last translation is released by
    // hand.
    Globals::ReleaseResLoader();
}

// The suffix flag matters for chs: with both flags off the name stays FName, with both on it
// becomes "FName_CHS as FName". English gets _EN with the flag on or off. The alias gives the
// column its plain name again, and a language outside the table's three falls back to the plain
// name.
TEST(GetLangFieldName, Table) {
    struct {
        const char* language;
        bool suffix, alias;
        const char* expected;
    } cases[] = {
        {"cht", false, false, "FName_CHT"},
        {"en", false, false, "FName_EN"},
        {"EN", true, false, "FName_EN"},
        {"chs", false, false, "FName"},
        {"chs", true, true, "FName_CHS as FName"},
        {"cht", false, true, "FName_CHT as FName"},
        {"jp", false, false, "FName"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globals::GetLangFieldName("FName", c.language, c.suffix, c.alias), c.expected)
            << c.language << " suffix=" << c.suffix << " alias=" << c.alias;
}

}  // namespace
}  // namespace arp
