#pragma once
// Where the program's and tessary-cli's warnings go. Image readers talk on their own
// (libpng's warnings and errors, "qt.gui.imageio" notes) about files the picture loader
// then refuses with one numbered error of ours; that talk is kept out of the user's way.
// Any other warning is one line on standard error under the program's name.
// TESSARY_QT_MESSAGES=1 shows everything, for debugging. The windows also pass Qt's own
// messages through here (QtMessageLog.h).
#include "platform/Text.h"

#include <string_view>

namespace tessary {

// programName prefixes each line that is shown ("tessary-cli: warning: ...").
void installMessageLog(const char* programName);

// Whether a message is an image reader's talk about a file it could not read.
bool isImageReaderMessage(const char* category, const std::string& text);

// Whether TESSARY_QT_MESSAGES asked for every message, the quiet ones too.
bool showingEverything();

// One line on standard error: "<program>: <kind>: <text>", any line break in the text
// made a space.
void writeLogLine(const char* kind, std::string_view text);

// A warning from the codecs. Unless another sink is set, it is written as a "warning"
// line, or kept quiet when it is an image reader's talk (and not everything is shown).
void logWarning(const std::string& text);
using WarningSink = void (*)(const std::string& text);
// Sends the warnings elsewhere (the windows pass them to Qt's log); nullptr goes back to
// standard error.
void setWarningSink(WarningSink sink);

// libpng writes its errors straight to standard error, past the message log. While one of
// these lives, whatever is written to standard error is caught; at its end each line goes
// to the message log as a warning, where libpng's are recognised and kept quiet.
// Decoders hold one around each call into an image library.
class StandardErrorCatcher {
  public:
    StandardErrorCatcher();
    ~StandardErrorCatcher();
    StandardErrorCatcher(const StandardErrorCatcher&) = delete;
    StandardErrorCatcher& operator=(const StandardErrorCatcher&) = delete;

  private:
    int savedStandardError_ = -1;
    int catcher_ = -1;
    bool outermost_ = false;
};

} // namespace tessary
