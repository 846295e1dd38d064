// The T-SQL batches of the system's own builders, by name, for the translation cases: a case
// takes one with "--- tsql built <name>" instead of holding a copy, so that a builder and the
// case that runs its text cannot drift apart. Each name fixes the builder's inputs (listed with
// it in built_scripts.cpp); the case's fixture holds the rows those inputs read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace arp::tsql::testing {

// The batch of the name, as the builder writes it (CR LF line ends); nullopt for an unknown name.
std::optional<std::string> BuiltBatch(const std::string& name);

std::vector<std::string> BuiltBatchNames();

}  // namespace arp::tsql::testing
