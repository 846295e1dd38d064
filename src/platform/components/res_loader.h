// "Q5RESLOADER.Loader": translations of the simplified-Chinese texts.
//
// The interface is what the system uses of the product's loader; CatalogueResLoader is our
// stand-in, answering from a catalogue file per language that lies beside the component or in
// the installation's share/arpcheck/catalogues: <base name>.<language in lower case>, UTF-8, one
// "key<TAB>translation" per line, "#" starting a comment line, with \t, \n, \r and \\ as escapes. A
// key the catalogue lacks, a language without a catalogue (simplified Chinese above all) and an
// empty key answer the key itself.
#pragma once

#include <string>
#include <vector>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace arp::components {

inline constexpr const char* kResLoaderProgId = "Q5RESLOADER.Loader";

class ResLoader : public Object {
  public:
    std::string_view TypeName() const override { return "Loader"; }
    virtual void SetResFileBaseName(const std::string& name) = 0;
    virtual void SetLanguageID(const std::string& language) = 0;
    virtual Variant LoadString(const std::string& key) = 0;
    virtual void Unload() = 0;
};

class CatalogueResLoader : public ResLoader {
  public:
    void SetResFileBaseName(const std::string& name) override { base_name_ = name; }
    void SetLanguageID(const std::string& language) override { language_ = language; }
    // Error 5 with the file and line when the catalogue is malformed.
    Variant LoadString(const std::string& key) override;
    void Unload() override {}

    // Folders searched for catalogues, in order: the folder of the component's own file (a build
    // tree), then the catalogue folder of the installation that file belongs to.
    static std::vector<std::string> CatalogueFolders();
    // The catalogue file for the base name and language, or "" when there is none. Names other
    // than letters, digits, "_" and "-" never name a file.
    static std::string CataloguePath(const std::string& base_name, const std::string& language);

  private:
    std::string base_name_;
    std::string language_;
};

}  // namespace arp::components
