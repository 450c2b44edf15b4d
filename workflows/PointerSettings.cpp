/*
 * Reads and sets the user's pointer theme behind one interface, by running each desktop's
 * command-line tool or, for reading Plasma's, by parsing its settings file. The desktop list
 * becomes a kind, the kind a setting object, and a remembered id leads back to the same sort of
 * object; the X resource belongs to no desktop and is asked for separately. A read can end in a
 * name, in "not present" for the default, or in nothing with the reason in *failure; a write
 * returns empty text or the reason. The objects cache no value, but they hold the UserDesktop by
 * reference, so it must outlive them.
 */
#include "workflows/PointerSettings.h"

#include "formats/FileIO.h"
#include "platform/FileAccess.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {

// kcminputrc is a page of settings; more is not the file Plasma writes.
constexpr std::int64_t MaxKcminputrcBytes = 1024 * 1024;
// The pointer theme Plasma shows when kcminputrc names none.
const std::string PlasmaDefaultTheme = "breeze_cursors";

// Takes the list by value, so the caller's own arguments stay as they were and can serve the next
// call.
Strings with(Strings list, std::initializer_list<std::string> more) {
    list.insert(list.end(), more);
    return list;
}

// One class serves three desktops, since they differ only in the schema; the key is the same in
// each.
class GsettingsSetting : public PointerSetting {
  public:
    GsettingsSetting(const UserDesktop& desktop, std::string id, std::string owner,
                     std::string schema)
        : desktop_(desktop), id_(std::move(id)), owner_(std::move(owner)),
          schema_(std::move(schema)) {}
    std::string id() const override { return id_; }
    std::string title() const override {
        return owner_ + "'s pointer setting (" + schema_ + " cursor-theme)";
    }
    std::optional<PointerSettingValue> read(std::string* failure) const override {
        const ToolRun run = runDesktopTool(desktop_, "gsettings", {"get", schema_, Key});
        if (!run.succeeded()) {
            *failure = "gsettings get: " + run.failure();
            return std::nullopt;
        }
        // gsettings prints the value in GVariant's notation, quotes included, so it has to be
        // unquoted before it can be compared or written back.
        const std::optional<std::string> value = gvariantString(run.out);
        if (!value) {
            *failure = "gsettings get printed " + run.out;
            return std::nullopt;
        }
        // Always present: gsettings prints the schema's default when the user has set nothing, so
        // the two cases look alike here.
        return PointerSettingValue{true, *value};
    }
    std::string write(const PointerSettingValue& value) const override {
        // Going back to the default is a reset, which drops the user's value and lets the schema's
        // own show again, rather than a set to some default name.
        const ToolRun run = runDesktopTool(desktop_, "gsettings",
                                           value.present ? Strings{"set", schema_, Key, value.value}
                                                         : Strings{"reset", schema_, Key});
        if (run.succeeded()) return {};
        return std::string("gsettings ") + (value.present ? "set" : "reset") + ": " + run.failure();
    }

  private:
    static constexpr char Key[] = "cursor-theme";
    const UserDesktop& desktop_;
    std::string id_, owner_, schema_;
};

class PlasmaSetting : public PointerSetting {
  public:
    explicit PlasmaSetting(const UserDesktop& desktop) : desktop_(desktop) {}
    std::string id() const override { return "kde"; }
    std::string title() const override {
        return "KDE Plasma's pointer theme (plasma-apply-cursortheme, cursorTheme in kcminputrc)";
    }
    // Plasma's own tool prints no value, so it is read where Plasma keeps it: [Mouse]
    // cursorTheme in kcminputrc. No file or no line is Plasma's default.
    std::optional<PointerSettingValue> read(std::string* failure) const override {
        const std::string rc = desktop_.configHome + "/kcminputrc";
        // Through a link, as Plasma reads it.
        struct stat info {};
        if (::stat(rc.c_str(), &info) != 0) return PointerSettingValue{};
        // stat has followed any link, so this judges the target. A folder or a pipe is turned away
        // before the read, which could otherwise wait on a pipe without end.
        if (!S_ISREG(info.st_mode)) {
            *failure = rc + " is no file";
            return std::nullopt;
        }
        const Result<Bytes> text = readWholeFile(rc, MaxKcminputrcBytes);
        if (!text) {
            *failure = text.error().message();
            return std::nullopt;
        }
        PointerSettingValue found;
        bool inMouse = false;
        // A later cursorTheme line in [Mouse] overwrites an earlier one, so the last one counts.
        // "[Mouse]" followed by "cursorTheme = Adwaita" gives present with "Adwaita"; the same
        // line under another heading is passed over.
        for (const std::string& raw : split(ByteView(*text).text(), '\n')) {
            const std::string_view line = trimmed(raw);
            if (startsWith(line, "[")) {
                // Compared whole, so a nested group such as "[Mouse][Other]" ends the section
                // instead of continuing it.
                inMouse = line == "[Mouse]";
                continue;
            }
            // The first '=' divides key from value, so a value may itself contain one.
            const std::size_t equals = line.find('=');
            // "cursorTheme[$e]" and the like are the same key with KConfig's flags.
            if (inMouse && equals != std::string_view::npos && equals > 0 &&
                (trimmed(line.substr(0, equals)) == "cursorTheme" ||
                 startsWith(line.substr(0, equals), "cursorTheme[")))
                found = {true, std::string(trimmed(line.substr(equals + 1)))};
        }
        return found;
    }
    std::string write(const PointerSettingValue& value) const override {
        // The tool is only ever given a theme name, so "not present" is written as the default
        // theme's name instead of as a removal.
        const ToolRun run = runDesktopTool(desktop_, "plasma-apply-cursortheme",
                                           {value.present ? value.value : PlasmaDefaultTheme});
        return run.succeeded() ? std::string() : "plasma-apply-cursortheme: " + run.failure();
    }

  private:
    const UserDesktop& desktop_;
};

class XfconfSetting : public PointerSetting {
  public:
    explicit XfconfSetting(const UserDesktop& desktop) : desktop_(desktop) {}
    std::string id() const override { return "xfce"; }
    std::string title() const override {
        return "Xfce's pointer theme (xfconf-query xsettings /Gtk/CursorThemeName)";
    }
    std::optional<PointerSettingValue> read(std::string* failure) const override {
        const ToolRun run = runDesktopTool(desktop_, "xfconf-query", Property);
        // A tool that could not be run says nothing about the setting, so it is a failure; this
        // must be told apart before the exit code below is taken as an answer.
        if (run.program.empty() || !run.ran) {
            *failure = "xfconf-query: " + run.failure();
            return std::nullopt;
        }
        // xfconf-query fails when the property is not there: Xfce's default.
        if (run.exitCode != 0) return PointerSettingValue{};
        return PointerSettingValue{true, run.out};
    }
    std::string write(const PointerSettingValue& value) const override {
        if (!value.present) {
            const ToolRun run = runDesktopTool(desktop_, "xfconf-query", with(Property, {"-r"}));
            return run.succeeded() ? std::string() : "xfconf-query -r: " + run.failure();
        }
        // Tried first because it suits a property that exists. Only when it fails is the property
        // created with an explicit type, and then the second run's error is the one reported.
        const ToolRun set =
            runDesktopTool(desktop_, "xfconf-query", with(Property, {"-s", value.value}));
        if (set.succeeded()) return {};
        // -s alone does not make a property that is not there yet.
        const ToolRun create = runDesktopTool(
            desktop_, "xfconf-query", with(Property, {"-n", "-t", "string", "-s", value.value}));
        return create.succeeded() ? std::string() : "xfconf-query -s: " + create.failure();
    }

  private:
    // The channel and property common to every call; each write adds its action to a copy through
    // with().
    const Strings Property{"-c", "xsettings", "-p", "/Gtk/CursorThemeName"};
    const UserDesktop& desktop_;
};

// The X resource database's pointer theme, read and merged through xrdb. The resource is
// merged from a file of the state folder, taken as it is (-nocpp: no preprocessor).
class XResourceSetting : public PointerSetting {
  public:
    explicit XResourceSetting(const UserDesktop& desktop) : desktop_(desktop) {}
    std::string id() const override { return "xresource"; }
    std::string title() const override {
        return "The X resource Xcursor.theme (xrdb; libXcursor takes it before ~/.icons/default)";
    }
    std::optional<PointerSettingValue> read(std::string* failure) const override {
        const ToolRun run = runDesktopTool(desktop_, "xrdb", {"-query"});
        if (!run.succeeded()) {
            *failure = "xrdb -query: " + run.failure();
            return std::nullopt;
        }
        PointerSettingValue found;
        // The colon is part of the match, so a resource whose name merely begins with
        // Xcursor.theme is not taken. "Xcursor.theme:" is 14 characters, so the value starts at
        // offset 14 and loses the blanks xrdb puts before it.
        for (const std::string& line : split(run.out, '\n'))
            if (startsWith(line, Resource + ":"))
                found = {true, std::string(trimmed(line.substr(Resource.size() + 1)))};
        return found;
    }
    std::string write(const PointerSettingValue& value) const override {
        // Only a resource that was there is ever set, so there is none to take away.
        if (!value.present) return "xrdb: there was no Xcursor.theme to go back to";
        // A backslash begins an escape in a resource file, so each one is doubled: a\b is written
        // as a\\b.
        std::string line = Resource + ": ";
        for (const char c : value.value)
            line += c == '\\' ? std::string("\\\\") : std::string(1, c);
        line += '\n';
        // The checks run in order and stop at the first that fails: the folder must exist before
        // the file is made, and a link under this name is refused before the write could go
        // through it.
        const std::string file = desktop_.tessaryStateFolder() + "/xcursor-theme.xrdb";
        if (!makeFolders(desktop_.tessaryStateFolder()) || isLink(file) ||
            !writeWholeFile(file, Bytes(line.begin(), line.end())).ok())
            return "xrdb: " + file + " could not be written";
        // xrdb reads the file while it runs, so the file may be removed only afterwards; it goes
        // whether or not the merge succeeded.
        const ToolRun run = runDesktopTool(desktop_, "xrdb", {"-nocpp", "-merge", file});
        ::unlink(file.c_str());
        return run.succeeded() ? std::string() : "xrdb -merge: " + run.failure();
    }

  private:
    const std::string Resource = "Xcursor.theme";
    const UserDesktop& desktop_;
};

} // namespace

std::unique_ptr<PointerSetting> xResourceSetting(const UserDesktop& desktop) {
    return std::make_unique<XResourceSetting>(desktop);
}

bool isPlausibleThemeName(const std::string& value) {
    // Counted in bytes, not characters: 65 letters of two bytes each make 130 and are refused. An
    // empty value passes every test here.
    if (value.size() > 128) return false;
    for (const char32_t c : codePoints(value)) {
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        // Direction marks, embeddings, overrides and isolates, and the line and paragraph
        // separators: they are invisible but change how the text around them is shown.
        const bool direction = (c >= 0x200e && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) ||
                               (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
        if (control || direction || c == ReplacementCharacter || c == '/' || c == '\\')
            return false;
    }
    return true;
}

PointerDesktop pointerDesktopOf(const std::string& currentDesktop) {
    for (const std::string& raw : split(currentDesktop, ':', true)) {
        // Folded to capitals, so the names compared below must be written in capitals. For
        // "ubuntu:GNOME", UBUNTU matches nothing and the loop goes on to GNOME.
        const std::string name = toUpperAscii(trimmed(raw));
        if (name == "GNOME" || startsWith(name, "GNOME-") || name == "UNITY" || name == "BUDGIE" ||
            name == "PANTHEON")
            return PointerDesktop::Gnome;
        if (name == "X-CINNAMON" || name == "CINNAMON") return PointerDesktop::Cinnamon;
        if (name == "MATE") return PointerDesktop::Mate;
        if (name == "KDE") return PointerDesktop::Kde;
        if (name == "XFCE") return PointerDesktop::Xfce;
    }
    return PointerDesktop::Other;
}

// The ids given here are what pointerSettingWithId later looks for, so changing one orphans
// settings remembered under it.
std::unique_ptr<PointerSetting> pointerSettingOf(const UserDesktop& desktop, PointerDesktop kind) {
    switch (kind) {
    case PointerDesktop::Gnome:
        return std::make_unique<GsettingsSetting>(desktop, "gnome", "GNOME",
                                                  "org.gnome.desktop.interface");
    case PointerDesktop::Cinnamon:
        return std::make_unique<GsettingsSetting>(desktop, "cinnamon", "Cinnamon",
                                                  "org.cinnamon.desktop.interface");
    case PointerDesktop::Mate:
        return std::make_unique<GsettingsSetting>(desktop, "mate", "MATE",
                                                  "org.mate.peripherals-mouse");
    case PointerDesktop::Kde:
        return std::make_unique<PlasmaSetting>(desktop);
    case PointerDesktop::Xfce:
        return std::make_unique<XfconfSetting>(desktop);
    case PointerDesktop::Other:
        break;
    }
    return nullptr;
}

std::unique_ptr<PointerSetting> pointerSettingWithId(const UserDesktop& desktop,
                                                     const std::string& id) {
    if (id == "xresource") return xResourceSetting(desktop);
    // Other is left out because it yields no object and the result is used unchecked. A new
    // desktop must be added to this list too, or its id is never found. Making the candidates only
    // stores their names; no tool runs.
    for (PointerDesktop kind : {PointerDesktop::Gnome, PointerDesktop::Cinnamon,
                                PointerDesktop::Mate, PointerDesktop::Kde, PointerDesktop::Xfce}) {
        std::unique_ptr<PointerSetting> setting = pointerSettingOf(desktop, kind);
        if (setting->id() == id) return setting;
    }
    return nullptr;
}

std::optional<std::string> gvariantString(const std::string& printed) {
    const std::string_view text = trimmed(printed);
    // A single quote character would otherwise count as both the opening and the closing one.
    if (text.size() < 2) return std::nullopt;
    const char quote = text.front();
    if ((quote != '\'' && quote != '"') || text.back() != quote) return std::nullopt;
    // Byte by byte: an escaped character of more than one byte is taken whole, as its
    // bytes after the first are no backslash.
    std::string value;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        // The escaped character must lie before the closing quote. In 'a\'b' the backslash is at 2
        // of 6, so the quote at 3 is taken and the result is a'b; in 'a\' it is at 2 of 4 and
        // stays a plain backslash.
        if (c == '\\' && i + 2 < text.size()) {
            c = text[++i];
            // Only n and t change their meaning; an escaped quote or backslash stands for itself.
            if (c == 'n')
                c = '\n';
            else if (c == 't')
                c = '\t';
        }
        value += c;
    }
    return value;
}

} // namespace tessary
