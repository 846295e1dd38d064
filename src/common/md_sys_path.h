// The product's installation folder: found from the host executable, from the folder of this
// component's own file, or from the registry, and kept for the rest of the thread's life.
//
// Paths keep the letter case they have on disk (the file system is case-sensitive); only the
// folder names that mark an installation are compared without regard to case.
#pragma once

#include <functional>
#include <string>

namespace arp::mdSysPath {

// Folder names that mark an installation folder of one of the product's editions.
inline constexpr const char* kEditionFolders[] = {"Q5REGULAR", "Q5SWIFT", "Q5SUMMIT"};
// The folder that lies directly inside an installation folder.
inline constexpr const char* kSystemFolder = "VXSYSTEM";
// Registry key and value that name the installation folder.
inline constexpr const char* kRegistryKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\TOVAREL\\VXPRODUCT\\";
inline constexpr const char* kRegistryValue = "Path";
inline constexpr char kSeparator = '/';

// The installation folder, ending in "/"; worked out once per thread. A failed computation
// raises and leaves nothing cached, so the next request tries again.
std::string GetProductFolder();

// The folder found by LocateProductFolder with "/" appended.
std::string ComputeProductFolder();

// Finds the installation folder and the edition name (the edition is not used by callers).
void LocateProductFolder(std::string& folder, std::string& edition);

// The text followed by "/", or unchanged when it already ends in "/" ("" gives "/").
std::string AppendBackslash(std::string& text);

// What the platform says about the process and this component. Each answers the full path
// of a file; the host executable answers "" when the process cannot tell.
std::string HostExecutablePath();
std::string ComponentFilePath();    // raises when the dynamic loader cannot tell
std::string RegistryProductPath();  // "" when the key or the value does not exist

// Replaces the platform's answers on the current thread while it lives, and forgets the
// thread's cached folder on entry and on exit. Empty functions keep the platform's answer.
class ScopedPlatformOverride {
  public:
    struct Answers {
        std::function<std::string()> host_executable;
        std::function<std::string()> component_file;
        std::function<std::string()> registry_path;
    };
    explicit ScopedPlatformOverride(Answers answers);
    ~ScopedPlatformOverride();
    ScopedPlatformOverride(const ScopedPlatformOverride&) = delete;
    ScopedPlatformOverride& operator=(const ScopedPlatformOverride&) = delete;

  private:
    Answers previous_;
};

}  // namespace arp::mdSysPath
