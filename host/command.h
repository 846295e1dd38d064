// Subcommands of arpcheck. Each lives in a file of its own (host/cmd_<name>.cpp) and enters
// itself with a static HostCommand:
//
//   static arp::host::HostCommand reg("translate", "T-SQL on stdin -> PostgreSQL on stdout",
//       [](CLI::App& sub) { return [&sub] { ...; return 0; }; });
//
// `setup` adds the subcommand's options to `sub` and answers the function that runs it; that
// function answers the exit status (kExitOk, kExitUsage, kExitRaised). A UsageError it throws
// exits 2 with its message on stderr; an arp::Error exits 3 with {"error": ...} on stdout.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

namespace arp::host {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;   // bad usage: a message on stderr, nothing on stdout
inline constexpr int kExitRaised = 3;  // the call raised an error

// Thrown by a subcommand for bad usage; main prints the message and exits with kExitUsage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using CommandRun = std::function<int()>;
using CommandSetup = std::function<CommandRun(CLI::App& sub)>;

struct CommandEntry {
    std::string name;
    std::string description;
    CommandSetup setup;
};

std::vector<CommandEntry>& Commands();

struct HostCommand {
    HostCommand(std::string name, std::string description, CommandSetup setup) {
        Commands().push_back({std::move(name), std::move(description), std::move(setup)});
    }
};

}  // namespace arp::host
