#include "platform/components/file_system.h"

#include <gtest/gtest.h>

#include "support/temp_tree.h"
#include "platform/automation/error.h"
#include "platform/automation/factory.h"
#include "support/error_number.h"

namespace arp {
namespace {

using testing::ErrorNumberOf;
using testing::ReadWholeFile;
using testing::TempTree;

TEST(FileSystemObject, WritesLinesWithCrLfAndReplacesAFile) {
    TempTree tree;
    std::string path = tree.File("out.txt");
    auto fso = CreateObjectAs<FileSystemObject>(kFileSystemObjectProgId);
    auto first = fso->CreateTextFile(path, true, false);
    first->WriteLine("a much longer first text");
    first->Close();
    auto second = fso->CreateTextFile(path, true, false);
    second->WriteLine("甲");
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
             auto s = fso->CreateTextFile("/dev/full");
             s->WriteLine("nothing fits");
             s->Close();
         },
         57},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorNumberOf(c.action), c.number) << c.what;
}

}  // namespace
}  // namespace arp
