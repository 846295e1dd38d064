/*
 * Checks the text files that WriteByVector and WriteByRs put into the installation folder, which
 * the fixture redirects into a temporary tree. Most tests build input with Row, Rows or Recordset,
 * write it, and compare the whole file with the text from Layout, so a change of one separator or
 * line end shows. The failure tests look for a false result, an old file that is still whole and a
 * folder with no extra entries. The last test makes the same calls by name through clsPublic.
 */
#include "billsvc/check_info_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "common/md_sys_path.h"
#include "platform/automation/dictionary.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "platform/automation/yield.h"
#include "platform/components/file_system.h"
#include "server/cls_public.h"
#include "support/temp_tree.h"

namespace arp::check_info {
namespace {

using testing::ReadWholeFile;
using testing::TempTree;

const std::string kRuleLine = std::string(kRule) + "\r\n";

// The whole file as it must be on disk.
std::string Layout(const std::string& name, const std::string& header,
                   const std::vector<std::string>& rows, int count) {
    // The rule line stands before the name, after the name, after the header and before the total.
    // With no rows, the last two rule lines follow each other directly.
    std::string text = kRuleLine + name + "\r\n" + kRuleLine + header + "\r\n" + kRuleLine;
    for (const auto& row : rows) text += row + "\r\n";
    // The first line end closes the total and the other two leave two blank lines at the end of
    // the file.
    text += kRuleLine + "合计记录行数：" + std::to_string(count) + "\r\n\r\n\r\n";
    return text;
}

// The order of the cells here is the column order that the tests expect in the file.
DictionaryPtr Row(std::initializer_list<std::pair<const char*, Variant>> cells) {
    auto d = NewDictionary();
    for (const auto& [key, value] : cells) d->SetItem(key, value);
    return d;
}

// Items are plain Variants rather than dictionaries, so that a test can also put in something that
// is not a row.
VectorPtr Rows(std::initializer_list<Variant> items) {
    auto v = NewVector();
    for (const auto& item : items) v->Add(item);
    return v;
}

// Points the installation folder at <tree>/Q5SWIFT/ for the test's life.
class CheckInfoFileTest : public ::testing::Test {
  protected:
    // The first lambda reads host_ when it is called, not when it is made, so a test can move the
    // installation folder later by assigning host_. The folder written to is the one above the
    // host's bin folder: <tree>/Q5SWIFT/bin/host leads to <tree>/Q5SWIFT/.
    CheckInfoFileTest()
        : host_(tree_.File("Q5SWIFT/bin/host")),
          folder_(tree_.Root() + "/Q5SWIFT/"),
          scope_({[this] { return host_; }, [this] { return tree_.File("lib/libarp.so"); },
                  [] { return std::string(); }}) {}

    std::string FileOf(const std::string& name) const { return folder_ + name + ".txt"; }
    // The names in the installation folder, sorted.
    std::vector<std::string> Entries() const { return testing::NamesIn(folder_); }

    // The order of these members matters. host_ and folder_ are built from tree_, and scope_ comes
    // last so that its override ends before the strings and the tree its lambdas use are
    // destroyed.
    TempTree tree_;
    std::string host_;
    std::string folder_;
    mdSysPath::ScopedPlatformOverride scope_;
};

TEST_F(CheckInfoFileTest, VectorLayouts) {
    struct Case {
        const char* what;
        VectorPtr rows;
        std::string header;
        std::vector<std::string> lines;
    };
    // A separator is written only once the line already has text. The cells "", Null, "x"
    // therefore give just "x", while "a", Empty, "b" give "a", an empty cell and "b". The header
    // comes from the first row alone, and cells follow the order in which keys were added: Z, Y, X
    // stays 1, 2, 3 and is not sorted.
    const Case cases[] = {
        {"an empty vector: empty header, count 0", Rows({}), "", {}},
        {"values of several kinds under the first row's keys",
         Rows({Row({{"FBillNo", "AR-001"},
                    {"FAmount", 1.5},
                    {"FDate", Date::FromYmd(2024, 3, 1)},
                    {"FChecked", true},
                    {"FCount", int32_t(3)}})}),
         "FBillNo\t| FAmount\t| FDate\t| FChecked\t| FCount",
         {"AR-001\t| 1.5\t| 2024-03-01\t| True\t| 3"}},
        {"leading empty texts and nulls leave no trace; inner ones keep their separators",
         Rows({Row({{"A", ""}, {"B", Variant::Null()}, {"C", "x"}}),
               Row({{"A", "a"}, {"B", Variant()}, {"C", "b"}})}),
         "A\t| B\t| C",
         {"x", "a\t| \t| b"}},
        {"rows with their own keys are written with their own cells",
         Rows({Row({{"客户", "甲公司"}, {"金额", 10}}), Row({{"Other", "o"}}),
               Row({{"Z", 1}, {"Y", 2}, {"X", 3}})}),
         "客户\t| 金额",
         {"甲公司\t| 10", "o", "1\t| 2\t| 3"}},
    };
    for (const auto& c : cases) {
        // All cases share one file name, so a failed write has to stop the test here; the
        // comparison would otherwise read the file of the case before.
        ASSERT_TRUE(WriteByVector(c.rows, "CheckInfo")) << c.what;
        EXPECT_EQ(ReadWholeFile(FileOf("CheckInfo")),
                  Layout("CheckInfo", c.header, c.lines, static_cast<int>(c.lines.size())))
            << c.what;
    }
}

TEST_F(CheckInfoFileTest, VectorIsLeftAsItWas) {
    auto row = Row({{"A", 1}});
    auto rows = Rows({row});
    ASSERT_TRUE(WriteByVector(rows, "same"));
    // Both the vector and its row are counted, which would catch a writer that empties either of
    // them as it goes.
    EXPECT_EQ(rows->Count(), 1);
    EXPECT_EQ(row->Count(), 1);
    EXPECT_EQ(row->Item("A").ToLong(), 1);
}

TEST_F(CheckInfoFileTest, ItemThatIsNoDictionaryFailsLeavingTheOldFile) {
    ASSERT_TRUE(WriteByVector(Rows({Row({{"A", "old"}})}), "broken"));
    // The bad item stands between two good rows, so the failure comes after one row has already
    // been accepted. That is the point at which a writer working directly on the target would have
    // damaged it.
    auto rows = Rows({Row({{"A", "first"}}), Variant(int32_t(42)), Row({{"A", "third"}})});
    EXPECT_FALSE(WriteByVector(rows, "broken")) << "an item that is not a row dictionary";
    EXPECT_EQ(ReadWholeFile(FileOf("broken")), Layout("broken", "A", {"old"}, 1))
        << "the old file stays whole, with none of the new lines";
    EXPECT_EQ(Entries(), (std::vector<std::string>{"bin", "broken.txt"}))
        << "no temporary file is left behind";
}

TEST_F(CheckInfoFileTest, SecondWriteReplacesTheFirst) {
    ASSERT_TRUE(
        WriteByVector(Rows({Row({{"A", "a long first text"}}), Row({{"A", "b"}})}), "twice"));
    // The second file is shorter than the first, so overwriting without cutting the length would
    // leave the old tail behind.
    ASSERT_TRUE(WriteByVector(Rows({}), "twice"));
    EXPECT_EQ(ReadWholeFile(FileOf("twice")), Layout("twice", "", {}, 0))
        << "nothing of the first file may remain";
}

TEST_F(CheckInfoFileTest, NamesThatWouldLeaveTheFolderAreRefused) {
    // The last two names carry an explicit length because they contain a NUL. Built from the bare
    // literals they would end at it and become "ok" and "nul", which are ordinary names.
    const std::string refused[] = {"../escape",
                                   "..",
                                   "sub/name",
                                   "sub\\name",
                                   "/abs",
                                   "C:name",
                                   "c:\\x",
                                   "a/../b",
                                   std::string("ok\0/../x", 8),
                                   std::string("nul\0", 4)};
    for (const auto& name : refused) {
        EXPECT_FALSE(IsBareFileName(name)) << name;
        EXPECT_FALSE(WriteByVector(Rows({}), name)) << "refused: " << name;
    }
    // The search covers the whole tree and not just the installation folder, because "../escape"
    // would land one level above it.
    size_t files = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(tree_.Root()))
        if (entry.path().extension() == ".txt") ++files;
    EXPECT_EQ(files, 0u) << "a refused name creates no file";

    // Two dots are refused as a whole name but allowed inside one, as in "a..b". A colon is
    // refused after a single leading letter, as in "C:name", but not at the start or after two
    // letters.
    for (const char* name : {"plain", "with space", "点.名", "a..b", ":colon", "ab:c"})
        EXPECT_TRUE(IsBareFileName(name)) << "a bare name stays in the folder: " << name;
}

TEST_F(CheckInfoFileTest, MissingFolderAnswersFalse) {
    // Assigning host_ is enough, since the override reads it at the time of the call. The process
    // id makes it unlikely that such a folder exists.
    host_ = "/nonexistent-" + std::to_string(::getpid()) + "/Q5SWIFT/bin/host";
    EXPECT_FALSE(WriteByVector(Rows({}), "nofolder"));
}

// An in-memory recordset with text fields and the given rows.
ado::RecordsetPtr Recordset(const std::vector<std::string>& fields,
                            const std::vector<std::vector<Variant>>& rows) {
    // The fields are of variant type so that one column can hold nulls, numbers and texts in
    // different rows. Fields are appended before Open, and values are set by zero-based position.
    auto rs = ado::NewRecordset();
    for (const auto& f : fields) rs->AppendField(f, ado::adVariant);
    rs->Open();
    for (const auto& row : rows) {
        rs->AddNew();
        for (size_t i = 0; i < row.size(); ++i) rs->SetValue(static_cast<int32_t>(i), row[i]);
    }
    return rs;
}

TEST_F(CheckInfoFileTest, RecordsetLayouts) {
    struct Case {
        const char* what;
        ado::RecordsetPtr rs;
        std::string header;
        std::vector<std::string> lines;
    };
    // The header comes from the field names, so an empty recordset still has one, unlike an empty
    // vector. The row of three empty texts becomes an empty line but still counts, giving a total
    // of 3. A decimal parsed from "1234.5600" is written without its trailing zeros.
    const Case cases[] = {
        {"an empty recordset: its field names, count 0",
         Recordset({"FBillNo", "FAmount"}, {}),
         "FBillNo\t| FAmount",
         {}},
        {"leading nulls and empty texts leave no trace",
         Recordset({"F1", "F2", "F3"},
                   {{Variant::Null(), "", "x"}, {1, Variant::Null(), "y"}, {"", "", ""}}),
         "F1\t| F2\t| F3",
         {"x", "1\t| \t| y", ""}},
        {"numbers, dates and Chinese texts",
         Recordset({"名称", "FAmount", "FDate"},
                   {{"应收账款", *Decimal::Parse("1234.5600"), Date::FromYmd(2024, 12, 31)}}),
         "名称\t| FAmount\t| FDate",
         {"应收账款\t| 1234.56\t| 2024-12-31"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteByRs(c.rs, "RsInfo")) << c.what;
        EXPECT_EQ(ReadWholeFile(FileOf("RsInfo")),
                  Layout("RsInfo", c.header, c.lines, static_cast<int>(c.lines.size())))
            << c.what;
        // The position is checked on the recordset that was passed in, so callers must expect the
        // write to move it.
        EXPECT_TRUE(c.rs->EOF_()) << c.what << ": the recordset is left after its last row";
    }
}

TEST_F(CheckInfoFileTest, RecordsetIsWrittenFromItsFirstRow) {
    auto rs = Recordset({"A"}, {{"one"}, {"two"}, {"three"}});
    // Starting from the current row would write only "three" and a total of 1.
    rs->MoveLast();
    ASSERT_TRUE(WriteByRs(rs, "fromfirst"));
    EXPECT_EQ(ReadWholeFile(FileOf("fromfirst")),
              Layout("fromfirst", "A", {"one", "two", "three"}, 3))
        << "a recordset standing on a later row is still written whole";
}

TEST_F(CheckInfoFileTest, RecordsetThatCannotBeReadFails) {
    auto closed = ado::NewRecordset();
    EXPECT_FALSE(WriteByRs(closed, "closed")) << "a closed recordset";
    EXPECT_FALSE(WriteByRs(nullptr, "nothing")) << "no recordset";
    EXPECT_FALSE(std::filesystem::exists(FileOf("nothing")))
        << "a failed write leaves no file where there was none";
    // A dictionary as a cell value has no text form, so the failure arises while a row is being
    // read and not at opening.
    auto with_object = Recordset({"A"}, {{Variant(NewDictionary())}});
    EXPECT_FALSE(WriteByRs(with_object, "object")) << "a value that cannot become text";
    // One look at the folder covers all three failed writes as well as leftover temporary files.
    EXPECT_EQ(Entries(), std::vector<std::string>{"bin"}) << "nothing is left behind";
}

TEST_F(CheckInfoFileTest, NameThatIsALinkIsReplacedNeverWrittenThrough) {
    const std::string outside = tree_.Folder("outside");
    const std::string kept = "a file outside the folder\n";
    {
        // Each stream is a temporary that closes at the end of its statement, so the contents are
        // on disk before a link points to them.
        std::ofstream(outside + "/target.txt", std::ios::binary) << kept;
        std::ofstream(folder_ + "own.txt", std::ios::binary) << kept;
    }
    struct Case {
        const char* what;
        std::string target;
    };
    const Case cases[] = {
        {"a link to a file outside the folder", outside + "/target.txt"},
        {"a dangling link to a name outside the folder", outside + "/made-through-link.txt"},
        {"a link to another file of the folder", folder_ + "own.txt"},
    };
    for (const auto& c : cases) {
        // create_symlink fails if the name exists, and each round leaves a regular file under it.
        // In the first round there is nothing to remove, which is no error.
        std::filesystem::remove(FileOf("linked"));
        std::filesystem::create_symlink(c.target, FileOf("linked"));
        ASSERT_TRUE(WriteByVector(Rows({Row({{"A", "new"}})}), "linked")) << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink(FileOf("linked"))) << c.what;
        EXPECT_EQ(ReadWholeFile(FileOf("linked")), Layout("linked", "A", {"new"}, 1)) << c.what;
    }
    EXPECT_EQ(ReadWholeFile(outside + "/target.txt"), kept) << "the link's target is untouched";
    EXPECT_EQ(ReadWholeFile(folder_ + "own.txt"), kept) << "the link's target is untouched";
    EXPECT_FALSE(std::filesystem::exists(outside + "/made-through-link.txt"))
        << "nothing is created through a dangling link";
    EXPECT_EQ(Entries(), (std::vector<std::string>{"bin", "linked.txt", "own.txt"}));
}

// Lowers the largest file the process may write while it lives; a write beyond it fails
// (EFBIG) rather than ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // The signal is ignored before the limit drops, because its default action would end the
        // test process.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous_;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without special rights.
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undoes the constructor in reverse: the limit goes back up first, and only then does the
    // signal get its former handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }

  private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST_F(CheckInfoFileTest, DiskThatFillsMidWriteLeavesTheOldFile) {
    auto big = Rows({});
    // A line takes at least 29 bytes: 4 for "AR-0", 3 for the separator, 20 for the text and 2 for
    // the line end. So 5000 rows need over 145,000 bytes, far beyond the limit of 16,384 set
    // below.
    for (int i = 0; i < 5000; ++i)
        big->Add(Row({{"FBillNo", "AR-" + std::to_string(i)}, {"FText", "a row of some length"}}));
    for (bool by_rs : {false, true}) {
        const std::string name = by_rs ? "fullrs" : "full";
        ASSERT_TRUE(WriteByVector(Rows({Row({{"A", "old"}})}), name));
        const std::string old_file = ReadWholeFile(FileOf(name));
        // Starts as true so that the later check passes only if the writer itself reported the
        // failure.
        bool written = true;
        {
            // The limit holds for the whole process, so it lives only in this inner block and is
            // gone before the results are read and the next round writes its old file.
            FileSizeLimit limit(16 * 1024);
            if (by_rs) {
                auto rs = Recordset({"FBillNo", "FText"}, {});
                for (int i = 0; i < 5000; ++i) {
                    rs->AddNew();
                    rs->SetValue(0, Variant("AR-" + std::to_string(i)));
                    rs->SetValue(1, Variant("a row of some length"));
                }
                written = WriteByRs(rs, name);
            } else {
                written = WriteByVector(big, name);
            }
        }
        EXPECT_FALSE(written) << name << ": the file did not fit";
        EXPECT_EQ(ReadWholeFile(FileOf(name)), old_file) << name << ": the old file stays whole";
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"bin", "full.txt", "fullrs.txt"}))
        << "no temporary file is left behind";
}

TEST_F(CheckInfoFileTest, YieldsOncePerFile) {
    int yields = 0;
    // The hook refers to the counter, so it is declared after it and removed before the counter
    // goes out of scope.
    ScopedYieldHook hook([&] { ++yields; });
    ASSERT_TRUE(WriteByVector(Rows({Row({{"A", 1}}), Row({{"A", 2}})}), "yield"));
    EXPECT_EQ(yields, 1) << "one yield per file, whatever the number of rows";
}

TEST_F(CheckInfoFileTest, ThroughClsPublicByName) {
    // The scope supplies the context whose votes are read at the end, so it must be open before
    // the calls are made.
    ActivityScope activity;
    auto obj = std::make_shared<clsPublic>();
    std::vector<Variant> by_vector{Variant(Rows({Row({{"A", "v"}})})), Variant("ByVector")};
    EXPECT_TRUE(Invoke(*obj, "WriteCheckInfoByVector", by_vector).ToBool());
    EXPECT_EQ(ReadWholeFile(FileOf("ByVector")), Layout("ByVector", "A", {"v"}, 1));
    std::vector<Variant> by_rs{Variant(Recordset({"B"}, {{"r"}})), Variant("ByRs")};
    EXPECT_TRUE(Invoke(*obj, "WriteCheckInfoByRs", by_rs).ToBool());
    EXPECT_EQ(ReadWholeFile(FileOf("ByRs")), Layout("ByRs", "B", {"r"}, 1));
    // A refused name comes back through the call by name as an ordinary false result.
    std::vector<Variant> refused{Variant(Rows({})), Variant("../ByVector")};
    EXPECT_FALSE(Invoke(*obj, "WriteCheckInfoByVector", refused).ToBool());
    // Checked after two successful writes and one refused write, so neither outcome may cast a
    // vote.
    EXPECT_TRUE(activity.Context().Votes().empty()) << "the file writers do not vote";
}

}  // namespace
}  // namespace arp::check_info
