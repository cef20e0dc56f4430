// What a script set, as the receiver holds it: one setting per configuration message, or per
// item for the messages that hold several (CFG-PRT per port, CFG-TP5 per time pulse, CFG-INF
// per protocol, CFG-MSG per message class and id). Each setting is polled with the UBX poll of
// its class and id carrying those key bytes, and the reply compared with what was sent last,
// except for the bytes a receiver reports differently from what it was sent (kReportedFields).
// The poll conversation itself is poll_engine.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gnss/config_file.h"
#include "gnss/ubx_frame.h"

namespace gnss {

struct PolledSetting {
    std::string name;  // the entry's name, "CFG-PRT"
    std::uint8_t msg_class = kClassCfg;
    std::uint8_t msg_id = 0;
    std::vector<std::uint8_t> key;   // the poll's payload: port, pulse, protocol or message
    std::vector<std::uint8_t> sent;  // the payload the script sent last for it

    // "CFG-PRT port 1", "CFG-MSG 01 02", "CFG-NAV5".
    std::string label() const;
    UbxFrame poll() const;
    // Its reply, and the acknowledgements: a refusal (ACK-NAK) ends the poll too.
    comm::ReplyFilter filter() const { return {msg_class, msg_id, msg_id, true}; }
    // Whether a reply payload is the answer to this poll (its key bytes lead it).
    bool answers(std::span<const std::uint8_t> reply) const;
};

// The settings of a script (built-in text format), in the order the script first sets each;
// the last payload sent for a setting is the one compared. Commands that hold no setting
// (CFG-CFG, CFG-RST) are left out.
std::vector<PolledSetting> SettingsOf(std::string_view script);
// The same of a configuration file's entries (ReadConfigFile).
std::vector<PolledSetting> SettingsOf(std::span<const ConfigFileEntry> entries);

// The version record's poll, for a dump.
PolledSetting VersionPoll();

// Bytes a receiver reports other than it was sent, left out of the comparison. `length` 0:
// to the end of the reply, whose length is then not compared either.
struct ReportedField {
    std::uint8_t msg_id;
    std::size_t offset;
    std::size_t length;
    const char* field;
    const char* reason;
};
extern const std::span<const ReportedField> kReportedFields;

// Compares a reply with what was sent, leaving out the reported fields. Empty when they agree;
// otherwise the differences, "byte 8 sent 80 reported 00, ..." or the lengths.
std::string Differences(const PolledSetting& setting, std::span<const std::uint8_t> reply);

}  // namespace gnss
