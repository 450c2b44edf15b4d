#pragma once
// The program's message log with Qt in it: Qt's own messages, and the codecs' warnings
// passed to Qt's log, are written as MessageLog.h writes them, with the image readers'
// talk kept quiet.
namespace tessary {

// installMessageLog, and Qt's message handler and the codecs' warnings on top of it.
void installQtMessageLog(const char* programName);

} // namespace tessary
