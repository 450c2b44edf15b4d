#include "workflows/UserDesktop.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace tessary {

namespace {

QString absoluteOr(const QProcessEnvironment& environment, const char* name,
                   const QString& otherwise) {
    const QString value = environment.value(QString::fromLatin1(name));
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : otherwise;
}

} // namespace

UserDesktop UserDesktop::fromEnvironment(const QProcessEnvironment& environment) {
    UserDesktop d;
    d.home = QDir::cleanPath(environment.value(QStringLiteral("HOME"), QDir::homePath()));
    d.dataHome = absoluteOr(environment, "XDG_DATA_HOME", d.home + "/.local/share");
    d.configHome = absoluteOr(environment, "XDG_CONFIG_HOME", d.home + "/.config");
    d.stateHome = absoluteOr(environment, "XDG_STATE_HOME", d.home + "/.local/state");
    for (const QString& dir :
         environment.value(QStringLiteral("XDG_DATA_DIRS")).split(':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) d.dataDirs << QDir::cleanPath(dir);
    if (d.dataDirs.isEmpty()) d.dataDirs = {"/usr/local/share", "/usr/share"};
    d.currentDesktop = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    d.path = environment.value(QStringLiteral("PATH")).split(':', Qt::SkipEmptyParts);
    return d;
}

UserDesktop UserDesktop::ofThisSession() {
    return fromEnvironment(QProcessEnvironment::systemEnvironment());
}

QString UserDesktop::iconsFolder() const {
    return dataHome + QStringLiteral("/icons");
}

QString UserDesktop::legacyIconsFolder() const {
    return home + QStringLiteral("/.icons");
}

QString UserDesktop::tessaryStateFolder() const {
    return stateHome + QStringLiteral("/tessary");
}

QString UserDesktop::findTool(const QString& name) const {
    // An empty list would mean the system's PATH to Qt; no PATH means no tools.
    if (path.isEmpty()) return {};
    return QStandardPaths::findExecutable(name, path);
}

QProcessEnvironment UserDesktop::toolEnvironment() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), home);
    e.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    e.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    e.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs.join(':'));
    e.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), currentDesktop);
    e.insert(QStringLiteral("PATH"), path.join(':'));
    return e;
}

QString ToolRun::failure() const {
    if (program.isEmpty()) return QStringLiteral("not found");
    if (!ran) return QStringLiteral("did not run to its end");
    const QString said = err.isEmpty() ? out : err;
    return said.isEmpty() ? QStringLiteral("exit status %1").arg(exitCode)
                          : QStringLiteral("exit status %1: %2").arg(exitCode).arg(said);
}

ToolRun runDesktopTool(const UserDesktop& desktop, const QString& tool, const QStringList& args,
                       int timeoutMs) {
    ToolRun run;
    run.program = desktop.findTool(tool);
    if (run.program.isEmpty()) return run;
    QProcess process;
    process.setProcessEnvironment(desktop.toolEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(run.program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return run;
    }
    run.ran = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // A tool's message is a line or two; more is cut so that it fits a message box.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput().left(4096)).trimmed();
    run.err = QString::fromLocal8Bit(process.readAllStandardError().left(4096)).trimmed();
    return run;
}

} // namespace tessary
