// The shipped catalogues: every language covers the same texts, and each translation keeps the
// placeholders of its key so that the filling after translation still finds them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/components/res_loader.h"

namespace arp {
namespace {

// Reads the catalogue by itself, without the loader, so that the loader can be checked against a
// second reading. A language without a catalogue is reported and gives an empty map.
std::map<std::string, std::string> ReadCatalogue(const std::string& language) {
    std::string path = components::CatalogueResLoader::CataloguePath("D5OvIz", language);
    EXPECT_FALSE(path.empty()) << "no catalogue for " << language;
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The first tab divides key and text; further tabs belong to the text.
        auto tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << "line without a tab: " << line;
        // A bad line is reported and skipped, so one run shows all of them.
        if (tab == std::string::npos) continue;
        // emplace keeps the first text of a repeated key and returns false, which is how a
        // duplicate is found.
        EXPECT_TRUE(entries.emplace(line.substr(0, tab), line.substr(tab + 1)).second)
            << "key given twice: " << line.substr(0, tab);
    }
    return entries;
}

// The %n placeholders of a text.
std::multiset<std::string> Placeholders(const std::string& s) {
    // A multiset, because a translation may change the order of the placeholders but not how often
    // one occurs.
    std::multiset<std::string> out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        size_t j = i + 1;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        // At least one digit is needed: "%12" counts as one placeholder, a lone "%" as none.
        if (j > i + 1) out.insert(s.substr(i, j - i));
    }
    return out;
}

TEST(Catalogues, LanguagesCoverTheSameTextsAndKeepPlaceholders) {
    auto cht = ReadCatalogue("cht");
    auto en = ReadCatalogue("en");
    // Without a lower bound, a catalogue that was not found would leave the loop below with
    // nothing to check.
    EXPECT_GT(cht.size(), 50u);
    for (const auto& [key, value] : cht) {
        EXPECT_TRUE(en.count(key)) << "missing in en: " << key;
        EXPECT_EQ(Placeholders(value), Placeholders(key)) << "cht: " << key;
        EXPECT_EQ(key, key.substr(key.find_first_not_of(' '))) << "keys carry no outer spaces";
    }
    // The same check from the other side: together the loops prove that both key sets are equal.
    for (const auto& [key, value] : en) {
        EXPECT_TRUE(cht.count(key)) << "missing in cht: " << key;
        EXPECT_EQ(Placeholders(value), Placeholders(key)) << "en: " << key;
    }
}

TEST(Catalogues, LoaderAnswersEveryEntry) {
    components::CatalogueResLoader loader;
    loader.SetResFileBaseName("D5OvIz");
    loader.SetLanguageID("en");
    for (const auto& [key, value] : ReadCatalogue("en"))
        EXPECT_EQ(loader.LoadString(key).ToString(), value) << key;
}

}  // namespace
}  // namespace arp
