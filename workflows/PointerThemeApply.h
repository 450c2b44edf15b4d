#pragma once
// "Use as my pointer" and "Restore previous pointer": an installed theme made the user's
// pointer through the running desktop's own setting (PointerSettings.h) or, on a bare X
// session or when the desktop's tool is missing or fails, through the default theme that
// libXcursor falls back to, ~/.icons/default/index.theme naming it in Inherits=.
//
// What was there before is remembered the first time Tessary changes it, until it is
// restored: the setting's earlier value in $XDG_STATE_HOME/tessary/pointer-before.ini and
// the earlier default index.theme as a copy beside it. Applying a second theme keeps the
// first record, so Restore goes back to the user's own pointer, not to Tessary's.
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include "workflows/UserDesktop.h"

namespace tessary {

// Makes the installed theme DIR (installedPointerTheme finds it) the user's pointer.
// Every change is read back before it is reported. The message says what was set, what
// could not be done and why, and that programs already running may keep the old pointer;
// an error, saying the same, when nothing could be set.
Result<std::string> applyPointerTheme(const UserDesktop& desktop, const std::string& dir);

// Puts back every remembered setting and the default theme's earlier index.theme (or
// removes the one Tessary wrote when there was none), each read back; what is put back is
// forgotten, what fails is kept for another try. An error when nothing is remembered or
// nothing could be put back.
Result<std::string> restorePreviousPointer(const UserDesktop& desktop);

// Whether there is something for Restore to put back.
bool hasPreviousPointer(const UserDesktop& desktop);

// ~/.icons/default/index.theme
std::string defaultPointerThemeFile(const UserDesktop& desktop);

} // namespace tessary
