// arpcheck call PROGID METHOD [ARG ...] [--json]: creates the class through the factory inside a
// fresh object context and invokes the method by name through its dispatch table. Each ARG is one
// JSON value (see json_variant.h); omitted trailing optional arguments take their defaults.
//
// Output: the result, every argument after the call (by-reference ones as the method left them,
// omitted optional ones with the defaults they took)
// and the votes of the activity — a readable listing, or with --json one object
// {"result": V, "args": [V, ...], "votes": [...]}; passwords are masked in both. A raised error
// prints {"error": {"number": N, "source": .., "description": ..}} (with "sqlstate" when the
// database refused the work) and exits 3. Bad usage (malformed argument, unknown ProgID or method,
// wrong argument count) exits 2 with a message on stderr and nothing on stdout.
#include <iostream>

#include "command.h"
#include "json_variant.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/automation/object_context.h"
#include "server/type_library.h"

namespace arp::host {
namespace {

struct CallOptions {
    bool json = false;
    std::vector<std::string> words;  // PROGID METHOD ARG...
};

std::string Signature(const MethodInfo& m) {
    std::string s = m.name + "(";
    for (size_t i = 0; i < m.params.size(); ++i) {
        if (i) s += ", ";
        if (m.params[i].optional) s += "[";
        s += m.params[i].name;
        if (m.params[i].optional) s += "]";
    }
    return s + ")";
}

int RunCall(CallOptions& options) {
    // --json may also come after the arguments; no JSON argument can be written that way.
    std::vector<std::string> words;
    for (const auto& w : options.words) {
        if (w == "--json")
            options.json = true;
        else
            words.push_back(w);
    }
    if (words.size() < 2) throw UsageError("usage: arpcheck call PROGID METHOD [ARG ...] [--json]");
    const std::string& progid = words[0];
    const std::string& method_name = words[1];

    // Everything that can be wrong with the command line is found before the object is called.
    std::optional<ClassEntry> entry = FindClass(progid);
    if (!entry) throw UsageError("unknown ProgID " + progid);
    std::vector<Variant> args;
    for (size_t i = 2; i < words.size(); ++i) {
        try {
            args.push_back(VariantFromArgument(words[i]));
        } catch (const JsonFormError& e) {
            throw UsageError("argument " + std::to_string(i - 1) + ": " + e.what());
        }
    }

    ActivityScope activity;
    ObjectPtr object;
    try {
        object = CreateObject(progid);
    } catch (const Error& e) {
        std::cout << ErrorJson(e).dump() << "\n";
        return kExitRaised;
    }
    const DispatchTable* table = object->Dispatch();
    if (!table) throw UsageError(progid + " has no dispatch interface");
    const MethodInfo* method = table->Find(method_name);
    if (!method) {
        std::string known;
        for (const auto& m : table->Methods()) known += (known.empty() ? "" : ", ") + m.name;
        throw UsageError(progid + " has no method " + method_name + " (methods: " + known + ")");
    }
    if (args.size() < method->RequiredCount() || args.size() > method->params.size())
        throw UsageError(method->name + " takes " +
                         (method->RequiredCount() == method->params.size()
                              ? std::to_string(method->params.size())
                              : std::to_string(method->RequiredCount()) + " to " +
                                    std::to_string(method->params.size())) +
                         " arguments, " + std::to_string(args.size()) +
                         " given: " + Signature(*method));

    Variant result;
    try {
        result = Invoke(*object, *method, args);
    } catch (const Error& e) {
        std::cout << ErrorJson(e).dump() << "\n";
        return kExitRaised;
    }

    const auto votes = activity.Context().VoteNames();
    if (options.json) {
        // Written as it is walked: a result of many rows is never held twice.
        JsonWriter out(std::cout);
        out.Raw(R"({"result":)").Value(result).Raw(R"(,"args":[)");
        for (size_t i = 0; i < args.size(); ++i) out.Raw(i ? "," : "").Value(args[i]);
        out.Raw(R"(],"votes":[)");
        for (size_t i = 0; i < votes.size(); ++i) out.Raw(i ? "," : "").Value(Variant(votes[i]));
        out.Raw("]}\n");
        out.Flush();
    } else {
        std::cout << "result: "
                  << (method->result == DispType::Void ? "(none)" : DisplayText(result)) << "\n";
        for (size_t i = 0; i < args.size(); ++i) {
            const ParamInfo& p = method->params[i];
            std::cout << "arg " << i + 1 << " " << p.name << (p.by_ref ? " (ByRef)" : "") << ": "
                      << DisplayText(args[i]) << "\n";
        }
        std::cout << "votes:";
        for (const auto& v : votes) std::cout << " " << v;
        std::cout << (votes.empty() ? " (none)\n" : "\n");
    }
    return kExitOk;
}

// The words come unparsed (see below), so the help names them itself.
class CallFormatter : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App*, std::string name) const override {
        return "Usage: " + name + " PROGID METHOD [ARG ...] [--json]\n";
    }
};

std::string CallHelp() {
    std::string progids;
    for (const auto& c : server::ServerClasses())
        progids += "\n                 " + std::string(c.progid);
    return "Positional arguments:\n"
           "  PROGID         the class to create:" +
           progids +
           "\n"
           "  METHOD         the method to call, in any letter case (arpcheck typelib lists them\n"
           "                 with their parameters)\n"
           "  ARG ...        one JSON value per parameter, in order; trailing optional parameters\n"
           "                 may be left out and take their defaults\n"
           "\n"
           "JSON forms of the arguments (the output uses the same):\n" +
           JsonFormsHelp() +
           "\n\n"
           "The output holds the result, every argument after the call (ByRef ones as the method\n"
           "left them) and the votes of the call's object context; with --json it is one object\n"
           "{\"result\": .., \"args\": [..], \"votes\": [..]}. A raised error prints\n"
           "{\"error\": {\"number\": .., \"source\": .., \"description\": ..}} and exits 3;\n"
           "bad usage exits 2.\n";
}

HostCommand reg("call", "Create a class by ProgID and call one of its methods",
                [](CLI::App& sub) -> CommandRun {
                    auto options = std::make_shared<CallOptions>();
                    sub.formatter(std::make_shared<CallFormatter>());
                    sub.footer(CallHelp());
                    sub.add_flag("--json", options->json, "Print one JSON object");
                    // Arguments may begin with "-" (negative numbers): take the words as they come.
                    sub.prefix_command();
                    return [options, &sub] {
                        options->words = sub.remaining();
                        return RunCall(*options);
                    };
                });

}  // namespace
}  // namespace arp::host
