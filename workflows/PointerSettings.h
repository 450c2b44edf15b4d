#pragma once
// Where each desktop keeps the user's pointer theme, read and written through the
// desktop's own tool: GNOME and its kin (Unity, Budgie, Pantheon), Cinnamon and MATE
// through gsettings keys of their own, KDE Plasma through plasma-apply-cursortheme (read
// back from kcminputrc), Xfce through xfconf-query. Every value is read back by the same
// means after it is written, so that nothing is reported done that did not happen.
#include "workflows/UserDesktop.h"

#include "platform/Text.h"
#include <memory>
#include <optional>

namespace tessary {

enum class PointerDesktop { Gnome, Cinnamon, Mate, Kde, Xfce, Other };

// The desktop named by $XDG_CURRENT_DESKTOP: a list separated by ':' in any case
// ("ubuntu:GNOME", "X-Cinnamon"); the first entry that is one of ours decides.
PointerDesktop pointerDesktopOf(const std::string& currentDesktop);

// A setting's value as it was: a theme name, or none (the desktop's default).
struct PointerSettingValue {
    bool present = false;
    std::string value;
};

class PointerSetting {
  public:
    virtual ~PointerSetting() = default;
    // A short key that names the setting in what is remembered ("gnome", "kde").
    virtual std::string id() const = 0;
    // For the user: "GNOME's pointer setting (org.gnome.desktop.interface cursor-theme)".
    virtual std::string title() const = 0;
    // The value now; nothing, with why in *failure, when it cannot be read.
    virtual std::optional<PointerSettingValue> read(std::string* failure) const = 0;
    // Sets the value (present) or goes back to the desktop's default (not present); why
    // not, or empty when the tool said it was done (read it back to know).
    virtual std::string write(const PointerSettingValue& value) const = 0;
};

// The X resource Xcursor.theme (xrdb -query, set with xrdb -merge): libXcursor takes it
// before ~/.icons/default, so a pointer theme named by the default theme's file alone does
// not show while it names another.
std::unique_ptr<PointerSetting> xResourceSetting(const UserDesktop& desktop);

// The setting of a desktop (none for Other), or of an id read back from what was
// remembered (none for an unknown id).
std::unique_ptr<PointerSetting> pointerSettingOf(const UserDesktop& desktop, PointerDesktop kind);
std::unique_ptr<PointerSetting> pointerSettingWithId(const UserDesktop& desktop,
                                                     const std::string& id);

// Whether a value a tool printed can be a theme's name: at most 128 bytes of UTF-8 with no
// control or direction character, no replaced byte, no '/' or '\\'. Anything else is not
// remembered and never written back.
bool isPlausibleThemeName(const std::string& value);

// The text of a GVariant string as gsettings prints one ('Adwaita', "it's"); nothing when
// the text is no such string.
std::optional<std::string> gvariantString(const std::string& printed);

} // namespace tessary
