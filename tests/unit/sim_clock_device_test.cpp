// The simulated clock without its pty, on virtual time: command answers and their field
// rules, the parameter table, the boot loader's timing and the receiver's reassembly.
#include <build_settings.h>
#include <gtest/gtest.h>

#include <set>

#include "sim/clock_device.h"
#include "sim/command_set.h"
#include "sim/parameter_table.h"

namespace {

using namespace std::chrono_literals;

// Drives a device on a clock that moves only in pass(): now_ is handed to the constructor and to
// each receive() and advance(). A test must call make() before anything else, since device_ is
// empty until then.
class SimDevice : public ::testing::Test {
protected:
    // A second call replaces the device but leaves now_ where it is, so loops over options start
    // each new device at the current virtual time.
    void make(sim::Options options = {}) {
        device_ = std::make_unique<sim::ClockDevice>(options, now_);
    }
    // All the bytes arrive at one and the same virtual instant, and nothing is advanced here;
    // whatever waits for a deadline needs a pass() afterwards.
    void send(const std::string& bytes) {
        for (char c : bytes) device_->receive(static_cast<std::uint8_t>(c), now_);
    }
    // Moves virtual time on, firing every deadline on the way.
    void pass(std::chrono::milliseconds span) {
        const sim::TimePoint end = now_ + span;
        // The next deadline is asked for anew after each step, as firing one may set another: with
        // a beat every second, a span of 5 s stops at each beat. A deadline exactly at the end
        // still fires, which the tests that pass a last 1 ms rely on. The loop ends only if
        // advance() clears or moves on what was due.
        for (;;) {
            auto next = device_->next_deadline();
            if (!next || *next > end) break;
            // A deadline may already lie in the past, and virtual time must not run backwards to
            // meet it.
            now_ = std::max(now_, *next);
            device_->advance(now_);
        }
        // The time left after the last deadline is passed too, so that the device and the next
        // send() both start from the full span.
        now_ = end;
        device_->advance(now_);
    }
    // Swapping leaves the device's output empty, so each call returns only what came since the one
    // before.
    std::string take() {
        std::string out;
        out.swap(device_->output());
        return out;
    }

    sim::TimePoint now_{std::chrono::hours(1)};
    std::unique_ptr<sim::ClockDevice> device_;
};

// Each delay runs from its own command's arrival, not from the answer before it. SN comes at 0 and
// is due at 80 ms; VT comes at 40 and is due at 120, which is why 40 ms after the first answer is
// enough. At 40 + 39 = 79 ms there must still be nothing.
TEST_F(SimDevice, ASlowClockAnswersEachCommandAfterItsDelayInOrder) {
    sim::Options options;
    options.answer_delay_ms = 80;
    make(options);
    send("SN\r\n");
    pass(40ms);
    send("VT\r\n");
    EXPECT_EQ(take(), "");
    pass(39ms);
    EXPECT_EQ(take(), "");
    pass(1ms);
    EXPECT_EQ(take(), options.serial_text + "\r\n");
    pass(40ms);
    EXPECT_EQ(take(), "000600\r\n");
}

TEST_F(SimDevice, SettingsAreTakenOnlyInTheirExactWidthAndRange) {
    make();
    struct Case {
        const char* line;
        const char* answer;
    };
    // A value taken is echoed and a refused one gets "?". The pairs sit on either side of a limit:
    // three digits up to 255 for TW, a sign and three digits from -128 to 127 for CO, two such
    // three-digit numbers for PP. TC takes exactly six digits; with five, the text after the T is
    // read as a hex tuning word and filled up with zeros to eight digits, so C12345 becomes
    // 00C12345.
    const Case cases[] = {
        {"DE999999999", "999999999"},
        {"DE1000000000", "?"},
        {"DE-00000001", "?"},
        {"TW000", "000"},
        {"TW256", "?"},
        {"TW07", "?"},
        {"CO+127", "+127"},
        {"CO+128", "?"},
        {"CO-128", "-128"},
        {"CO005", "?"},
        {"FC+32767", "+32767"},
        {"FC+32768", "?"},
        {"PP255255", "255255"},
        {"PP256000", "?"},
        {"TC999999", "999999"},
        {"TC12345", "00C12345"},  // too short for TC: a tuning word
        {"FREEZE2", "?"},
        {"FS4", "?"},
        {"TR2", "?"},
        {"TD25:00:00", "?"},
        {"DT2017-13-01", "?"},
        {"TD12:34:56", "12:34:56"},
        {"DT2018-03-16", "2018-03-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        send(std::string(c.line) + "\r\n");
        EXPECT_EQ(take(), std::string(c.answer) + "\r\n");
    }
}

TEST_F(SimDevice, TheTuningWordIsToldApartFromTheOtherTCommands) {
    make();
    // Seven characters after "TC" cannot be a time constant: it is a tuning word.
    send("TC0123456\r\n");
    EXPECT_EQ(take(), "C0123456\r\n");
    // L0D and L10 read back C0 and 56, the first and the last byte of the word just set, which
    // proves that it was stored and not merely echoed.
    send("L0D\r\nL10\r\n");
    EXPECT_EQ(take(), "C0\r\n56\r\n");
    // Six digits make it a time constant again, and the question marks in their place ask for the
    // value kept.
    send("TC012345\r\nTC??????\r\n");
    EXPECT_EQ(take(), "012345\r\n012345\r\n");
}

TEST_F(SimDevice, StatusFollowsTrackingSyncAndFreeze) {
    make();
    // The steps build on each other in one device, so their order matters: the 4 after TR0 is seen
    // with sync already off, and the 7 after FREEZE1 with both off.
    const std::pair<const char*, const char*> steps[] = {
        {"ST", "3"}, {"SY0", "0"},     {"ST", "2"}, {"TR0", "0"},
        {"ST", "4"}, {"FREEZE1", "1"}, {"ST", "7"},
    };
    for (auto [line, answer] : steps) {
        send(std::string(line) + "\r\n");
        EXPECT_EQ(take(), std::string(answer) + "\r\n") << line;
    }
}

TEST_F(SimDevice, BeatsComeOnceAnIntervalUntilBt0) {
    sim::Options options;
    options.beat_interval_ms = 1000;
    make(options);
    send("BT4\r\n");
    // Ten bytes are eight characters of beat and the CR LF.
    EXPECT_EQ(take().size(), 10u);  // the first beat at once
    pass(999ms);
    EXPECT_EQ(take(), "");
    pass(1ms);
    EXPECT_EQ(take().size(), 10u);
    send("BT0\r\n");
    // At one beat a second this span would hold five of them had BT0 not stopped them.
    pass(5s);
    EXPECT_EQ(take(), "");
}

TEST_F(SimDevice, TheLoaderWaitsItsWindowForEscapeThenRestartsTheFirmware) {
    sim::Options options;
    options.loader_escape_window_ms = 2000;
    make(options);
    send("RESET\r\n");
    EXPECT_EQ(take(), "Halvorn reset\r\n");
    // One millisecond short of the window the loader must still be waiting; the next one reaches
    // the deadline exactly.
    pass(1999ms);
    EXPECT_EQ(device_->counters().mode, sim::Mode::kLoader);
    pass(1ms);
    EXPECT_EQ(device_->counters().mode, sim::Mode::kClock);
}

TEST_F(SimDevice, ErasedComesAfterTheEraseDelayAndNotBefore) {
    sim::Options options;
    options.erase_delay_ms = 12000;
    make(options);
    send("RESET\r\n\x1B");
    send(std::string(build_settings::kLoaderKey) + "\r");
    // Throws away the reset notice, the loader's greeting and its menu, so that the checks below
    // see only what the erase brings.
    take();
    EXPECT_TRUE(device_->taking_secret() == false);
    send("E");
    pass(11999ms);
    EXPECT_EQ(take(), "");
    pass(1ms);
    EXPECT_EQ(take(), "Erased\r\n(E)rase (P)rogram\r\n");
}

TEST_F(SimDevice, TheAccessSequenceIsMarkedSecretUntilItsCr) {
    make();
    send("RESET\r\n\x1B");
    EXPECT_TRUE(device_->taking_secret());
    // The sequence is sent in two parts so that the mark can be checked in the middle of it as
    // well as at its start.
    send("AB");
    EXPECT_TRUE(device_->taking_secret());
    send("CDE\r");
    EXPECT_FALSE(device_->taking_secret());
}

TEST_F(SimDevice, ASlowRecordWriteDelaysItsPrompt) {
    sim::Options options;
    options.erase_delay_ms = 0;
    options.record_delay_ms = 100;
    make(options);
    send("RESET\r\n\x1B" + std::string(build_settings::kLoaderKey) + "\rE");
    // Even with an erase delay of 0 the device is given an advance(), since send() only feeds it
    // bytes; the take() then drops the dialogue up to the menu.
    pass(1ms);
    take();
    // P starts programming and the end record follows with no CR, so the record has to be
    // recognised as complete without one. Its prompt "*" and the closing lines are both held back
    // for the 100 ms of the write.
    send("PS9030000FC");
    pass(99ms);
    EXPECT_EQ(take(), "");
    pass(1ms);
    EXPECT_EQ(take(), "*Programmed\r\n(E)rase (P)rogram\r\n");
}

TEST_F(SimDevice, ALoaderThatPromptsAtProgramAsksBeforeTheFirstRecord) {
    for (bool early : {false, true}) {
        sim::Options options;
        options.erase_delay_ms = 0;
        options.prompt_at_program = early;
        make(options);
        send("RESET\r\n\x1B" + std::string(build_settings::kLoaderKey) + "\rE");
        pass(1ms);
        take();
        send("P");
        EXPECT_EQ(take(), early ? "*" : "");
    }
}

TEST_F(SimDevice, AStalledReceiverFrameIsDroppedAfterASecond) {
    make();
    send("@@@@GPS\r\n");
    ASSERT_EQ(device_->counters().mode, sim::Mode::kPassThrough);
    // The length is given because the frame holds zero bytes, at which a string built from the
    // plain literal would stop.
    send(std::string("\xB5\x62\x0A\x04\x00", 5));  // a MON-VER poll cut short
    pass(1001ms);
    // The rest of the old frame is junk now; a whole poll after it is answered.
    send(std::string("\x00\x0E\x34\xB5\x62\x0A\x04\x00\x00\x0E\x34", 11));
    // One answer is 258 bytes: 6 of header, 250 of payload and 2 of checksum. Had the old frame
    // been kept, its rest would have completed it and a second answer would have come.
    EXPECT_EQ(take().size(), 258u);
}

TEST_F(SimDevice, ARepeatedFirstSyncCharacterStillStartsTheFrame) {
    make();
    send("@@@@GPS\r\n");
    // The second B5 must count as a possible start itself. A parser that dropped both on not
    // finding 62 after the first would miss the frame and answer nothing.
    send(std::string("\xB5\xB5\x62\x0A\x04\x00\x00\x0E\x34", 9));
    EXPECT_EQ(take().size(), 258u);
}

// Every line of the clock, its beats and its boot loader ends as the option says; the
// receiver's frames are not lines and keep their bytes.
TEST_F(SimDevice, TheLineEndChosenEndsAnswersBeatsAndTheBootLoadersLines) {
    for (const char* end : {"\r", "\n\r"}) {
        SCOPED_TRACE(end == std::string("\r") ? "CR" : "LF CR");
        sim::Options options;
        options.line_end = end;
        options.erase_delay_ms = 0;
        make(options);
        send("SN\r\n");
        EXPECT_EQ(take(), options.serial_text + end);
        send("BT4\r\n");
        // The first eight characters are the beat itself; what remains must be the line end and
        // nothing more.
        EXPECT_EQ(take().substr(8), end);
        // The commands keep their CR LF, as the option changes only what the device sends. BT0
        // gets no answer, so the text expected below begins with the reset notice.
        send("BT0\r\nRESET\r\n\x1B" + std::string(build_settings::kLoaderKey) + "\rE");
        pass(1ms);
        EXPECT_EQ(take(), std::string("Halvorn reset") + end + "Boot loader V1.02" + end +
                              "(E)rase (P)rogram" + end + "Erased" + end + "(E)rase (P)rogram" +
                              end);
    }
}

TEST_F(SimDevice, APolledSettingIsAcknowledgedBeforeItsReplyWhenAskedTo) {
    // This frame serves twice: it is the setting sent, and byte for byte the reply that the later
    // poll must bring.
    const std::string setting("\xB5\x62\x06\x08\x06\x00\xE8\x03\x01\x00\x01\x00\x01\x39",
                              14);  // CFG-RATE 1 Hz
    const std::string poll("\xB5\x62\x06\x08\x00\x00\x0E\x30", 8);
    // The payload 06 08 names the message acknowledged. The checksum is two running sums over the
    // bytes after B5 62: 05 01 02 00 06 08 add up to 16 hex, and the successive sums 5, 6, 8, 8,
    // 14, 22 to 63, which is 3F.
    const std::string ack("\xB5\x62\x05\x01\x02\x00\x06\x08\x16\x3F", 10);
    for (bool first : {false, true}) {
        SCOPED_TRACE(first ? "acknowledged first" : "acknowledged after");
        sim::Options options;
        options.poll_ack_first = first;
        make(options);
        send("@@@@GPS\r\n");
        send(setting);
        EXPECT_EQ(take(), ack);
        send(poll);
        EXPECT_EQ(take(), first ? ack + setting : setting + ack);
    }
}

TEST_F(SimDevice, TheReceiverSendsNmeaSentencesInPassThroughOnly) {
    sim::Options options;
    options.nmea_interval_ms = 1000;
    make(options);
    pass(3s);
    EXPECT_EQ(take(), "") << "the clock's own port says nothing of the receiver";
    send("@@@@GPS\r\n");
    pass(1s);
    EXPECT_EQ(take(), "$GNZDA,000000.00,02,01,2027,00,00*7C\r\n");
    pass(1s);
    // Only one digit of the time differs from the sentence before, 1 for 0, so the XOR checksum
    // changes in its lowest bit, from 7C to 7D.
    EXPECT_EQ(take(), "$GNZDA,000001.00,02,01,2027,00,00*7D\r\n");
}

TEST(SimParameterTable, EveryTypeAndEveryMemoryCombinationIsPresent) {
    sim::ParameterTable table;
    std::set<int> types, memories;
    // The counter is an int because an eight-bit one would wrap at 255 and the loop would not end.
    for (int n = 0; n < 256; ++n) {
        if (const auto* p = table.find(static_cast<std::uint8_t>(n))) {
            types.insert(p->type);
            memories.insert(p->memories);
        }
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 8, 9}));
    // Seven is 2 x 2 x 2 - 1: every choice from three memories except none at all.
    EXPECT_EQ(memories.size(), 7u);
}

TEST(SimParameterTable, TheParametersAnUpdateCopiesAreOneByteWithFlashAndEeprom) {
    sim::ParameterTable table;
    for (const char* nn : {"05", "0E", "20", "21", "22"}) {
        SCOPED_TRACE(nn);
        // Two hex digits are one byte. Writing the same digits with MAS is accepted with an empty
        // answer, and MAL must then give them back.
        std::string flash = *table.answer(std::string("MAF") + nn);
        EXPECT_EQ(flash.size(), 2u);
        EXPECT_EQ(table.answer(std::string("MAS") + nn + flash), "");
        EXPECT_EQ(table.answer(std::string("MAL") + nn), flash);
    }
}

TEST(SimParameterTable, WritesMustFitTheParametersType) {
    sim::ParameterTable table;
    // An accepted write answers with an empty string, a refused one with "?". The digits must
    // match the type exactly: two for 05, four for 02, eight for 04. The memory matters too, as 06
    // takes the same value through MAS but not through MAW.
    const std::pair<const char*, const char*> cases[] = {
        {"MAW051FF", "?"},     {"MAW05FF", ""},
        {"MAW02FFFF", ""},     {"MAW021FFFF", "?"},
        {"MAW0400000001", ""}, {"MAW04001", "?"},
        {"MAW07A TEXT", ""},   {"MAW07ABCDEFGHIJKLMNOPQRSTUVWXY", "?"},
        {"MAW0801", "?"},      {"MAW0912", "?"},
        {"MAS0600000001", ""}, {"MAW0600000001", "?"},
        {"MAT99", "0F"},       {"MAH99", "Parameter not used"},
        {"MAH008", "?"},       {"MAF01", "?"},
        {"MAR08", "01027F"},
    };
    for (auto [line, answer] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(table.answer(line), answer);
    }
    // The refused text of 25 characters came after this one, so reading "A TEXT" shows that a
    // refused write leaves the stored value alone.
    EXPECT_EQ(table.answer("MAR07"), "A TEXT");
}

}  // namespace
