#pragma once
// Runs the built tessary-cli as a separate program and collects what it said.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace tessary::test {

inline QString cliPath() {
    const QString binaryDir = qEnvironmentVariable("TESSARY_BINARY_DIR");
    if (!binaryDir.isEmpty()) return binaryDir + "/tessary-cli";
    // Run by hand from the build folder's tests/ folder.
    return QCoreApplication::applicationDirPath() + "/../tessary-cli";
}

struct Run {
    int exitCode = -1; // -1: it crashed or did not end within the time given
    QByteArray out, err;
};

// wrapper: a program that runs the command line, with its own arguments first (prlimit
// and its limits); the command line is run directly when it is empty.
// environment: the program's, when not empty.
inline Run runCli(const QStringList& args, const QStringList& wrapper = {},
                  const QProcessEnvironment& environment = {}) {
    QProcess p;
    if (!environment.isEmpty()) p.setProcessEnvironment(environment);
    if (wrapper.isEmpty())
        p.start(cliPath(), args);
    else
        p.start(wrapper.first(), wrapper.mid(1) + QStringList{cliPath()} + args);
    Run r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace tessary::test
