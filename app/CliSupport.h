#pragma once
// What every command of tessary-cli shares: its exit statuses, its one-line messages and
// the taking of options out of the argument list.
#include "platform/ErrorInfo.h"

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <optional>

namespace tessary::cli {

constexpr int ExitDone = 0, ExitFailed = 1, ExitUsage = 2;

// "tessary-cli: WHY (try --help)" on standard error; ExitUsage.
int usageError(const QString& why);
// "tessary-cli: SUBJECT: Error # N - ..." on standard error; ExitFailed.
int failed(const QString& subject, const AppError& error);

// The value after flag in args, taken out with it; nothing when the flag is not there.
std::optional<QString> takeValue(QStringList& args, const QString& flag);
// Whether the flag was in args; it is taken out.
bool takeFlag(QStringList& args, const QString& flag);

// "X,Y" inside a picture of the size given.
std::optional<QPoint> parseHotspot(const QString& text, QSize inside = QSize(32, 32));

} // namespace tessary::cli
