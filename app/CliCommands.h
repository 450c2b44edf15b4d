#pragma once
// The commands of tessary-cli, each in a file of its own; each takes the arguments
// after its name and returns the exit status.
#include "app/CliOptions.h"
#include "platform/Text.h"

namespace tessary::cli {

int runConvert(Strings args);     // convert IN OUT ... (every form of convert)
int runInfo(Strings args);        // info FILE
int runAni(Strings args);         // ani OUT --interval MS FRAME...
int runXcursor(Strings args);     // xcursor IN OUT [--sizes LIST]
int runTheme(Strings args);       // theme OUTDIR --name NAME ... | --install --name NAME ...
int runPack(Strings args);        // pack OUTDIR --name NAME ...
int runThumbnail(Strings args);   // thumbnail IN OUT SIZE
int convertIconSet(Strings args); // convert IN OUT.ico|OUT.cur --sizes LIST ...
int convertHicolor(Strings args); // convert IN DIR --to hicolor --name NAME

// The option tables of those commands, for the usage text.
OptionTable convertOptions();
OptionTable entryOptions(); // convert IN.ico OUT.png --size N
OptionTable aniOptions();
OptionTable xcursorOptions();
OptionTable themeOptions();
OptionTable packOptions();
OptionTable thumbnailOptions();
OptionTable iconSetOptions();
OptionTable hicolorOptions();

} // namespace tessary::cli

namespace tessary {
struct PointerThemeRequest;
}

namespace tessary::cli {

// theme --apply DIR | --restore | --check THEMEDIR
int runThemeOnDesktop(Strings args);
// theme --install: the request written into the user's icons folder.
int installTheme(const PointerThemeRequest& request);

} // namespace tessary::cli
