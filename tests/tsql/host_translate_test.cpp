// `arpcheck translate` as a user runs it: T-SQL in, PostgreSQL out, or the error and status 3.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// status is the exit code, or -1 when the command did not exit normally.
struct Outcome {
    int status = -1;
    std::string out;
};

// Runs the program through the shell with files for input and output. The process id in the
// folder's name keeps test processes running side by side apart, and the folder is removed after
// each call.
Outcome Translate(const std::string& input) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("arp_translate_" + std::to_string(getpid()));
    fs::create_directories(dir);
    { std::ofstream(dir / "in.sql") << input; }
    // Standard error is thrown away, so the error texts the tests look for must arrive on standard
    // output.
    std::string cmd = std::string(ARPCHECK_PATH) + " translate < " + (dir / "in.sql").string() +
                      " > " + (dir / "out.txt").string() + " 2>/dev/null";
    Outcome o;
    int rc = std::system(cmd.c_str());
    // A crash shows as -1 or as the shell's 128 plus the signal number, so it cannot pass for the
    // 0 or 3 the tests expect.
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(dir / "out.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    o.out = ss.str();
    fs::remove_all(dir);
    return o;
}

TEST(HostTranslate, WritesThePostgresText) {
    // NULLS FIRST is expected because T-SQL sorts nulls lowest, while PostgreSQL puts them last in
    // an ascending order by default.
    Outcome o = Translate("select top 1 isnull(FName,'') from #AmtCheck order by fid\r\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(
        o.out,
        "SELECT dbo.tsql_isnull(fname, '') FROM \"#amtcheck\" ORDER BY fid NULLS FIRST LIMIT 1\n");
}

TEST(HostTranslate, UnknownConstructExitsWithTheError) {
    Outcome o = Translate("select 1\ndelete from t_item");
    EXPECT_EQ(o.status, 3) << "a raised error exits with status 3";
    EXPECT_NE(o.out.find("3001"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("unsupported statement DELETE at line 2: delete from t_item"),
              std::string::npos)
        << o.out;
}

TEST(HostTranslate, TooDeepANestingExitsWithTheError) {
    // The shape of the report that crashed the host: thousands of parentheses on one line.
    Outcome o =
        Translate("select " + std::string(8000, '(') + "1" + std::string(8000, ')') + " as x\n");
    EXPECT_EQ(o.status, 3) << "a raised error exits with status 3";
    EXPECT_NE(o.out.find("\"number\":28"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("statement nested too deeply (more than 200 levels) at line 1: select (("),
              std::string::npos)
        << o.out;
    // The input line has over 16000 characters, so echoing it whole would break this bound.
    EXPECT_LT(o.out.size(), 500u) << "the line is shown cut short";
}

TEST(HostTranslate, NothingToRunWritesNothing) {
    // Not even a line end is written, unlike after a translated statement.
    Outcome o = Translate("set nocount on ");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
}

}  // namespace
