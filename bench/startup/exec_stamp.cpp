// The start point of a start-up measurement: notes the wall-clock time (epoch, microseconds) in
// the file named by KESTROVA_BENCH_STAMP, then replaces itself with the program to measure, so the
// program keeps this process (and its pid).
//   exec_stamp PROGRAM [ARGS...]
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: exec_stamp PROGRAM [ARGS...]\n");
    return 2;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (const char* path = std::getenv("KESTROVA_BENCH_STAMP")) {
    if (std::FILE* file = std::fopen(path, "w")) {
      std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000);
      std::fclose(file);
    }
  }
  execv(argv[1], argv + 1);
  std::fprintf(stderr, "exec_stamp: cannot run %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}
