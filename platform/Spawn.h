#pragma once
// Starting another program the way the program always does: by its path, never through a
// shell (the arguments reach it as they are), with a clean signal state. Both the desktop's
// tools (UserDesktop) and the metafile helper (PictureLoader) are started here; each keeps
// its own pipes and deadline, as what they read and how long they wait differ.
#include "platform/Text.h"

#include <spawn.h>
#include <string>
#include <sys/types.h>

namespace tessary {

// Starts program with args after its own name, its descriptors set up by actions. It
// starts with no signal blocked and a broken pipe ending it, whatever this program does
// with them. envp null: this process's environment. ownGroup: it leads a process group of
// its own (its id is pid), so that it and whatever it starts can be ended together with
// kill(-pid, ...). 0 with pid set, or the error number.
int spawnProgram(pid_t& pid, const std::string& program, const Strings& args,
                 const posix_spawn_file_actions_t* actions, char* const* envp = nullptr,
                 bool ownGroup = false);

// The first file of that name this user may run in one of the folders (as a shell finds
// it in PATH; a relative folder is taken from the current one), as a clean absolute path;
// an absolute name is only checked. Empty when there is none.
std::string findProgram(const Strings& folders, const std::string& name);

} // namespace tessary
