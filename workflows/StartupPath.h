#pragma once
// How the command line becomes the path of the file to open at start-up.
#include <QString>

namespace tessary {

// The first letter of every word upper case, all other letters lower case; words are
// separated by white space.
QString ProperCase(const QString& text);

// The path named on the command line: taken whole, or after a leading "/open " (in any
// case) as given when it names an existing file, otherwise proper-cased; then with every
// component resolved by LongFileName.
QString StartupPathFromCommandLine(const QString& commandLine);

// Spells every component of an absolute path as it is stored on disk: the exact name
// when it exists, otherwise the one entry that matches ignoring case. A component that
// matches nothing is kept as given. A relative path is taken from the current folder.
QString LongFileName(const QString& path);

// The last three characters of a path in lower case; empty when it is shorter.
QString ExtensionOf(const QString& path);

} // namespace tessary
