#include "platform/MessageLog.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace tessary {

namespace {

const char* shownName = "tessary";
bool showEverything = false;

const char* kindOf(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "error";
    case QtFatalMsg:
        return "fatal";
    }
    return "message";
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool quiet =
        type == QtDebugMsg || type == QtInfoMsg || isImageReaderMessage(context.category, text);
    if (type == QtFatalMsg || showEverything || !quiet) {
        // One line, whatever the message holds.
        QString line = text;
        line.replace('\n', ' ');
        std::fprintf(stderr, "%s: %s: %s\n", shownName, kindOf(type), qUtf8Printable(line));
        std::fflush(stderr);
    }
    if (type == QtFatalMsg) std::abort();
}

} // namespace

bool isImageReaderMessage(const char* category, const QString& text) {
    // "qt.gui.imageio" and its sub-categories ("qt.gui.imageio.jpeg").
    if (category && qstrncmp(category, "qt.gui.imageio", 14) == 0) return true;
    // Qt passes libpng's errors on without a category.
    return text.startsWith(QLatin1String("libpng "));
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
    QByteArray caught;
    if (outermost_ && savedStandardError_ >= 0) {
        std::fflush(stderr);
        dup2(savedStandardError_, STDERR_FILENO);
        close(savedStandardError_);
        const off_t size = lseek(catcher_, 0, SEEK_END);
        if (size > 0) {
            caught.resize(qsizetype(std::min<off_t>(size, 64 * 1024)));
            const ssize_t got = pread(catcher_, caught.data(), size_t(caught.size()), 0);
            caught.resize(got > 0 ? qsizetype(got) : 0);
        }
    }
    if (catcher_ >= 0) close(catcher_);
    --catcherDepth;
    catcherLock.unlock();
    for (const QByteArray& line : caught.split('\n'))
        if (!line.trimmed().isEmpty()) qWarning("%s", line.constData());
}

void installMessageLog(const char* programName) {
    shownName = programName;
    showEverything = qEnvironmentVariableIntValue("TESSARY_QT_MESSAGES") != 0;
    qInstallMessageHandler(handleMessage);
}

} // namespace tessary
