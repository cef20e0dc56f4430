// The real link thread on a pseudo-terminal: start and stop notifications, lines both ways,
// when a pending send goes out, closing during a wait, open failures and an unplugged device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/link_messages.h"
#include "link/serial_link.h"
#include "link/serial_posix.h"
#include "resources/tables.h"
#include "support/pty_peer.h"
#include "ui/headless/headless_host.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyPeer;

constexpr ui::WindowId kPanel = 7;
constexpr ui::WindowId kDialog = 9;

// Collects what the link thread posts, as a host's queue would.
class Inbox {
public:
    void post(ui::WindowId to, ui::Message m) {
        std::lock_guard lock(mutex_);
        items_.push_back({to, std::move(m)});
        cv_.notify_all();
    }
    // Waits until `count` messages with id `id` have been posted to `to`.
    bool wait_for(ui::WindowId to, unsigned id, std::size_t count, std::chrono::milliseconds t) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, t, [&] { return count_locked(to, id) >= count; });
    }
    std::size_t count(ui::WindowId to, unsigned id) {
        std::lock_guard lock(mutex_);
        return count_locked(to, id);
    }
    std::vector<std::string> lines(ui::WindowId to) { return texts(to, ui::kLineReceived); }
    std::vector<std::string> texts(ui::WindowId to, unsigned id) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& [w, m] : items_)
            if (w == to && m.id == id) out.push_back(m.text);
        return out;
    }
    // Position of the first message `id` to `to` among all posted; -1 when none came.
    int index_of(ui::WindowId to, unsigned id) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].first == to && items_[i].second.id == id) return static_cast<int>(i);
        return -1;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

private:
    std::size_t count_locked(ui::WindowId to, unsigned id) {
        std::size_t n = 0;
        for (auto& [w, m] : items_) n += (w == to && m.id == id);
        return n;
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::pair<ui::WindowId, ui::Message>> items_;
};

// Counts the waits and reads that the link thread makes, to tell a waiting loop from a
// spinning one.
class CountingPort final : public comm::SerialPort {
public:
    explicit CountingPort(std::atomic<int>& reads) : reads_(reads) {}
    int open(std::string_view name) override { return inner_.open(name); }
    comm::WaitResult wait(std::optional<std::chrono::microseconds> t) override {
        reads_.fetch_add(1, std::memory_order_relaxed);
        return inner_.wait(t);
    }
    comm::ReadOutcome read_available(std::span<std::uint8_t> b) override {
        reads_.fetch_add(1, std::memory_order_relaxed);
        return inner_.read_available(b);
    }
    comm::WriteOutcome write(std::span<const std::uint8_t> b) override { return inner_.write(b); }
    void wake() override { inner_.wake(); }
    void close() override { inner_.close(); }
    std::string open_reason() const override { return inner_.open_reason(); }

private:
    comm::PosixSerialPort inner_;
    std::atomic<int>& reads_;
};

class LinkOnPty : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.ok()); }

    std::unique_ptr<comm::SerialLink> make_link(comm::LinkTiming timing = {}) {
        auto link = std::make_unique<comm::SerialLink>(
            app::AsWindowMessages(
                [this](ui::WindowId to, ui::Message m) { inbox.post(to, std::move(m)); }),
            [this](const std::string& text, const std::string& caption) {
                boxes.push_back(caption + ": " + text);
            },
            [this]() -> std::unique_ptr<comm::SerialPort> {
                return std::make_unique<CountingPort>(reads);
            },
            timing);
        link->set_main_panel(kPanel);
        link->set_active_dialog(kDialog);
        link->set_port_name(peer.slave_path());
        return link;
    }

    std::unique_ptr<comm::SerialLink> open_link(comm::LinkTiming timing = {}) {
        auto link = make_link(timing);
        EXPECT_TRUE(link->open_link());
        EXPECT_TRUE(inbox.wait_for(kPanel, ui::kLinkStarted, 1, 2s));
        return link;
    }

    PtyPeer peer;
    Inbox inbox;
    std::vector<std::string> boxes;
    std::atomic<int> reads{0};
};

TEST_F(LinkOnPty, LinesArriveAtThePanelThenTheActiveDialogAndCommandsGoOutWithCrLf) {
    auto link = open_link();
    peer.write("ID\r\nABC\r\n");
    ASSERT_TRUE(inbox.wait_for(kDialog, ui::kLineReceived, 2, 2s));
    EXPECT_EQ(inbox.lines(kPanel), (std::vector<std::string>{"ID", "ABC"}));
    EXPECT_EQ(inbox.lines(kDialog), (std::vector<std::string>{"ID", "ABC"}));

    EXPECT_TRUE(link->send_command("SN"));
    EXPECT_EQ(peer.read_until_count(4, 2s), "SN\r\n");
    EXPECT_TRUE(link->send_raw("*"));
    EXPECT_EQ(peer.read_until_count(1, 2s), "*");
}

// The far end stops reading: once the pseudo-terminal's buffer is full, a send goes out only
// in part within the write time-out. The sender hears of it (the active dialog gets the
// written and the whole count), and the link keeps the count and the last cut for the jobs.
TEST_F(LinkOnPty, ASendThePortTakesOnlyInPartIsAnnouncedToTheSender) {
    auto link = open_link();
    const std::string text(comm::kMaxRawLength, 'x');
    std::size_t sends = 0;
    // The buffer of a pseudo-terminal holds some kilobytes; the peer never reads. Each send is
    // written before the next is handed over (a later one would replace it); the write that
    // finds the buffer full waits out its time-out.
    while (link->sends_cut() == 0 && sends < 2000) {
        ASSERT_TRUE(link->send_raw(text));
        ++sends;
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (link->writes() < sends && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(link->writes(), sends);
    }
    ASSERT_EQ(link->sends_cut(), 1u) << sends << " sends";
    ASSERT_TRUE(inbox.wait_for(kDialog, ui::kSendCut, 1, 2s));
    const comm::SendCut cut = link->last_send_cut();
    EXPECT_LT(cut.written, text.size());
    EXPECT_EQ(cut.total, text.size());
    EXPECT_EQ(inbox.texts(kDialog, ui::kSendCut), (std::vector<std::string>{peer.slave_path()}));
    EXPECT_EQ(inbox.count(kPanel, ui::kSendCut), 0u) << "the sender is the active dialog";
    EXPECT_EQ(inbox.count(kPanel, ui::kPortLost), 0u) << "a held-up line is no lost port";
}

TEST_F(LinkOnPty, ACutLineReachesOnlyTheMainPanel) {
    auto link = open_link();
    peer.write("\r\n" + std::string(150, 'x') + "\r");
    ASSERT_TRUE(inbox.wait_for(kDialog, ui::kLineReceived, 2, 2s));
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLineReceived, 3, 2s));
    EXPECT_EQ(inbox.lines(kPanel),
              (std::vector<std::string>{"", std::string(97, 'x'), std::string(53, 'x')}));
    EXPECT_EQ(inbox.lines(kDialog), (std::vector<std::string>{"", std::string(53, 'x')}));
}

// Timing for the write-rule cases: the silence and the longest hold are set far beyond what
// the cases wait, so a send that goes out within `kPromptly` went out at once, by the rule
// under test, and never by the silence or the hold.
constexpr auto kPromptly = 1s;
comm::LinkTiming patient_timing() {
    comm::LinkTiming timing;
    timing.silence_before_send = 20s;
    timing.longest_hold = 20s;
    return timing;
}

TEST_F(LinkOnPty, ASendGoesOutAtOnceOnlyWhenTheLastByteReceivedCompletedAnAnswer) {
    const std::string frame("\xB5\x62\x0A\x04\x02\x00\x41\x42\x11\x22", 10);
    struct Case {
        const char* what;
        int prompt_switch;
        bool ubx;               // the send is a UBX frame (receive mode 3)
        std::string received;   // what the clock sent just before the send
        unsigned notification;  // what the link posts for it (0: nothing to wait for)
        bool at_once;
    };
    const Case cases[] = {
        {"a line's CR", 0, false, "OK\r", ui::kLineReceived, true},
        {"the LF after a line's CR", 0, false, "OK\r\n", ui::kLineReceived, true},
        {"a prompt with the switch on", 1, false, "Programmed\r*", ui::kPromptReceived, true},
        {"a star with the switch off", 0, false, "Programmed\r*", ui::kLineReceived, false},
        {"bytes after a line", 0, false, "OK\rPART", ui::kLineReceived, false},
        {"half a line", 0, false, "PART", 0, false},
        {"a line cut at the length limit", 0, false, "\r\n" + std::string(120, 'x'),
         ui::kLineReceived, false},
        {"a whole UBX frame", 0, true, frame, ui::kReplyFrame, true},
        {"half a UBX frame", 0, true, frame.substr(0, 6), 0, false},
    };
    const std::vector<std::uint8_t> poll = {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inbox.clear();
        auto link = open_link(patient_timing());
        link->set_prompt_switch(c.prompt_switch);
        if (c.ubx) link->set_rx_mode(comm::kRxUbx);
        // In mode 3 the reply filter comes with a request: one goes out first, at once, as
        // nothing has been received.
        if (c.ubx) {
            ASSERT_TRUE(link->send_frame(poll, comm::ReplyFilter{0x0A, 0x04, 0x04}));
            ASSERT_EQ(peer.read_until_count(poll.size(), kPromptly).size(), poll.size());
        }
        peer.write(c.received);
        if (c.notification != 0) {
            ui::WindowId to = c.notification == ui::kReplyFrame ? kDialog : kPanel;
            ASSERT_TRUE(inbox.wait_for(to, c.notification, 1, 2s));
        }
        std::this_thread::sleep_for(50ms);  // the rest of what was written has been read
        std::string sent;
        if (c.ubx) {
            link->send_frame(poll, comm::ReplyFilter{0x0A, 0x04, 0x04});
            sent = peer.read_until_count(poll.size(), kPromptly);
        } else {
            link->send_command("ST");
            sent = peer.read_until_count(4, kPromptly);
        }
        EXPECT_EQ(!sent.empty(), c.at_once) << "sent: " << sent;
        link->close_link();
        ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStopped, 1, 2s));
        link->mark_closed();
        (void)peer.read_for(10ms);
    }
}

TEST_F(LinkOnPty, ASendWaitsForSilenceWhileAnswerBurstsArriveAndGoesOutAfterThem) {
    // As a USB adapter delivers a long answer: 16 bytes every 16 ms. The silence is widened
    // so that a burst the machine delivers late is still inside it.
    comm::LinkTiming timing;
    timing.silence_before_send = 200ms;
    timing.longest_hold = 20s;
    auto link = open_link(timing);
    std::atomic<bool> bursting{true};
    std::thread adapter([&] {
        for (int i = 0; i < 25; ++i) {
            peer.write("0123456789ABCDEF");
            std::this_thread::sleep_for(16ms);  // the adapter's pace, not a wait for a result
        }
        bursting = false;
    });
    std::this_thread::sleep_for(40ms);  // the answer has begun
    link->send_command("ST");
    std::string early;
    while (bursting) early += peer.read_for(5ms);
    adapter.join();
    EXPECT_EQ(early, "") << "written between two bursts of an answer";
    EXPECT_EQ(peer.read_until_count(4, 3s), "ST\r\n");
}

TEST_F(LinkOnPty, ASendGoesOutWithinTheLongestHoldWhileTheLineNeverFallsSilent) {
    // A receiver streaming frames without any gap, in text mode as the switch-back is sent.
    comm::LinkTiming timing;
    timing.silence_before_send = 20s;
    timing.longest_hold = 250ms;
    auto link = open_link(timing);
    std::atomic<bool> streaming{true};
    std::string heard;
    std::thread receiver([&] {
        const std::string frames(64, '\x55');
        auto until = std::chrono::steady_clock::now() + 8s;
        while (streaming && std::chrono::steady_clock::now() < until) {
            peer.write(frames);
            std::this_thread::sleep_for(1ms);
        }
    });
    std::this_thread::sleep_for(30ms);
    link->send_raw("@@@@");
    heard = peer.read_until("@@@@", 6s);
    streaming = false;
    receiver.join();
    EXPECT_EQ(heard, "@@@@") << "the stream kept the switch-back off the line";
}

// A dialog procedure that sends on command 1: twice, slowly, or once (command 2).
comm::LinkApi* g_sending_link = nullptr;
bool SendingDialog(ui::Dialog&, const ui::Message& m) {
    if (m.id != ui::kCommand) return false;
    if (ui::CommandOf(m) == 1) {
        g_sending_link->send_command("FIRST");
        std::this_thread::sleep_for(30ms);  // a slow handler: the first send must still wait
        g_sending_link->send_command("SECOND");
    } else {
        g_sending_link->send_command("THIRD");
    }
    return true;
}

TEST_F(LinkOnPty, TwoSendsInOneHandlerPutOnlyTheSecondOnTheLine) {
    ui::headless::HeadlessHost host{resources::tables()};
    host.use_real_clock(true);
    auto link = open_link(patient_timing());
    link->set_after_handler([&](std::function<void()> task) { host.post_task(std::move(task)); });
    g_sending_link = link.get();
    ui::WindowId dialog = host.open(123, SendingDialog);
    ASSERT_NE(dialog, ui::kNoWindow);
    peer.write("OK\r");  // the line is ready: a send would go out at once
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLineReceived, 1, 2s));
    host.post(dialog, ui::command_message(1));
    host.pump();
    EXPECT_EQ(peer.read_until_count(8, kPromptly), "SECOND\r\n");
    EXPECT_EQ(peer.read_for(100ms), "");
    // The next handler's send goes out in its turn.
    host.post(dialog, ui::command_message(2));
    host.pump();
    EXPECT_EQ(peer.read_until_count(7, kPromptly), "THIRD\r\n");
    g_sending_link = nullptr;
}

TEST_F(LinkOnPty, ClosingDuringAReadStopsTheThreadOnceAndASecondCloseDoesNothing) {
    auto link = open_link();
    std::this_thread::sleep_for(5ms);  // the thread is now inside its read
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(link->close_link());
    EXPECT_FALSE(link->close_link());
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStopped, 1, 2s));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    EXPECT_TRUE(link->thread_finished());
    // Until the panel marks it closed, the port counts as open and sends are accepted.
    EXPECT_TRUE(link->port_open());
    link->mark_closed();
    EXPECT_FALSE(link->port_open());
    EXPECT_FALSE(link->send_command("ID"));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(inbox.count(kPanel, ui::kLinkStopped), 1u);
}

// A send held back by a line that never completes an answer (half a line, with the silence
// and the hold far away) is written when the link stops, before the port closes; one made
// after the stop is not.
TEST_F(LinkOnPty, ASendHandedOverBeforeTheStopIsWrittenAndOneAfterItIsNot) {
    struct Case {
        const char* what;
        bool send_before_stop;
        std::string written;
    };
    const Case cases[] = {
        {"handed over before the stop", true, "@@@@"},
        {"handed over after the stop", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inbox.clear();
        auto link = open_link(patient_timing());
        peer.write("PART");
        std::this_thread::sleep_for(50ms);  // the half line has been read
        if (c.send_before_stop) {
            ASSERT_TRUE(link->send_raw("@@@@"));
            EXPECT_EQ(peer.read_for(100ms), "") << "held back by the half line";
        }
        ASSERT_TRUE(link->close_link());
        if (!c.send_before_stop) link->send_raw("@@@@");
        ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStopped, 1, 2s));
        EXPECT_EQ(peer.read_for(100ms), c.written);
        link->mark_closed();
    }
}

TEST_F(LinkOnPty, TheLinkReopensAfterAStopAndAnnouncesItselfAgain) {
    auto link = open_link();
    link->close_link();
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStopped, 1, 2s));
    link->mark_closed();
    ASSERT_TRUE(link->open_link());
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStarted, 2, 2s));
    link->send_command("ID");
    EXPECT_EQ(peer.read_until_count(4, 2s), "ID\r\n");
}

TEST_F(LinkOnPty, AnUnpluggedDeviceClosesThePortOnceSaysSoAndOpensAgainOnItsReturn) {
    // Adapters come back under the same /dev/serial/by-id name, pointing at a new node.
    char dir_template[] = "/tmp/zelmon-unplug-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    std::string by_id = std::string(dir_template) + "/usb-Clock-if00-port0";
    ASSERT_EQ(::symlink(peer.slave_path().c_str(), by_id.c_str()), 0);
    auto link = make_link();
    link->set_port_name(by_id);
    ASSERT_TRUE(link->open_link());
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStarted, 1, 2s));
    link->send_command("ID");  // pending when the device goes
    peer.hang_up();
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStopped, 1, 2s));
    EXPECT_TRUE(link->thread_finished());
    EXPECT_FALSE(link->close_link()) << "the link is already closed";
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(inbox.count(kPanel, ui::kPortLost), 1u);
    EXPECT_EQ(inbox.count(kPanel, ui::kLinkStopped), 1u);
    EXPECT_EQ(inbox.texts(kPanel, ui::kPortLost), (std::vector<std::string>{by_id}));
    EXPECT_EQ(inbox.index_of(kPanel, ui::kPortLost) < inbox.index_of(kPanel, ui::kLinkStopped),
              true)
        << "port lost comes before link stopped";
    int waits_after = reads.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(reads.load(), waits_after) << "the thread goes on using a device that has gone";
    link->mark_closed();

    PtyPeer returned;
    ASSERT_TRUE(returned.ok());
    ASSERT_EQ(::unlink(by_id.c_str()), 0);
    ASSERT_EQ(::symlink(returned.slave_path().c_str(), by_id.c_str()), 0);
    ASSERT_TRUE(link->open_link()) << (boxes.empty() ? "" : boxes.back());
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStarted, 2, 2s));
    link->send_command("ID");
    EXPECT_EQ(returned.read_until_count(4, 2s), "ID\r\n");
    link->close_link();
    EXPECT_TRUE(inbox.wait_for(kPanel, ui::kLinkStopped, 2, 2s));
    EXPECT_EQ(inbox.count(kPanel, ui::kPortLost), 1u) << "an ordinary close is no loss";
    ::unlink(by_id.c_str());
    ::rmdir(dir_template);
}

// The box gives the code and the port as the operator wrote it, and on a line of its own why
// the system refused the device where it said so.
TEST_F(LinkOnPty, OpenFailuresShowTheirCodeAndPortNameAndStartNoThread) {
    struct Case {
        std::string name;
        std::string box;
    };
    for (const Case& c :
         {Case{"COM0", "RS232: Error 1 open COM0"},
          Case{"/dev/zelmon-no-such-device",
               "RS232: Error 1 open /dev/zelmon-no-such-device\nthere is no such device"},
          Case{"\\\\.\\COM4000", "RS232: Error 1 open COM4000\nthere is no such device"},
          Case{"/dev/null", "RS232: Error 2 open /dev/null"}}) {
        boxes.clear();
        auto link = make_link();
        link->set_port_name(c.name);
        EXPECT_FALSE(link->open_link()) << c.name;
        EXPECT_EQ(boxes, (std::vector<std::string>{c.box}));
        EXPECT_FALSE(link->port_open());
        EXPECT_FALSE(link->send_command("ID"));
    }
    EXPECT_EQ(inbox.count(kPanel, ui::kLinkStarted), 0u);
}

TEST_F(LinkOnPty, TheDeviceIsExclusiveWhileOpenAndFreeAgainAfterTheClose) {
    auto link = open_link();
    auto exclusive = [&] {
        int fd = ::open(peer.slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        int on = -1;
        if (fd >= 0) ::ioctl(fd, TIOCGEXCL, &on);
        if (fd >= 0) ::close(fd);
        return on;
    };
    EXPECT_EQ(exclusive(), 1);
    link->close_link();
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStopped, 1, 2s));
    link->mark_closed();
    // A pseudo-terminal keeps the exclusive mode after its last close unless it is cleared,
    // and a later open by an unprivileged user would be refused.
    EXPECT_EQ(exclusive(), 0);
}

TEST_F(LinkOnPty, BytesSentBeforeTheOpenAreNotTakenForAnAnswer) {
    {
        // Something that was on the line before the program opened the port.
        int fd = ::open(peer.slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        peer.write("stale\r");
        std::this_thread::sleep_for(20ms);
        ::close(fd);
    }
    auto link = open_link();
    peer.write("fresh\r");
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLineReceived, 1, 2s));
    EXPECT_EQ(inbox.lines(kPanel), (std::vector<std::string>{"fresh"}));
}

TEST_F(LinkOnPty, ALongDevicePathIsOpenedWholeNotCutShort) {
    // A /dev/serial/by-id name is usually longer than any COM name.
    char dir_template[] = "/tmp/zelmon-by-id-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    std::string link_path =
        std::string(dir_template) + "/usb-Halvorn_Clock_Interface_A1B2C3D4-if00-port0";
    ASSERT_EQ(::symlink(peer.slave_path().c_str(), link_path.c_str()), 0);
    auto link = make_link();
    link->set_port_name(link_path);
    EXPECT_TRUE(link->open_link()) << (boxes.empty() ? "" : boxes.back());
    EXPECT_TRUE(inbox.wait_for(kPanel, ui::kLinkStarted, 1, 2s));
    link->send_command("ID");
    EXPECT_EQ(peer.read_until_count(4, 2s), "ID\r\n");
    ::unlink(link_path.c_str());
    ::rmdir(dir_template);
}

TEST_F(LinkOnPty, ASecondOpenOfTheSameDeviceIsRefused) {
    auto first = open_link();
    auto second = make_link();
    EXPECT_FALSE(second->open_link());
    EXPECT_EQ(boxes.back(),
              "RS232: Error 1 open " + peer.slave_path() + "\nanother program holds it");
}

TEST_F(LinkOnPty, UbxFramesGoOutInModeThreeAndRepliesCarryTheirPayload) {
    auto link = open_link();
    const std::vector<std::uint8_t> poll = {0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
    ASSERT_TRUE(link->send_frame(poll, comm::ReplyFilter{0x0A, 0x04, 0x04}));
    EXPECT_EQ(link->rx_mode(), comm::kRxUbx);
    EXPECT_EQ(peer.read_until_count(8, 2s), std::string(poll.begin(), poll.end()));
    // In mode 3 a text send puts the binary buffer on the line, not the text.
    link->send_command("ID");
    EXPECT_EQ(peer.read_until_count(8, 2s), std::string(poll.begin(), poll.end()));
    const std::string reply("\xB5\x62\x0A\x04\x02\x00\x41\x42\x11\x22", 10);
    const std::string other("\xB5\x62\x01\x20\x00\x00\x21\x64", 8);
    peer.write(other + "text\r" + reply);
    ASSERT_TRUE(inbox.wait_for(kDialog, ui::kReplyFrame, 1, 2s));
    EXPECT_EQ(inbox.count(kDialog, ui::kOtherFrame), 1u);
    EXPECT_EQ(inbox.count(kPanel, ui::kLineReceived), 0u) << "no text lines in mode 3";
    EXPECT_EQ(inbox.count(kDialog, ui::kReplyFrame), 1u);
}

// A dialog that switches to text mode on the reply it waits for (here at once, on the link
// thread, before the rest of the read is looked at: a host on a busy machine can be as quick)
// leaves what came in the same read in the mode it came in: the acknowledgement that followed
// the reply is a frame, and the clock's next line comes without its bytes (its checksum, ")R",
// is printable, and a line starting with it is no answer of the clock's).
TEST_F(LinkOnPty, AModeSwitchOnAReplyLeavesTheRestOfItsReadInTheModeItCameIn) {
    comm::SerialLink* switching = nullptr;
    auto link = std::make_unique<comm::SerialLink>(
        app::AsWindowMessages([&](ui::WindowId to, ui::Message m) {
            if (m.id == ui::kReplyFrame && switching) switching->set_rx_mode(comm::kRxText);
            inbox.post(to, std::move(m));
        }),
        [this](const std::string& text, const std::string&) { boxes.push_back(text); },
        []() -> std::unique_ptr<comm::SerialPort> {
            return std::make_unique<comm::PosixSerialPort>();
        });
    switching = link.get();
    link->set_main_panel(kPanel);
    link->set_active_dialog(kDialog);
    link->set_port_name(peer.slave_path());
    ASSERT_TRUE(link->open_link());
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLinkStarted, 1, 2s));
    const std::vector<std::uint8_t> poll = {0xB5, 0x62, 0x06, 0x1B, 0x00, 0x00, 0x21, 0x63};
    ASSERT_TRUE(link->send_frame(poll, comm::ReplyFilter{0x06, 0x1B, 0x1B}));
    EXPECT_EQ(peer.read_until_count(8, 2s), std::string(poll.begin(), poll.end()));
    const std::string reply("\xB5\x62\x06\x1B\x02\x00\x41\x42\x68\x4C", 10);
    const std::string ack("\xB5\x62\x05\x01\x02\x00\x06\x1B\x29\x52", 10);
    peer.write(reply + ack);
    ASSERT_TRUE(inbox.wait_for(kDialog, ui::kOtherFrame, 1, 5s))
        << "the acknowledgement was not taken for a frame";
    EXPECT_EQ(inbox.count(kDialog, ui::kReplyFrame), 1u);
    EXPECT_EQ(link->rx_mode(), comm::kRxText);
    peer.write("QENDYV-002/00/2.10 2017-06-19\r");
    ASSERT_TRUE(inbox.wait_for(kPanel, ui::kLineReceived, 1, 5s));
    EXPECT_EQ(inbox.lines(kPanel), (std::vector<std::string>{"QENDYV-002/00/2.10 2017-06-19"}));
}

}  // namespace
