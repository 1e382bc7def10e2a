/*
 * Tests a mutex that is known by name and backed by a lock file in a given folder. Create() has to
 * succeed before Acquire() can, and two objects with the same name and folder exclude each other.
 */
#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

const std::string kName = "Software/Halvorn GmbH/Tessaro for Windows 98/CurrentVersion/PerUser";

TEST(NamedMutex, TheLockFileIsNamedAfterTheMutexAndPrivate) {
  test::TempDir dir;
  NamedMutex mutex;
  ASSERT_TRUE(mutex.Create(kName, dir.path()));
  const std::string file = NamedMutex::LockFilePath(kName, dir.path());
  // Each '/' of the name becomes '-', so the name stays a single file in the folder and needs no
  // subfolders.
  EXPECT_EQ(file, dir.path() + "/Software-Halvorn GmbH-Tessaro for Windows 98-CurrentVersion-PerUser.lock");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(NamedMutex, ASecondHolderWaitsUntilTheFirstReleases) {
  test::TempDir dir;
  NamedMutex first, second;
  ASSERT_TRUE(first.Create(kName, dir.path()));
  ASSERT_TRUE(second.Create(kName, dir.path()));
  ASSERT_TRUE(first.Acquire());
  std::atomic<bool> acquired{false};
  std::thread waiter([&] { acquired = second.Acquire(); });
  // Gives the waiter time to reach Acquire(). On a slow machine it may not have got there, in
  // which case the next check passes without proving anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(acquired);
  first.Release();
  waiter.join();
  EXPECT_TRUE(acquired);
}

// A holder that ends without releasing gives the mutex up by ending.
TEST(NamedMutex, AnAbandonedMutexCanBeTaken) {
  test::TempDir dir;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // _exit() runs no destructors, so held is never released by code; the lock can only go with
    // the process.
    NamedMutex held;
    ::_exit(held.Create(kName, dir.path()) && held.Acquire() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Exit code 0 shows that the child really held the mutex.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  NamedMutex mutex;
  ASSERT_TRUE(mutex.Create(kName, dir.path()));
  EXPECT_TRUE(mutex.Acquire());
}

TEST(NamedMutex, AMissingFolderFails) {
  NamedMutex mutex;
  EXPECT_FALSE(mutex.Create(kName, "/nonexistent-folder-for-a-test"));
  EXPECT_FALSE(mutex.Acquire());
}

}  // namespace
}  // namespace tessaro
