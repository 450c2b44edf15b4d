/*
 * Installs a SIGXCPU handler that prints a prepared line and exits, then lowers the soft limits,
 * so that running out of processor time ends in that handler.
 */
#include "platform/ProcessWalls.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace tessary {

namespace {

char cpuLimitMessage[512];
volatile std::sig_atomic_t cpuLimitExitCode = 1;

extern "C" void endOnCpuLimit(int) {
    // Only what is safe in a signal handler: the line was made before the limit was set.
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, cpuLimitMessage, std::strlen(cpuLimitMessage));
    _exit(cpuLimitExitCode);
}

void lowerLimit(int resource, rlim_t to) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0) return;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > to) limit.rlim_cur = to;
    // setrlimit refuses a soft limit above the hard one: with a hard limit of 10 and to = 30, the
    // soft limit becomes 10.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    setrlimit(resource, &limit);
}

} // namespace

void raiseProcessWalls(const ProcessWalls& walls, const char* cpuMessage, int exitCode) {
    // The array's last byte is never written and stays zero, so a longer message is cut but still
    // ends.
    std::strncpy(cpuLimitMessage, cpuMessage, sizeof cpuLimitMessage - 1);
    cpuLimitExitCode = exitCode;
    std::signal(SIGXCPU, endOnCpuLimit);
    lowerLimit(RLIMIT_CORE, 0);
    lowerLimit(RLIMIT_CPU, rlim_t(walls.cpuSeconds));
    lowerLimit(RLIMIT_AS, rlim_t(walls.addressSpaceBytes));
}

} // namespace tessary
