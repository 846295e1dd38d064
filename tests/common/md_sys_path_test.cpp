/*
 * Checks how the product folder and edition are found: from a marker folder above the host
 * program, else from the registry value, else from the component's own folder. Most tests build a
 * real directory tree and replace the platform's answers through ScopedPlatformOverride, so the
 * outcome does not depend on what is installed. LocateProductFolder and ComputeProductFolder work
 * out an answer, while GetProductFolder keeps its answer for the thread. The table test expects a
 * fresh answer under each new override, although it runs on one thread throughout. The last tests
 * use the real registry reader and the real platform answers.
 */
#include "common/md_sys_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/temp_tree.h"
#include "platform/automation/error.h"
#include "platform/automation/registry_file.h"

namespace arp::mdSysPath {
namespace {

using testing::TempTree;

// One search to try. With a marker, edition is the folder name as written on disk; without one it
// is Q5SUMMIT. For an ordinary host only the host's path is searched for markers: with
// opt/Q5SWIFT2/bin/host, the component in Q5Summit/middle yields that folder itself, not its
// parent Q5Summit.
struct FolderCase {
    const char* what;
    const char* host;       // relative to the tree; "" when the process cannot tell
    const char* component;  // relative to the tree
    const char* registry;   // "" when there is no value; "@" prefix: relative to the tree
    const char* folder;     // expected, relative to the tree ("@" prefix: absolute as written)
    const char* edition;
};

// The walk up from the host: case on disk is kept, the marker names match in any case.
const FolderCase kFolderCases[] = {
    {"an edition folder above the host's own folder", "Program Files/App/Q5Swift/bin/host",
     "lib/libarp.so", "", "Program Files/App/Q5Swift/", "Q5Swift"},
    {"the system folder gives its parent and the parent's name", "x/Q5REGULAR/VXSYSTEM/host",
     "lib/libarp.so", "", "x/Q5REGULAR/", "Q5REGULAR"},
    {"the system folder in lower case under a folder of any name", "Product/vxsystem/tools/host",
     "lib/libarp.so", "", "Product/", "Product"},
    {"the nearest marker wins", "a/Q5REGULAR/b/q5summit/bin/host", "lib/libarp.so", "",
     "a/Q5REGULAR/b/q5summit/", "q5summit"},
    {"a longer name is not an edition", "opt/Q5SWIFT2/bin/host", "Q5Summit/middle/libarp.so", "",
     "Q5Summit/middle/", "Q5SUMMIT"},
    {"the surrogate host looks at the component's folder instead", "system/DllHost.exe",
     "E/Q5Summit/middle/libarp.so", "", "E/Q5Summit/", "Q5Summit"},
    {"no marker and no registry value: the component's folder", "opt/tools/bin/host",
     "Lib Dir/libarp.so", "", "Lib Dir/", "Q5SUMMIT"},
    {"no marker: the registry value as it stands", "opt/tools/bin/host", "lib/libarp.so",
     "@Installed/Product", "Installed/Product/", "Q5SUMMIT"},
    {"a registry value ending in the separator gets no second one", "opt/tools/bin/host",
     "lib/libarp.so", "@Installed/Product/", "Installed/Product/", "Q5SUMMIT"},
    {"a host the process cannot name goes to the registry", "", "lib/libarp.so", "@Installed/Other",
     "Installed/Other/", "Q5SUMMIT"},
};

// Turns a table entry into a full path. The @ sign is dropped, so @Installed/Product becomes the
// tree's root plus /Installed/Product; a separator at the end is kept, which the case about the
// second separator relies on.
std::string InTree(const TempTree& tree, const char* relative) {
    if (relative[0] == '@') return tree.Root() + "/" + (relative + 1);
    return tree.Root() + "/" + relative;
}

TEST(ProductFolder, FolderSearchInATree) {
    for (const auto& c : kFolderCases) {
        // A new tree for each case keeps the marker folders of earlier cases out of the search.
        TempTree tree;
        // An empty string is how the host callback says that the process cannot name its
        // executable, so no file is made for it.
        std::string host = c.host[0] ? tree.File(c.host) : std::string();
        std::string component = tree.File(c.component);
        std::string registry = c.registry[0] ? InTree(tree, c.registry) : std::string();
        // The registry folder holds no file of the case, so it has to be made here for the
        // is_directory check below to succeed.
        if (!registry.empty()) std::filesystem::create_directories(registry);
        // The callbacks answer for the host, the component and the registry, in that order. They
        // refer to the locals above, which are declared first and so outlive the override.
        ScopedPlatformOverride scope(
            {[&] { return host; }, [&] { return component; }, [&] { return registry; }});

        std::string folder, edition;
        LocateProductFolder(folder, edition);
        EXPECT_EQ(edition, c.edition) << c.what;
        EXPECT_EQ(GetProductFolder(), InTree(tree, c.folder)) << c.what;
        EXPECT_TRUE(std::filesystem::is_directory(GetProductFolder()))
            << c.what << ": the folder found must be the one on disk, case kept";
    }
}

TEST(ProductFolder, AppendBackslash) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "/"}, {"/opt/Q5SWIFT", "/opt/Q5SWIFT/"}, {"/opt/Q5SWIFT/", "/opt/Q5SWIFT/"}};
    for (auto [text, expected] : cases) {
        // A named copy is passed, so a function that changed its argument in place would be caught
        // by the second check.
        std::string in = text;
        EXPECT_EQ(AppendBackslash(in), expected) << "appending to '" << text << "'";
        EXPECT_EQ(in, text) << "the argument itself stays as it was";
    }
}

TEST(ProductFolder, KeptPerThreadAndRetriedAfterAFailure) {
    TempTree tree;
    std::string host = tree.File("Q5SWIFT/bin/host");
    int host_calls = 0;
    bool loader_fails = true;
    // While loader_fails is set, /nowhere/host has no marker above it and the registry value is
    // empty. The search then depends on the component's path, and that callback raises 76.
    ScopedPlatformOverride scope({[&] {
                                      ++host_calls;
                                      return loader_fails ? std::string("/nowhere/host") : host;
                                  },
                                  [&]() -> std::string {
                                      if (loader_fails) Raise(76, "test", "loader down");
                                      return tree.File("lib/libarp.so");
                                  },
                                  [] { return std::string(); }});

    EXPECT_THROW(GetProductFolder(), Error) << "a failed search reaches the caller";
    loader_fails = false;
    EXPECT_EQ(GetProductFolder(), tree.Root() + "/Q5SWIFT/") << "a failure caches nothing";
    // The count is taken here instead of being compared with a fixed number, so the test does not
    // depend on how often one search asks for the host.
    int calls_after_first_answer = host_calls;
    // The new path holds another marker, so a repeated search would give a different folder and
    // show up in the next check.
    host = "/elsewhere/Q5REGULAR/host";
    EXPECT_EQ(GetProductFolder(), tree.Root() + "/Q5SWIFT/")
        << "a second request answers the folder kept";
    EXPECT_EQ(host_calls, calls_after_first_answer) << "the platform is not asked again";

    std::string other_thread_folder;
    // The thread installs an override of its own. The marker above its host settles the search, so
    // the other two callbacks can stay empty. Joining in the same statement makes the result ready
    // before it is read.
    std::thread([&] {
        std::string other_host = tree.File("Q5REGULAR/bin/host");
        ScopedPlatformOverride other({[&] { return other_host; }, {}, {}});
        other_thread_folder = GetProductFolder();
    }).join();
    EXPECT_EQ(other_thread_folder, tree.Root() + "/Q5REGULAR/")
        << "another thread works out its own folder";
    EXPECT_EQ(GetProductFolder(), tree.Root() + "/Q5SWIFT/") << "and leaves this one's alone";
}

// Points the registry at a file of the test's own for its life.
class ScopedRegistryFile {
  public:
    explicit ScopedRegistryFile(const std::string& path) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer hold afterwards.
        if (const char* old = std::getenv("ARP_REGISTRY_FILE")) previous_ = old;
        ::setenv("ARP_REGISTRY_FILE", path.c_str(), 1);
    }
    ~ScopedRegistryFile() {
        // An empty previous_ means that there was no value to put back, so the variable is
        // removed.
        if (previous_.empty())
            ::unsetenv("ARP_REGISTRY_FILE");
        else
            ::setenv("ARP_REGISTRY_FILE", previous_.c_str(), 1);
    }

  private:
    std::string previous_;
};

TEST(ProductFolder, RegistryValueThroughTheRegistryReader) {
    TempTree tree;
    ScopedRegistryFile registry(tree.Root() + "/registry.json");
    std::string host = tree.File("opt/tools/host");
    std::string component = tree.File("Lib/libarp.so");
    // The empty third callback leaves the real registry reader in use, and that reader takes its
    // file from ARP_REGISTRY_FILE. Host and component are still replaced, with no marker above the
    // host.
    ScopedPlatformOverride scope({[&] { return host; }, [&] { return component; }, {}});

    // The registry key has not been written yet, so this covers the last resort. It must come
    // before the update below.
    EXPECT_EQ(ComputeProductFolder(), tree.Root() + "/Lib/")
        << "without the registry key: the component's folder";

    std::string installed = tree.Folder("Installed/Product");
    UpdateRegistry([&](RegistryData& data) {
        data.SetValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\TOVAREL\\VXPRODUCT", "Path", installed);
    });
    std::string folder, edition;
    // LocateProductFolder hands back the stored text unchanged; the closing separator is added
    // only on the way to GetProductFolder's answer.
    LocateProductFolder(folder, edition);
    EXPECT_EQ(folder, installed) << "the registry's Path value, as stored";
    EXPECT_EQ(edition, "Q5SUMMIT");
    EXPECT_EQ(GetProductFolder(), installed + "/");
}

TEST(ProductFolder, PlatformAnswersNameRealFiles) {
    // No override is in force here, so the real answers are tested. On Linux /proc/self/exe is a
    // link to the running program, which gives an independent value to compare with.
    std::string host = HostExecutablePath();
    EXPECT_EQ(host, std::filesystem::read_symlink("/proc/self/exe").string())
        << "the host is the process's executable";
    std::string component = ComponentFilePath();
    EXPECT_TRUE(std::filesystem::path(component).is_absolute()) << component;
    EXPECT_TRUE(std::filesystem::is_regular_file(component))
        << "the dynamic loader names this component's file: " << component;
}

}  // namespace
}  // namespace arp::mdSysPath
