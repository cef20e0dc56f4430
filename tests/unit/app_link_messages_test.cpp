// The link's events as the window messages the dialogs handle: each kind keeps its message
// number and its fields, and the sink posts to the addressee the link chose.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/link_messages.h"

namespace {

// Braces fill both halves by position: kind, two numbers and text for the event; id, wparam,
// lparam and text for the message. A field moved in either struct would shift every row.
struct Case {
    comm::LinkEvent event;
    ui::Message message;
};

TEST(LinkMessages, EachEventKindBecomesItsMessageWithItsFields) {
    // The length 5 is given because the third byte is zero: built from the pointer alone, the
    // string would hold just 0x0a 0x04 and a frame cut at its zero byte would go unnoticed.
    const std::string frame("\x0a\x04\x00\x01\x02", 5);
    const std::vector<Case> cases = {
        {{comm::LinkEventKind::kLine, 0, 0, "QENDYV-002"}, {1025, 0, 0, "QENDYV-002"}},
        {{comm::LinkEventKind::kStarted, 0, 0, {}}, {1026, 0, 0, {}}},
        {{comm::LinkEventKind::kStopped, 0, 0, {}}, {1027, 0, 0, {}}},
        {{comm::LinkEventKind::kPrompt, 0, 0, "Erased"}, {1028, 0, 0, "Erased"}},
        {{comm::LinkEventKind::kReplyFrame, 0x0a, 0x04, frame}, {1029, 0x0a, 0x04, frame}},
        {{comm::LinkEventKind::kOtherFrame, 0x01, 0x07, {}}, {1030, 0x01, 0x07, {}}},
        {{comm::LinkEventKind::kPortLost, 0, 0, "/dev/ttyUSB0"}, {1031, 0, 0, "/dev/ttyUSB0"}},
        {{comm::LinkEventKind::kSendCut, 12, 300, "COM3"}, {1032, 12, 300, "COM3"}},
    };
    for (const Case& c : cases) {
        ui::Message m = app::MessageOf(c.event);
        EXPECT_EQ(m.id, c.message.id);
        // The id is streamed with the field checks so that a mismatch names its row.
        EXPECT_EQ(m.wparam, c.message.wparam) << m.id;
        EXPECT_EQ(m.lparam, c.message.lparam) << m.id;
        EXPECT_EQ(m.text, c.message.text) << m.id;
    }
}

TEST(LinkMessages, TheSinkPostsEachEventToItsAddresseeInOrder) {
    std::vector<std::pair<ui::WindowId, ui::Message>> posted;
    // The sink keeps a reference to the posted list, so the list is declared first and outlives
    // it.
    comm::EventSink sink = app::AsWindowMessages(
        [&posted](ui::WindowId to, ui::Message m) { posted.emplace_back(to, std::move(m)); });
    sink(7, comm::LinkEvent{comm::LinkEventKind::kLine, 0, 0, "first"});
    sink(9, comm::LinkEvent{comm::LinkEventKind::kLine, 0, 0, "second"});
    // Stops here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].first, 7u);
    EXPECT_EQ(posted[0].second.text, "first");
    EXPECT_EQ(posted[1].first, 9u);
    EXPECT_EQ(posted[1].second.text, "second");
}

}  // namespace
