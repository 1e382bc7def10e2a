#pragma once
// A test folder for runs of tessaro-cli: each run works in it and gets a private temporary folder,
// which must be empty again afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace tessaro::test {

class CliFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(tmp()); }
  std::string tmp() const { return dir.File("tmp"); }
  CliRun Run(std::vector<std::string> args, CliOptions options = {}) {
    options.environment.push_back("TMPDIR=" + tmp());
    if (options.workingFolder.empty()) options.workingFolder = dir.path();
    CliRun r = RunCli(args, options);
    EXPECT_TRUE(std::filesystem::is_empty(tmp())) << "temporary files left by: " << args[0];
    return r;
  }
  TempDir dir;
};

}  // namespace tessaro::test
