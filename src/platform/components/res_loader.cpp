// The catalogue-file resource loader. Catalogues are small and read afresh on every lookup, so a
// corrected catalogue is seen by the next call without a restart.
#include "platform/components/res_loader.h"

#include <filesystem>
#include <fstream>

#include "platform/automation/error.h"
#include "platform/automation/module_file.h"

// The shared-data folder of an installation, seen from the folder of the installed library
// (given by the build, e.g. "../share/arpcheck"); the installation may be moved as a whole.
#ifndef ARP_DATA_FROM_LIBDIR
#define ARP_DATA_FROM_LIBDIR "../share/arpcheck"
#endif

namespace arp::components {
namespace {

bool IsPlainName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Undoes the escapes of a catalogue field; false on a dangling or unknown escape.
bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size()) return false;
        switch (in[i]) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> CatalogueResLoader::CatalogueFolders() {
    const std::string own = ModuleFolder();
    if (own.empty()) return {};
    return {own, own + "/" + ARP_DATA_FROM_LIBDIR + "/catalogues"};
}

std::string CatalogueResLoader::CataloguePath(const std::string& base_name,
                                              const std::string& language) {
    if (!IsPlainName(base_name) || !IsPlainName(language)) return {};
    std::string file = base_name + "." + ToLowerAscii(language);
    for (const auto& folder : CatalogueFolders()) {
        std::error_code ec;
        auto path = std::filesystem::path(folder) / file;
        if (std::filesystem::is_regular_file(path, ec)) return path.string();
    }
    return {};
}

Variant CatalogueResLoader::LoadString(const std::string& key) {
    if (key.empty()) return Variant(key);
    std::string path = CataloguePath(base_name_, language_);
    if (path.empty()) return Variant(key);
    std::ifstream in(path, std::ios::binary);
    if (!in) Raise(kErrInvalidCall, kResLoaderProgId, "cannot read catalogue " + path);
    std::string line, k, v;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos || !Unescape(std::string_view(line).substr(0, tab), k) ||
            !Unescape(std::string_view(line).substr(tab + 1), v))
            Raise(kErrInvalidCall, kResLoaderProgId,
                  "malformed catalogue line " + std::to_string(number) + " in " + path);
        if (k == key) return Variant(v);
    }
    return Variant(key);
}

}  // namespace arp::components
