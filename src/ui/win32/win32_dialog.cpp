// Controls, focus and timers of one window of the Win32 host.
#include "ui/win32/win32_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/win32/win32_host.h"

namespace ui::win32 {

// The handle stays null until the host's window procedures call attach. Before that control()
// finds nothing, so setters do nothing and getters answer empty or false. The template is kept by
// pointer and must outlive this object; the main window has none.
Win32Dialog::Win32Dialog(Win32Host& host, WindowId id, WindowRole role, const DialogTemplate* tpl,
                         DialogProc proc)
    : host_(host), id_(id), role_(role), tpl_(tpl), proc_(proc) {}

Host& Win32Dialog::host() { return host_; }

HWND Win32Dialog::control(int id) const {
    if (!hwnd_ || id < 0) return nullptr;
    return GetDlgItem(hwnd_, id);
}

ControlKind Win32Dialog::kind_of(int id) const {
    if (tpl_)
        for (const ControlTemplate& c : tpl_->controls)
            if (c.id == id) return c.kind;
    return ControlKind::Static;
}

namespace {

// The whole text of an edit field, or of a combo box's edit field, selected; and whether it
// is (an empty field counts as wholly selected). As the dialog manager selects an edit
// control's text when it gives it the focus.
void select_whole_text(HWND h, ControlKind kind) {
    if (kind == ControlKind::Edit) SendMessageA(h, EM_SETSEL, 0, -1);
    if (kind == ControlKind::ComboBox) SendMessageA(h, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

bool whole_text_selected(HWND h, ControlKind kind) {
    DWORD from = 0;
    DWORD to = 0;
    if (kind == ControlKind::Edit) {
        SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    } else if (kind == ControlKind::ComboBox) {
        SendMessageA(h, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from),
                     reinterpret_cast<LPARAM>(&to));
    } else {
        return false;
    }
    return from == 0 && to == static_cast<DWORD>(GetWindowTextLengthA(h));
}

// Whether the keyboard focus is in `h` (or in the edit field of the combo box `h`).
bool has_focus(HWND h) {
    HWND f = GetFocus();
    return f && (f == h || GetParent(f) == h);
}

}  // namespace

std::vector<HWND> Win32Dialog::children() const {
    std::vector<HWND> out;
    if (!hwnd_ || !tpl_) return out;
    // The dialog manager makes the controls in template order, each below the one before.
    for (HWND h = GetWindow(hwnd_, GW_CHILD); h && out.size() < tpl_->controls.size();
         h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h);
    return out;
}

void Win32Dialog::apply_fonts(const DpiFonts& fonts, bool dialog_font_too) {
    std::vector<HWND> hwnds = children();
    for (std::size_t i = 0; i < hwnds.size(); ++i) {
        const ControlTemplate& c = tpl_->controls[i];
        HFONT font = (c.style & kLargeFixedFont) ? fonts.large_fixed
                     : (c.style & kFixedFont)    ? fonts.fixed
                     : dialog_font_too           ? fonts.dialog
                                                 : nullptr;
        if (font) SendMessageA(hwnds[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

bool Win32Dialog::initialise() {
    dpi_ = window_dpi(hwnd_);
    keep_own_dialog_layout(hwnd_);
    // The dialog manager has laid the template out with the dialog font at this DPI.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(hwnd_, &unit);
    base_ = SIZE{unit.right > 0 ? unit.right : 1, unit.bottom > 0 ? unit.bottom : 1};
    font_ = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
    if (tpl_) apply_fonts(host_.fonts_for(dpi_), false);
    initialising_ = true;
    host_.deliver(id_, Message{kInitDialog, 0, 0, {}});
    initialising_ = false;
    if (pending_focus_ != 0 || ended_) return false;
    // Where the procedure put the focus nowhere, the rule of every host: the first editable
    // field, else the first tab stop. (The panel is worked with the mouse.)
    if (role_ == WindowRole::kPanel) return true;
    int first = initial_focus(views());
    HWND h = first ? control(first) : nullptr;
    if (!h) return true;
    // As the dialog manager gives the first tab stop the focus: a field with its whole text
    // selected, so that typing replaces what the dialog shows.
    SetFocus(h);
    select_whole_text(h, kind_of(first));
    return false;
}

void Win32Dialog::relayout(int dpi, const POINT* at) {
    if (!hwnd_ || !tpl_ || dpi <= 0) return;
    const DpiFonts& fonts = host_.fonts_for(dpi);
    dpi_ = dpi;
    base_ = fonts.base;
    font_ = fonts.dialog;
    apply_fonts(fonts, true);
    std::vector<HWND> hwnds = children();
    for (std::size_t i = 0; i < hwnds.size(); ++i) {
        const ControlTemplate& c = tpl_->controls[i];
        // An icon keeps the size of its image.
        UINT keep = c.kind == ControlKind::Icon ? SWP_NOSIZE : 0;
        SetWindowPos(hwnds[i], nullptr, MulDiv(c.x, base_.cx, 4), MulDiv(c.y, base_.cy, 8),
                     MulDiv(c.w, base_.cx, 4), MulDiv(c.h, base_.cy, 8),
                     SWP_NOZORDER | SWP_NOACTIVATE | keep);
    }
    if (role_ == WindowRole::kModal || role_ == WindowRole::kModeless) {
        RECT client{0, 0, MulDiv(tpl_->w, base_.cx, 4), MulDiv(tpl_->h, base_.cy, 8)};
        RECT frame = window_rect_for_client(
            client, static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)),
            static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE)), false, dpi);
        SetWindowPos(hwnd_, nullptr, at ? at->x : 0, at ? at->y : 0, frame.right - frame.left,
                     frame.bottom - frame.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (at ? 0 : SWP_NOMOVE));
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

SIZE Win32Dialog::controls_extent() const {
    SIZE extent{0, 0};
    if (!tpl_) return extent;
    for (const ControlTemplate& c : tpl_->controls) {
        if (c.style & kHidden) continue;
        // A combo box's height is that of its dropped-down list.
        int h = c.kind == ControlKind::ComboBox ? 13 : c.h;
        extent.cx = std::max<LONG>(extent.cx, c.x + c.w + 4);
        extent.cy = std::max<LONG>(extent.cy, c.y + h + 4);
    }
    return SIZE{MulDiv(extent.cx, base_.cx, 4), MulDiv(extent.cy, base_.cy, 8)};
}

// A control without a window is still listed, as hidden and disabled, so the result keeps the
// template's order and length.
std::vector<ControlView> Win32Dialog::views() const {
    std::vector<ControlView> out;
    if (!tpl_) return out;
    for (const ControlTemplate& c : tpl_->controls) {
        HWND h = control(c.id);
        bool shown = h && (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0;
        out.push_back(ControlView{c.id, c.kind, c.style, shown, h && IsWindowEnabled(h)});
    }
    return out;
}

std::string Win32Dialog::text(int id) const {
    HWND h = control(id);
    if (!h) return {};
    // The reported length may exceed the real one, so the buffer takes it plus the terminator and
    // is then cut to what was copied.
    int length = GetWindowTextLengthA(h);
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    int got = GetWindowTextA(h, out.data(), length + 1);
    out.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return out;
}

void Win32Dialog::set_text(int id, std::string_view text) {
    HWND h = control(id);
    if (!h) return;
    // The edit control puts its caret at the start of a new text. A focused field whose whole
    // text was selected (nothing typed since the focus came) keeps the new text selected, so
    // that typing still replaces what it shows, also when an answer arrived in between.
    const ControlKind kind = kind_of(id);
    const bool whole = has_focus(h) && whole_text_selected(h, kind);
    SetWindowTextA(h, std::string(text).c_str());
    if (whole) select_whole_text(h, kind);
}

bool Win32Dialog::enabled(int id) const {
    HWND h = control(id);
    return h && IsWindowEnabled(h);
}

// A control that loses the focus by being disabled or hidden would leave it nowhere: the
// system then sends the keys to the dialog as system keys, which its dialog manager ignores
// (Tab, Enter and Escape would do nothing). The focus moves on first, as WM_NEXTDLGCTL does.
void Win32Dialog::pass_focus_on(int id, HWND h) {
    if (!has_focus(h) || role_ == WindowRole::kMainWindow) return;
    int next = focus_after_losing(views(), id);
    HWND to = next ? control(next) : nullptr;
    if (to)
        SendMessageA(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(to), TRUE);
    else
        SetFocus(hwnd_);
}

void Win32Dialog::set_enabled(int id, bool on) {
    HWND h = control(id);
    if (!h) return;
    if (!on) pass_focus_on(id, h);
    EnableWindow(h, on ? TRUE : FALSE);
}

bool Win32Dialog::checked(int id) const {
    return control(id) && IsDlgButtonChecked(hwnd_, id) == BST_CHECKED;
}

void Win32Dialog::set_checked(int id, bool on) {
    if (control(id)) CheckDlgButton(hwnd_, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Win32Dialog::visible(int id) const {
    // The control's own flag: the dialog itself may not be on screen yet.
    HWND h = control(id);
    return h && (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Dialog::set_visible(int id, bool on) {
    HWND h = control(id);
    if (!h) return;
    if (!on) pass_focus_on(id, h);
    ShowWindow(h, on ? SW_SHOW : SW_HIDE);
}

int Win32Dialog::focus() const {
    if (initialising_ || !hwnd_) return pending_focus_;
    HWND f = GetFocus();
    // The focus may sit in a child of a control (the edit field of a combo box).
    while (f && GetParent(f) != hwnd_) {
        // The dialog has a parent or owner of its own, so the walk must stop here. For a combo
        // box's edit field it climbs one step, to the combo box, whose parent is the dialog.
        if (f == hwnd_) return 0;
        f = GetParent(f);
    }
    if (!f) return 0;
    int id = GetDlgCtrlID(f);
    // Controls numbered -1, as static texts often are, can read back as 0xFFFF; they count as no
    // focus.
    return id == 0xFFFF || id < 0 ? 0 : id;
}

void Win32Dialog::set_focus(int id) {
    HWND h = control(id);
    if (!h) return;
    if (initialising_) {
        // WM_INITDIALOG then answers false, so the dialog manager leaves this focus alone.
        pending_focus_ = id;
        SetFocus(h);
        select_whole_text(h, kind_of(id));
        return;
    }
    // Through the dialog manager, which also moves the default button's frame.
    SendMessageA(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(h), TRUE);
}

void Win32Dialog::add_item(int id, std::string_view text) {
    if (HWND h = control(id))
        SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(text).c_str()));
}

void Win32Dialog::set_progress(int id, int value, int maximum) {
    HWND h = control(id);
    if (!h) return;
    // The range goes first because the bar clamps a position to the range in force: with an old
    // maximum of 100, a value of 300 out of 500 would stop at 100.
    SendMessageA(h, PBM_SETRANGE32, 0, maximum);
    SendMessageA(h, PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

// Only stores a copy and asks for a repaint; the drawing itself happens in paint_canvas when
// WM_DRAWITEM arrives.
void Win32Dialog::draw(int id, const Drawing& drawing) {
    HWND h = control(id);
    if (!h || !tpl_) return;
    bool canvas = false;
    for (const ControlTemplate& c : tpl_->controls)
        if (c.id == id && c.kind == ControlKind::Canvas) canvas = true;
    if (!canvas) return;
    drawings_[id] = drawing;
    // No erasing is needed, since paint_canvas fills the whole area first.
    InvalidateRect(h, nullptr, FALSE);
}

bool Win32Dialog::paint_canvas(int id, HDC dc, const RECT& area) const {
    auto it = drawings_.find(id);
    bool canvas = false;
    if (tpl_)
        for (const ControlTemplate& c : tpl_->controls)
            if (c.id == id && c.kind == ControlKind::Canvas) canvas = true;
    if (!canvas) return false;
    Drawing empty;
    const Drawing& d = it == drawings_.end() ? empty : it->second;
    // Dialog units to pixels, with fractions, at the window's DPI.
    const double sx = base_.cx / 4.0;
    const double sy = base_.cy / 8.0;
    auto px = [&](const Point& p) {
        return POINT{area.left + static_cast<LONG>(p.x * sx + 0.5),
                     area.top + static_cast<LONG>(p.y * sy + 0.5)};
    };
    int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    HBRUSH background = CreateSolidBrush(RGB(d.background.r, d.background.g, d.background.b));
    FillRect(dc, &area, background);
    DeleteObject(background);
    for (const Polyline& line : d.lines) {
        if (line.points.size() < 2) continue;
        int width = std::max(1, scale_to_dpi(line.width, dpi_));
        HPEN pen = CreatePen(PS_SOLID, width, RGB(line.colour.r, line.colour.g, line.colour.b));
        HGDIOBJ old = SelectObject(dc, pen);
        std::vector<POINT> points;
        points.reserve(line.points.size());
        for (const Point& p : line.points) points.push_back(px(p));
        ::Polyline(dc, points.data(), static_cast<int>(points.size()));
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    HFONT font = font_ ? font_ : reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (const Label& label : d.labels) {
        UINT align = label.align == TextAlign::kCentre  ? TA_CENTER
                     : label.align == TextAlign::kRight ? TA_RIGHT
                                                        : TA_LEFT;
        SetTextAlign(dc, align | TA_BASELINE);
        SetTextColor(dc, RGB(label.colour.r, label.colour.g, label.colour.b));
        POINT at = px(label.at);
        TextOutA(dc, at.x, at.y, label.text.data(), static_cast<int>(label.text.size()));
    }
    SelectObject(dc, old_font);
    RestoreDC(dc, saved);
    return true;
}

// Timers are recorded so that mark_ended can stop those still running. Periods below
// USER_TIMER_MINIMUM are raised to it.
void Win32Dialog::set_timer(int timer, unsigned ms) {
    if (ended_ || !hwnd_) return;
    // Setting a running timer again restarts it with the new period, as SetTimer does.
    if (SetTimer(hwnd_, static_cast<UINT_PTR>(timer),
                 ms < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : ms, nullptr))
        timers_.insert(timer);
}

void Win32Dialog::kill_timer(int timer) {
    if (timers_.erase(timer) && hwnd_) KillTimer(hwnd_, static_cast<UINT_PTR>(timer));
}

// Returns before delivery; the host drops the message if the window has ended by the time it is
// taken from the queue.
void Win32Dialog::post(Message message) { host_.post(id_, std::move(message)); }

void Win32Dialog::mark_ended() {
    // From here on the host's deliver refuses messages for this window; the window itself is left
    // standing.
    ended_ = true;
    if (hwnd_)
        for (int t : timers_) KillTimer(hwnd_, static_cast<UINT_PTR>(t));
    timers_.clear();
}

void Win32Dialog::end(int result) {
    // The first result stands; later calls change nothing.
    if (ended_) return;
    result_ = result;
    // Comes before the window is closed, so messages sent during its destruction no longer reach
    // the procedure. run_modal reads the stored result once the dialog box returns.
    mark_ended();
    if (!hwnd_) return;
    if (role_ == WindowRole::kModal)
        EndDialog(hwnd_, result);
    else if (role_ == WindowRole::kModeless)
        DestroyWindow(hwnd_);
    else
        ShowWindow(hwnd_, SW_HIDE);
}

}  // namespace ui::win32
