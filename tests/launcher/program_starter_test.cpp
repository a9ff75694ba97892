#include "launcher/program_starter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

bool waitFor(const TempFolder& folder, const std::string& name) {
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (!folder.exists(name)) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A program that notes its folder, its arguments and the signals it
// ignores, and runs on until the test lets it end.
constexpr const char* kWaitingProgram =
    "#!/bin/sh\n"
    "echo \"$PWD|$0|$#\" > started.tmp\n"
    "grep SigIgn /proc/$$/status > ignored\n"
    "mv started.tmp started\n"
    "while [ ! -f go ]; do sleep 0.01; done\n"
    "echo done > finished\n";

TEST(SpawnStarterTest, StartsTheProgramOfTheCurrentFolderWithoutWaitingForIt) {
  TempFolder folder;
  folder.write("quelp", kWaitingProgram);
  ::chmod(folder.file("quelp").c_str(), 0755);
  CurrentFolder inside(folder.path());
  // As the launcher does; the test process gets its own handling back.
  struct sigaction before {};
  sigaction(SIGCHLD, nullptr, &before);
  ignoreChildExits();
  TSpawnStarter().start("quelp");
  ASSERT_TRUE(waitFor(folder, "started"));
  EXPECT_FALSE(folder.exists("finished"));
  const std::string here = std::filesystem::path(folder.path()).parent_path().string();
  EXPECT_EQ(folder.read("started"), here + "|./quelp|0\n");
  // The launcher ignores the ends of its children; the program must not
  // inherit that, or it could not wait for its own.
  const unsigned long ignored = std::stoul(folder.read("ignored").substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ul << (SIGCHLD - 1)), 0u) << folder.read("ignored");
  folder.write("go", "");
  EXPECT_TRUE(waitFor(folder, "finished"));
  sigaction(SIGCHLD, &before, nullptr);
}

TEST(SpawnStarterTest, AMissingProgramSimplyDoesNotStart) {
  TempFolder folder;
  CurrentFolder inside(folder.path());
  TSpawnStarter().start("tutorial");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
