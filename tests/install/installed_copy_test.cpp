// The installed copy on its own: cmake --install into a temporary prefix, the prefix moved
// elsewhere, and the installed host run with an empty environment (no ARP_ variable, no locale)
// and, where the test may make a mount namespace (as root), with the source and build trees
// hidden behind empty folders. It must find its component, its catalogues and the driver by
// itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/subprocess.h"
#include "support/test_db.h"

namespace arp {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class InstalledCopy : public testing::DbTest {
  protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/arp-installed-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        scratch_ = pattern;
        const fs::path first = scratch_ / "first";
        testing::ProcessOutcome install = testing::RunProgram(
            {ARP_CMAKE_COMMAND, "--install", ARP_BINARY_DIR, "--prefix", first.string()},
            scratch_.string());
        ASSERT_EQ(install.status, 0) << install.out << install.err;
        // Where it was installed is forgotten: the copy must work wherever it lies.
        prefix_ = scratch_ / "moved";
        fs::rename(first, prefix_);
        const std::string empty = (scratch_ / "empty").string();
        fs::create_directory(empty);
        // Hiding needs a mount namespace and the right to mount in it; without, the trees stay.
        hide_ = testing::RunProgram({"/usr/bin/unshare", "-m", "--propagation", "private",
                                     "/bin/sh", "-c", "mount --bind \"$1\" \"$1\"", "sh", empty},
                                    scratch_.string())
                    .status == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(scratch_); }

    // The installed host with `args`, as a user's shell would run it after the checkout went.
    testing::ProcessOutcome Run(std::vector<std::string> args) {
        std::vector<std::string> command;
        if (hide_) {
            // The build folder first: it may lie inside the source folder.
            command = {"/usr/bin/unshare",
                       "-m",
                       "--propagation",
                       "private",
                       "/bin/sh",
                       "-c",
                       "mount --bind \"$1\" \"$2\" && mount --bind \"$1\" \"$3\" && "
                       "! test -e \"$3/CMakeLists.txt\" && shift 3 && exec \"$@\"",
                       "sh",
                       (scratch_ / "empty").string(),
                       ARP_BINARY_DIR,
                       ARP_SOURCE_DIR};
        }
        for (std::string a : {"/usr/bin/env", "-i", "PATH=/usr/bin:/bin"}) command.push_back(a);
        command.push_back("HOME=" + scratch_.string());
        command.push_back((prefix_ / "bin/arpcheck").string());
        for (auto& a : args) command.push_back(std::move(a));
        return testing::RunProgram(std::move(command), scratch_.string());
    }

    // arpcheck call PROGID METHOD ARG... --json, with its JSON output.
    Json Call(std::vector<std::string> words) {
        words.insert(words.begin(), "call");
        words.push_back("--json");
        testing::ProcessOutcome o = Run(std::move(words));
        EXPECT_EQ(o.status, 0) << o.out << o.err;
        Json j = Json::parse(o.out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "no JSON: " << o.out << o.err;
        return j;
    }

    static inline fs::path scratch_, prefix_;
    static inline bool hide_ = false;
};

TEST_F(InstalledCopy, HoldsTheHostTheComponentItsTextsAndTheDatabasesSql) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin/arpcheck"));
    bool component = false;
    for (const auto& e : fs::recursive_directory_iterator(prefix_))
        component = component || e.path().filename() == "libnuvArpAmountCheck.so";
    EXPECT_TRUE(component) << "the component's shared object is installed";
    for (const char* f : {"catalogues/D5OvIz.en", "catalogues/D5OvIz.cht", "sql/compat.sql",
                          "sql/schema.sql", "sql/rights.sql"})
        EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/arpcheck" / f)) << f;
}

TEST_F(InstalledCopy, GetDataRunsThroughTheInstalledHost) {
    if (!hide_) std::cout << "(the trees stay visible: no mount namespace for this user)\n";
    db_.Exec(
        "create table fx_currency (FCurrencyID int, FName varchar(40));"
        "insert into fx_currency values (1, '人民币'), (2, 'US dollar')");
    Json j = Call({"nuvArpAmountCheck.clsPublic", "GetData", Json(db_.PropsString()).dump(),
                   Json("select top 1 FName from fx_currency order by FCurrencyID").dump()});
    const Json& rows = j["result"]["$recordset"]["rows"];
    ASSERT_EQ(rows.size(), 1u) << j.dump();
    EXPECT_EQ(rows[0][0], "人民币") << "text stays UTF-8 without a locale in the environment";
}

TEST_F(InstalledCopy, TextsComeFromTheInstalledCatalogues) {
    db_.Exec("insert into t_rp_contact (fid, ffincdate) values (1, '2008-02-25')");
    auto date = [](const char* d) { return Json{{"$date", d}}.dump(); };
    Json j = Call({"nuvArpAmountCheck.clsCheck", "IsCanChangePeriod",
                   Json(db_.PropsString("AR", "en")).dump(), "\"\"", "2008", "3",
                   date("2008-03-01"), date("2008-03-31"), date("2008-02-25"), date("2008-03-31")});
    EXPECT_EQ(j["result"], false) << j.dump();
    EXPECT_EQ(j["args"][1],
              "The receivable/payable system found bills dated after 2008-02-25; the change is "
              "not allowed.")
        << "the English catalogue of the installation: " << j.dump();
}

}  // namespace
}  // namespace arp
