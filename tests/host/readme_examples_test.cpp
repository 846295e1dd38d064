// The README's usage examples run as written: every "sh" block of its "Using it" section, in
// order, from a folder that looks like the checkout (its scripts, sources, books and examples,
// with build/ being this build), against the servers the blocks name: the test run's own cluster
// for the database of one's own (through the PG... variables), a private one for the rest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/subprocess.h"
#include "support/test_db.h"

namespace arp {
namespace {

namespace fs = std::filesystem;

// The fenced "sh" blocks of the section that starts with `heading`, in order.
std::vector<std::string> ShellBlocks(const std::string& markdown, const std::string& heading) {
    std::vector<std::string> blocks;
    std::istringstream in(markdown);
    bool in_section = false, in_block = false;
    std::string line, block;
    while (std::getline(in, line)) {
        if (!in_block && line.rfind("## ", 0) == 0) in_section = line == heading;
        if (!in_section) continue;
        if (!in_block && line == "```sh") {
            in_block = true;
            block.clear();
        } else if (in_block && line == "```") {
            in_block = false;
            blocks.push_back(block);
        } else if (in_block) {
            block += line + "\n";
        }
    }
    return blocks;
}

// A field of the harness's connection string ("Servername=...;").
std::string Field(const std::string& connect_string, const std::string& key) {
    auto at = connect_string.find(key + "=");
    if (at == std::string::npos) return "";
    at += key.size() + 1;
    return connect_string.substr(at, connect_string.find(';', at) - at);
}

class ReadmeExamples : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/arp-readme-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The private server runs as the server's own user, who must reach its folder.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        fs::create_directory(dir_ / "tmp");
        fs::permissions(dir_ / "tmp", fs::perms::all);
        for (const char* f : {"scripts", "src", "db", "docs"})
            fs::create_directory_symlink(fs::path(ARP_SOURCE_DIR) / f, dir_ / f);
        fs::create_directory_symlink(fs::path(ARPCHECK_PATH).parent_path(), dir_ / "build");
        testing::TestCluster::Get().DropDatabase("books");
    }
    void TearDown() override {
        // A block that failed halfway leaves its private server behind.
        testing::RunProgram({"/usr/bin/env", "TMPDIR=" + (dir_ / "tmp").string(),
                             (dir_ / "scripts/testdb").string(), "stop"},
                            dir_.string());
        testing::TestCluster::Get().DropDatabase("books");
        fs::remove_all(dir_);
    }

    fs::path dir_;
};

TEST_F(ReadmeExamples, RunAsWritten) {
    std::ifstream in(std::string(ARP_SOURCE_DIR) + "/README.md");
    std::stringstream markdown;
    markdown << in.rdbuf();
    const std::vector<std::string> blocks = ShellBlocks(markdown.str(), "## Using it");
    ASSERT_GE(blocks.size(), 2u) << "the README's usage section lost its examples";

    std::ofstream script(dir_ / "readme.sh");
    script << "set -euo pipefail\ncd '" << dir_.string() << "'\n";
    for (const auto& b : blocks) script << b;
    script.close();

    const std::string& base = testing::TestCluster::Get().BaseConnectString();
    testing::ProcessOutcome o = testing::RunProgram(
        {"/usr/bin/env", "TMPDIR=" + (dir_ / "tmp").string(), "PGHOST=" + Field(base, "Servername"),
         "PGPORT=" + Field(base, "Port"), "PGUSER=" + Field(base, "Username"), "/bin/bash",
         (dir_ / "readme.sh").string()},
        dir_.string());
    ASSERT_EQ(o.status, 0) << "stdout:\n" << o.out << "\nstderr:\n" << o.err;
    for (const char* shown : {
             "C002  module 18800.0000  ledger 18600.0000",                   // the reconciliation
             "{\"FBillID\":102,\"FBillID_SRC\":1,\"FCheckAmountFor\":180}",  // the settlement
             "The default contact accounts of payable bills are not set",    // the check
         })
        EXPECT_NE(o.out.find(shown), std::string::npos) << "missing: " << shown << "\n" << o.out;
}

}  // namespace
}  // namespace arp
