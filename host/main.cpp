// arpcheck: an automation client of the component, and the entry of its demo.
#include <iostream>
#include <map>

#include "command.h"

namespace arp::host {

std::vector<CommandEntry>& Commands() {
    static std::vector<CommandEntry> commands;
    return commands;
}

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
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "arpcheck: " << e.what() << "\n";
        return kExitUsage;
    }
    for (auto& [sub, run] : runs) {
        if (!sub->parsed()) continue;
        try {
            return run();
        } catch (const UsageError& e) {
            std::cerr << "arpcheck " << sub->get_name() << ": " << e.what() << "\n";
            return kExitUsage;
        }
    }
    return kExitUsage;
}
