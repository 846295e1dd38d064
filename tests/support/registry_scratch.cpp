/*
 * Makes a fresh temporary folder before a test and points ARP_REGISTRY_FILE into it, then unsets
 * the variable and deletes the folder with its contents.
 */
#include "support/registry_scratch.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace arp::testing {

void RegistryScratchTest::SetUp() {
    char tmpl[] = "/tmp/arp-registry-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/" + registry_file_;
    ::setenv("ARP_REGISTRY_FILE", path_.c_str(), 1);
}

void RegistryScratchTest::TearDown() {
    ::unsetenv("ARP_REGISTRY_FILE");
    std::filesystem::remove_all(dir_);
}

}  // namespace arp::testing
