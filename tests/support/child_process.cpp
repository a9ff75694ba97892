/*
 * Runs a program in a forked child and returns its exit status and output. The child redirects its
 * output, enters the folder, applies the limits and then becomes the program, while the parent
 * waits and reads the two output files. Status 126 means that the setup failed, 127 that the
 * program could not be started.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temp_folder.h"

namespace {

[[noreturn]] void runInChild(const std::string& folder, const std::vector<std::string>& arguments,
                             const ChildLimits& limits, const std::string& out, const std::string& err) {
  const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // _exit skips the exit handlers and stdio buffers copied from the test process.
  if (outFile < 0 || errFile < 0 || ::dup2(outFile, 1) < 0 || ::dup2(errFile, 2) < 0) ::_exit(126);
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  if (limits.fileSizeBytes >= 0) {
    const rlimit limit{static_cast<rlim_t>(limits.fileSizeBytes), static_cast<rlim_t>(limits.fileSizeBytes)};
    // The limit also covers the files that receive stdout and stderr.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    ::signal(SIGXFSZ, SIG_IGN);
  }
  if (limits.dataBytes >= 0) {
    const rlimit limit{static_cast<rlim_t>(limits.dataBytes), static_cast<rlim_t>(limits.dataBytes)};
    if (::setrlimit(RLIMIT_DATA, &limit) != 0) ::_exit(126);
  }
  for (const std::string& variable : limits.environment) ::putenv(const_cast<char*>(variable.c_str()));
  if (limits.unprivileged && ::geteuid() == 0) {
    // Groups go first: after setuid the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyId) != 0 || ::setuid(kNobodyId) != 0) ::_exit(126);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // execv needs the closing null. It searches no PATH, and a relative program path starts from the
  // new folder.
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

ChildRun runChild(const std::string& folder, const std::vector<std::string>& arguments, const ChildLimits& limits) {
  const TempFolder output;
  // Nobody writes the output too.
  ::chmod(output.path().c_str(), 0777);
  // Files take output of any length, whereas a full pipe would block the child while the parent
  // waits.
  const std::string out = output.file("stdout");
  const std::string err = output.file("stderr");
  const pid_t child = ::fork();
  if (child < 0) return ChildRun{-1, "", "fork failed"};
  if (child == 0) runInChild(folder, arguments, limits, out, err);
  int raw = 0;
  if (::waitpid(child, &raw, 0) != child) return ChildRun{-1, "", "waitpid failed"};
  // Exit code 3 stays 3; an end by signal 11 becomes 139.
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  return ChildRun{status, output.read("stdout"), output.read("stderr")};
}
