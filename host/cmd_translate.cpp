// arpcheck translate: T-SQL on standard input, the PostgreSQL text the database would receive
// on standard output. A construct the translator does not know raises its error 3001, which
// the host reports like any raised error (exit status 3).
#include <iostream>
#include <iterator>
#include <string>

#include "command.h"
#include "platform/tsql/translate.h"

namespace arp::host {
namespace {

HostCommand reg("translate", "T-SQL on stdin -> PostgreSQL on stdout", [](CLI::App&) -> CommandRun {
    return [] {
        std::string tsql((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
        std::string pg = tsql::TranslateToPostgres(tsql);
        std::cout << pg;
        if (!pg.empty()) std::cout << "\n";
        return kExitOk;
    };
});

}  // namespace
}  // namespace arp::host
