#pragma once
// "Create ANI && Test": the builder's command, from its interval text and frame list to
// the .ani file on disk, with its questions and messages through Dialogs. The window
// (AniBuilderWindow) then plays the file it wrote.
#include "formats/AniFormat.h"
#include "platform/Dialogs.h"

#include <QStringList>
#include <optional>

namespace tessary {

inline const QString AniBuilderTitle = QStringLiteral(" Tessary ");

// Writes the .ani file of the frame files (copied unchanged, in list order) at rate:
// sizes are checked before anything is read, and the file replaces one already there
// only once it is complete. More than MaxAniFrames frames, or a file too large for the
// format's sizes, is an Overflow error; a frame that cannot be read is its own error.
Status writeAniFile(const QString& path, const QStringList& framePaths, quint32 rate);

// Reads the interval (milliseconds, stored as the nearest number of sixtieths of a second,
// at least one, as aniRateForMs gives), asks where to save (the dialog remembers its folder in
// cdAniDirSetting) and writes the file. Gives the path written, or nothing when the
// command ended: after its message, or silently when the dialog was cancelled.
std::optional<QString> CreateAni(Dialogs& dialogs, CommonDialog& saveDialog,
                                 const QStringList& framePaths, const QString& intervalText);

} // namespace tessary
