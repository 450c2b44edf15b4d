/*
 * Looks up an executable and starts it with posix_spawn. findProgram tries the folders in order
 * and stops at the first hit from executableAt; its absolute path suits spawnProgram, which
 * searches no folders itself. Waiting for the child is left to the caller, who gets its pid.
 */
#include "platform/Spawn.h"

#include "platform/Paths.h"

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tessary {

namespace {

// The file at path, when it is one (links followed) that this user may run; cleaned.
std::string executableAt(const std::string& path) {
    // The file test is needed because X_OK also succeeds on a folder that may be searched.
    if (!isFile(path) || ::access(path.c_str(), X_OK) != 0) return {};
    return cleanPath(path);
}

} // namespace

int spawnProgram(pid_t& pid, const std::string& program, const Strings& args,
                 const posix_spawn_file_actions_t* actions, char* const* envp, bool ownGroup) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so SIGPIPE must be reset explicitly.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownGroup) {
        // Group 0 means a new group whose id equals the child's own pid.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<char*> argv;
    // The array borrows the strings' buffers, so program and args must stay unchanged until
    // posix_spawn returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int error = posix_spawn(&pid, program.c_str(), actions, &attributes, argv.data(),
                                  envp ? envp : environ);
    posix_spawnattr_destroy(&attributes);
    return error;
}

std::string findProgram(const Strings& folders, const std::string& name) {
    if (startsWith(name, "/")) return executableAt(name);
    // With a null buffer getcwd allocates the result, hence the free; on failure the root folder
    // stands in.
    char* here = ::getcwd(nullptr, 0);
    const std::string current = here ? std::string(here) : std::string("/");
    std::free(here);
    for (const std::string& folder : folders) {
        std::string candidate = cleanPath(folder) + '/' + name;
        if (!startsWith(candidate, "/")) candidate = current + '/' + candidate;
        if (std::string found = executableAt(candidate); !found.empty()) return found;
    }
    return {};
}

} // namespace tessary
