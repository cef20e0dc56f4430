// The simulated receiver behind the pass-through, through the pty: switching in and out,
// the version and datum polls, acknowledgements, frames fed in fragments, bad checksums and
// the UBX faults; and the record of what it was configured with.
#include <gtest/gtest.h>

#include "e2e/sim_line.h"
#include "sim/simulator.h"

namespace {

using namespace std::chrono_literals;
using sim_test::bytes;
using sim_test::SimLine;

// A UBX frame with its checksum, built here and not by the simulator.
std::string frame(int msg_class, int msg_id, const std::string& payload) {
    // The length goes in low byte first and counts the payload alone: 20 bytes give 0x14 0x00.
    std::string f = bytes({0xB5, 0x62, msg_class, msg_id, static_cast<int>(payload.size() & 0xFF),
                           static_cast<int>(payload.size() >> 8)});
    f += payload;
    unsigned a = 0, b = 0;
    // The sum starts at index 2, so the two sync bytes stay out of it while class, id, length and
    // payload go in. For 0A 04 00 00 the first sum runs 0A, 0E, 0E, 0E and the second 0A, 18, 26,
    // 34, which gives the 0E 34 at the end of kMonVerPoll.
    for (std::size_t i = 2; i < f.size(); ++i) {
        a = (a + static_cast<unsigned char>(f[i])) & 0xFF;
        b = (b + a) & 0xFF;
    }
    return f + bytes({static_cast<int>(a), static_cast<int>(b)});
}

// The polls and settings here are written out with their checksums as literals, so a mistake in
// frame() cannot hide in them.
const std::string kMonVerPoll = bytes({0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34});
const std::string kCfgDatPoll = bytes({0xB5, 0x62, 0x06, 0x06, 0x00, 0x00, 0x0C, 0x2A});
const std::string kCfgAnt =
    bytes({0xB5, 0x62, 0x06, 0x13, 0x04, 0x00, 0x1B, 0x00, 0xF0, 0xB9, 0xE1, 0xD2});
// The payload is 13 bytes. The middle four bytes are not zero here, unlike in the clear-and-load
// request further down, and the simulator counts this one in ubx_saves.
const std::string kCfgSave =
    bytes({0xB5, 0x62, 0x06, 0x09, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
           0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x1D, 0xAB});

// The receiver gives no answer to this one, so a test that sends it must not wait for an
// acknowledgement.
const std::string kCfgRstStop = frame(0x06, 0x04, bytes({0x00, 0x00, 0x08, 0x00}));

// The whole expected answer, with the class and id of the message answered as its payload.
// Comparing it with read_frame() checks length and checksum as well: ack(0x06, 0x13) ends in 06 13
// 21 4A.
std::string ack(int msg_class, int msg_id) { return frame(0x05, 0x01, bytes({msg_class, msg_id})); }
std::string nak(int msg_class, int msg_id) { return frame(0x05, 0x00, bytes({msg_class, msg_id})); }

// Holds one simulator and one open line to it. start() leaves the port with the receiver, after
// which a test writes frames and takes the answers in order with read_frame().
class SimPassThrough : public ::testing::Test {
protected:
    // May be called again within a test: the new simulator and line then replace the old ones. The
    // helper returns void because the ASSERT macros need that.
    void start(sim::Options options = {}) {
        simulator_ = std::make_unique<sim::Simulator>(std::move(options));
        std::string path = simulator_->start();
        ASSERT_FALSE(path.empty());
        line_ = std::make_unique<SimLine>(path);
        ASSERT_TRUE(line_->ok());
        line_->write("@@@@\r\n");
        // The two switching lines are 6 and 9 bytes long. The test of the ignored switch back
        // counts on that sum of 15, so a change here must be made there too.
        line_->write("@@@@GPS\r\n");
        // Without this wait the first frame of a test could reach the port while the clock still
        // has it.
        ASSERT_TRUE(simulator_->wait_for(
            [](const sim::Summary& s) { return s.mode == sim::Mode::kPassThrough; }, 2s));
    }
    // Writes in pieces of 1 to 7 bytes, each one taken by the clock before the next is sent,
    // so that the receiver really sees the frame in fragments.
    void write_fragmented(const std::string& data) {
        // The pieces run 1, 2, 3 up to 7 and then start again at 1, so the cuts fall at changing
        // places within the frames.
        std::size_t at = 0, piece = 1;
        while (at < data.size()) {
            std::size_t n = std::min(piece, data.size() - at);
            // The count is taken before the write. Taken after it, it might already include this
            // piece, and the wait would then be for bytes that were never sent.
            const auto before = simulator_->summary().bytes_received;
            line_->write(data.substr(at, n));
            ASSERT_TRUE(simulator_->wait_for(
                [&](const sim::Summary& s) { return s.bytes_received >= before + n; }, 2s));
            at += n;
            piece = piece % 7 + 1;
        }
    }
    // One whole frame from the receiver: header first, then the rest by its length.
    std::string read_frame() {
        // Gives "" if no whole header comes in time; bytes that did come stay in the line's
        // buffer.
        std::string header = line_->read_count(6);
        if (header.size() != 6) return {};
        // The casts matter where char is signed: a length byte of 0xFA would otherwise widen to a
        // huge number instead of 250.
        std::size_t length = static_cast<unsigned char>(header[4]) |
                             static_cast<std::size_t>(static_cast<unsigned char>(header[5])) << 8;
        // The 2 is for the checksum. If the rest does not come in time, the result is the bare
        // six-byte header, so callers compare the whole frame or check its size.
        return header + line_->read_count(length + 2);
    }

    // Members are destroyed in reverse order, so the line closes its end of the device before the
    // simulator goes.
    std::unique_ptr<sim::Simulator> simulator_;
    std::unique_ptr<SimLine> line_;
};

TEST_F(SimPassThrough, TheVersionPollIsAnsweredWithTheRecordOfTheVariant) {
    struct Case {
        sim::ReceiverVariant variant;
        std::size_t length;
        const char* software;
    };
    // Each round calls start() afresh, as the variant is given to the simulator when it is built.
    for (const Case& c : {Case{sim::ReceiverVariant::kLeaM8T_0_10, 250, "EXT CORE 3.01 (111141)"},
                          Case{sim::ReceiverVariant::kLeaM8T_0_01, 220, "2.30 (93796)"}}) {
        SCOPED_TRACE(c.software);
        sim::Options options;
        options.receiver = c.variant;
        start(options);
        line_->write(kMonVerPoll);
        std::string reply = read_frame();
        // Six bytes of header and two of checksum come on top of the payload: 258 bytes for the
        // first variant, 228 for the second.
        ASSERT_EQ(reply.size(), c.length + 8);
        EXPECT_EQ(reply, frame(0x0A, 0x04, reply.substr(6, c.length)));  // its checksum holds
        // Reading from c_str() stops at the first zero byte, so the text must be zero-terminated
        // within its field. The second text begins 30 bytes into the payload, at 6 + 30 = 36.
        EXPECT_EQ(std::string(reply.c_str() + 6), c.software);
        EXPECT_EQ(std::string(reply.c_str() + 36), "00080000");
    }
}

TEST_F(SimPassThrough, EveryCfgMessageIsAcknowledgedByClassAndId) {
    start();
    line_->write(kCfgAnt);
    EXPECT_EQ(read_frame(), ack(0x06, 0x13));
    line_->write(kCfgSave);
    EXPECT_EQ(read_frame(), ack(0x06, 0x09));
    line_->write(frame(0x06, 0x08, bytes({0xE8, 0x03, 0x01, 0x00, 0x01, 0x00})));  // CFG-RATE
    EXPECT_EQ(read_frame(), ack(0x06, 0x08));
    EXPECT_EQ(simulator_->summary().ubx_acked, 3u);
}

TEST_F(SimPassThrough, AFrameArrivingInFragmentsIsReassembled) {
    start();
    // The 41 bytes are cut after 1, 3, 6, 10, 15, 21 and so on, while the frames end at 8, 20 and
    // 41. The fourth piece thus holds the end of the poll and the start of kCfgAnt, and the sixth
    // runs over into kCfgSave.
    write_fragmented(kMonVerPoll + kCfgAnt + kCfgSave);
    EXPECT_EQ(read_frame().size(), 258u);
    EXPECT_EQ(read_frame(), ack(0x06, 0x13));
    EXPECT_EQ(read_frame(), ack(0x06, 0x09));
}

TEST_F(SimPassThrough, AFrameWithABadChecksumGetsNoAnswer) {
    start();
    std::string broken = kCfgAnt;
    // Only the last checksum byte changes, from D2 to D3. The length still holds, so the receiver
    // finds the end of the frame where it should be.
    broken.back() = static_cast<char>(broken.back() ^ 0x01);
    line_->write(broken);
    // Waiting for the error count first means that the silence checked next comes after the frame
    // was judged, not before it was read.
    ASSERT_TRUE(
        simulator_->wait_for([](const sim::Summary& s) { return s.ubx_checksum_errors == 1; }, 2s));
    EXPECT_EQ(line_->read_for(100ms), "");
    line_->write(kCfgAnt);  // the receiver is ready for the next frame
    EXPECT_EQ(read_frame(), ack(0x06, 0x13));
}

TEST_F(SimPassThrough, TheDatumPollReportsWgs84ThenItsAcknowledgement) {
    start();
    line_->write(kCfgDatPoll);
    std::string datum = read_frame();
    // Room for the header, two bytes of datum number and the checksum, so that the substr calls
    // below stay within the string.
    ASSERT_GE(datum.size(), 10u);
    EXPECT_EQ(datum.substr(0, 4), bytes({0xB5, 0x62, 0x06, 0x06}));
    EXPECT_EQ(datum.substr(6, 2), bytes({0, 0}));
    // A poll brings two frames, the data and then the acknowledgement; both must be read, or the
    // second would be taken for the answer to a later message.
    EXPECT_EQ(read_frame(), ack(0x06, 0x06));
}

TEST_F(SimPassThrough, ChosenMessagesAreRefusedOrLeftUnanswered) {
    sim::Options options;
    options.faults.ubx = {{0x06, 0x13, sim::UbxFault::Kind::kNak, -1},
                          {0x06, 0x09, sim::UbxFault::Kind::kNoAck, 1}};
    start(options);
    line_->write(kCfgAnt);
    EXPECT_EQ(read_frame(), nak(0x06, 0x13));
    line_->write(kCfgSave);
    // The silence has to be seen before the repeat is sent, or the one acknowledgement could
    // belong to either copy.
    EXPECT_EQ(line_->read_for(100ms), "");
    line_->write(kCfgSave);  // the fault hit once only: the repeat is acknowledged
    EXPECT_EQ(read_frame(), ack(0x06, 0x09));
    const sim::Summary s = simulator_->summary();
    EXPECT_EQ(s.ubx_naked, 1u);
    EXPECT_EQ(s.ubx_unanswered, 1u);
    EXPECT_EQ(s.ubx_acked, 1u);
}

TEST_F(SimPassThrough, AMessageOfTheWrongLengthIsRefused) {
    start();
    // frame() gives the short payload a right checksum, so the length is the only reason left to
    // refuse it.
    line_->write(frame(0x06, 0x13, bytes({0x1B, 0x00, 0xF0})));  // CFG-ANT takes four bytes
    EXPECT_EQ(read_frame(), nak(0x06, 0x13));
}

TEST_F(SimPassThrough, FourAtSignsBetweenFramesGiveThePortBackToTheClock) {
    start();
    // Inside a frame the same bytes are payload and change nothing.
    line_->write(frame(0x06, 0x13, bytes({'@', '@', '@', '@'})));
    // The acknowledgement shows that the four signs were taken as an ordinary four-byte payload.
    // Reading it first also makes sure that the next signs arrive between frames.
    EXPECT_EQ(read_frame(), ack(0x06, 0x13));
    // No line end follows: the four signs alone are enough to switch back.
    line_->write("@@@@");
    ASSERT_TRUE(simulator_->wait_for(
        [](const sim::Summary& s) { return s.mode == sim::Mode::kClock; }, 2s));
    // The clock says that it has its port back.
    EXPECT_EQ(line_->read_until("\r\n"), "Pelta\r\n");
    line_->write("\r\nID\r\n");
    EXPECT_EQ(line_->read_until("\r\n"), "QENDYV-002/00/2.10 2017-06-19\r\n");
}

TEST_F(SimPassThrough, AMutedSwitchBackGivesThePortBackWithoutAWord) {
    sim::Options options;
    options.faults.mute_switch_back = true;
    start(options);
    line_->write("@@@@");
    ASSERT_TRUE(simulator_->wait_for(
        [](const sim::Summary& s) { return s.mode == sim::Mode::kClock; }, 2s));
    line_->write("ID\r\n");
    // The answer to ID must be the first line to come; a greeting from the clock would be read
    // here instead and fail the comparison.
    EXPECT_EQ(line_->read_until("\r\n"), "QENDYV-002/00/2.10 2017-06-19\r\n");
}

TEST_F(SimPassThrough, AnIgnoredSwitchBackLeavesThePortWithTheReceiver) {
    sim::Options options;
    options.faults.ignore_switch_back = true;
    start(options);
    line_->write("@@@@ID\r\n");
    // 6 and 9 bytes came from start() and 8 from the line just written, 23 in all. Only when they
    // have all been taken does the silence below mean anything.
    ASSERT_TRUE(simulator_->wait_for(
        [](const sim::Summary& s) { return s.bytes_received >= 6 + 9 + 8; }, 2s));
    EXPECT_EQ(line_->read_for(200ms), "") << "neither the clock nor the receiver answers";
    EXPECT_EQ(simulator_->summary().mode, sim::Mode::kPassThrough);
    // The text passed on changed nothing for the receiver.
    line_->write(kMonVerPoll);
    std::string version = read_frame();
    ASSERT_GE(version.size(), 4u);
    EXPECT_EQ(version.substr(2, 2), bytes({0x0A, 0x04}));
}

TEST_F(SimPassThrough, BeatingPausesWhileThePortIsPassedThrough) {
    sim::Options options;
    options.beat_interval_ms = 20;
    // Set up by hand rather than with start(), because the clock has to be beating before the port
    // is switched over.
    simulator_ = std::make_unique<sim::Simulator>(options);
    std::string path = simulator_->start();
    line_ = std::make_unique<SimLine>(path);
    line_->write("BT1\r\n");
    ASSERT_NE(line_->read_until("\r\n"), "");
    line_->write("@@@@GPS\r\n");
    ASSERT_TRUE(simulator_->wait_for(
        [](const sim::Summary& s) { return s.mode == sim::Mode::kPassThrough; }, 2s));
    // Longer than one 20 ms beat interval; it also empties the buffer, so the next read starts
    // with nothing left over.
    line_->read_for(30ms);  // a beat already on its way
    // At 20 ms a beat, about five would come in this window if the clock went on beating.
    EXPECT_EQ(line_->read_for(100ms), "");
}

TEST_F(SimPassThrough, UnrequestedNavigationFramesComeWhenAsked) {
    sim::Options options;
    options.nav_interval_ms = 20;
    start(options);
    // Nothing is written after the switch, so this frame comes from the interval alone. Its 24
    // bytes are a 16-byte payload and the usual 8 around it.
    std::string nav = read_frame();
    ASSERT_EQ(nav.size(), 24u);
    EXPECT_EQ(nav.substr(2, 2), bytes({0x01, 0x20}));
}

// A payload of `size` bytes that begins with `head`, the rest zero.
std::string padded(const std::string& head, std::size_t size) {
    // A head longer than the size would be cut by the resize, so the size must be at least that of
    // the head.
    std::string p = head;
    p.resize(size, '\0');
    return p;
}

using sim::CfgAnswer;
using sim::CfgFrame;

TEST_F(SimPassThrough, EveryCfgFrameIsListedInOrderWithItsAnswer) {
    sim::Options options;
    options.faults.ubx.push_back({0x06, 0x08, sim::UbxFault::Kind::kNoAck, 1});  // CFG-RATE
    start(options);
    const std::string rate = bytes({0xE8, 0x03, 0x01, 0x00, 0x01, 0x00});
    std::string broken = kCfgAnt;
    broken.back() = static_cast<char>(broken.back() ^ 0x01);

    line_->write(kCfgAnt);
    line_->write(frame(0x06, 0x13, bytes({0x1B, 0x00, 0xF0})));  // too short: refused
    line_->write(kMonVerPoll);                                   // not CFG: not listed
    line_->write(frame(0x06, 0x08, rate));                       // left unanswered
    line_->write(broken);                                        // never taken
    line_->write(kCfgRstStop);                                   // carried out silently
    line_->write(kCfgDatPoll);
    line_->write(kCfgSave);
    // The save is sent last and frames are handled in order, so once it is counted the earlier
    // ones have been dealt with too. The answers are left unread here.
    ASSERT_TRUE(simulator_->wait_for([](const sim::Summary& s) { return s.ubx_saves == 1; }, 2s));

    // Eight frames are sent and six listed: the version poll and the broken frame are missing. The
    // substr takes the 13 payload bytes out of kCfgSave, without its header and checksum.
    const std::vector<CfgFrame> expected = {
        {0x06, 0x13, bytes({0x1B, 0x00, 0xF0, 0xB9}), CfgAnswer::kAcked},
        {0x06, 0x13, bytes({0x1B, 0x00, 0xF0}), CfgAnswer::kRefused},
        {0x06, 0x08, rate, CfgAnswer::kNone},
        {0x06, 0x04, bytes({0x00, 0x00, 0x08, 0x00}), CfgAnswer::kNone},
        {0x06, 0x06, "", CfgAnswer::kAcked},
        {0x06, 0x09, kCfgSave.substr(6, 13), CfgAnswer::kAcked},
    };
    const sim::ReceiverConfig record = simulator_->received_cfg();
    EXPECT_EQ(record.frames, expected);
    EXPECT_EQ(record.frames_not_kept, 0u);
    EXPECT_EQ(simulator_->summary().ubx_checksum_errors, 1u);
}

TEST_F(SimPassThrough, SettingsAreHeldPerItemAndTheLastAcknowledgedOneWins) {
    start();
    // The first byte names the port. This payload and the next differ only in the fifth byte, C0
    // against D0, so the record shows which of them was kept.
    const std::string uart1 = padded(bytes({0x01, 0x00, 0x00, 0x00, 0xC0, 0x08}), 20);
    const std::string uart1_again = padded(bytes({0x01, 0x00, 0x00, 0x00, 0xD0, 0x08}), 20);
    const std::string spi = padded(bytes({0x04}), 20);
    // The first two bytes are the class and id of the message being set; on and off differ only in
    // the fourth byte.
    const std::string timegps_on = bytes({0x01, 0x20, 0, 1, 0, 0, 0, 0});
    const std::string timegps_off = bytes({0x01, 0x20, 0, 0, 0, 0, 0, 0});
    const std::string monhw_on = bytes({0x0A, 0x09, 0, 1, 0, 0, 0, 0});
    const std::string inf_ubx = padded(bytes({0x00}), 10);
    const std::string inf_nmea = bytes({0x01, 0, 0, 0, 7, 7, 0, 7, 7, 0});
    const std::string pulse0 = padded(bytes({0x00, 0x01}), 32);
    const std::string pulse1 = padded(bytes({0x01, 0x01}), 32);
    const std::string rate = bytes({0xE8, 0x03, 0x01, 0x00, 0x01, 0x00});
    // The middle four bytes are zero, where kCfgSave has FF FF, so this request is acknowledged
    // but not counted as a save.
    const std::string clear_and_load = bytes({0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 3});
    struct Sent {
        int id;
        std::string payload;
    };
    const std::vector<Sent> sent = {
        {0x00, uart1},          {0x00, spi},
        {0x00, uart1_again},    {0x01, timegps_on},
        {0x01, monhw_on},       {0x01, timegps_off},
        {0x02, inf_ubx},        {0x02, inf_nmea},
        {0x31, pulse0},         {0x31, pulse1},
        {0x08, rate},           {0x08, rate.substr(0, 5)},
        {0x09, clear_and_load}, {0x04, bytes({0, 0, 0x09, 0})},
    };
    for (const Sent& s : sent) line_->write(frame(0x06, s.id, s.payload));
    line_->write(kCfgSave);
    // Fourteen settings and the save make 15 frames. The five-byte rate is refused and the 0x04
    // message gets no answer, which leaves 13.
    ASSERT_TRUE(simulator_->wait_for([](const sim::Summary& s) { return s.ubx_acked == 13; }, 2s));

    // The key is the message id with the leading payload bytes that tell items apart: one byte for
    // 0x00, 0x02 and 0x31, two for 0x01, none for 0x08. Of the 13 acknowledged frames, two are
    // overwritten by later ones and two are CFG-CFG requests, so nine entries remain.
    const std::map<sim::CfgKey, std::string> expected = {
        {{0x00, bytes({0x01})}, uart1_again},
        {{0x00, bytes({0x04})}, spi},
        {{0x01, bytes({0x01, 0x20})}, timegps_off},
        {{0x01, bytes({0x0A, 0x09})}, monhw_on},
        {{0x02, bytes({0x00})}, inf_ubx},
        {{0x02, bytes({0x01})}, inf_nmea},
        {{0x31, bytes({0x00})}, pulse0},
        {{0x31, bytes({0x01})}, pulse1},
        {{0x08, ""}, rate},
    };
    EXPECT_EQ(simulator_->received_cfg().held, expected)
        << "the refused CFG-RATE, the CFG-CFG requests and CFG-RST hold nothing";
    EXPECT_EQ(simulator_->summary().ubx_saves, 1u)
        << "a request that only clears and loads saves nothing";
}

TEST_F(SimPassThrough, APollIsAnsweredWithTheSettingItNames) {
    start();
    const std::string uart1 = padded(bytes({0x01, 0x00, 0x00, 0x00, 0xC0, 0x08}), 20);
    const std::string spi = padded(bytes({0x04}), 20);
    const std::string timegps_on = bytes({0x01, 0x20, 0, 1, 0, 0, 0, 0});
    for (const std::string& set :
         {frame(0x06, 0x00, uart1), frame(0x06, 0x00, spi), frame(0x06, 0x01, timegps_on)}) {
        line_->write(set);
        // Index 3 of a frame is its message id, so one loop serves both kinds of setting.
        ASSERT_EQ(read_frame(), ack(0x06, set[3]));
    }
    struct Case {
        const char* what;
        std::string poll;
        std::string answer;  // empty: refused
    };
    // What makes these polls is their short payload: none or one byte, where a port setting has
    // 20. An empty poll brings the setting of port 1.
    const Case cases[] = {
        {"the port named", bytes({0x01}), uart1},
        {"the port the poll came in on", "", uart1},
        {"the other port named", bytes({0x04}), spi},
        {"a port never set", bytes({0x03}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line_->write(frame(0x06, 0x00, c.poll));
        // A poll that succeeds brings the setting and then an acknowledgement; a refused one
        // brings the refusal alone, so only one frame may be read.
        if (!c.answer.empty()) {
            EXPECT_EQ(read_frame(), frame(0x06, 0x00, c.answer));
        }
        EXPECT_EQ(read_frame(), c.answer.empty() ? nak(0x06, 0x00) : ack(0x06, 0x00));
    }
    // Two bytes, class and id, ask for a message's setting; the eight-byte form used above sets
    // it.
    line_->write(frame(0x06, 0x01, bytes({0x01, 0x20})));
    EXPECT_EQ(read_frame(), frame(0x06, 0x01, timegps_on));
    EXPECT_EQ(read_frame(), ack(0x06, 0x01));
    line_->write(frame(0x06, 0x01, bytes({0x01, 0x07})));  // NAV-PVT was never configured
    EXPECT_EQ(read_frame(), nak(0x06, 0x01));
    EXPECT_EQ(simulator_->received_cfg().held.size(), 3u) << "polls change nothing";
}

TEST_F(SimPassThrough, TheListStopsAtItsLimitAndTheRecordOutlivesAStop) {
    start();
    const std::string poll = frame(0x06, 0x08, "");  // CFG-RATE, never set: refused
    std::string many;
    // Two more than the list can hold, so the overflow count has a known value.
    for (std::size_t i = 0; i < sim::kKeptCfgFrames + 2; ++i) many += poll;
    line_->write(many);
    const unsigned total = static_cast<unsigned>(sim::kKeptCfgFrames + 2);
    // Counts frames handled, not frames listed, so it goes on past the limit. The longer timeout
    // leaves time for the whole batch.
    ASSERT_TRUE(
        simulator_->wait_for([&](const sim::Summary& s) { return s.ubx_frames == total; }, 10s));
    // The record is fetched only after the stop, which is what shows that it survives.
    simulator_->stop();
    const sim::ReceiverConfig record = simulator_->received_cfg();
    EXPECT_EQ(record.frames.size(), sim::kKeptCfgFrames);
    EXPECT_EQ(record.frames_not_kept, 2u);
    // The frames are all alike, so this checks that the last one kept is complete, not which of
    // them it was.
    EXPECT_EQ(record.frames.back(), (CfgFrame{0x06, 0x08, "", CfgAnswer::kRefused}));
}

}  // namespace
