// arpcheck register / unregister: the component's registration entry points.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "command.h"
#include "platform/automation/error.h"
#include "platform/automation/registry_file.h"
#include "secrets.h"
#include "server/entry_points.h"

namespace arp::host {
namespace {

// Turns the result code of an entry point into the command's output and exit status. The call is
// made while the argument is evaluated, so Err() is read here only after the entry point has
// returned.
int Report(const char* what, int32_t hr) {
    if (hr == server::kOk) {
        std::cout << what << " " << RegistryFilePath() << "\n";
        return kExitOk;
    }
    // Ten characters and the terminator fit. The unsigned cast gives the usual hexadecimal form of
    // a negative result: -2147467259 prints as 0x80004005.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<uint32_t>(hr));
    const ErrState& e = Err();
    // A pending error supplies number, source and description; otherwise hr stands in as the
    // number and the description is just the result code. Masking covers the joined text, before
    // it is printed.
    std::cout << nlohmann::json{{"error",
                                 {{"number", e.Pending() ? e.number : hr},
                                  {"source", e.Pending() ? e.source : "DllRegisterServer"},
                                  {"description", MaskPasswords((e.Pending() ? e.description + " "
                                                                             : std::string()) +
                                                                "(result " + code + ")")}}}}
                     .dump()
              << "\n";
    return kExitRaised;
}

HostCommand reg("register", "Register the component's classes in the registry file",
                [](CLI::App&) -> CommandRun {
                    // Setup only returns this callable; the registry changes when it is run.
                    return [] { return Report("registered in", DllRegisterServer()); };
                });
HostCommand unreg("unregister", "Remove the component's classes from the registry file",
                  [](CLI::App&) -> CommandRun {
                      return [] { return Report("unregistered from", DllUnregisterServer()); };
                  });

}  // namespace
}  // namespace arp::host
