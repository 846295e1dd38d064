// The direction of dependencies in src/: the platform layer under everything, the shared
// procedures of src/common above it, the subsystems above those, each on its own, and the public
// classes of src/server on top. A file may include only from its own layer and those below; the
// platform also names no namespace of the layers above it (a declaration is a dependency too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace arp {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kPlatform = {"platform/automation", "platform/odbc", "platform/tsql",
                                         "platform/ado", "platform/components"};

// The folders a folder's files may include from, besides their own.
std::set<std::string> Allowed(const std::string& folder) {
    static const std::map<std::string, std::set<std::string>> kBelow = {
        {"platform/automation", {}},
        {"platform/odbc", {"platform/automation"}},
        {"platform/tsql", {"platform/automation"}},
        {"platform/ado", {"platform/automation", "platform/odbc", "platform/tsql"}},
        {"platform/components", {"platform/automation", "platform/ado"}},
    };
    auto it = kBelow.find(folder);
    if (it != kBelow.end()) return it->second;
    std::set<std::string> allowed = kPlatform;
    // The public classes are declared once in src/server; the members that each subsystem
    // defines include their class's header.
    if (folder == "common") return allowed.insert("server"), allowed;
    if (folder == "server") {
        for (const char* f : {"common", "reconcile", "billsvc", "checks", "validate"})
            allowed.insert(f);
        return allowed;
    }
    // A subsystem: the platform, the shared procedures and the classes, never another subsystem.
    allowed.insert("common");
    allowed.insert("server");
    return allowed;
}

// "platform/ado" for src/platform/ado/x.cpp, "reconcile" for src/reconcile/x.cpp.
std::string FolderOf(const std::string& relative) {
    auto first = relative.find('/');
    if (first == std::string::npos) return "";
    std::string top = relative.substr(0, first);
    if (top != "platform") return top;
    auto second = relative.find('/', first + 1);
    return second == std::string::npos ? top : relative.substr(0, second);
}

struct SourceFile {
    std::string relative;  // below src/
    std::vector<std::string> lines;
};

std::vector<SourceFile> Sources() {
    std::vector<SourceFile> files;
    const fs::path src = fs::path(ARP_SOURCE_DIR) / "src";
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        SourceFile f{fs::relative(e.path(), src).string(), {}};
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) f.lines.push_back(line);
        files.push_back(std::move(f));
    }
    return files;
}

TEST(Layering, FilesIncludeOnlyFromTheirLayerAndBelow) {
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    auto files = Sources();
    ASSERT_GT(files.size(), 50u) << "the sources were not found under " << ARP_SOURCE_DIR;
    for (const auto& f : files) {
        const std::string folder = FolderOf(f.relative);
        const std::set<std::string> allowed = Allowed(folder);
        for (size_t i = 0; i < f.lines.size(); ++i) {
            std::smatch m;
            if (!std::regex_search(f.lines[i], m, include)) continue;
            const std::string target = FolderOf(m[1].str());
            if (target.empty() || target == folder) continue;
            EXPECT_TRUE(allowed.count(target))
                << "src/" << f.relative << ":" << i + 1 << " includes " << m[1].str()
                << ", a layer that " << folder << " must not depend on";
        }
    }
}

TEST(Layering, ThePlatformNamesNothingAboveIt) {
    const std::regex upper(
        R"re(\bnamespace\s+(arp::)?(server|reconcile|billsvc|checks|validate|Globals|mdSysPath|SysEnums)\b|\b(server|reconcile|billsvc|checks|validate|Globals|mdSysPath|SysEnums)::)re");
    for (const auto& f : Sources()) {
        if (!kPlatform.count(FolderOf(f.relative))) continue;
        for (size_t i = 0; i < f.lines.size(); ++i) {
            const std::string code = f.lines[i].substr(0, f.lines[i].find("//"));
            EXPECT_FALSE(std::regex_search(code, upper))
                << "src/" << f.relative << ":" << i + 1 << " names an upper layer: " << f.lines[i];
        }
    }
}

}  // namespace
}  // namespace arp
