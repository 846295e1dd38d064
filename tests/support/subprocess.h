// Running a program of the build as a user runs it, for tests of its exit status and output.
#pragma once

#include <string>
#include <vector>

namespace arp::testing {

struct ProcessOutcome {
    bool started = false;
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out, err;
};

// Runs args[0] with the arguments and this process's environment; stdout and stderr go to the
// files "out" and "err" of scratch_dir and come back as text. A program that cannot be started
// fails the test and gives status -1.
ProcessOutcome RunProgram(std::vector<std::string> args, const std::string& scratch_dir);

// The whole content of a file; "" when it cannot be read.
std::string FileText(const std::string& path);

}  // namespace arp::testing
