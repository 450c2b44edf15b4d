#pragma once
// An ini file as Qt's QSettings reads and writes them. Tessary once kept what it changed on
// the desktop (pointer-before.ini) through QSettings; a file written then must still be
// read the same way (quotes, escapes, continued lines, comments, %-escaped section names),
// and a file written now must read back the same in an older Tessary. Keys are
// "section/name"; a key without a section is written under [General].
#include "platform/Bytes.h"
#include "platform/Text.h"

#include <map>
#include <string>
#include <string_view>

namespace tessary {

// A value of the file as text and as a yes or no ("false", "0" and nothing are no).
// Values that are no text (a list, a rectangle, "@Invalid()", another type's data) read as
// empty text and no.
struct IniValue {
    std::string text;
    bool flag = false;
};

class IniFile {
  public:
    IniFile() = default;
    // The file read from its text (UTF-8, a byte order mark allowed).
    explicit IniFile(std::string_view data);

    // Whether every line made sense (a section's closing ']', a key's '=').
    bool wellFormed() const { return wellFormed_; }

    // The sections: the first part of every key that has one, sorted.
    Strings groups() const;
    bool hasGroup(const std::string& group) const;
    IniValue value(const std::string& key) const;

    // Sets a text value, quoted and escaped as QSettings writes it.
    void setValue(const std::string& key, const std::string& text);
    // Removes the section (and a key of that name); whether there was anything to remove.
    bool removeGroup(const std::string& group);

    // The file: a [section] for each first part of the keys in order, those without one
    // under [General], a blank line between sections. The values that were read and are
    // kept are written back as they were.
    Bytes text() const;

  private:
    void parse(std::string_view data);
    void parseKeys(const std::u16string& prefix, std::string_view data);

    // Each key with its value as written in the file.
    std::map<std::string, std::string> entries_;
    bool wellFormed_ = true;
};

} // namespace tessary
