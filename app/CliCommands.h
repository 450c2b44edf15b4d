#pragma once
// The commands of tessary-cli that live in files of their own; each takes the arguments
// after its name and returns the exit status.
#include <QStringList>

namespace tessary::cli {

int runXcursor(QStringList args);     // xcursor IN OUT [--sizes LIST]
int runTheme(QStringList args);       // theme OUTDIR --name NAME ... | --install --name NAME ...
int runPack(QStringList args);        // pack OUTDIR --name NAME ...
int runThumbnail(QStringList args);   // thumbnail IN OUT SIZE
int convertIconSet(QStringList args); // convert IN OUT.ico|OUT.cur --sizes LIST ...
int convertHicolor(QStringList args); // convert IN DIR --to hicolor --name NAME

} // namespace tessary::cli

namespace tessary {
struct PointerThemeRequest;
}

namespace tessary::cli {

// theme --apply DIR | --restore | --check THEMEDIR
int runThemeOnDesktop(QStringList args);
// theme --install: the request written into the user's icons folder.
int installTheme(const PointerThemeRequest& request);

} // namespace tessary::cli
