// DLGTEMPLATEEX layout: the header, the caption, the font, then one DLGITEMTEMPLATEEX per
// control, each DWORD-aligned; texts are UTF-16 (the program's single-byte texts widened
// through the ANSI code page).
#include "ui/win32/dialog_template.h"

#include <commctrl.h>

#include <string>

namespace ui::win32 {

namespace {

// Turns a dialog description held as data into the in-memory binary template that Windows builds a
// dialog from. build_dialog_template writes the header and then the controls in table order
// through a Writer, which collects 16-bit words. dialog_style and control_style translate the
// program's own style bits into window styles. The order of the writes is the format itself: there
// are no field tags, so a missing or extra word shifts everything after it.
constexpr std::uint16_t kButtonAtom = 0x0080;
constexpr std::uint16_t kEditAtom = 0x0081;
constexpr std::uint16_t kStaticAtom = 0x0082;
constexpr std::uint16_t kComboBoxAtom = 0x0085;
constexpr const char* kDialogFace = "MS Sans Serif";
constexpr std::uint16_t kDialogPointSize = 8;

class Writer {
public:
    void word(std::uint16_t w) { words_.push_back(w); }
    // Low half first, which is the little-endian order in memory: 0x00010002 becomes the words
    // 0x0002, 0x0001.
    void dword(std::uint32_t d) {
        word(static_cast<std::uint16_t>(d & 0xFFFF));
        word(static_cast<std::uint16_t>(d >> 16));
    }
    // Counts from the start of the buffer in 16-bit words, so an odd count means two bytes short
    // of a DWORD boundary: 33 words become 34, and 34 stay as they are.
    void align_dword() {
        if (words_.size() % 2) word(0);
    }
    void text(const char* s) {
        std::string narrow = s ? s : "";
        if (!narrow.empty()) {
            // The first call only measures. The length passed leaves out the terminator, so n does
            // too, and the final word(0) supplies it. Null and empty texts both become that single
            // zero word.
            int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()),
                                        nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(n), L'\0');
            MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()),
                                wide.data(), n);
            for (wchar_t c : wide) word(static_cast<std::uint16_t>(c));
        }
        word(0);
    }
    // A leading 0xFFFF tells the dialog manager that a number follows in place of a string: a
    // class atom in the class field, a resource number in the title field.
    void ordinal(std::uint16_t id) {
        word(0xFFFF);
        word(id);
    }
    std::vector<std::uint16_t> take() { return std::move(words_); }

private:
    std::vector<std::uint16_t> words_;
};

DWORD edit_style(unsigned style) {
    DWORD s = WS_TABSTOP;
    // A multi-line field without horizontal scrolling wraps its text. A single-line field needs
    // ES_AUTOHSCROLL, or typing would stop at the width of the box.
    if (style & kMultiLine)
        s |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
    else
        s |= ES_AUTOHSCROLL;
    if (style & kReadOnly) s |= ES_READONLY;
    if (style & kBorder) s |= WS_BORDER;
    if (style & kCentered) s |= ES_CENTER;
    if (style & kRightAligned) s |= ES_RIGHT;
    return s;
}

}  // namespace

// The caller passes group_start because it depends on the preceding control, which one table entry
// cannot show.
DWORD control_style(const ControlTemplate& c, bool group_start) {
    DWORD s = WS_CHILD;
    if (!(c.style & kHidden)) s |= WS_VISIBLE;
    if (c.style & kDisabled) s |= WS_DISABLED;
    if (group_start) s |= WS_GROUP;
    switch (c.kind) {
        case ControlKind::PushButton:
            return s | BS_PUSHBUTTON | WS_TABSTOP;
        case ControlKind::DefaultButton:
            return s | BS_DEFPUSHBUTTON | WS_TABSTOP;
        case ControlKind::Edit:
            return s | edit_style(c.style);
        case ControlKind::Static: {
            DWORD align = (c.style & kCentered)       ? SS_CENTER
                          : (c.style & kRightAligned) ? SS_RIGHT
                                                      : SS_LEFT;
            return s | align | ((c.style & kBorder) ? WS_BORDER : 0);
        }
        case ControlKind::GroupBox:
            return s | BS_GROUPBOX;
        case ControlKind::CheckBox:
            return s | BS_AUTOCHECKBOX | WS_TABSTOP;
        case ControlKind::RadioButton:
            // Only the first radio button of a group is given a tab stop here; the arrow keys move
            // between the rest.
            return s | BS_AUTORADIOBUTTON | (group_start ? WS_TABSTOP : 0);
        case ControlKind::ComboBox:
            return s | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP |
                   ((c.style & kSorted) ? CBS_SORT : 0);
        case ControlKind::Progress:
            return s | ((c.style & kBorder) ? WS_BORDER : 0);
        case ControlKind::Icon:
            return s | SS_ICON;
        case ControlKind::Canvas:
            // Painted by the host from the procedure's drawing.
            return s | SS_OWNERDRAW;
    }
    return s;
}

DWORD dialog_style(const DialogTemplate& d) {
    DWORD s = DS_SETFONT;
    // A child panel returns early, so it gets no frame or caption and kNoCloseBox has no effect on
    // it.
    if (d.style & kChildPanel) return s | DS_CONTROL | WS_CHILD | WS_VISIBLE;
    s |= DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION;
    if (!(d.style & kNoCloseBox)) s |= WS_SYSMENU;
    return s;
}

std::vector<std::uint16_t> build_dialog_template(const DialogTemplate& d) {
    Writer w;
    // DLGTEMPLATEEX header.
    w.word(1);       // dlgVer
    w.word(0xFFFF);  // signature
    w.dword(0);      // helpID
    w.dword(0);      // exStyle
    w.dword(dialog_style(d));
    // Must equal the number of items the loop below writes, since the reader relies on it to know
    // where to stop.
    w.word(static_cast<std::uint16_t>(d.controls.size()));
    w.word(0);  // x
    w.word(0);  // y
    w.word(static_cast<std::uint16_t>(d.w));
    w.word(static_cast<std::uint16_t>(d.h));
    w.word(0);  // no menu
    w.word(0);  // the standard dialog class
    w.text((d.style & kChildPanel) ? "" : d.caption);
    w.word(kDialogPointSize);
    w.word(FW_NORMAL);
    w.word(0);  // italic = 0, charset = ANSI (0)
    w.text(kDialogFace);

    bool previous_radio = false;
    for (const ControlTemplate& c : d.controls) {
        bool radio = c.kind == ControlKind::RadioButton;
        // A radio opens a group when flagged or when it follows another kind of control; the first
        // control after a run of radios opens one too, which closes the radios' group. For check
        // box, radio, radio, static the values are false, true, false, true.
        bool group_start = radio ? ((c.style & kGroupStart) || !previous_radio) : previous_radio;
        previous_radio = radio;
        // Texts vary in length, so each item, including the first one after the header, has to be
        // padded to its boundary.
        w.align_dword();
        w.dword(0);  // helpID
        w.dword(0);  // exStyle
        w.dword(control_style(c, group_start));
        w.word(static_cast<std::uint16_t>(c.x));
        w.word(static_cast<std::uint16_t>(c.y));
        w.word(static_cast<std::uint16_t>(c.w));
        w.word(static_cast<std::uint16_t>(c.h));
        w.dword(static_cast<std::uint32_t>(c.id));  // -1 gives the usual 0xFFFFFFFF
        switch (c.kind) {
            case ControlKind::Edit:
                w.ordinal(kEditAtom);
                break;
            case ControlKind::Static:
            case ControlKind::Icon:
            case ControlKind::Canvas:
                w.ordinal(kStaticAtom);
                break;
            case ControlKind::ComboBox:
                w.ordinal(kComboBoxAtom);
                break;
            case ControlKind::Progress:
                // The progress bar has no predefined atom, so its class goes in by name, and the
                // common controls library must have registered that class before the dialog is
                // created.
                w.text(PROGRESS_CLASSA);
                break;
            default:
                // Push buttons, check boxes, radio buttons and group boxes share one window class;
                // the style bits tell them apart.
                w.ordinal(kButtonAtom);
                break;
        }
        // An icon's title field holds the resource number of the picture, so its table text is
        // ignored.
        if (c.kind == ControlKind::Icon)
            w.ordinal(kProgramIconId);
        else
            w.text(c.text);
        w.word(0);  // no creation data
    }
    return w.take();
}

}  // namespace ui::win32
