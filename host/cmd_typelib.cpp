// arpcheck typelib [--json]: the type library nuvArpAmountCheck.
#include <iostream>
#include <nlohmann/json.hpp>

#include "command.h"
#include "server/type_library.h"

namespace arp::host {
namespace {

// Keeps booleans and whole numbers as JSON's own kinds and turns the rest into text, save a
// Nothing object. That one becomes {"$nothing": true}, which keeps it apart from a string default
// that happens to read "Nothing". Long and Integer have separate getters, so each needs its own
// case.
nlohmann::ordered_json DefaultJson(const Variant& v) {
    switch (v.Type()) {
        case VarType::Boolean:
            return v.GetBool();
        case VarType::Long:
            return v.GetLong();
        case VarType::Integer:
            return v.GetInteger();
        case VarType::Object:
            return v.IsNothing() ? nlohmann::ordered_json{{"$nothing", true}}
                                 : nlohmann::ordered_json(v.ToString());
        default:
            return v.ToString();
    }
}

nlohmann::ordered_json TypeLibraryJson() {
    nlohmann::ordered_json classes = nlohmann::ordered_json::array();
    for (const auto& c : server::ServerClasses()) {
        const DispatchTable& t = c.table();
        nlohmann::ordered_json methods = nlohmann::ordered_json::array();
        for (const MethodInfo& m : t.Methods()) {
            nlohmann::ordered_json params = nlohmann::ordered_json::array();
            for (const ParamInfo& p : m.params) {
                nlohmann::ordered_json jp{{"name", p.name},
                                          {"type", DispTypeName(p.type)},
                                          {"byref", p.by_ref},
                                          {"optional", p.optional}};
                // The key is present only for optional parameters, so a reader of the JSON need
                // not tell a real default from a placeholder.
                if (p.optional) jp["default"] = DefaultJson(p.default_value);
                params.push_back(std::move(jp));
            }
            // The inner arrays are moved into their parent. Each is declared afresh inside its
            // loop, so no later pass sees the emptied one.
            methods.push_back({{"name", m.name},
                               {"dispid", m.DispIdText()},
                               {"params", std::move(params)},
                               {"result", DispTypeName(m.result)}});
        }
        classes.push_back({{"name", c.name},
                           {"progid", c.progid},
                           {"clsid", c.clsid},
                           {"interface", t.InterfaceName()},
                           {"iid", t.InterfaceId()},
                           {"methods", std::move(methods)}});
    }
    return {{"library", server::kTypeLibraryName},
            {"libid", server::kTypeLibraryId},
            {"classes", std::move(classes)}};
}

// Quotes a string default, so an empty one shows as "" and the string "Nothing" stays distinct
// from the bare word for no object.
std::string DefaultText(const Variant& v) {
    if (v.IsNothing()) return "Nothing";
    if (v.IsString()) return "\"" + v.GetString() + "\"";
    return v.ToString();
}

void PrintText(std::ostream& out) {
    out << "type library " << server::kTypeLibraryName << " " << server::kTypeLibraryId << "\n";
    for (const auto& c : server::ServerClasses()) {
        const DispatchTable& t = c.table();
        out << "\nclass " << c.name << "  ProgID " << c.progid << "  " << c.clsid << "\n"
            << "interface " << t.InterfaceName() << "  " << t.InterfaceId() << "\n";
        for (const MethodInfo& m : t.Methods()) {
            out << "  " << m.DispIdText() << "  " << m.name << "(";
            for (size_t i = 0; i < m.params.size(); ++i) {
                const ParamInfo& p = m.params[i];
                if (i) out << ", ";
                if (p.optional) out << "[optional] ";
                out << (p.by_ref ? "ByRef " : "ByVal ") << p.name << " As " << DispTypeName(p.type);
                if (p.optional) out << " = " << DefaultText(p.default_value);
            }
            out << ")";
            // A method without a result ends at the bracket here, while the JSON form names the
            // result type even for Void.
            if (m.result != DispType::Void) out << " As " << DispTypeName(m.result);
            out << "\n";
        }
    }
}

// Constructing this object at namespace scope enters the subcommand before main walks Commands().
// The setup function runs ahead of the command-line parsing, the function it returns only after
// it.
HostCommand reg("typelib", "List the classes, interfaces and methods of the type library",
                [](CLI::App& sub) -> CommandRun {
                    // The parser writes the flag after this setup call has returned, through the
                    // reference that add_flag keeps. A local bool would dangle by then, so the
                    // returned function shares ownership of it.
                    auto json = std::make_shared<bool>(false);
                    sub.add_flag("--json", *json, "Print the library as one JSON object");
                    return [json] {
                        if (*json)
                            std::cout << TypeLibraryJson().dump(2) << "\n";
                        else
                            PrintText(std::cout);
                        return kExitOk;
                    };
                });

}  // namespace
}  // namespace arp::host
