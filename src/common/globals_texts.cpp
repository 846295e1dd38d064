// Localised texts. The simplified-Chinese text written where it is used is also the key under
// which the loader finds its translation, so "chs" needs no lookup at all. Translation must never
// disturb the caller: failures give back the text itself, and an error the caller had pending
// when it asked is still pending afterwards.
#include <optional>
#include <vector>

#include "common/globals.h"
#include "platform/automation/error.h"
#include "platform/automation/factory.h"
#include "platform/automation/utility_global.h"
#include "platform/components/res_loader.h"

namespace arp::Globals {
namespace {

// The loader of the thread's last translation; unloaded when a data source ends.
thread_local std::shared_ptr<components::ResLoader> gResLoader;

// Counts the outer spaces (U+0020 only) on one side and cuts them off.
int32_t CutSpaces(std::string& text, bool leading) {
    size_t n = 0;
    if (leading) {
        while (n < text.size() && text[n] == ' ') ++n;
        text.erase(0, n);
    } else {
        while (n < text.size() && text[text.size() - 1 - n] == ' ') ++n;
        text.erase(text.size() - n);
    }
    return static_cast<int32_t>(n);
}

}  // namespace

std::string LoadResString(const std::string& text, const std::string& language) {
    if (language == "chs") return text;
    std::optional<ErrState> saved;
    if (Err().Pending()) saved = Err();

    std::string result;
    try {
        gResLoader = CreateObjectAs<components::ResLoader>(components::kResLoaderProgId);
        gResLoader->SetResFileBaseName(kResFileBaseName);
        gResLoader->SetLanguageID(language);
        std::string key = text;
        int32_t leading = CutSpaces(key, true);
        int32_t trailing = CutSpaces(key, false);
        result = gResLoader->LoadString(key).ToString();
        result.insert(0, static_cast<size_t>(leading), ' ');
        result.append(static_cast<size_t>(trailing), ' ');
    } catch (...) {
        result = text;
    }

    if (saved) Err() = *saved;
    return result;
}

std::string LoadResStringFmt(const std::string& text, const std::string& language,
                             VariantArray& arguments) {
    std::string translated = LoadResString(text, language);
    VariantArray copy =
        std::make_shared<std::vector<Variant>>(arguments ? *arguments : std::vector<Variant>{});
    return GetUtilityGlobal().FormatString(translated, copy);
}

std::string GetLangFieldName(const std::string& field, const std::string& language, bool chsSuffix,
                             bool alias) {
    try {
        std::string lang = ToUpperAscii(language);
        std::string name = field;
        if (lang == "CHT")
            name += "_CHT";
        else if (lang == "EN")
            name += "_EN";
        else if (chsSuffix)
            name += "_CHS";
        if (alias) name += " as " + field;
        return name;
    } catch (...) {
        return field;
    }
}

void ReleaseResLoader() noexcept {
    try {
        if (gResLoader) gResLoader->Unload();
    } catch (...) {
    }
    gResLoader.reset();
}

}  // namespace arp::Globals
