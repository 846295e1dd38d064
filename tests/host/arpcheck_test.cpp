// The host as a user runs it: exit statuses, stdout and stderr of typelib, call, register and
// unregister.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "json_variant.h"
#include "support/registry_scratch.h"
#include "support/subprocess.h"
#include "support/test_db.h"

namespace arp::host {
namespace {

namespace fs = std::filesystem;

using Outcome = testing::ProcessOutcome;

// Runs arpcheck with the arguments, stdout and stderr into files of a scratch folder that also
// holds the registry file.
class Host : public testing::RegistryScratchTest {
  protected:
    // Puts the program's path ahead of the arguments and starts it without a shell, so quotes,
    // braces and semicolons in a test's arguments reach the host unchanged. The outcome carries
    // the exit status and both output texts.
    Outcome Run(std::vector<std::string> args) {
        args.insert(args.begin(), ARPCHECK_PATH);
        return testing::RunProgram(std::move(args), dir_);
    }
};

TEST_F(Host, TypelibJsonListsExactlyThePublishedMethods) {
    Outcome o = Run({"typelib", "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    Json lib = Json::parse(o.out);
    EXPECT_EQ(lib["library"], "nuvArpAmountCheck");
    std::map<std::string, std::vector<std::string>> got;
    for (const auto& c : lib["classes"]) {
        // The interface name is the class name behind an underscore, as in _clsCheck.
        EXPECT_EQ(c["interface"], "_" + c["name"].get<std::string>());
        // Methods are collected per ProgID in the order of the listing, so the comparison below
        // fixes their order as well as their ids and names.
        for (const auto& m : c["methods"])
            got[c["progid"]].push_back(m["dispid"].get<std::string>() + " " +
                                       m["name"].get<std::string>());
    }
    // The whole map is compared, so an added class or method fails just as a dropped one does. The
    // ids have gaps, for example 0x60030004 is followed by 0x60030006, and cannot be worked out
    // from a method's position.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"nuvArpAmountCheck.clsInitBalCheck",
         {"0x60030001 CheckInitData", "0x60030002 GetClosingAmtCheck", "0x60030003 GetInitAmtCheck",
          "0x60030004 GetClosingCheckDataSql", "0x60030006 GetAmtCheckDataSql",
          "0x6003000A CheckClosingData", "0x6003000B GetUnVchExtBillStr",
          "0x6003000C GetUnVchBillStr", "0x6003000D GetData", "0x6003000E GetCheckItemDict",
          "0x60030013 GetUnVchInvoiceStr", "0x60030014 GetUnAccountArpBillStr",
          "0x60030015 GetUnVchArpBillStr", "0x60030016 GetUnAuditArpBillStr",
          "0x60030018 GetNoBillVoucherStr"}},
        {"nuvArpAmountCheck.clsPublic",
         {"0x60030008 AmtSettlement", "0x60030009 GetSwitchData", "0x6003000A GetSwitchDataExt",
          "0x6003000B GetSwitchVectData", "0x6003000C GetData", "0x6003000E WriteCheckInfoByVector",
          "0x6003000F WriteCheckInfoByRs", "0x60030010 GetDefaultAcctID",
          "0x60030013 GetCurFincDate"}},
        {"nuvArpAmountCheck.clsCheck",
         {"0x60030001 IsCanChangePeriod", "0x60030002 CheckValidAccount"}},
    };
    EXPECT_EQ(got, expected);
    // One method in full: parameters with passing, types and the optional default.
    const Json& cls = lib["classes"][1];
    // Class and method are picked by position. The map above is sorted by ProgID and would not
    // notice classes changing places, but these checks would.
    const Json& settle = cls["methods"][0];
    EXPECT_EQ(settle["result"], "Boolean");
    EXPECT_EQ(
        settle["params"][1],
        Json::parse(R"({"name":"rsSrcBill","type":"Recordset","byref":true,"optional":false})"));
    // An optional parameter carries a "default" key; the required one compared before it has none,
    // since the whole objects must be equal.
    EXPECT_EQ(
        settle["params"][4],
        Json::parse(
            R"({"name":"lCheckAmtFor","type":"Long","byref":false,"optional":true,"default":0})"));
}

TEST_F(Host, TypelibTextShowsIdsAndPassing) {
    Outcome o = Run({"typelib"});
    ASSERT_EQ(o.status, 0) << o.err;
    // The signature is searched as one piece, so the two blanks after the id, the passing words
    // and the result type are all part of the check.
    EXPECT_NE(o.out.find(
                  "0x6003000A  CheckClosingData(ByVal sDsn As String, ByVal dOption As Dictionary, "
                  "ByRef rsReturn As Object, ByRef bCanClose As Boolean) As Boolean"),
              std::string::npos)
        << o.out;
}

TEST_F(Host, BadUsageExits2WithAMessageAndNothingOnStdout) {
    const std::string cls = "nuvArpAmountCheck.clsCheck";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // These are mistakes found before a method runs. CheckValidAccount takes one required and one
    // optional argument, so 0 and 3 both fall outside the range. Arguments are JSON texts, which
    // is why a plain string is passed with its quotes. The last case nests 20000 brackets against
    // a limit of 200.
    const Case cases[] = {
        {{}, "subcommand"},
        {{"nosuch"}, "nosuch"},
        {{"call"}, "usage"},
        {{"call", cls}, "usage"},
        {{"call", "No.Such.Class", "X"}, "unknown ProgID No.Such.Class"},
        {{"call", cls, "NoSuchMethod"}, "no method NoSuchMethod"},
        {{"call", cls, "CheckValidAccount"}, "1 to 2 arguments, 0 given"},
        {{"call", cls, "CheckValidAccount", "\"a\"", "1", "2"}, "1 to 2 arguments, 3 given"},
        {{"call", cls, "CheckValidAccount", "{bad"}, "argument 1: not a JSON value"},
        {{"call", cls, "CheckValidAccount", "\"a\"", R"({"$date": "x"})"}, "argument 2"},
        {{"typelib", "--nope"}, "--nope"},
        // A reader that recursed ran out of stack here.
        {{"call", cls, "CheckValidAccount", std::string(20000, '[') + std::string(20000, ']')},
         "argument 1: nested deeper than 200 levels"},
    };
    for (const auto& c : cases) {
        Outcome o = Run(c.args);
        std::string cmd;
        // Cut to 60 characters because the nested case alone is 40000 characters long and would
        // bury the failure message.
        for (const auto& a : c.args) cmd += " " + a.substr(0, 60);
        EXPECT_EQ(o.status, 2) << "arpcheck" << cmd;
        // Usage errors go to stderr alone, while an error raised by a call is printed as JSON on
        // stdout with status 3. A script can tell the two apart by either sign.
        EXPECT_EQ(o.out, "") << "arpcheck" << cmd << " must write nothing to stdout";
        EXPECT_NE(o.err.find(c.says), std::string::npos) << "arpcheck" << cmd << ": " << o.err;
    }
}

// GetSwitchData with no allocation options runs to its end: True, strErrMsg set to "".
const char* kEntryRows =
    R"({"$recordset": {"fields": [{"name": "FAmount", "type": 131}, {"name": "FName", "type": 202}],)"
    R"( "rows": [[{"$decimal": "10.5000"}, "a"], [null, "中文"]]}})";

TEST_F(Host, CallPrintsResultArgumentsAndVotesAsJson) {
    // The method name is given in lower case to show that it is found without regard to case.
    Outcome o = Run({"call", "nuvArpAmountCheck.clsPublic", "getswitchdata", kEntryRows, "[]",
                     R"("old")", "--json"});
    ASSERT_EQ(o.status, 0) << o.err << o.out;
    Json j = Json::parse(o.out);
    EXPECT_EQ(j["result"], true);
    // Three arguments are passed and four come back, since the listing covers the method's
    // parameters and not just the words typed.
    ASSERT_EQ(j["args"].size(), 4u)
        << "the omitted optional dFilter must be listed with its default";
    // The amount travels as the text "10.5000" under $decimal. As a plain JSON number it could
    // lose its trailing zeros.
    EXPECT_EQ(j["args"][0], Json::parse(kEntryRows))
        << "the recordset must come back with exact digits";
    EXPECT_EQ(j["args"][2], "")
        << "the by-reference strErrMsg must come back as the method wrote it";
    EXPECT_EQ(j["args"][3], Json::parse(R"({"$nothing": true})"));
    // This method casts no vote, and the list is then present but empty, so a reader need not test
    // for the key.
    EXPECT_EQ(j["votes"], Json::array());
}

TEST_F(Host, CallJsonKeepsItsTextByteForByte) {
    // Other tools read this text: the keys in this order, no blank, one line.
    Outcome o = Run({"call", "nuvArpAmountCheck.clsPublic", "GetSwitchData", kEntryRows, "[]",
                     R"("old")", "--json"});
    ASSERT_EQ(o.status, 0) << o.err << o.out;
    EXPECT_EQ(
        o.out,
        R"({"result":true,"args":[{"$recordset":{"fields":[{"name":"FAmount","type":131},)"
        R"({"name":"FName","type":202}],"rows":[[{"$decimal":"10.5000"},"a"],[null,"中文"]]}},)"
        R"([],"",{"$nothing":true}],"votes":[]})"
        "\n");
}

TEST_F(Host, CallPrintsAReadableListingByDefault) {
    Outcome o =
        Run({"call", "nuvArpAmountCheck.clsPublic", "GetSwitchData", kEntryRows, "[]", R"("old")"});
    ASSERT_EQ(o.status, 0) << o.err << o.out;
    // Columns are padded to their widest entry: FAmount and 10.5000 both take 7 places, so Null
    // gets 3 blanks. The two Chinese characters count as 4 places, not 2, and get one blank to
    // fill the 5 of FName. Counting characters or bytes would shift the column.
    EXPECT_EQ(o.out,
              "result: True\n"
              "arg 1 rsEntry (ByRef): Recordset, 2 row(s)\n"
              "    FAmount | FName\n"
              "    --------+------\n"
              "    10.5000 | a    \n"
              "    Null    | 中文 \n"
              "arg 2 vOption: []\n"
              "arg 3 strErrMsg (ByRef): \"\"\n"
              "arg 4 dFilter: Nothing\n"
              "votes: (none)\n");
}

TEST_F(Host, CallAgainstTheDatabaseShowsExactDigitsAndTheVotes) {
    testing::TestDatabase db;
    // dump() turns the properties string into a quoted JSON text, the form the host expects of an
    // argument.
    Outcome o = Run(
        {"call", "nuvArpAmountCheck.clsPublic", "GetData", Json(db.PropsString()).dump(),
         R"("select 1 as FID, cast(12345678901234567890.1200 as decimal(28,4)) as FAmount, 'x' as FName")",
         "--json"});
    ASSERT_EQ(o.status, 0) << o.err << o.out;
    Json j = Json::parse(o.out);
    const Json& rs = j["result"]["$recordset"];
    ASSERT_EQ(rs["rows"].size(), 1u) << o.out;
    // The value has 24 significant digits, more than a double can hold, so a conversion to
    // floating point anywhere on the way would change it.
    EXPECT_EQ(rs["rows"][0][1], Json::parse(R"({"$decimal": "12345678901234567890.1200"})"))
        << "a decimal(28,4) column must come out digit for digit";
    EXPECT_EQ(rs["rows"][0][2], "x");
    EXPECT_EQ(j["votes"], Json::parse(R"(["SetComplete"])"))
        << "the query votes before anything else";
}

// Every place of the output a caller's text can reach, with a password in each of the forms a
// connection string takes it: none of them may show it, in either output form.
TEST_F(Host, PasswordsInArgumentsAndResultsAreNeverShown) {
    // The password stands in a field name, a cell, a dictionary key, a dictionary value and a
    // nested vector. The spellings vary too: mixed case, blanks around the equals sign, and
    // braces. In {s3cr3t}}brace} the doubled brace is part of the password, which ends only at the
    // last one.
    const std::string rows =
        R"({"$recordset": {"fields": [{"name": "PWD=s3cr3t-field", "type": 202},)"
        R"( {"name": "v", "type": 12}],)"
        R"( "rows": [["ConnectString={Driver=x;Password = s3cr3t cell;Port=1}",)"
        R"( {"pwd={s3cr3t;dict}": "Database=d;pWd=s3cr3t-dict-value"}],)"
        R"( ["PWD={s3cr3t}}brace}", ["Password=s3cr3t-vector"]]]}})";
    // The options and the filter are listed among the arguments, so they are further ways for a
    // password to reach the output. The filter holds one as a key and one in a nested dictionary.
    const std::string options = R"(["ConnectString={PWD=s3cr3t-option}"])";
    const std::string filter = R"({"PWD=s3cr3t-key": "x", "d": {"s": "Pwd =s3cr3t-nested"}})";
    // The JSON and the readable listing are both run, as each has to hide the password in its own
    // text.
    for (bool json : {true, false}) {
        std::vector<std::string> args = {
            "call",  "nuvArpAmountCheck.clsPublic", "GetSwitchData", rows,
            options, R"("password=s3cr3t-ref")",    filter};
        if (json) args.push_back("--json");
        Outcome o = Run(args);
        ASSERT_EQ(o.status, 0) << o.err << o.out;
        EXPECT_EQ(o.out.find("s3cr3t"), std::string::npos) << o.out;
        // Looking for the mask as well keeps the test from passing merely because the text was
        // left out. Port=1 follows the password's semicolon in its cell, so masking must stop
        // there.
        EXPECT_NE(o.out.find("PWD=****"), std::string::npos) << o.out;
        EXPECT_NE(o.out.find("Port=1"), std::string::npos)
            << "what follows a password stays: " << o.out;
    }
}

TEST_F(Host, PasswordsInUsageErrorsAreNeverShown) {
    const std::string cls = "nuvArpAmountCheck.clsCheck";
    // Each case puts a password where a usage message may echo the caller's words: a malformed
    // argument, a bad typed value, a repeated key, a ProgID, a method, a subcommand or an option.
    const std::vector<std::vector<std::string>> cases = {
        {"call", cls, "CheckValidAccount", "PWD=s3cr3t"},
        {"call", cls, "CheckValidAccount", "ConnectString={Driver=x;PWD={s3;cr3t}}"},
        {"call", cls, "CheckValidAccount", R"({"$date": "PWD=s3cr3t"})"},
        {"call", cls, "CheckValidAccount", R"({"$decimal": "Password=s3cr3t"})"},
        {"call", cls, "CheckValidAccount", R"({"$recordset": {"fields": ["PWD=s3cr3t"]}})"},
        // Echoed as JSON, inside braces: the "}" is the password's, since text goes on after it.
        {"call", cls, "CheckValidAccount", R"({"$recordset": {"fields": "PWD=x}s3cr3t"}})"},
        {"call", cls, "CheckValidAccount", R"({"$PWD=s3cr3t": 1})"},
        {"call", cls, "CheckValidAccount", R"({"pwd=s3cr3t": 1, "PWD=s3cr3t": 2})"},
        {"call", "PWD=s3cr3t", "X"},
        {"call", cls, "Password=s3cr3t"},
        {"PWD=s3cr3t"},
        {"typelib", "--pwd=s3cr3t"},
        {"typelib", "PWD=s3cr3t"},
        {"typelib", "--json=PWD=s3cr3t"},
        {"translate", "pwd = s3cr3t"},
    };
    for (const auto& args : cases) {
        Outcome o = Run(args);
        std::string cmd;
        for (const auto& a : args) cmd += " " + a;
        EXPECT_EQ(o.status, 2) << "arpcheck" << cmd << ": " << o.err;
        // The search text is short on purpose: the password {s3;cr3t} has a semicolon inside, and
        // a search for s3cr3t would miss it even if it were shown whole.
        EXPECT_EQ(o.err.find("s3"), std::string::npos) << "arpcheck" << cmd << ": " << o.err;
        EXPECT_EQ(o.out, "") << "arpcheck" << cmd;
    }
}

TEST_F(Host, PasswordsInErrorTextsAreNeverShown) {
    // The translator shows the line it does not know.
    Outcome o = testing::RunProgram(
        {"/bin/sh", "-c",
         "echo \"select 'PWD=s3cr3t' as x from t where a ~~ b\" | \"$0\" translate", ARPCHECK_PATH},
        dir_);
    // A pipeline's status is that of its last command, here the translator. Inside the script "$0"
    // is the host's path, passed as the argument after it.
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_EQ(o.out.find("s3cr3t"), std::string::npos) << o.out;
    // The error is still reported in full apart from the password, as JSON on stdout with its
    // number.
    EXPECT_NE(o.out.find("\"number\":3001"), std::string::npos) << o.out;
}

TEST_F(Host, PasswordsFromTheDatabaseAndTheConnectionAreNeverShown) {
    testing::TestDatabase db;
    // The test server does not ask for the password; the driver is still handed it.
    const std::string dsn =
        "ConnectString={" + db.ConnectString() + "PWD=s3cr3t-dsn;};SubID=AR;LANGUAGE=en;UserID=1";
    // The reconciliation writes the properties string into the caller's dictionary.
    const std::string filter =
        R"({"BYear": 2026, "BPeriod": 2, "ItemClass": 1, "CurrencyID": 0, "AcctList": "1122",)"
        R"( "AcctLogic": "+", "bArp": true, "bShowDetail": true, "bInitCheck": false,)"
        R"( "bUnPost": false})";
    for (bool json : {true, false}) {
        std::vector<std::string> args = {"call", "nuvArpAmountCheck.clsInitBalCheck",
                                         "GetClosingAmtCheck", Json(dsn).dump(), filter};
        if (json) args.push_back("--json");
        Outcome o = Run(args);
        ASSERT_EQ(o.status, 0) << o.err << o.out;
        EXPECT_EQ(o.out.find("s3cr3t"), std::string::npos) << o.out;
        if (json) {
            Json j = Json::parse(o.out);
            // The semicolon and the closing brace of ConnectString must survive behind the mask,
            // which shows that only the password's value was replaced.
            EXPECT_NE(j["args"][1]["sDSN"].get<std::string>().find("PWD=****;}"), std::string::npos)
                << j["args"][1]["sDSN"];
        }
    }
    struct Case {
        const char* sql;
        int status;
    };
    // The password now comes from the server instead of an argument's connection part. The last
    // query fails because its text is no number, and the server's message may quote that text,
    // hence status 3.
    const Case queries[] = {
        {"select 'Password=s3cr3t-value' as x", 0},          // a value of the result
        {"select 1 as [PWD=s3cr3t-name]", 0},                // a field's name
        {"select cast('PWD=s3cr3t-error' as int) as x", 3},  // the server's message
    };
    for (const auto& q : queries) {
        Outcome o = Run({"call", "nuvArpAmountCheck.clsPublic", "GetData", Json(dsn).dump(),
                         Json(q.sql).dump(), "--json"});
        EXPECT_EQ(o.status, q.status) << q.sql << ": " << o.err << o.out;
        EXPECT_EQ(o.out.find("s3cr3t"), std::string::npos) << q.sql << ": " << o.out;
        EXPECT_NE(o.out.find("****"), std::string::npos) << q.sql << ": " << o.out;
    }
}

TEST_F(Host, OutputThatCannotBeWrittenIsAFailure) {
    // Writes to /dev/full fail as on a full disk. A shell is needed for the redirection. Short
    // output may sit in a buffer until it is flushed, so the host has to check the end of its
    // writing too, not only each print.
    for (const char* command : {"\"$0\" typelib --json >/dev/full",
                                "\"$0\" call nuvArpAmountCheck.clsCheck CheckValidAccount '\"a\"' "
                                "--json >/dev/full"}) {
        Outcome o = testing::RunProgram({"/bin/sh", "-c", command, ARPCHECK_PATH}, dir_);
        // Status 1 is kept apart from 2 for bad usage and 3 for a raised error.
        EXPECT_EQ(o.status, 1) << command << ": " << o.err;
        EXPECT_NE(o.err.find("could not be written"), std::string::npos)
            << command << ": " << o.err;
    }
}

TEST_F(Host, RaisedErrorExits3WithTheErrorAsJson) {
    // A Dictionary given for the String sDsn does not convert: error 13 from the call itself.
    Outcome o =
        Run({"call", "nuvArpAmountCheck.clsCheck", "CheckValidAccount", R"({"a": 1})", "--json"});
    // The argument is valid JSON, so it passes the usage checks with their status 2 and fails only
    // when it is converted for the call.
    EXPECT_EQ(o.status, 3) << o.err;
    Json j = Json::parse(o.out);
    EXPECT_EQ(j["error"]["number"], 13);
    EXPECT_TRUE(j["error"]["description"].is_string());
    EXPECT_TRUE(j["error"].contains("source"));
}

TEST_F(Host, RegisterAndUnregisterGoThroughTheEntryPoints) {
    Outcome o = Run({"register"});
    ASSERT_EQ(o.status, 0) << o.err;
    // path_ is the scratch registry file, so the test reads what the host's process wrote without
    // touching a registry in use.
    Json reg = Json::parse(testing::FileText(path_));
    const Json& inproc =
        reg["keys"]
           ["HKEY_CLASSES_ROOT\\CLSID\\{A5A4CFB3-75C3-4EBD-9FFC-B20F2D1804AE}\\InprocServer32"];
    // The empty name is the key's default value, which holds the path of the library to load.
    EXPECT_EQ(fs::path(inproc[""].get<std::string>()),
              fs::path(ARPCHECK_PATH).parent_path() / "libnuvArpAmountCheck.so")
        << "the host must register the shared object beside it";
    EXPECT_EQ(reg["keys"]["HKEY_CLASSES_ROOT\\nuvArpAmountCheck.clsCheck\\CLSID"][""],
              "{2D020AAB-B8A1-4AAA-8B10-76744C4593EF}");
    o = Run({"unregister"});
    ASSERT_EQ(o.status, 0) << o.err;
    // The file is read again, since the first parse is only a copy of its state after register. An
    // empty "keys" means that unregister took back all that register had written.
    reg = Json::parse(testing::FileText(path_));
    EXPECT_TRUE(reg["keys"].empty()) << reg.dump();
}

// No directory can be created under /proc, not even by root, so the write fails whoever runs the
// test. The host inherits the variable from this process.
TEST_F(Host, RegisterFailureExits3AndSaysWhy) {
    ::setenv("ARP_REGISTRY_FILE", "/proc/none/registry.json", 1);
    Outcome o = Run({"register"});
    EXPECT_EQ(o.status, 3);
    Json j = Json::parse(o.out);
    // The description must name the path, so that a user can see which file could not be written.
    EXPECT_NE(j["error"]["description"].get<std::string>().find("/proc/none"), std::string::npos)
        << o.out;
}

TEST_F(Host, CallHelpNamesTheWordsAndTheJsonForms) {
    Outcome o = Run({"call", "--help"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("PROGID METHOD [ARG ...] [--json]"), std::string::npos) << o.out;
    // Only fragments are searched, which leaves the wording and layout of the help free to change
    // as long as the ProgIDs, the argument forms and the exit status stay named.
    for (const char* part :
         {"nuvArpAmountCheck.clsInitBalCheck", "nuvArpAmountCheck.clsPublic",
          "nuvArpAmountCheck.clsCheck", "METHOD", "ARG ...", "\"text\"", "true, false", "null",
          "{\"Key\": value, ...}", "[value, ...]", "\"$date\"", "\"$decimal\"", "\"$empty\"",
          "\"$nothing\"", "\"$recordset\"", "exits 3"})
        EXPECT_NE(o.out.find(part), std::string::npos) << "the help lacks " << part;
}

}  // namespace
}  // namespace arp::host
