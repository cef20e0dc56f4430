// The in-memory dialog templates of the Win32 host, read back field by field: the header with
// "MS Sans Serif" 8, one item per control of the table in its order, each with its number,
// position and size in dialog units and the window styles its kind and flags give.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/tables.h"
#include "ui/templates.h"
#include "ui/win32/dialog_template.h"  // and with it the Win32 API

namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;

// Reads the words of a DLGTEMPLATEEX as the dialog manager does.
class Reader {
public:
    explicit Reader(const std::vector<std::uint16_t>& words) : words_(words) {}
    std::uint16_t word() { return pos_ < words_.size() ? words_[pos_++] : 0; }
    std::uint32_t dword() {
        std::uint32_t low = word();
        return low | (static_cast<std::uint32_t>(word()) << 16);
    }
    void align() { pos_ += pos_ % 2; }
    std::string text() {  // a zero-ended UTF-16 text, or "#N" for an ordinal
        std::string out;
        if (pos_ < words_.size() && words_[pos_] == 0xFFFF) {
            ++pos_;
            // Appended piece by piece: GCC 12 warns falsely about "#" + std::to_string(...).
            out.push_back('#');
            out.append(std::to_string(word()));
            return out;
        }
        for (std::uint16_t c = word(); c != 0; c = word()) out += static_cast<char>(c);
        return out;
    }
    bool at_end() const { return pos_ >= words_.size(); }

private:
    const std::vector<std::uint16_t>& words_;
    std::size_t pos_ = 0;
};

struct Item {
    std::uint32_t style;
    int x, y, w, h;
    std::uint32_t id;
    std::string window_class;
    std::string text;
};

constexpr ControlTemplate kControls[] = {
    {1, ControlKind::DefaultButton, "Send", 68, 25, 50, 14, ui::kHidden},
    {1003, ControlKind::Edit, "", 68, 56, 176, 13, ui::kBorder | ui::kReadOnly},
    {1004, ControlKind::Edit, "", 7, 93, 356, 47, ui::kMultiLine},
    {-1, ControlKind::Static, "Port:", 10, 12, 50, 9, ui::kRightAligned},
    {1010, ControlKind::RadioButton, "A", 10, 30, 40, 10, ui::kGroupStart},
    {1011, ControlKind::RadioButton, "B", 10, 40, 40, 10, 0},
    {1012, ControlKind::ComboBox, "", 62, 10, 48, 80, ui::kSorted | ui::kDisabled},
    {1013, ControlKind::Progress, "", 7, 150, 200, 8, 0},
    {-1, ControlKind::Icon, "", 10, 10, 21, 20, 0},
};
constexpr DialogTemplate kDialog = {900, "Terminal", 370, 171, kControls, ui::kModalFrame};

std::vector<Item> items_of(const DialogTemplate& d, std::uint32_t& dialog_style,
                           std::string& caption, std::string& face, int& points) {
    std::vector<std::uint16_t> words = ui::win32::build_dialog_template(d);
    Reader r(words);
    EXPECT_EQ(r.word(), 1);       // version
    EXPECT_EQ(r.word(), 0xFFFF);  // the extended form
    r.dword();                    // help id
    EXPECT_EQ(r.dword(), 0u);     // extended style
    dialog_style = r.dword();
    int count = r.word();
    EXPECT_EQ(r.word(), 0);
    EXPECT_EQ(r.word(), 0);
    EXPECT_EQ(r.word(), d.w);
    EXPECT_EQ(r.word(), d.h);
    EXPECT_EQ(r.text(), "");  // no menu
    EXPECT_EQ(r.text(), "");  // the dialog class
    caption = r.text();
    points = r.word();
    EXPECT_EQ(r.word(), FW_NORMAL);
    EXPECT_EQ(r.word(), 0);  // not italic, ANSI
    face = r.text();
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        r.align();
        Item it{};
        r.dword();  // help id
        EXPECT_EQ(r.dword(), 0u);
        it.style = r.dword();
        it.x = r.word();
        it.y = r.word();
        it.w = r.word();
        it.h = r.word();
        it.id = r.dword();
        it.window_class = r.text();
        it.text = r.text();
        EXPECT_EQ(r.word(), 0);  // no creation data
        items.push_back(it);
    }
    EXPECT_TRUE(r.at_end());
    return items;
}

TEST(Win32DialogTemplate, TheHeaderCarriesTheCaptionAndMsSansSerif8Windows) {
    std::uint32_t style = 0;
    std::string caption, face;
    int points = 0;
    std::vector<Item> items = items_of(kDialog, style, caption, face, points);
    EXPECT_EQ(caption, "Terminal");
    EXPECT_EQ(face, "MS Sans Serif");
    EXPECT_EQ(points, 8);
    EXPECT_TRUE(style & DS_SETFONT);
    EXPECT_TRUE(style & DS_MODALFRAME);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_EQ(items.size(), std::size(kControls));

    const DialogTemplate panel = {901, "ignored", 344, 95, kControls, ui::kChildPanel};
    items_of(panel, style, caption, face, points);
    EXPECT_EQ(caption, "");
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_CAPTION);
    const DialogTemplate no_close = {902, "Busy", 100, 50, kControls, ui::kNoCloseBox};
    items_of(no_close, style, caption, face, points);
    EXPECT_FALSE(style & WS_SYSMENU);
}

TEST(Win32DialogTemplate, EachControlKeepsItsPlaceNumberClassAndStylesWindows) {
    std::uint32_t style = 0;
    std::string caption, face;
    int points = 0;
    std::vector<Item> items = items_of(kDialog, style, caption, face, points);
    ASSERT_EQ(items.size(), std::size(kControls));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].x, kControls[i].x);
        EXPECT_EQ(items[i].y, kControls[i].y);
        EXPECT_EQ(items[i].w, kControls[i].w);
        EXPECT_EQ(items[i].h, kControls[i].h);
        EXPECT_EQ(items[i].id, static_cast<std::uint32_t>(kControls[i].id));
        EXPECT_TRUE(items[i].style & WS_CHILD);
    }
    // The hidden default button: the dialog manager's Enter target, not on screen.
    EXPECT_EQ(items[0].window_class, "#128");
    EXPECT_EQ(items[0].text, "Send");
    EXPECT_EQ(items[0].style & 0xF, static_cast<std::uint32_t>(BS_DEFPUSHBUTTON));
    EXPECT_FALSE(items[0].style & WS_VISIBLE);
    // A read-only edit with a border; a multi-line one that scrolls.
    EXPECT_EQ(items[1].window_class, "#129");
    EXPECT_TRUE(items[1].style & ES_READONLY);
    EXPECT_TRUE(items[1].style & WS_BORDER);
    EXPECT_TRUE(items[1].style & WS_VISIBLE);
    EXPECT_TRUE(items[2].style & ES_MULTILINE);
    EXPECT_FALSE(items[2].style & ES_READONLY);
    // A right-aligned static without a number.
    EXPECT_EQ(items[3].window_class, "#130");
    EXPECT_EQ(items[3].id, 0xFFFFFFFFu);
    EXPECT_EQ(items[3].style & SS_TYPEMASK, static_cast<std::uint32_t>(SS_RIGHT));
    // A radio group: its first button starts the group and takes Tab; the control after the
    // group starts a new one, so the automatic radios stop there.
    EXPECT_EQ(items[4].style & 0xF, static_cast<std::uint32_t>(BS_AUTORADIOBUTTON));
    EXPECT_TRUE(items[4].style & WS_GROUP);
    EXPECT_TRUE(items[4].style & WS_TABSTOP);
    EXPECT_FALSE(items[5].style & WS_GROUP);
    EXPECT_TRUE(items[6].style & WS_GROUP);
    // A sorted drop-down combo box, disabled.
    EXPECT_EQ(items[6].window_class, "#133");
    EXPECT_EQ(items[6].style & 0x3, static_cast<std::uint32_t>(CBS_DROPDOWN));
    EXPECT_TRUE(items[6].style & CBS_SORT);
    EXPECT_TRUE(items[6].style & WS_DISABLED);
    EXPECT_EQ(items[7].window_class, "msctls_progress32");
    // The program icon, resource 126.
    EXPECT_EQ(items[8].window_class, "#130");
    EXPECT_EQ(items[8].text, "#126");
    EXPECT_EQ(items[8].style & SS_TYPEMASK, static_cast<std::uint32_t>(SS_ICON));
}

TEST(Win32DialogTemplate, EveryTemplateOfTheProgramBuildsWindows) {
    for (int id = 100; id < 200; ++id) {
        const DialogTemplate* d = resources::tables().find(id);
        if (!d) continue;
        SCOPED_TRACE(id);
        std::uint32_t style = 0;
        std::string caption, face;
        int points = 0;
        std::vector<Item> items = items_of(*d, style, caption, face, points);
        EXPECT_EQ(items.size(), d->controls.size());
        if (!(d->style & ui::kChildPanel)) {
            EXPECT_EQ(caption, d->caption ? d->caption : "");
        }
    }
}

}  // namespace
