// Programs that the end-to-end tests start die with the test program, also with one that crashed,
// so that none of them holds the test runner's output pipe open until its time-out.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.h"

namespace vantrel::testing {
namespace {

TEST(SpawnedProgram, DiesWithTheTestProgramThatStartedIt) {
  int output[2];
  int started[2];
  ASSERT_EQ(::pipe(output), 0);
  ASSERT_EQ(::pipe(started), 0);
  const pid_t testProgram = ::fork();
  ASSERT_GE(testProgram, 0);
  if (testProgram == 0) {
    // A stand-in for a test program whose output is the runner's pipe: it starts a program that
    // would outlive it, says which, and waits to be killed.
    ::dup2(output[1], STDERR_FILENO);
    ::close(output[0]);
    ::close(output[1]);
    const pid_t program = spawnProgram({{"/bin/sleep", "600"}});
    if (::write(started[1], &program, sizeof program) != sizeof program) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(output[1]);
  ::close(started[1]);
  pid_t program = -1;
  ASSERT_EQ(::read(started[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
  ASSERT_GT(program, 0);

  ::kill(testProgram, SIGKILL);
  ::waitpid(testProgram, nullptr, 0);
  // The pipe ends once nobody holds its writing end any more.
  pollfd end{output[0], POLLIN, 0};
  char byte = 0;
  const bool ended = ::poll(&end, 1, 10'000) == 1 && ::read(output[0], &byte, 1) == 0;
  ::kill(program, SIGKILL);  // when it outlived the test program after all
  EXPECT_TRUE(ended);
  ::close(output[0]);
  ::close(started[0]);
}

}  // namespace
}  // namespace vantrel::testing
