// Runs one command as a whole process and prints, on one line of standard output, its wall
// time and CPU time (user and system) in nanoseconds, its peak resident memory in KiB and
// its exit status:
//
//   process_meter COMMAND [ARGUMENT...]   ->   wall_ns cpu_ns max_rss_kib status
//
// The command's own output goes to standard error. The peak resident memory that Linux
// reports for a child is at least that of the process it was forked from, so a small
// program like this one, not the script that drives it, has to start the command.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

std::int64_t Nanoseconds(const timeval& time) {
  return std::int64_t{time.tv_sec} * 1'000'000'000 + std::int64_t{time.tv_usec} * 1'000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: process_meter COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("process_meter: fork");
    return 2;
  }
  if (child == 0) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    ::execvp(argv[1], argv + 1);
    std::perror("process_meter: exec");
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("process_meter: wait4");
      return 2;
    }
  }
  timespec end{};
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%lld %lld %ld %d\n", static_cast<long long>(Nanoseconds(end) - Nanoseconds(start)),
              static_cast<long long>(Nanoseconds(usage.ru_utime) + Nanoseconds(usage.ru_stime)),
              usage.ru_maxrss, exitStatus);
  return 0;
}
