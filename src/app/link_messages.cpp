// The link's events as window messages.
#include "app/link_messages.h"

#include <cstdint>
#include <string>
#include <utility>

namespace app {

namespace {

// A link event kind without a case here leaves the switch and gets id 0, so a new kind needs its
// own case to reach a dialog as a message of its own.
unsigned MessageIdOf(comm::LinkEventKind kind) {
    switch (kind) {
        case comm::LinkEventKind::kLine:
            return ui::kLineReceived;
        case comm::LinkEventKind::kPrompt:
            return ui::kPromptReceived;
        case comm::LinkEventKind::kReplyFrame:
            return ui::kReplyFrame;
        case comm::LinkEventKind::kOtherFrame:
            return ui::kOtherFrame;
        case comm::LinkEventKind::kStarted:
            return ui::kLinkStarted;
        case comm::LinkEventKind::kStopped:
            return ui::kLinkStopped;
        case comm::LinkEventKind::kPortLost:
            return ui::kPortLost;
        case comm::LinkEventKind::kSendCut:
            return ui::kSendCut;
    }
    return 0;
}

}  // namespace

// The event is taken by value so that its text can be moved into the message instead of copied.
// The two numbers travel in the message's integer fields, cast to their pointer-sized types.
ui::Message MessageOf(comm::LinkEvent event) {
    return ui::Message{MessageIdOf(event.kind), static_cast<std::uintptr_t>(event.first),
                       static_cast<std::intptr_t>(event.second), std::move(event.data)};
}

// The returned sink owns `post`, moved into the closure, because it is called long after this
// function has returned.
comm::EventSink AsWindowMessages(std::function<void(ui::WindowId, ui::Message)> post) {
    return [post = std::move(post)](comm::Addressee to, comm::LinkEvent event) {
        post(static_cast<ui::WindowId>(to), MessageOf(std::move(event)));
    };
}

std::unique_ptr<comm::SerialLink> MakeHostLink(
    ui::Host& host, std::function<std::unique_ptr<comm::SerialPort>()> make_port) {
    auto link = std::make_unique<comm::SerialLink>(
        AsWindowMessages([&host](ui::WindowId to, ui::Message m) { host.post(to, std::move(m)); }),
        [&host](const std::string& text, const std::string& caption) {
            host.message_box(text, caption, ui::kMbOk | ui::kMbIconError);
        },
        std::move(make_port));
    // Installed before the link is handed out, so no caller can use the link without it. Tasks go
    // to the host's queue through post_task instead of being run on the spot.
    link->set_after_handler(
        [&host](std::function<void()> task) { host.post_task(std::move(task)); });
    return link;
}

}  // namespace app
