#include "workflows/PointerRoles.h"

#include "platform/UnicodeFolding.h"
#include "platform/Utf8.h"

namespace tessary {

namespace {

// Whether a name is the ASCII text, ignoring case as Unicode folds it: besides ASCII's own
// letters, the long s (U+017F) is an s and the Kelvin sign (U+212A) a k.
bool sameIgnoringCase(std::string_view ascii, std::string_view name) {
    const std::u32string characters = codePoints(name);
    if (characters.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < ascii.size(); ++i)
        if (foldedCase(characters[i]) != foldedCase(char32_t(ascii[i]))) return false;
    return true;
}

} // namespace

const std::vector<PointerRole>& schemeRoles() {
    // The file of each role is named for its X core cursor; the links are every other name
    // a toolkit asks for. Hash names are what GTK 2 and Qt 4/5 derive from the X core
    // cursors' bitmaps. The Install.inf variables are those Windows cursor packs use.
    static const std::vector<PointerRole> roles{
        {"Arrow",
         "Normal select",
         {"left_ptr", "default", "arrow", "top_left_arrow", "left_arrow"},
         "pointer"},
        {"Help",
         "Help select",
         {"question_arrow", "help", "whats_this", "left_ptr_help",
          "d9ce0ab605698f320427677b458ad60b", "5c6cd98b3f3ebcb1f9c7f1c204630408"},
         "help"},
        {"AppStarting",
         "Working in background",
         {"left_ptr_watch", "progress", "half-busy", "08e8e1c95fe2fc01f976f1e063a24ccd",
          "3ecb610c1bf2410f44200f48c40d3599", "00000000000000020006000e7e9ffc3f"},
         "work"},
        {"Wait", "Busy", {"watch", "wait", "clock"}, "busy"},
        {"Crosshair",
         "Precision select",
         {"crosshair", "cross", "tcross", "cross_reverse", "diamond_cross"},
         "cross"},
        {"IBeam", "Text select", {"xterm", "text", "ibeam", "vertical-text"}, "text"},
        {"NWPen", "Handwriting", {"pencil", "draft"}, "hand"},
        {"No",
         "Unavailable",
         {"crossed_circle", "not-allowed", "no-drop", "forbidden", "circle", "dnd-no-drop",
          "03b6e0fcb3499374a867c041f52298f0"},
         "unavailable"},
        {"SizeNS",
         "Vertical resize",
         {"sb_v_double_arrow", "ns-resize", "v_double_arrow", "double_arrow", "row-resize",
          "n-resize", "s-resize", "top_side", "bottom_side", "size_ver", "split_v",
          "00008160000006810000408080010102", "2870a09082c103050810ffdffffe0204"},
         "vert"},
        {"SizeWE",
         "Horizontal resize",
         {"sb_h_double_arrow", "ew-resize", "h_double_arrow", "col-resize", "e-resize", "w-resize",
          "left_side", "right_side", "size_hor", "split_h", "028006030e0e7ebffc7f7070c0600140",
          "14fef782d02440884392942c11205230"},
         "horz"},
        {"SizeNWSE",
         "Diagonal resize 1",
         {"bd_double_arrow", "nwse-resize", "nw-resize", "se-resize", "top_left_corner",
          "bottom_right_corner", "size_fdiag", "c7088f0f3e6c8088236ef8e1e3e70000"},
         "dgn1"},
        {"SizeNESW",
         "Diagonal resize 2",
         {"fd_double_arrow", "nesw-resize", "ne-resize", "sw-resize", "top_right_corner",
          "bottom_left_corner", "size_bdiag", "fcf1c3c7cd4491d801f1e1c78f100000"},
         "dgn2"},
        {"SizeAll",
         "Move",
         {"fleur", "move", "all-scroll", "size_all", "4498f0e0c1937ffe01fd06f973665830",
          "9081237383d90e509aa00f00170e968f"},
         "move"},
        {"UpArrow", "Alternate select", {"up_arrow", "center_ptr", "sb_up_arrow"}, "alternate"},
        {"Hand",
         "Link select",
         {"hand2", "pointer", "hand", "pointing_hand", "e29285e634086352946a0e7090d73106",
          "9d800788f1b08800ae810202380a0822"},
         "link"},
        {"Pin", "Location select", {}, "pin"},
        {"Person", "Person select", {}, "person"},
    };
    return roles;
}

const std::vector<PointerRole>& pointerRoles() {
    static const std::vector<PointerRole> roles = [] {
        std::vector<PointerRole> onLinux;
        for (const PointerRole& role : schemeRoles())
            if (!role.names.empty()) onLinux.push_back(role);
        return onLinux;
    }();
    return roles;
}

const PointerRole* pointerRole(const std::string& name) {
    // Every key and name belongs to one role alone, whatever its case.
    for (const PointerRole& role : schemeRoles()) {
        if (sameIgnoringCase(role.key, name)) return &role;
        for (const std::string& linuxName : role.names)
            if (sameIgnoringCase(linuxName, name)) return &role;
    }
    return nullptr;
}
} // namespace tessary
