#pragma once
// Limits a process puts on itself before it reads a file nobody vouches for (the
// thumbnailer runs on every download): whatever a reader's own checks miss ends at a wall
// the kernel keeps, as a refusal rather than a machine brought to a halt.
#include <cstdint>

namespace tessary {

struct ProcessWalls {
    std::int64_t addressSpaceBytes = 0;
    int cpuSeconds = 0;
};

// Lowers this process's soft limits to the walls (a lower limit already set stays) and
// turns off core files. Reaching the processor time writes cpuMessage (copied now, at
// most 511 bytes) to standard error and ends the process with exitCode.
void raiseProcessWalls(const ProcessWalls& walls, const char* cpuMessage, int exitCode);

} // namespace tessary
