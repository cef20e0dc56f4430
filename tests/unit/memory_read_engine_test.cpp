// The memory read conversation fed its events directly: "R" then "L" at the position of the
// last Read, which lines are answers in each exchange state, and the read it finished last.
#include "commands/memory_read_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using commands::MemoryReadEngine;
using commands::MrField;
using commands::MrReaction;
using Texts = std::vector<std::string>;

class MemoryReadEngineTest : public ::testing::Test {
protected:
    void take(const MrReaction& r) {
        for (const std::string& s : r.sends) sent.push_back(s);
        for (const commands::MrShow& s : r.shows) fields[s.field] = s.text;
    }
    std::string field(MrField f) { return fields.count(f) ? fields[f] : "<never shown>"; }

    MemoryReadEngine engine;
    Texts sent;
    std::map<MrField, std::string> fields;
};

TEST_F(MemoryReadEngineTest, OpensAtPositionZeroWithBothAnswersAwaitedAndSendsNothing) {
    take(engine.open());
    EXPECT_EQ(field(MrField::kPosition), "00");
    EXPECT_EQ(field(MrField::kRam), "?");
    EXPECT_EQ(field(MrField::kEeprom), "?");
    EXPECT_TRUE(sent.empty());
    take(engine.line("3A"));  // no read is running
    EXPECT_EQ(field(MrField::kRam), "?");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(engine.code(), MemoryReadEngine::MR_IDLE);
}

// Each line in each exchange state: what it is shown as, what follows and the state after.
TEST_F(MemoryReadEngineTest, AsksRamThenEepromAtTheSamePosition) {
    take(engine.open());
    take(engine.read("1F"));
    EXPECT_EQ(sent, Texts{"R1F"});
    struct Step {
        const char* line;
        MemoryReadEngine::Code after;
        const char* ram;
        const char* eeprom;
        Texts sent;
    } const steps[] = {
        {"?", MemoryReadEngine::MR_RAM, "?", "?", {"R1F"}},  // no answer yet: ignored
        {"3A", MemoryReadEngine::MR_EEPROM, "3A", "?", {"R1F", "L1F"}},
        {"?3", MemoryReadEngine::MR_EEPROM, "3A", "?", {"R1F", "L1F"}},
        {"3B", MemoryReadEngine::MR_IDLE, "3A", "3B", {"R1F", "L1F"}},
        {"3C", MemoryReadEngine::MR_IDLE, "3A", "3B", {"R1F", "L1F"}},  // the read is over
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        take(engine.line(s.line));
        EXPECT_EQ(engine.code(), s.after);
        EXPECT_EQ(field(MrField::kRam), s.ram);
        EXPECT_EQ(field(MrField::kEeprom), s.eeprom);
        EXPECT_EQ(sent, s.sent);
    }
    EXPECT_TRUE(engine.outcome().done);
    EXPECT_EQ(engine.outcome().position, "1F");
    EXPECT_EQ(engine.outcome().ram, "3A");
    EXPECT_EQ(engine.outcome().eeprom, "3B");
}

TEST_F(MemoryReadEngineTest, KeepsThePositionOfTheLastReadAndAtMostTwoCharacters) {
    take(engine.open());
    take(engine.read("1F"));
    // A new read before the first has finished starts over with the new position, which is
    // sent as typed, cut to the two characters the field holds.
    take(engine.read("zz9"));
    EXPECT_EQ(field(MrField::kRam), "?");
    take(engine.line("00"));
    EXPECT_EQ(sent, (Texts{"R1F", "Rzz", "Lzz"}));
    EXPECT_FALSE(engine.outcome().done);
    // The EEPROM command is built from the kept position.
    take(engine.read("44"));
    take(engine.line("01"));
    EXPECT_EQ(sent.back(), "L44");
    EXPECT_EQ(engine.position(), "44");
    // A read started anew shows both answers awaited again, the last read's outcome kept.
    take(engine.line("02"));
    take(engine.read("45"));
    EXPECT_EQ(field(MrField::kRam), "?");
    EXPECT_EQ(field(MrField::kEeprom), "?");
    EXPECT_EQ(engine.outcome().position, "44");
    EXPECT_EQ(engine.outcome().eeprom, "02");
}

}  // namespace
