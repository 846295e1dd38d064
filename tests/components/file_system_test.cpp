/*
 * Writes text files into a temporary folder and compares the bytes, names and permissions found on
 * disk with what the streams promise. CreateTextFile and ReplaceTextFile both return a stream that
 * takes lines until Close; a line written later raises error 5. With ReplaceTextFile, Close is
 * also the moment when the new text takes the name, and until then the old file stays as it was.
 * Refusals are kept in tables and checked by error number through ErrorNumberOf.
 */
#include "platform/components/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/automation/error.h"
#include "platform/automation/factory.h"
#include "support/error_number.h"
#include "support/temp_tree.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;
using testing::NamesIn;
using testing::ReadWholeFile;
using testing::TempTree;

TEST(FileSystemObject, WritesLinesWithCrLfAndReplacesAFile) {
    TempTree tree;
    std::string path = tree.File("out.txt");
    auto fso = CreateObjectAs<FileSystemObject>(kFileSystemObjectProgId);
    auto first = fso->CreateTextFile(path, true, false);
    // Longer than the text that follows, so anything left of the old content would show up at the
    // end.
    first->WriteLine("a much longer first text");
    first->Close();
    auto second = fso->CreateTextFile(path, true, false);
    second->WriteLine("甲");
    // An empty line still writes its CR LF, which is the second pair in the expected text.
    second->WriteLine("");
    second->Close();
    EXPECT_EQ(ReadWholeFile(path), "甲\r\n\r\n") << "UTF-8 lines ending CR LF, the old text gone";
}

TEST(FileSystemObject, Refusals) {
    TempTree tree;
    std::string existing = tree.File("there.txt");
    auto fso = NewLocalFileSystemObject();
    struct Case {
        const char* what;
        std::function<void()> action;
        int number;
    };
    // The actions run later, in the loop, and use tree and fso by reference. The path with a NUL
    // is built with its length of 3, since the plain literal would end at the NUL and name a file
    // "x".
    const Case cases[] = {
        {"an existing file without overwrite", [&] { fso->CreateTextFile(existing, false); }, 58},
        {"UTF-16 is not offered", [&] { fso->CreateTextFile(tree.Root() + "/u.txt", true, true); },
         5},
        {"a folder that does not exist",
         [&] { fso->CreateTextFile(tree.Root() + "/missing/x.txt"); }, 76},
        {"a NUL in the path", [&] { fso->CreateTextFile(std::string("x\0y", 3)); }, 5},
        {"writing after Close",
         [&] {
             auto s = fso->CreateTextFile(tree.Root() + "/closed.txt");
             s->Close();
             s->WriteLine("late");
         },
         5},
        {"a full device shows at the latest when the file is completed",
         [&] {
             // This device refuses data for lack of space. One short line may wait in a buffer, so
             // the error can come from WriteLine or as late as Close; the action covers both.
             auto s = fso->CreateTextFile("/dev/full");
             s->WriteLine("nothing fits");
             s->Close();
         },
         57},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorNumberOf(c.action), c.number) << c.what;
}

TEST(FileSystemObjectReplace, OldFileStaysUntilCloseAndAfterAnAbandonedStream) {
    TempTree tree;
    const std::string path = tree.File("out.txt");
    { std::ofstream(path, std::ios::binary) << "old\r\n"; }
    // Differs from the 0644 that a new file gets under the common umask 022, so the later check
    // shows that the mode was carried over.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    auto fso = NewLocalFileSystemObject();

    auto abandoned = fso->ReplaceTextFile(path);
    abandoned->WriteLine(std::string(100000, 'x'));  // more than one buffer's worth
    EXPECT_EQ(ReadWholeFile(path), "old\r\n") << "nothing reaches the name before Close";
    // The two names are out.txt and the temporary file.
    EXPECT_EQ(NamesIn(tree.Root()).size(), 2u) << "the lines go to a file beside it";
    // Drops the stream without Close, as happens when an error interrupts the writing.
    abandoned.reset();
    EXPECT_EQ(ReadWholeFile(path), "old\r\n") << "a stream released unclosed changes nothing";
    EXPECT_EQ(NamesIn(tree.Root()), std::vector<std::string>{"out.txt"})
        << "and takes its temporary file with it";

    auto stream = fso->ReplaceTextFile(path);
    stream->WriteLine("甲");
    stream->WriteLine("");
    stream->Close();
    EXPECT_EQ(ReadWholeFile(path), "甲\r\n\r\n");
    EXPECT_EQ(NamesIn(tree.Root()), std::vector<std::string>{"out.txt"});
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640))
        << "the replaced file keeps the old one's permissions";
    stream->Close();  // a second Close does nothing
    EXPECT_EQ(ErrorNumberOf([&] { stream->WriteLine("late"); }), 5) << "writing after Close";
}

TEST(FileSystemObjectReplace, Refusals) {
    TempTree tree;
    auto fso = NewLocalFileSystemObject();
    const std::string folder_at_name = tree.Folder("taken.txt");
    const std::string read_only = tree.File("read-only.txt");
    // Made read-only even when the superuser runs the test and its case is left out, so the list
    // of names at the end is the same either way.
    std::filesystem::permissions(read_only, std::filesystem::perms(0444));
    struct Case {
        const char* what;
        std::string path;
        int number;
    };
    std::vector<Case> cases = {
        {"a folder at the name", folder_at_name, 75},
        {"a folder that does not exist", tree.Root() + "/missing/x.txt", 76},
        {"a NUL in the path", std::string("x\0y", 3), 5},
        {"a path that names no file", tree.Root() + "/", 75},
    };
    // Permissions do not hold back the superuser.
    if (::geteuid() != 0) cases.push_back({"a file that may not be written", read_only, 70});
    for (const auto& c : cases)
        EXPECT_EQ(ErrorNumberOf([&] { fso->ReplaceTextFile(c.path); }), c.number) << c.what;
    // Just the two entries prepared above: no temporary file stays after a refusal, and neither
    // entry was removed.
    EXPECT_EQ(NamesIn(tree.Root()), (std::vector<std::string>{"read-only.txt", "taken.txt"}))
        << "a refusal leaves nothing behind";
}

}  // namespace
}  // namespace arp
