#pragma once
// Where Qt's own messages go in the program and in tessary-cli. Image readers talk on
// their own (libpng's warnings and errors, "qt.gui.imageio" notes) about files the picture
// loader then refuses with one numbered error of ours; that talk is kept out of the
// user's way. Anything else Qt says is one line on standard error under the program's
// name. TESSARY_QT_MESSAGES=1 shows everything, for debugging.
#include "platform/Text.h"

namespace tessary {

// programName prefixes each line that is shown ("tessary-cli: warning: ...").
void installMessageLog(const char* programName);

// Whether a message is an image reader's talk about a file it could not read.
bool isImageReaderMessage(const char* category, const std::string& text);

// libpng writes its errors straight to standard error, past Qt's message system. While
// one of these lives, whatever is written to standard error is caught; at its end each
// line goes to the message log as a warning, where libpng's are recognised and kept quiet.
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
