#pragma once
// The commands of tessary-cli that live in files of their own; each takes the arguments
// after its name and returns the exit status.
#include <QStringList>

namespace tessary::cli {

int runXcursor(QStringList args);     // xcursor IN OUT [--sizes LIST]
int runTheme(QStringList args);       // theme OUTDIR --name NAME ...
int runPack(QStringList args);        // pack OUTDIR --name NAME ...
int runThumbnail(QStringList args);   // thumbnail IN OUT SIZE
int convertIconSet(QStringList args); // convert IN OUT.ico|OUT.cur --sizes LIST ...
int convertHicolor(QStringList args); // convert IN DIR --to hicolor --name NAME

} // namespace tessary::cli
