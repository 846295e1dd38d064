/*
 * Keeps the registry in memory as a list of keys with their values and moves it between that form
 * and the JSON file. A read loads the whole file, looks up one value and drops the rest. An update
 * creates the folder, takes the lock, loads, runs the caller's edit and replaces the file; loading
 * only after the lock is held is what keeps one writer from undoing another's change. Failed file
 * calls end in FileError, and content that is not a registry raises instead of counting as empty.
 */
#include "platform/automation/registry_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace arp {
namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Normalize(std::string_view key) {
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    return key;
}

// True when `key` is `root` or lies below it.
bool IsUnder(std::string_view key, std::string_view root) {
    key = Normalize(key);
    root = Normalize(root);
    if (key.size() < root.size() || !EqualsNoCase(key.substr(0, root.size()), root)) return false;
    // The character after the prefix must be a separator: under the root "A\Foo", "A\Foo\Bar"
    // matches but "A\FooBar" does not, although both begin with the root's text.
    return key.size() == root.size() || key[root.size()] == '\\';
}

[[noreturn]] void FileError(const std::string& what, const std::string& path, int err) {
    Raise(kErrPathAccess, "Registry", what + " " + path + ": " + std::strerror(err));
}

// An exclusive lock on a file beside the registry, held for the life of the object.
class FileLock {
  public:
    explicit FileLock(const std::string& path) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) FileError("cannot lock", path, errno);
        // A signal may interrupt the wait without anything being wrong, so EINTR just waits again.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // close may overwrite errno, so the reason is saved before it runs.
                int e = errno;
                ::close(fd_);
                FileError("cannot lock", path, e);
            }
        }
    }
    // Closing the descriptor releases the lock. The ".lock" file itself stays behind for the next
    // writer.
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

std::optional<std::string> ReadWhole(const std::string& path) {
    std::error_code ec;
    // Only a confirmed absence answers nullopt. When the check itself fails, the code goes on to
    // the open and its error; otherwise Load would take an unreadable file for an empty registry
    // and UpdateRegistry would write that over it.
    if (!std::filesystem::exists(path, ec) && !ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) FileError("cannot read", path, errno);
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) FileError("cannot read", path, errno);
    return s.str();
}

RegistryData Load(const std::string& path) {
    auto text = ReadWhole(path);
    return text ? RegistryData::FromJson(*text) : RegistryData{};
}

void WriteAtomically(const std::string& path, const std::string& text) {
    // The temporary file sits beside the target because rename replaces a file in one step only
    // within the same file system.
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) FileError("cannot write", path, errno);
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so the loop continues from what is done. Of 100
        // bytes with 60 taken, the next call offers the last 40.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            FileError("cannot write", path, e);
        }
        done += static_cast<size_t>(n);
    }
    ::fchmod(fd, 0644);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on a file whose contents were never stored.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        FileError("cannot write", path, e);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        FileError("cannot write", path, e);
    }
}

}  // namespace

// Scans in file order. The pointer leads into keys_, so adding or erasing keys makes it invalid.
RegistryData::Key* RegistryData::Find(std::string_view key) {
    for (auto& k : keys_)
        if (EqualsNoCase(k.path, Normalize(key))) return &k;
    return nullptr;
}

const RegistryData::Key* RegistryData::Find(std::string_view key) const {
    // Dropping const selects the other overload, which changes nothing itself, so the lookup is
    // written once.
    return const_cast<RegistryData*>(this)->Find(key);
}

std::optional<Variant> RegistryData::GetValue(std::string_view key, std::string_view name) const {
    const Key* k = Find(key);
    if (!k) return std::nullopt;
    for (const auto& [n, v] : k->values)
        if (EqualsNoCase(n, name)) return v;
    return std::nullopt;
}

void RegistryData::SetValue(std::string_view key, std::string_view name, Variant value) {
    // Checked before the key is looked up, so a refused value does not leave a new, empty key
    // behind.
    if (value.Type() != VarType::String && value.Type() != VarType::Long)
        Raise(kErrTypeMismatch, "Registry", "registry values are texts or Longs");
    Key* k = Find(key);
    if (!k) {
        keys_.push_back({std::string(Normalize(key)), {}});
        k = &keys_.back();
    }
    for (auto& [n, v] : k->values) {
        // An existing value is replaced in place and keeps its position and the spelling of its
        // first write.
        if (EqualsNoCase(n, name)) {
            v = std::move(value);
            return;
        }
    }
    k->values.emplace_back(std::string(name), std::move(value));
}

int RegistryData::DeleteTree(std::string_view key) {
    auto before = keys_.size();
    std::erase_if(keys_, [&](const Key& k) { return IsUnder(k.path, key); });
    return static_cast<int>(before - keys_.size());
}

bool RegistryData::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::string RegistryData::ToJson() const {
    // The ordered JSON type keeps keys and values in the order they were added, so rewriting the
    // file does not reshuffle it.
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    for (const auto& k : keys_) {
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        for (const auto& [n, v] : k.values) {
            if (v.Type() == VarType::Long)
                values[n] = v.GetLong();
            else
                values[n] = v.GetString();
        }
        keys[k.path] = std::move(values);
    }
    return nlohmann::ordered_json{{"keys", std::move(keys)}}.dump(2) + "\n";
}

RegistryData RegistryData::FromJson(std::string_view text) {
    RegistryData data;
    // With exceptions switched off, the parser answers a discarded value for malformed text, which
    // the next check turns into the registry's own error.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("keys") || !j["keys"].is_object())
        Raise(kErrInvalidCall, "Registry",
              "the registry file is not a registry: " + RegistryFilePath());
    for (const auto& [path, values] : j["keys"].items()) {
        if (!values.is_object())
            Raise(kErrInvalidCall, "Registry", "registry key " + path + " holds no values object");
        data.keys_.push_back({std::string(Normalize(path)), {}});
        for (const auto& [name, v] : values.items()) {
            // The range is tested on 64 bits before the number is narrowed: 2147483647 becomes a
            // Long, while 2147483648 raises, as do 1.5, true and null.
            if (v.is_string())
                data.keys_.back().values.emplace_back(name, Variant(v.get<std::string>()));
            else if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
                     v.get<int64_t>() <= INT32_MAX)
                data.keys_.back().values.emplace_back(name, Variant(v.get<int32_t>()));
            else
                Raise(kErrInvalidCall, "Registry",
                      "registry value " + path + "\\" + name + " is neither text nor Long");
        }
    }
    return data;
}

std::string RegistryFilePath() {
    // A variable that is set but empty counts as unset, here and below. The environment is read
    // again on each call.
    if (const char* p = std::getenv("ARP_REGISTRY_FILE"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = "/tmp";
    return base + "/nuvArpAmountCheck/registry.json";
}

std::optional<Variant> ReadRegistryValue(std::string_view key, std::string_view name) {
    // Readers need no lock: the file is only ever replaced whole.
    return Load(RegistryFilePath()).GetValue(key, name);
}

void UpdateRegistry(const std::function<void(RegistryData&)>& edit) {
    const std::string path = RegistryFilePath();
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) FileError("cannot create the folder of", path, ec.value());
    // The lock file lives in the registry's folder, so the folder has to exist by now.
    FileLock lock(path);
    RegistryData data = Load(path);
    // The edit runs under the lock and must not call UpdateRegistry itself: the second lock would
    // wait for the first forever. If it throws, the lock is released and nothing is written.
    edit(data);
    WriteAtomically(path, data.ToJson());
}

}  // namespace arp
