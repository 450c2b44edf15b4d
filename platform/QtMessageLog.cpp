/*
 * Brings Qt's messages and the codecs' warnings into one log: warnThroughQt hands a warning to
 * qWarning, which comes back through handleMessage, so one filter decides for both.
 */
#include "platform/QtMessageLog.h"

#include "platform/MessageLog.h"

#include <QString>
#include <QtGlobal>
#include <cstdlib>

namespace tessary {

namespace {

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
    const std::string line = text.toStdString();
    const bool quiet =
        type == QtDebugMsg || type == QtInfoMsg || isImageReaderMessage(context.category, line);
    // A fatal message is written whatever the filter says, because the process ends right after
    // it.
    if (type == QtFatalMsg || showingEverything() || !quiet) writeLogLine(kindOf(type), line);
    if (type == QtFatalMsg) std::abort();
}

// The codecs' warnings go where Qt's own go, through whatever handler Qt has.
void warnThroughQt(const std::string& text) {
    // Passed as an argument, so that a percent sign in the text is not read as a format.
    qWarning("%s", text.c_str());
}

} // namespace

void installQtMessageLog(const char* programName) {
    installMessageLog(programName);
    setWarningSink(warnThroughQt);
    qInstallMessageHandler(handleMessage);
}

} // namespace tessary
