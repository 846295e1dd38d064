// UtilityGlobal, the registry file behind RegistryAccess, the string builder and GetPart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/automation/registry_file.h"
#include "platform/automation/string_utility.h"
#include "platform/automation/utility_global.h"
#include "support/registry_scratch.h"

namespace arp {
namespace {

namespace fs = std::filesystem;

// Points the registry at a fresh file in a temporary folder for one test; the file's own
// folder does not exist yet.
class RegistryFixture : public testing::RegistryScratchTest {
  protected:
    // The missing "sub" folder means the first UpdateRegistry of a test has to create the folder
    // as well as the file.
    RegistryFixture() : RegistryScratchTest("sub/registry.json") {}
};

// Ends with a backslash, while other tests store the same key without one, so reads through this
// constant also exercise the trimming of the key.
const char* kProductKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\TOVAREL\\VXPRODUCT\\";

// Each step removes one reason for the default: first there is no file, then a file without the
// key, then the key without the value. The value name "Path" exists under another key in the
// second step, so a search by name alone would wrongly return "x".
TEST_F(RegistryFixture, ReadValueGivesTheDefaultWithoutFileKeyOrValue) {
    auto reg = GetUtilityGlobal().Registry();
    EXPECT_EQ(reg->ReadValue(kProductKey, "Path", ""), Variant("")) << "no file yet";
    UpdateRegistry(
        [](RegistryData& r) { r.SetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", "Path", "x"); });
    EXPECT_EQ(reg->ReadValue(kProductKey, "Path", "dflt"), Variant("dflt")) << "no such key";
    UpdateRegistry([](RegistryData& r) { r.SetValue(kProductKey, "Edition", "x"); });
    EXPECT_EQ(reg->ReadValue(kProductKey, "Path", "dflt"), Variant("dflt")) << "no such value";
}

TEST_F(RegistryFixture, KeysAndNamesIgnoreCaseAndTheTrailingBackslash) {
    UpdateRegistry([](RegistryData& r) {
        r.SetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\TOVAREL\\VXPRODUCT", "Path", "/opt/Q5Summit/");
        r.SetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\TOVAREL\\VXPRODUCT", "Count", int32_t{3});
    });
    auto reg = GetUtilityGlobal().Registry();
    EXPECT_EQ(reg->ReadValue(kProductKey, "Path", ""), Variant("/opt/Q5Summit/"));
    EXPECT_EQ(reg->ReadValue("hkey_local_machine\\software\\tovarel\\vxproduct", "PATH", ""),
              Variant("/opt/Q5Summit/"));
    EXPECT_EQ(reg->ReadValue(kProductKey, "Count", 0), Variant(int32_t{3}))
        << "a Long stays a Long";
}

TEST_F(RegistryFixture, UpdatesKeepOtherKeysAndDeleteWholeTrees) {
    UpdateRegistry([](RegistryData& r) {
        // Three keys, each with its unnamed value: the root of the tree, a key below it, and a
        // neighbour whose name starts with the same letter.
        r.SetValue("HKEY_CLASSES_ROOT\\A", "", "a");
        r.SetValue("HKEY_CLASSES_ROOT\\A\\Sub", "", "s");
        r.SetValue("HKEY_CLASSES_ROOT\\AB", "", "ab");
    });
    // The result counts the removed keys: A and A\Sub make 2. A plain prefix comparison would also
    // take AB and give 3. The key is passed in lower case and with a trailing backslash, so
    // deletion has to normalise it as reading does.
    UpdateRegistry([](RegistryData& r) { EXPECT_EQ(r.DeleteTree("hkey_classes_root\\a\\"), 2); });
    // A missing value reads as an empty result that tests false, which keeps it distinct from a
    // stored empty text.
    EXPECT_FALSE(ReadRegistryValue("HKEY_CLASSES_ROOT\\A\\Sub", ""));
    EXPECT_EQ(ReadRegistryValue("HKEY_CLASSES_ROOT\\AB", ""), Variant("ab"))
        << "a key that only begins with the same letters is not below it";
}

TEST_F(RegistryFixture, FailedUpdateLeavesTheFileAsItWas) {
    UpdateRegistry([](RegistryData& r) { r.SetValue("HKEY_CLASSES_ROOT\\Kept", "", "v"); });
    std::string before;
    {
        // The inner block closes this stream before the update below works on the same file.
        std::ifstream in(path_);
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_THROW(UpdateRegistry([](RegistryData& r) {
                     // The change is made before the error is raised, so the data in memory
                     // already differs from the file when the update is abandoned.
                     r.SetValue("HKEY_CLASSES_ROOT\\New", "", "v");
                     Raise(kErrInvalidCall, "test", "interrupted");
                 }),
                 Error);
    std::ifstream in(path_);
    std::string after(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(after, before) << "an interrupted update must not write anything";
    // The folder is searched for a half-written helper file. Only the registry and its lock file
    // may be there, and the lock file may stay between updates.
    for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path()))
        EXPECT_TRUE(e.path().filename() == "registry.json" ||
                    e.path().filename() == "registry.json.lock")
            << "left behind: " << e.path();
}

// Each thread adds ten keys of its own, so no write replaces another. A key can go missing only if
// one writer reads the data, another saves, and the first then saves its older copy over it.
// Reading, changing and saving must therefore be one step under the lock.
TEST_F(RegistryFixture, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                UpdateRegistry([&](RegistryData& r) {
                    r.SetValue("HKEY_CLASSES_ROOT\\K" + std::to_string(t) + "_" + std::to_string(i),
                               "", "v");
                });
        });
    for (auto& th : threads) th.join();
    int found = 0;
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            found += ReadRegistryValue(
                         "HKEY_CLASSES_ROOT\\K" + std::to_string(t) + "_" + std::to_string(i), "")
                         ? 1
                         : 0;
    // Four threads with ten keys each make 40.
    EXPECT_EQ(found, 40);
}

TEST_F(RegistryFixture, DamagedFileIsAnErrorNotAnEmptyRegistry) {
    // An output stream does not create folders, and without this line the damaged text would
    // silently not be written and the test would meet a missing file instead.
    fs::create_directories(fs::path(path_).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the registry is read.
    std::ofstream(path_) << "{not json";
    try {
        ReadRegistryValue(kProductKey, "Path");
        // Reached only when no error was raised. Without it a read that quietly returned nothing
        // would pass.
        FAIL() << "a damaged registry must not read as empty";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrInvalidCall);
    }
    // The callback changes nothing, so the error has to come from reading the damaged file, before
    // anything is saved.
    EXPECT_THROW(UpdateRegistry([](RegistryData&) {}), Error) << "and must not be overwritten";
    std::ifstream in(path_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{not json");
}

TEST(UtilityGlobal, ValueOrDefault) {
    const UtilityGlobal& u = GetUtilityGlobal();
    // Empty, Null and Nothing count as no value. An empty text and the number 0 are values and
    // come back unchanged, so the default must not be chosen by testing for false or blank.
    const std::pair<Variant, Variant> cases[] = {
        {Variant(), Variant("d")},          {Variant::Null(), Variant("d")},
        {Variant::Nothing(), Variant("d")}, {Variant(""), Variant("")},
        {Variant("2024"), Variant("2024")}, {Variant(int32_t{0}), Variant(int32_t{0})},
    };
    for (const auto& [in, expected] : cases) EXPECT_EQ(u.ValueOrDefault(in, "d"), expected);
}

TEST(UtilityGlobal, FormatString) {
    const UtilityGlobal& u = GetUtilityGlobal();
    auto args = std::make_shared<std::vector<Variant>>(std::vector<Variant>{"A", int32_t{2}, 0.5});
    struct Case {
        const char* text;
        const char* expected;
    };
    // Placeholders count from 1 and need a matching argument. With three arguments %4 and %0 are
    // left as text, as is a percent sign that no digit follows.
    const Case cases[] = {
        {"%1-%2-%3", "A-2-0.5"},
        {"%3%1", "0.5A"},
        {"no placeholders", "no placeholders"},
        {"%4 stays", "%4 stays"},
        {"100% sure", "100% sure"},
        {"%x and %", "%x and %"},
        {"%0", "%0"},
    };
    for (const auto& c : cases) EXPECT_EQ(u.FormatString(c.text, args), c.expected) << c.text;
    // The first argument itself looks like a placeholder. A second pass over the result would turn
    // "%2 B" into "B B".
    auto with_percent = std::make_shared<std::vector<Variant>>(std::vector<Variant>{"%2", "B"});
    EXPECT_EQ(u.FormatString("%1 %2", with_percent), "%2 B")
        << "replacements are not searched again";
    // Without an argument list the text is returned as it is, which differs from a list holding
    // Null, where the placeholder is filled and raises.
    EXPECT_EQ(u.FormatString("%1", nullptr), "%1");
    auto null_arg = std::make_shared<std::vector<Variant>>(std::vector<Variant>{Variant::Null()});
    EXPECT_THROW(u.FormatString("%1", null_arg), Error) << "Null has no text form";
}

TEST(UtilityGlobal, OneObjectPerThread) {
    const UtilityGlobal* here = &GetUtilityGlobal();
    EXPECT_EQ(&GetUtilityGlobal(), here);
    const UtilityGlobal* there = nullptr;
    // The other thread's object may be gone after the join, so its address is compared and not
    // followed. This thread's object is still alive, so the two cannot share an address by reuse.
    std::thread([&] { there = &GetUtilityGlobal(); }).join();
    EXPECT_NE(there, here);
}

TEST(StringBuilder, PiecesInOrderWithNothingBetween) {
    auto b = NewStringBuilder();
    EXPECT_EQ(b->ToString(), "");
    b->Append("select");
    b->Append("\r\n a");
    // An empty piece adds nothing and is no separator, and the line break inside the previous
    // piece is kept as given.
    b->Append("");
    b->Append(" from t");
    EXPECT_EQ(b->ToString(), "select\r\n a from t");
    EXPECT_EQ(NewStringBuilder()->ToString(), "") << "every builder starts empty";
}

TEST(StringGlobal, GetPart) {
    struct Case {
        const char* text;
        int32_t index;
        const char* delimiter;
        const char* expected;
    };
    // Parts count from 1, and index 0 or one past the end gives an empty text instead of an error.
    // Neighbouring delimiters enclose an empty part, so part 3 of "a||c" is "c". A delimiter may
    // have several characters, and an empty one leaves the whole text as part 1.
    const Case cases[] = {
        {"1|FBillNo", 1, "|", "1"}, {"1|FBillNo", 2, "|", "FBillNo"},
        {"1|FBillNo", 3, "|", ""},  {"whole", 1, "|", "whole"},
        {"whole", 2, "|", ""},      {"a||c", 2, "|", ""},
        {"a||c", 3, "|", "c"},      {"|x", 1, "|", ""},
        {"x|", 2, "|", ""},         {"a::b::c", 2, "::", "b"},
        {"a|b", 0, "|", ""},        {"", 1, "|", ""},
        {"a|b", 1, "", "a|b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetStringGlobal().GetPart(c.text, c.index, c.delimiter), c.expected)
            << "part " << c.index << " of \"" << c.text << "\" at \"" << c.delimiter << "\"";
}

}  // namespace
}  // namespace arp
