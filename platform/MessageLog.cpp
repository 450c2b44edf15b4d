#include "platform/MessageLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace tessary {

namespace {

const char* shownName = "tessary";
bool showEverything = false;
WarningSink warningSink = nullptr;

// A whole number in the variable, as C reads one (0x.. hexadecimal, 0.. octal), with
// spaces either side allowed; 0 when unset or anything else.
int environmentNumber(const char* name) {
    const char* value = std::getenv(name);
    // More characters than an int has octal digits, a sign and a prefix cannot be one.
    if (!value || std::strlen(value) > 13) return 0;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value, &end, 0);
    if (end == value || errno != 0 || number < INT_MIN || number > INT_MAX) return 0;
    while (*end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end ? 0 : int(number);
}

} // namespace

bool isImageReaderMessage(const char* category, const std::string& text) {
    // "qt.gui.imageio" and its sub-categories ("qt.gui.imageio.jpeg").
    if (category && std::strncmp(category, "qt.gui.imageio", 14) == 0) return true;
    // libpng's lines have no category of their own: their text tells.
    return startsWith(text, "libpng ");
}

bool showingEverything() {
    return showEverything;
}

void writeLogLine(const char* kind, std::string_view text) {
    // One line, whatever the message holds.
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::fprintf(stderr, "%s: %s: %s\n", shownName, kind, line.c_str());
    std::fflush(stderr);
}

void logWarning(const std::string& text) {
    if (warningSink) {
        warningSink(text);
        return;
    }
    // A warning of ours has no category of its own ("default", as Qt names that).
    if (showEverything || !isImageReaderMessage("default", text)) writeLogLine("warning", text);
}

void setWarningSink(WarningSink sink) {
    warningSink = sink;
}

namespace {
// Standard error is one per process: catchers in several threads take turns, and a
// catcher inside another (an icon's PNG entry inside a picture) leaves the outer one be.
std::recursive_mutex catcherLock;
int catcherDepth = 0;
} // namespace

StandardErrorCatcher::StandardErrorCatcher() {
    catcherLock.lock();
    if (catcherDepth++ > 0) return;
    outermost_ = true;
    std::fflush(stderr);
    catcher_ = memfd_create("tessary-stderr", MFD_CLOEXEC);
    if (catcher_ < 0) return;
    savedStandardError_ = dup(STDERR_FILENO);
    if (savedStandardError_ < 0 || dup2(catcher_, STDERR_FILENO) < 0) {
        if (savedStandardError_ >= 0) close(savedStandardError_);
        savedStandardError_ = -1;
    }
}

StandardErrorCatcher::~StandardErrorCatcher() {
    std::string caught;
    if (outermost_ && savedStandardError_ >= 0) {
        std::fflush(stderr);
        dup2(savedStandardError_, STDERR_FILENO);
        close(savedStandardError_);
        const off_t size = lseek(catcher_, 0, SEEK_END);
        if (size > 0) {
            caught.resize(std::size_t(std::min<off_t>(size, 64 * 1024)));
            const ssize_t got = pread(catcher_, caught.data(), caught.size(), 0);
            caught.resize(got > 0 ? std::size_t(got) : 0);
        }
    }
    if (catcher_ >= 0) close(catcher_);
    --catcherDepth;
    catcherLock.unlock();
    for (const std::string& line : split(caught, '\n'))
        if (!trimmed(line).empty()) logWarning(line);
}

void installMessageLog(const char* programName) {
    shownName = programName;
    showEverything = environmentNumber("TESSARY_QT_MESSAGES") != 0;
}

} // namespace tessary
