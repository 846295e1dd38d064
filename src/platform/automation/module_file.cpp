#include "platform/automation/module_file.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace arp {
namespace {

std::string ReadLink(const char* link) {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t n = ::readlink(link, buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);  // cut short: try again with room to spare
    }
}

}  // namespace

std::string ModuleFilePath() {
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&ModuleFilePath), &info, reinterpret_cast<void**>(&map),
                  RTLD_DL_LINKMAP) == 0 ||
        info.dli_fname == nullptr)
        return {};
    // Linked into the program itself: the loader names the program only by how it was started.
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0')
        return ProgramFilePath();
    char resolved[PATH_MAX];
    if (::realpath(info.dli_fname, resolved) != nullptr) return resolved;
    return info.dli_fname;
}

std::string ProgramFilePath() { return ReadLink("/proc/self/exe"); }

std::string ModuleFolder() {
    std::string file = ModuleFilePath();
    auto cut = file.rfind('/');
    return cut == std::string::npos ? std::string() : file.substr(0, cut);
}

}  // namespace arp
