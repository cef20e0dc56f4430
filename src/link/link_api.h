// The link as the dialogs see it: send operations, the receive mode and the prompt switch,
// the active dialog, and the port open/close operations. The real link (serial_link.h) implements
// it over a serial port and the link thread; tests put a recording fake in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/link_events.h"

namespace comm {

// Receive framing of the link thread.
enum RxMode : int { kRxText = 1, kRxUbx = 3 };

// Which UBX frames the link keeps: the expected class and two acceptable ids, and with
// `acknowledgements` every ACK-ACK and ACK-NAK (class 0x05) besides, for a request whose
// refusal ends its wait as much as its reply does (a poll of a setting).
struct ReplyFilter {
    std::uint8_t cls = 0;
    std::uint8_t id_a = 0;
    std::uint8_t id_b = 0;
    bool acknowledgements = false;
};
inline constexpr std::uint8_t kUbxClassAck = 0x05;

// The text transmit buffer holds 300 bytes with the terminating zero: a command keeps room for
// its CR LF, a raw text only for the zero.
inline constexpr std::size_t kBinaryTransmitCapacity = 128;
inline constexpr std::size_t kMaxCommandLength = 297;  // send_command, without CR LF
inline constexpr std::size_t kMaxRawLength = 299;

// A send that the port took only part of within its write time-out.
struct SendCut {
    std::size_t written = 0;
    std::size_t total = 0;
};

class LinkApi {
public:
    virtual ~LinkApi() = default;

    // Hand a text to the link thread with CR LF appended / exactly as given. Both return false
    // and send nothing while the port is closed; a second send before the first is written
    // replaces it. Longer texts are cut to the buffer.
    virtual bool send_command(std::string_view text) = 0;
    virtual bool send_raw(std::string_view text) = 0;

    // The binary hand-over: frame, length, filter, RxMode 3, then the pending flag. Returns
    // false (and sends nothing) while the port is closed or when the frame exceeds 128 bytes.
    virtual bool send_frame(std::span<const std::uint8_t> frame, ReplyFilter filter) = 0;

    // A send has been handed over and the link thread has not yet taken it to write; false
    // once it is on its way to the line (or when nothing was sent).
    virtual bool send_pending() const { return false; }

    // Sends that the port took only part of, since the link was made, and the last of them.
    // Each is also announced to the active dialog (LinkEventKind::kSendCut).
    virtual unsigned sends_cut() const { return 0; }
    virtual SendCut last_send_cut() const { return {}; }

    virtual int rx_mode() const = 0;
    virtual void set_rx_mode(int mode) = 0;
    virtual int prompt_switch() const = 0;
    virtual void set_prompt_switch(int value) = 0;

    // Whom the link addresses its events to: the window ids the program registered.
    virtual Addressee active_dialog() const = 0;
    virtual void set_active_dialog(Addressee dialog) = 0;
    virtual Addressee main_panel() const = 0;
    virtual void set_main_panel(Addressee panel) = 0;

    // The port counts as open from a successful open until the main panel has handled link
    // stopped and called mark_closed().
    virtual bool port_open() const = 0;
    virtual std::string port_name() const = 0;
    virtual void set_port_name(std::string_view name) = 0;

    // open_link: opens the port and starts the link thread; on failure shows the box
    // "Error %d open <port name>" (caption "RS232") and returns false.
    virtual bool open_link() = 0;
    // close_link: false if the port is not open or the link is already stopping.
    virtual bool close_link() = 0;
    // The link thread has posted link stopped: the port now counts as closed.
    virtual void mark_closed() = 0;
};

}  // namespace comm
