/*
 * Finds the product's folder and edition name by climbing from the folder of the running program,
 * or of this component when the program is a surrogate host. If no known folder name turns up on
 * the way, the registry's path is taken, then the component's folder. GetProductFolder keeps the
 * result per thread, while ComputeProductFolder works it out afresh. A ScopedPlatformOverride can
 * replace the three path sources on its thread while it lives.
 */
#include "common/md_sys_path.h"

#include <string_view>

#include "platform/automation/error.h"
#include "platform/automation/module_file.h"
#include "platform/automation/utility_global.h"
#include "platform/automation/variant.h"

namespace arp::mdSysPath {
namespace {

// Empty means not yet computed. A computed folder ends in a separator, so it can't be mistaken for
// that.
thread_local std::string m_sProductFolder;
// An answer left unset falls through to the real platform source.
thread_local ScopedPlatformOverride::Answers t_override;

// Hosts whose own folder says nothing about the product: the transaction service's surrogate.
// Our tool chain's debugger runs the real host itself, so it needs no entry here.
constexpr const char* kSurrogateHosts[] = {"DLLHOST.EXE"};

bool IsEditionName(std::string_view name) {
    for (const char* edition : kEditionFolders)
        if (EqualsNoCase(name, edition)) return true;
    return false;
}

bool IsSurrogateHost(std::string_view executable) {
    for (const char* host : kSurrogateHosts)
        if (EqualsNoCase(executable, host)) return true;
    return false;
}

// The folder part of a file's path (everything before its last separator).
std::string FolderOf(const std::string& file) {
    // A bare file name has no folder part and gives an empty text.
    auto cut = file.rfind(kSeparator);
    return cut == std::string::npos ? std::string() : file.substr(0, cut);
}

std::string ComponentFolder() { return FolderOf(ComponentFilePath()); }

}  // namespace

std::string HostExecutablePath() {
    if (t_override.host_executable) return t_override.host_executable();
    return ProgramFilePath();
}

std::string ComponentFilePath() {
    if (t_override.component_file) return t_override.component_file();
    std::string file = ModuleFilePath();
    if (file.empty())
        Raise(kErrPathNotFound, "mdSysPath",
              "The dynamic loader does not know this component's file");
    return file;
}

std::string RegistryProductPath() {
    if (t_override.registry_path) return t_override.registry_path();
    return GetUtilityGlobal()
        .Registry()
        ->ReadValue(kRegistryKey, kRegistryValue, Variant(std::string()))
        .ToString();
}

// Keeps the answers in force before, so overrides can nest as long as they end in reverse order on
// the same thread. The cached folder is cleared here and again at the end, or a path found under
// other answers would live on.
ScopedPlatformOverride::ScopedPlatformOverride(Answers answers) : previous_(t_override) {
    t_override = std::move(answers);
    m_sProductFolder.clear();
}

ScopedPlatformOverride::~ScopedPlatformOverride() {
    t_override = std::move(previous_);
    m_sProductFolder.clear();
}

std::string GetProductFolder() {
    if (m_sProductFolder.empty()) m_sProductFolder = ComputeProductFolder();
    return m_sProductFolder;
}

std::string ComputeProductFolder() {
    std::string folder;
    std::string edition;
    LocateProductFolder(folder, edition);
    return AppendBackslash(folder);
}

void LocateProductFolder(std::string& folder, std::string& edition) {
    std::string executable;
    std::string host = HostExecutablePath();
    if (!host.empty()) {
        auto cut = host.rfind(kSeparator);
        folder = cut == std::string::npos ? std::string() : host.substr(0, cut);
        executable = cut == std::string::npos ? host : host.substr(cut + 1);
    }
    // The surrogate's own location is replaced before the climb starts, so the search runs from
    // the component's folder.
    if (IsSurrogateHost(executable)) folder = ComponentFolder();

    // Tests the last folder name, then cuts it off, so the match nearest the file wins. The first
    // part of the path, with no separator before it, is not tested.
    for (;;) {
        auto cut = folder.rfind(kSeparator);
        if (cut == std::string::npos) break;
        std::string name = folder.substr(cut + 1);
        if (IsEditionName(name)) {
            // The edition's folder itself is kept as the product folder.
            edition = name;
            return;
        }
        if (EqualsNoCase(name, kSystemFolder)) {
            // Here the parent is the product folder: with S as the system folder's name, the parts
            // D:, Prod, S, Bin give the folder D:, Prod and the edition "Prod".
            folder.resize(cut);
            auto parent_cut = folder.rfind(kSeparator);
            edition = parent_cut == std::string::npos ? folder : folder.substr(parent_cut + 1);
            return;
        }
        folder.resize(cut);
    }

    // The climb has used up folder, so it is filled anew. The edition is then the third known
    // name, whichever source supplied the path.
    folder = RegistryProductPath();
    if (folder.empty()) folder = ComponentFolder();
    edition = kEditionFolders[2];
}

// The argument stays unchanged and the result is a copy; an empty text gives a lone separator.
std::string AppendBackslash(std::string& text) {
    if (!text.empty() && text.back() == kSeparator) return text;
    return text + kSeparator;
}

}  // namespace arp::mdSysPath
