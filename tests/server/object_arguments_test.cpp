// Every object parameter of every public method, walked from the type library, given what a
// hostile or careless caller passes instead of the object: Nothing, Empty, Null, an object of
// another class and a plain number. Each call answers the method's failure result or a numbered
// error, and none crashes or hangs: each runs in a child process, so that a crash shows as the
// one call that crashed rather than ending the whole test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/md_sys_path.h"
#include "platform/ado/recordset.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/error.h"
#include "platform/automation/object_context.h"
#include "server/type_library.h"
#include "support/temp_tree.h"
#include "support/test_db.h"

namespace arp {
namespace {

bool IsObjectType(DispType t) {
    return t == DispType::Object || t == DispType::Dictionary || t == DispType::Vector ||
           t == DispType::Recordset;
}

// Members whose error reaches the caller: given Nothing they raise 91 rather than answering a
// failure result. Every other member answers its failure result.
const std::set<std::string> kRaisingMembers = {
    "clsInitBalCheck.GetUnVchExtBillStr",  "clsInitBalCheck.GetUnVchBillStr",
    "clsInitBalCheck.GetUnVchInvoiceStr",  "clsInitBalCheck.GetUnAccountArpBillStr",
    "clsInitBalCheck.GetUnVchArpBillStr",  "clsInitBalCheck.GetUnAuditArpBillStr",
    "clsInitBalCheck.GetNoBillVoucherStr",
};

// Parameters that take Nothing as a state of their own and run on: the settlement takes either
// recordset and the records' Vector as absent (the Vector is needed only once a pass has rows).
// Optional objects that default to Nothing and the by-reference results (Object) are of this
// kind too, read from the table.
const std::set<std::string> kMayBeAbsent = {"clsPublic.AmtSettlement.rsSrcBill",
                                            "clsPublic.AmtSettlement.rsDestBill",
                                            "clsPublic.AmtSettlement.rsChkInfo"};

bool MayBeAbsent(const std::string& member, const ParamInfo& p) {
    if (p.optional && p.default_value.IsNothing()) return true;
    if (p.by_ref && p.type == DispType::Object) return true;
    return kMayBeAbsent.count(member + "." + p.name) > 0;
}

ado::RecordsetPtr EmptyRecordset() {
    auto rs = ado::NewRecordset();
    rs->AppendField("FID", ado::adVariant);
    rs->Open();
    return rs;
}

// A sound value of the parameter's type, for the parameters not under test.
Variant SoundArgument(const ParamInfo& p, const std::string& dsn) {
    switch (p.type) {
        case DispType::String:
            return Variant(p.name == "sDsn" ? dsn : std::string("ObjectArguments"));
        case DispType::Integer:
            return Variant(int16_t{0});
        case DispType::Long:
            return Variant(int32_t{0});
        case DispType::Double:
            return Variant(0.0);
        case DispType::Boolean:
            return Variant(false);
        case DispType::Date:
            return Variant(Date::FromYmd(2024, 1, 31));
        case DispType::Dictionary:
            return Variant(NewDictionary());
        case DispType::Vector:
            return Variant(NewVector());
        case DispType::Recordset:
            return Variant(ObjectPtr(EmptyRecordset()));
        case DispType::Object:  // the by-reference results: the caller's variable holds nothing
            return Variant::Nothing();
        case DispType::Variant:
        case DispType::Void:
            break;
    }
    return Variant();
}

enum class Bad { Nothing, Empty, Null, OtherObject, Number };

const char* BadName(Bad b) {
    switch (b) {
        case Bad::Nothing:
            return "Nothing";
        case Bad::Empty:
            return "Empty";
        case Bad::Null:
            return "Null";
        case Bad::OtherObject:
            return "an object of another class";
        case Bad::Number:
            return "a number";
    }
    return "?";
}

Variant BadArgument(Bad b, DispType type) {
    switch (b) {
        case Bad::Nothing:
            return Variant::Nothing();
        case Bad::Empty:
            return Variant();
        case Bad::Null:
            return Variant::Null();
        case Bad::OtherObject:
            return type == DispType::Dictionary ? Variant(NewVector()) : Variant(NewDictionary());
        case Bad::Number:
            return Variant(int32_t{7});
    }
    return Variant();
}

// The failure result of a member of this result type: False, nothing, the empty text, 0.
bool IsNeutral(DispType result, const Variant& v) {
    switch (result) {
        case DispType::Boolean:
            return v.Type() == VarType::Boolean && !v.ToBool();
        case DispType::String:
            return v.IsString() && v.GetString().empty();
        case DispType::Integer:
        case DispType::Long:
        case DispType::Double:
            return v.IsNumeric() && v.ToDouble() == 0;
        case DispType::Object:
        case DispType::Dictionary:
        case DispType::Vector:
        case DispType::Recordset:
            return v.IsNothing() || v.IsEmpty();
        default:
            return true;
    }
}

// How a call ended, as the child process reports it: "E number description" for a raised
// error, "R 1" or "R 0" for a result that is or is not the member's failure result.
struct Outcome {
    bool finished = false;  // the child ran the call to its end and reported
    std::string report;
    std::string how;  // how the child ended when it did not report
};

Outcome RunInChild(const server::ServerClass& cls, const MethodInfo& method, size_t index, Bad bad,
                   const std::string& dsn) {
    int fds[2];
    if (::pipe(fds) != 0) return {false, "", "no pipe"};
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return {false, "", "no fork"};
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(60);  // a call that hangs ends as a signal
        std::string report;
        {
            ActivityScope activity;
            std::vector<Variant> args;
            for (const auto& p : method.params) args.push_back(SoundArgument(p, dsn));
            args[index] = BadArgument(bad, method.params[index].type);
            try {
                ObjectPtr object = cls.create();
                Variant result = Invoke(*object, method, args);
                report = IsNeutral(method.result, result) ? "R 1" : "R 0 " + result.ToString();
            } catch (const Error& e) {
                report = "E " + std::to_string(e.Number()) + " " + e.Description();
            } catch (const std::exception& e) {
                report = std::string("X ") + e.what();
            }
        }
        ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    for (;;) {
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.empty()) return {true, report, ""};
    std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                          : "exit " + std::to_string(WEXITSTATUS(status));
    return {false, report, how};
}

int32_t ErrorOf(const std::string& report) {
    return report.rfind("E ", 0) == 0 ? std::stoi(report.substr(2)) : 0;
}

class ObjectArguments : public testing::DbTest {
  protected:
    // The check-information files go into a folder of the test's own.
    ObjectArguments()
        : host_(tree_.File("Q5SWIFT/bin/host")), scope_({[this] { return host_; }, {}, {}}) {}

    arp::testing::TempTree tree_;
    std::string host_;
    mdSysPath::ScopedPlatformOverride scope_;
};

TEST_F(ObjectArguments, NoCallCrashesAndEachAnswersItsFailureResultOrAnError) {
    const std::string dsn = db_.PropsString();
    int calls = 0;
    std::vector<std::string> crashed;
    for (const auto& cls : server::ServerClasses()) {
        for (const auto& method : cls.table().Methods()) {
            const std::string member = std::string(cls.name) + "." + method.name;
            for (size_t i = 0; i < method.params.size(); ++i) {
                const ParamInfo& p = method.params[i];
                if (!IsObjectType(p.type)) continue;
                for (Bad bad :
                     {Bad::Nothing, Bad::Empty, Bad::Null, Bad::OtherObject, Bad::Number}) {
                    ++calls;
                    const std::string what = member + " with " + p.name + " = " + BadName(bad);
                    Outcome out = RunInChild(cls, method, i, bad, dsn);
                    if (!out.finished) {
                        crashed.push_back(what + " (" + out.how + ")");
                        continue;
                    }
                    const int32_t error = ErrorOf(out.report);
                    // The dispatch layer refuses these before the member runs. An Object
                    // parameter takes any object by its type, but the members' are recordsets.
                    const bool refused_by_type =
                        bad == Bad::Null || bad == Bad::OtherObject || bad == Bad::Number;
                    if (refused_by_type) {
                        EXPECT_EQ(error, kErrTypeMismatch) << what << ": " << out.report;
                        EXPECT_NE(out.report.find(p.name), std::string::npos)
                            << what << ": the refusal names the argument: " << out.report;
                    } else if (MayBeAbsent(member, p)) {
                        EXPECT_EQ(out.report.rfind("R ", 0), 0u)
                            << what << ": runs as without the object: " << out.report;
                    } else if (kRaisingMembers.count(member)) {
                        EXPECT_EQ(error, kErrObjectNotSet) << what << ": " << out.report;
                    } else {
                        EXPECT_EQ(out.report, "R 1") << what << ": the failure result";
                    }
                }
            }
        }
    }
    EXPECT_TRUE(crashed.empty()) << crashed.size() << " of " << calls << " calls crashed:\n"
                                 << [&] {
                                        std::ostringstream s;
                                        for (const auto& c : crashed) s << "  " << c << "\n";
                                        return s.str();
                                    }();
    EXPECT_GE(calls, 150) << "every object parameter of the three classes";
}

}  // namespace
}  // namespace arp
