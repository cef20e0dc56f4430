// The faults zelmon-sim takes on its command line, read from the texts given there: a UBX
// message by class and id, a setting kept other than sent, an answer given in place of the
// clock's. What each fault does is the simulator's (simulator.h); the options are main's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/simulator.h"

namespace sim {

// "06:13" or "0x06:0x13": a UBX class and id in hexadecimal, each at most FF. False for
// anything else, `msg_class` and `msg_id` then untouched.
bool parse_ubx_message(const std::string& text, std::uint8_t& msg_class, std::uint8_t& msg_id);

// "ID:ITEM:OFFSET:MASK" in hexadecimal, as 00:01:08:01 for UART1's baud rate: byte OFFSET of
// CFG message ID, of the item whose key bytes ITEM lead it ("-" for a message of one item),
// kept with the bits of MASK flipped. Nothing for a text of another form.
std::optional<StoreFault> parse_store_fault(const std::string& text);

// "PREFIX=LINE": command lines beginning with PREFIX (not empty) are answered with LINE.
// Nothing for a text without "=" or with nothing before it.
std::optional<GivenAnswer> parse_given_answer(const std::string& text);

}  // namespace sim
