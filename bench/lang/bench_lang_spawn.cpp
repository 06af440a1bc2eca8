// bench_lang_spawn REPORT PROGRAM [ARG...]: runs the program with this
// process's standard streams and writes to the file REPORT its wall-clock
// seconds, its peak resident memory in kilobytes and how it ended. bench_lang
// starts every timed program through it, so that the peak is the program's
// own: the peak the kernel counts for a child includes the memory of the
// process it was forked from, and this one is small.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_lang_spawn REPORT PROGRAM [ARG...]\n");
    return 2;
  }
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    // The program dies with this process, which bench_lang kills at its time limit.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  const double seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (std::FILE* report = std::fopen(argv[1], "w")) {
    std::fprintf(report, "%.6f %ld %d\n", seconds, usage.ru_maxrss, code);
    std::fclose(report);
  }
  return code;
}
