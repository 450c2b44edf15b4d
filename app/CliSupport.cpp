#include "app/CliSupport.h"

#include <QRect>
#include <cstdio>

namespace tessary::cli {

int usageError(const QString& why) {
    std::fprintf(stderr, "tessary-cli: %s (try --help)\n", qPrintable(why));
    return ExitUsage;
}

int failed(const QString& subject, const AppError& error) {
    std::fprintf(stderr, "tessary-cli: %s: %s\n", qPrintable(subject), qPrintable(error.message()));
    return ExitFailed;
}

std::optional<QString> takeValue(QStringList& args, const QString& flag) {
    const qsizetype at = args.indexOf(flag);
    if (at < 0 || at + 1 >= args.size()) return std::nullopt;
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

bool takeFlag(QStringList& args, const QString& flag) {
    return args.removeAll(flag) > 0;
}

std::optional<QPoint> parseHotspot(const QString& text, QSize inside) {
    const QStringList parts = text.split(',');
    if (parts.size() != 2) return std::nullopt;
    bool okX = false, okY = false;
    const QPoint point(parts[0].trimmed().toInt(&okX), parts[1].trimmed().toInt(&okY));
    if (!okX || !okY || !QRect(QPoint(0, 0), inside).contains(point)) return std::nullopt;
    return point;
}

} // namespace tessary::cli
