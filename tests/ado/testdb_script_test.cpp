// scripts/testdb as a developer uses it outside the test suite: start prints the connection
// string of a database ready for the system, stop removes what start made.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/ado/connection.h"

namespace arp::ado {
namespace {

std::string Shell(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    *status = pclose(pipe);
    return output;
}

TEST(TestdbScript, StartGivesAReadyDatabaseAndStopRemovesIt) {
    // A private TMPDIR keeps the script's list of clusters apart from the developer's own.
    char tmp[] = "/tmp/arp-tdbt.XXXXXX";
    ASSERT_NE(mkdtemp(tmp), nullptr);
    std::filesystem::permissions(tmp, std::filesystem::perms::all);
    const std::string env = "TMPDIR=" + std::string(tmp) + " ";
    const std::string script = std::string(ARP_SOURCE_DIR) + "/scripts/testdb";

    int status = 0;
    std::string out = Shell(env + script + " start", &status);
    ASSERT_EQ(status, 0) << out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    std::string connect_string = out.substr(out.rfind('\n') + 1);
    EXPECT_EQ(connect_string.find('{'), std::string::npos)
        << "no braces, so it fits in a properties string: " << connect_string;

    {
        auto cn = NewConnection();
        cn->Open(connect_string);
        EXPECT_EQ(cn->Dbms(), "PostgreSQL");
        EXPECT_EQ(cn->Execute("select count(*) as n from t_rp_systemprofile")->Value("n").ToLong(),
                  0)
            << "the product schema is there";
    }

    out = Shell(env + script + " stop", &status);
    EXPECT_EQ(status, 0) << out;
    auto cn = NewConnection();
    EXPECT_THROW(cn->Open(connect_string), Error) << "the cluster is gone after stop";
    bool left = false;
    for (const auto& entry : std::filesystem::directory_iterator(tmp)) {
        left = left || entry.path().filename().string().rfind("arp-pg.", 0) == 0;
    }
    EXPECT_FALSE(left) << "stop removes the cluster's folder";
    std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace arp::ado
