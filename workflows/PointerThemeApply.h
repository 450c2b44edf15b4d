#pragma once
// "Use as my pointer" and "Restore previous pointer": an installed theme made the user's
// pointer through the running desktop's own setting (PointerSettings.h) or, on a bare X
// session or when the desktop's tool is missing or fails, through the default theme that
// libXcursor falls back to, ~/.icons/default/index.theme naming it in Inherits=.
//
// What was there before is remembered the first time Tessary changes a place, until it is
// restored: each setting's earlier value and what Tessary set it to in
// $XDG_STATE_HOME/tessary/pointer-before.ini, the earlier default index.theme as a copy
// beside it. Applying a second theme keeps a place's record while the place still holds
// what the first apply left there, so Restore goes back to the user's own pointer; a place
// the user changed in between is remembered anew. Restore puts back only where Tessary's
// value is still there. Where the default theme is used, an X resource Xcursor.theme
// naming another theme (which libXcursor takes first) is set too.
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include "workflows/UserDesktop.h"

namespace tessary {

// Makes the installed theme DIR (installedPointerTheme finds it) the user's pointer.
// Every change is read back before it is reported. The message says what was set, what
// could not be done and why, and that programs already running may keep the old pointer.
// An error, its first line saying so, when the theme did not become the pointer: the
// desktop's own setting did not take it (even when the default theme names it now), the X
// resource that comes first still names another, or nothing could be set. DIR "default"
// (or a list naming it) is refused: the default theme would inherit itself.
Result<std::string> applyPointerTheme(const UserDesktop& desktop, const std::string& dir);

// Puts back every remembered setting and the default theme's earlier index.theme (or
// removes the one Tessary wrote when there was none), each read back, where each still
// holds what Tessary left there; one the user changed since is left as it is, and the
// message says so. What is put back or left is forgotten, what fails is kept for another
// try. An error when nothing is remembered, nothing was put back, or some of it failed.
Result<std::string> restorePreviousPointer(const UserDesktop& desktop);

// Whether there is something for Restore to put back.
bool hasPreviousPointer(const UserDesktop& desktop);

// ~/.icons/default/index.theme
std::string defaultPointerThemeFile(const UserDesktop& desktop);

} // namespace tessary
