/*
 * Starts a program with its stdout and stderr redirected to files, waits for it to end, then reads
 * both files back; because no pipe is involved, a child that prints a lot cannot block while the
 * parent sits in waitpid.
 */
#include "support/subprocess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace arp::testing {

ProcessOutcome RunProgram(std::vector<std::string> args, const std::string& scratch_dir) {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until the spawn; the
    // null entry ends the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = scratch_dir + "/out", err = scratch_dir + "/err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    ProcessOutcome o;
    // posix_spawn does not search PATH, so args[0] has to be a path.
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return o;
    }
    o.started = true;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    o.out = FileText(out);
    o.err = FileText(err);
    return o;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace arp::testing
