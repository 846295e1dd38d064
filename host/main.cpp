// arpcheck: an automation client of the component, and the entry of its demo.
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "command.h"
#include "json_variant.h"
#include "platform/automation/error.h"
#include "secrets.h"

namespace arp::host {

std::vector<CommandEntry>& Commands() {
    static std::vector<CommandEntry> commands;
    return commands;
}

namespace {

// A message on stderr: it may echo what was typed, a properties string among it.
void Complain(const std::string& who, const std::string& what) {
    std::cerr << who << ": " << MaskPasswords(what) << "\n";
}

// Output that could not be written (a full disk, a closed pipe) is a failure, never success.
int Finish(int status) {
    std::cout.flush();
    if (std::cout) return status;
    std::cerr << "arpcheck: the output could not be written\n";
    return 1;
}

}  // namespace
}  // namespace arp::host

int main(int argc, char** argv) {
    using namespace arp::host;
    CLI::App app{"arpcheck: client of the nuvArpAmountCheck component"};
    app.require_subcommand(1);
    std::map<CLI::App*, CommandRun> runs;
    for (auto& c : Commands()) {
        CLI::App* sub = app.add_subcommand(c.name, c.description);
        runs[sub] = c.setup(*sub);
    }
    std::string known;
    bool found = false;
    for (auto& c : Commands()) {
        known += (known.empty() ? "" : ", ") + c.name;
        found = found || (argc > 1 && c.name == argv[1]);
    }
    if (argc > 1 && argv[1][0] != '-' && !found) {
        Complain("arpcheck",
                 "unknown subcommand " + std::string(argv[1]) + " (known: " + known + ")");
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return Finish(app.exit(e));
    } catch (const CLI::CallForAllHelp& e) {
        return Finish(app.exit(e));
    } catch (const CLI::ParseError& e) {
        Complain("arpcheck", e.what());
        return kExitUsage;
    }
    for (auto& [sub, run] : runs) {
        if (!sub->parsed()) continue;
        const std::string who = "arpcheck " + sub->get_name();
        try {
            return Finish(run());
        } catch (const UsageError& e) {
            Complain(who, e.what());
            return kExitUsage;
        } catch (const arp::Error& e) {
            std::cout << ErrorJson(e).dump() << "\n";
            return Finish(kExitRaised);
        } catch (const std::exception& e) {
            Complain(who, e.what());
            return 1;
        }
    }
    return kExitUsage;
}
