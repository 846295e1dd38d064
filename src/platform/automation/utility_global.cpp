/*
 * Offers registry reads with a fallback, defaults for missing values and the filling of numbered
 * placeholders in a text, through one UtilityGlobal for each thread.
 */
#include "platform/automation/utility_global.h"

#include "platform/automation/registry_file.h"

namespace arp {

Variant RegistryAccess::ReadValue(std::string_view key_path, std::string_view value_name,
                                  const Variant& default_value) const {
    // The registry file is loaded anew on each call, so changes by other processes are seen.
    auto v = ReadRegistryValue(key_path, value_name);
    return v ? *v : default_value;
}

std::shared_ptr<RegistryAccess> UtilityGlobal::Registry() const {
    return std::make_shared<RegistryAccess>();
}

Variant UtilityGlobal::ValueOrDefault(const Variant& value, const Variant& default_value) const {
    return value.IsMissing() ? default_value : value;
}

std::string UtilityGlobal::FormatString(std::string_view text, const VariantArray& args) const {
    const size_t count = args ? args->size() : 0;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '%' || i + 1 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9') {
            out += text[i++];
            continue;
        }
        size_t j = i + 1;
        size_t n = 0;
        // Reading stops once n exceeds the number of arguments, which also keeps n from
        // overflowing. With two arguments "%123" stops at 12 and is copied as "%12", and the 3
        // follows as plain text. "%10" means element ten, never element one and a zero.
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && n <= count)
            n = n * 10 + (text[j++] - '0');
        if (n >= 1 && n <= count) {
            out += (*args)[n - 1].ToString();
        } else {
            out.append(text.substr(i, j - i));
        }
        i = j;
    }
    return out;
}

UtilityGlobal& GetUtilityGlobal() {
    thread_local auto global = std::make_shared<UtilityGlobal>();
    return *global;
}

}  // namespace arp
