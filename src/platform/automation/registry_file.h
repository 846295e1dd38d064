// The registry of this platform: a JSON file of keys ("HKEY_CLASSES_ROOT\CLSID\{...}") holding
// named values (text or 32-bit integers; the name "" is the key's default value). Key paths and
// value names compare without regard to case; a trailing "\" on a key path is ignored.
//
// The file is $ARP_REGISTRY_FILE, else $XDG_CONFIG_HOME/nuvArpAmountCheck/registry.json, else
// $HOME/.config/nuvArpAmountCheck/registry.json. Every change is made under an exclusive lock and
// written to a temporary file that is then renamed over the old one, so an interrupted write
// leaves the previous contents whole and two writers never lose each other's keys.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"

namespace arp {

class RegistryData {
  public:
    struct Key {
        std::string path;
        std::vector<std::pair<std::string, Variant>> values;
    };

    std::optional<Variant> GetValue(std::string_view key, std::string_view name) const;
    // Creates the key when needed. Only texts and Longs are stored (error 13 otherwise).
    void SetValue(std::string_view key, std::string_view name, Variant value);
    // Removes the key and every key below it; answers how many keys went.
    int DeleteTree(std::string_view key);
    bool HasKey(std::string_view key) const;
    const std::vector<Key>& Keys() const { return keys_; }

    std::string ToJson() const;
    // Error 5 naming the problem when the text is not a registry of this form.
    static RegistryData FromJson(std::string_view text);

  private:
    Key* Find(std::string_view key);
    const Key* Find(std::string_view key) const;
    std::vector<Key> keys_;
};

std::string RegistryFilePath();

// The value, or nullopt when the key or the value does not exist (or there is no file yet).
std::optional<Variant> ReadRegistryValue(std::string_view key, std::string_view name);
// Reads the file, applies `edit` and writes the result atomically, all under the lock.
// Raises error 75 (path/file access error) when the file cannot be read or written, 5 when it
// holds no registry; the file on disk is then unchanged.
void UpdateRegistry(const std::function<void(RegistryData&)>& edit);

}  // namespace arp
