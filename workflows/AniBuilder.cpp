/*
 * Builds one .ani file from a list of frame files and an interval typed as text. CreateAni checks
 * the interval and the list, asks for the target, then hands path and rate to writeAniFile, which
 * measures, reads and encodes the frames. Errors travel back as a Status, and CreateAni shows them
 * unless the user cancelled.
 */
#include "workflows/AniBuilder.h"

#include "formats/FileIO.h"
#include "platform/QtConversions.h"
#include "platform/RememberedFileDialog.h"
#include "workflows/AniSteps.h"

#include <QFileInfo>
#include <limits>

namespace tessary {

namespace {

AppError overflow() {
    return {ErrorNumber::Overflow, "Overflow"};
}

// The file's length is 168 + 8 per frame + the frames (and their pad bytes); every size
// field must fit a signed 32-bit number.
constexpr qint64 MaxAniBytes = std::numeric_limits<qint32>::max();

} // namespace

Status writeAniFile(const QString& path, const QStringList& framePaths, quint32 rate) {
    // aniRateForMs caps a huge interval at 0xFFFFFFFF, which is above this limit, so such an
    // interval ends here as Overflow.
    if (framePaths.size() > MaxAniFrames || rate > quint32(MaxAniBytes)) return overflow();
    qint64 total = 168;
    for (const QString& frame : framePaths) {
        const QFileInfo info(frame);
        // A 5-byte frame adds 14: 8 fixed, 5 of data and 1 pad byte to keep the length even. A
        // path that is no file adds nothing and is left to the read below.
        if (info.isFile()) total += 8 + info.size() + (info.size() & 1);
        if (total > MaxAniBytes) return overflow();
    }
    std::vector<Bytes> frames;
    frames.reserve(std::size_t(framePaths.size()));
    for (const QString& frame : framePaths) {
        Result<Bytes> bytes = readWholeFile(frame.toStdString());
        if (!bytes) return bytes.error();
        frames.push_back(std::move(bytes.value()));
    }
    // The frames may have grown since they were measured.
    qint64 read = 168;
    for (const Bytes& frame : frames)
        read += 8 + qint64(frame.size()) + qint64(frame.size() & 1);
    if (read > MaxAniBytes) return overflow();
    return writeWholeFile(path.toStdString(), writeAni(frames, rate));
}

std::optional<QString> CreateAni(Dialogs& dialogs, CommonDialog& saveDialog,
                                 const QStringList& framePaths, const QString& intervalText) {
    const double interval = numberAtStart(intervalText.toStdString());
    // The negated test also refuses NaN, which a plain interval < 1 would let through.
    if (!(interval >= 1)) {
        dialogs.message(QStringLiteral("Invalid interval"), AniBuilderTitle, Buttons::OK,
                        MsgIcon::Critical);
        return std::nullopt;
    }
    if (framePaths.isEmpty()) {
        dialogs.message(QStringLiteral("Please, select some files !"), AniBuilderTitle, Buttons::OK,
                        MsgIcon::Exclamation);
        return std::nullopt;
    }
    saveDialog.fileName = QStringLiteral("My Ani.ani");
    saveDialog.filter = QStringLiteral("Animated Cursors (*.ani)|*.ani");
    saveDialog.promptOverwrite = true;
    saveDialog.refuseReadOnly = true;
    const Status chosen = showRememberedFileDialog(dialogs, saveDialog, FileDialogKind::Save,
                                                   {QStringLiteral("cdAniDirSetting"), {}});
    // Starts as the dialog's result, so a failed dialog and a failed write share the report below.
    Status written = chosen;
    if (chosen) {
        const QString path = withDefaultExtension(saveDialog.fileName, QStringLiteral("ani"));
        // The dialog could only ask about the name it returned; when the extension changes it, say
        // "a" to "a.ani", the new name needs its own question.
        if (path != saveDialog.fileName && !mayReplaceCompletedName(dialogs, path, AniBuilderTitle))
            return std::nullopt;
        saveDialog.fileName = path;
        // 100 ms gives rate 6, as 100 * 60 / 1000 = 6.
        written = writeAniFile(saveDialog.fileName, framePaths, aniRateForMs(interval));
    }
    if (!written) {
        if (!written.error().cancelled())
            dialogs.message(toQString(written.error().description), AniBuilderTitle, Buttons::OK,
                            MsgIcon::Critical);
        return std::nullopt;
    }
    return saveDialog.fileName;
}

} // namespace tessary
