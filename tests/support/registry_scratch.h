// A scratch folder of the test's own, with the registry file (ARP_REGISTRY_FILE) pointed into
// it for the test's life; the folder goes, with everything in it, when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace arp::testing {

class RegistryScratchTest : public ::testing::Test {
  protected:
    // The registry file's place inside the scratch folder.
    explicit RegistryScratchTest(std::string registry_file = "registry.json")
        : registry_file_(std::move(registry_file)) {}

    void SetUp() override;
    void TearDown() override;

    std::string dir_;   // the scratch folder
    std::string path_;  // the registry file in it

  private:
    std::string registry_file_;
};

}  // namespace arp::testing
