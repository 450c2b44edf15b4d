#include "workflows/UserDesktop.h"

#include "platform/Paths.h"
#include "platform/Spawn.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tessary {

namespace {

// A tool's message is a line or two; more is cut so that it fits a message box.
constexpr std::size_t MaxToolOutput = 4096;

std::string valueOf(const Environment& environment, const std::string& name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::string() : found->second;
}

std::string absoluteOr(const Environment& environment, const char* name,
                       const std::string& otherwise) {
    const std::string value = valueOf(environment, name);
    return startsWith(value, "/") ? cleanPath(value) : otherwise;
}

// This process's variables; of a name given twice, the last.
Environment processEnvironment() {
    Environment environment;
    for (char** variable = environ; variable && *variable; ++variable) {
        const std::string_view entry(*variable);
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos && equals > 0)
            environment.insert_or_assign(std::string(entry.substr(0, equals)),
                                         std::string(entry.substr(equals + 1)));
    }
    return environment;
}

// This user's home when the environment names none: $HOME of this process, else the root.
std::string processHome() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
}

// What a tool printed on one of its pipes: the start is kept, the rest read and dropped so
// that the tool never waits on a full pipe.
struct Capture {
    int fd = -1;
    std::string kept;

    // Reads what is there now; false once the tool's end of the pipe is closed.
    bool readAvailable() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                const std::size_t room = MaxToolOutput - std::min(MaxToolOutput, kept.size());
                kept.append(buffer, std::min(room, std::size_t(n)));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            close();
            return false;
        }
    }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// A descriptor that becomes readable when the process ends; -1 where the system has none
// (the wait then looks every few milliseconds).
int exitNotifier(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#else
    (void)pid;
#endif
    return -1;
}

// Waits for the process to end, reading its pipes meanwhile, until the deadline (none when
// timeoutMs is negative). True with its wait status when it ended.
bool waitForExit(pid_t pid, int notifier, Capture* pipes, std::size_t pipeCount, int timeoutMs,
                 int& status) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0 && errno != EINTR) return false;
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            wait = int(std::min<long long>(left.count(), 60 * 60 * 1000));
        }
        if (notifier < 0) wait = wait < 0 ? 10 : std::min(wait, 10);
        pollfd fds[3];
        nfds_t count = 0;
        for (std::size_t i = 0; i < pipeCount; ++i)
            if (pipes[i].fd >= 0) fds[count++] = {pipes[i].fd, POLLIN, 0};
        if (notifier >= 0) fds[count++] = {notifier, POLLIN, 0};
        if (::poll(fds, count, wait) < 0 && errno != EINTR) return false;
        for (std::size_t i = 0; i < pipeCount; ++i)
            if (pipes[i].fd >= 0) pipes[i].readAvailable();
    }
}

// Ends a tool that ran out of time, with its whole process group: whatever it started
// (and did not move to a group of its own) goes with it. It is waited for a moment; one
// that does not go even then is left to a thread of its own to collect, so that no zombie
// stays behind.
void killTool(pid_t pid, int notifier) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    if (!waitForExit(pid, notifier, nullptr, 0, 1000, status))
        std::thread([pid] {
            int ignored = 0;
            while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
            }
        }).detach();
}

// Runs program with args and the environment, standard input from /dev/null; what it
// printed and how it ended go into run.
void runProgram(ToolRun& run, const Strings& args, const Environment& environment, int timeoutMs) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    Capture pipes[2] = {{out[0], {}}, {err[0], {}}};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    Strings variables;
    for (const auto& [name, value] : environment)
        variables.push_back(name + '=' + value);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = spawnProgram(pid, run.program, args, &actions, envp.data(), true);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        for (Capture& pipe : pipes)
            pipe.close();
        return;
    }
    for (Capture& pipe : pipes)
        ::fcntl(pipe.fd, F_SETFL, ::fcntl(pipe.fd, F_GETFL) | O_NONBLOCK);

    const int notifier = exitNotifier(pid);
    int status = 0;
    if (waitForExit(pid, notifier, pipes, 2, timeoutMs, status)) {
        // What it printed before it ended is in the pipes; a program it started and left
        // running may hold them open, so what is there now is all that is read.
        for (Capture& pipe : pipes)
            if (pipe.fd >= 0) pipe.readAvailable();
        run.ran = WIFEXITED(status);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
        run.out = trimmed(validUtf8(pipes[0].kept));
        run.err = trimmed(validUtf8(pipes[1].kept));
    } else {
        killTool(pid, notifier);
        run.timedOutMs = timeoutMs;
    }
    if (notifier >= 0) ::close(notifier);
    for (Capture& pipe : pipes)
        pipe.close();
}

} // namespace

UserDesktop UserDesktop::fromEnvironment(const Environment& environment) {
    UserDesktop d;
    const auto home = environment.find("HOME");
    d.home = cleanPath(home != environment.end() ? home->second : processHome());
    d.dataHome = absoluteOr(environment, "XDG_DATA_HOME", d.home + "/.local/share");
    d.configHome = absoluteOr(environment, "XDG_CONFIG_HOME", d.home + "/.config");
    d.stateHome = absoluteOr(environment, "XDG_STATE_HOME", d.home + "/.local/state");
    for (const std::string& dir : split(valueOf(environment, "XDG_DATA_DIRS"), ':', true))
        if (startsWith(dir, "/")) d.dataDirs.push_back(cleanPath(dir));
    if (d.dataDirs.empty()) d.dataDirs = {"/usr/local/share", "/usr/share"};
    d.currentDesktop = valueOf(environment, "XDG_CURRENT_DESKTOP");
    d.path = split(valueOf(environment, "PATH"), ':', true);
    return d;
}

UserDesktop UserDesktop::ofThisSession() {
    return fromEnvironment(processEnvironment());
}

std::string UserDesktop::iconsFolder() const {
    return dataHome + "/icons";
}

std::string UserDesktop::legacyIconsFolder() const {
    return home + "/.icons";
}

std::string UserDesktop::tessaryStateFolder() const {
    return stateHome + "/tessary";
}

std::string UserDesktop::findTool(const std::string& name) const {
    // No PATH means no tools.
    if (path.empty()) return {};
    return findProgram(path, name);
}

Environment UserDesktop::toolEnvironment() const {
    Environment e = processEnvironment();
    e["HOME"] = home;
    e["XDG_DATA_HOME"] = dataHome;
    e["XDG_CONFIG_HOME"] = configHome;
    e["XDG_STATE_HOME"] = stateHome;
    e["XDG_DATA_DIRS"] = join(dataDirs, ":");
    e["XDG_CURRENT_DESKTOP"] = currentDesktop;
    e["PATH"] = join(path, ":");
    return e;
}

namespace {

// A tool's message as it may be shown: a line of at most 200 bytes, every control
// character written as \xNN, so that nothing it printed acts on a terminal.
std::string printable(const std::string& said) {
    std::string out;
    for (const char32_t c : codePoints(said)) {
        if (out.size() >= 200) return out + "...";
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
            static const char Hex[] = "0123456789abcdef";
            out += "\\x";
            out += Hex[(c >> 4) & 15];
            out += Hex[c & 15];
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

} // namespace

std::string ToolRun::failure() const {
    if (program.empty()) return "not found";
    if (timedOutMs > 0)
        return "did not finish in " +
               (timedOutMs % 1000 == 0 ? number(timedOutMs / 1000) + " s"
                                       : number(timedOutMs) + " ms") +
               " and was ended";
    if (!ran) return "did not run to its end";
    const std::string said = printable(err.empty() ? out : err);
    return said.empty() ? "exit status " + number(exitCode)
                        : "exit status " + number(exitCode) + ": " + said;
}

ToolRun runDesktopTool(const UserDesktop& desktop, const std::string& tool, const Strings& args,
                       int timeoutMs) {
    if (timeoutMs < 0) timeoutMs = desktop.toolTimeoutMs;
    ToolRun run;
    run.program = desktop.findTool(tool);
    if (run.program.empty()) return run;
    runProgram(run, args, desktop.toolEnvironment(), timeoutMs);
    return run;
}

} // namespace tessary
