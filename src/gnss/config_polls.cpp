// The settings of a script, their polls, and the comparison of a reply with what was sent.
#include "gnss/config_polls.h"

#include <array>
#include <cstdio>

#include "gnss/config_file.h"

namespace gnss {

namespace {

// Derives from a script the settings to ask the receiver for, builds their polls and compares the
// replies with what was sent. SettingsOf keeps one setting for each message id and key, the key
// being the leading payload bytes that name an item. That key merges repeated entries, forms the
// payload of the poll and lets answers recognise the reply. Differences then compares the reply
// with the sent bytes, leaving out those that kFields lists.
constexpr std::uint8_t kIdCfgPrt = 0x00, kIdCfgMsg = 0x01, kIdCfgInf = 0x02, kIdCfgRst = 0x04,
                       kIdCfgCfg = 0x09, kIdCfgTp5 = 0x31;
constexpr std::size_t kInfBlock = 10;  // CFG-INF: one protocol's block

// How many leading payload bytes name the item a message holds.
std::size_t KeyBytes(std::uint8_t msg_id) {
    switch (msg_id) {
        case kIdCfgPrt:
        case kIdCfgInf:
        case kIdCfgTp5:
            return 1;
        case kIdCfgMsg:
            return 2;
        default:
            // Without a key, all entries of that id fall into one setting.
            return 0;
    }
}

std::string Hex(std::uint8_t b) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

void AddSetting(std::vector<PolledSetting>& settings, const std::string& name, std::uint8_t id,
                std::vector<std::uint8_t> payload) {
    // A payload shorter than its key gives a shorter key instead of a read past its end.
    std::size_t key_bytes = std::min(KeyBytes(id), payload.size());
    std::vector<std::uint8_t> key(payload.begin(), payload.begin() + key_bytes);
    for (PolledSetting& s : settings) {
        if (s.msg_id == id && s.key == key) {
            // A later entry for the same item replaces the bytes but keeps the first one's place
            // in the list, so the reply is compared with the values sent last.
            s.sent = std::move(payload);
            return;
        }
    }
    settings.push_back({name, kClassCfg, id, std::move(key), std::move(payload)});
}

// Each row gives message id, offset, length, name and reason. {0x02, 1, 3} leaves out bytes 1 to
// 3; a length of 0 leaves out everything from the offset on, the reply's length included.
constexpr std::array kFields = {
    ReportedField{0x00, 1, 1, "CFG-PRT reserved1", "reserved: the receiver reports its own"},
    ReportedField{0x00, 18, 2, "CFG-PRT reserved2", "reserved: the receiver reports its own"},
    ReportedField{0x02, 1, 3, "CFG-INF reserved1", "reserved: the receiver reports its own"},
    ReportedField{0x06, 2, 0, "CFG-DAT after the datum number",
                  "a poll is answered with the whole datum (name, ellipsoid, shifts) where the "
                  "message sets only its number"},
    ReportedField{0x11, 0, 1, "CFG-RXM reserved1", "reserved: the receiver reports its own"},
    ReportedField{0x1B, 4, 4, "CFG-USB reserved1 and reserved2",
                  "reserved: the receiver reports its own"},
    ReportedField{0x24, 31, 5, "CFG-NAV5 reserved1", "reserved: the receiver reports its own"},
    ReportedField{0x31, 2, 2, "CFG-TP5 reserved1", "reserved: the receiver reports its own"},
    ReportedField{0x3B, 1, 1, "CFG-PM2 reserved1", "reserved: the receiver reports its own"},
    ReportedField{0x3B, 3, 1, "CFG-PM2 reserved2", "reserved: the receiver reports its own"},
    ReportedField{0x3D, 1, 1, "CFG-TMODE2 reserved1", "reserved: the receiver reports its own"},
    ReportedField{0x3E, 1, 1, "CFG-GNSS numTrkChHw",
                  "read-only: the receiver reports the tracking channels its hardware has"},
};

// Whether byte `at` of a reply of message `id` is left out of the comparison.
bool Reported(std::uint8_t id, std::size_t at) {
    for (const ReportedField& f : kFields)
        if (f.msg_id == id && at >= f.offset && (f.length == 0 || at < f.offset + f.length))
            return true;
    return false;
}

// Where a message's reply stops being compared at all (its length included), if anywhere.
std::optional<std::size_t> ComparedUpTo(std::uint8_t id) {
    for (const ReportedField& f : kFields)
        if (f.msg_id == id && f.length == 0) return f.offset;
    return std::nullopt;
}

}  // namespace

const std::span<const ReportedField> kReportedFields(kFields);

std::string PolledSetting::label() const {
    std::string text = name;
    // Guards key[0] below: a keyed message with an empty payload has an empty key.
    if (key.empty()) return text;
    switch (msg_id) {
        case kIdCfgPrt:
            return text + " port " + std::to_string(key[0]);
        case kIdCfgTp5:
            return text + " pulse " + std::to_string(key[0]);
        case kIdCfgInf:
            return text + " protocol " + std::to_string(key[0]);
        default:
            for (std::uint8_t b : key) text += " " + Hex(b);
            return text;
    }
}

UbxFrame PolledSetting::poll() const {
    UbxFrame frame;
    // The key alone is the payload, which asks for that one item; an empty key makes a poll
    // without payload.
    BuildUbxFrame(msg_class, msg_id, key, frame);
    return frame;
}

bool PolledSetting::answers(std::span<const std::uint8_t> reply) const {
    // The size test keeps the loop inside the reply. An empty key matches any reply, and class and
    // id are not looked at here.
    if (reply.size() < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (reply[i] != key[i]) return false;
    return true;
}

std::vector<PolledSetting> SettingsOf(std::string_view script) {
    // A refused script gives an empty list, because its entries were cleared; the reason is not
    // passed on.
    return SettingsOf(ReadConfigFile(script).entries);
}

std::vector<PolledSetting> SettingsOf(std::span<const ConfigFileEntry> entries) {
    std::vector<PolledSetting> settings;
    for (const ConfigFileEntry& e : entries) {
        // The class test drops MON-VER. CFG-CFG and CFG-RST are actions, saving or resetting, and
        // hold no setting to read back.
        if (e.msg_class != kClassCfg || e.msg_id == kIdCfgCfg || e.msg_id == kIdCfgRst) continue;
        // 20 bytes become two settings of 10. A single block, or a size that is no multiple of 10,
        // goes in whole below.
        if (e.msg_id == kIdCfgInf && e.payload.size() > kInfBlock &&
            e.payload.size() % kInfBlock == 0) {
            // One block per protocol: each is a setting of its own.
            for (std::size_t at = 0; at < e.payload.size(); at += kInfBlock)
                AddSetting(settings, e.name, e.msg_id,
                           {e.payload.begin() + at, e.payload.begin() + at + kInfBlock});
            continue;
        }
        AddSetting(settings, e.name, e.msg_id, e.payload);
    }
    return settings;
}

// Key and sent bytes stay empty, so answers accepts any reply to it.
PolledSetting VersionPoll() { return {"MON-VER", kClassMon, kIdMonVer, {}, {}}; }

std::string Differences(const PolledSetting& setting, std::span<const std::uint8_t> reply) {
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    const std::optional<std::size_t> up_to = ComparedUpTo(setting.msg_id);
    // The shorter of the two bounds the loop, so neither side is read past its end; a difference
    // in length is reported separately below.
    std::size_t compared = std::min(setting.sent.size(), reply.size());
    // For CFG-DAT the bound is 2: bytes 0 and 1 are compared and the rest of the datum is ignored.
    if (up_to) compared = std::min(compared, *up_to);
    for (std::size_t i = 0; i < compared; ++i) {
        if (setting.sent[i] != reply[i] && !Reported(setting.msg_id, i))
            add("byte " + std::to_string(i) + " sent " + Hex(setting.sent[i]) + " reported " +
                Hex(reply[i]));
    }
    if (up_to) {
        // Here a longer reply is expected and passes. With 2 bytes sent and a bound of 2, a reply
        // of 1 byte is reported as too short.
        if (reply.size() < std::min(*up_to, setting.sent.size()))
            add(std::to_string(reply.size()) + " bytes reported, too short");
    } else if (setting.sent.size() != reply.size()) {
        add(std::to_string(setting.sent.size()) + " bytes sent, " + std::to_string(reply.size()) +
            " reported");
    }
    // Empty when nothing differs outside the listed fields.
    return text;
}

}  // namespace gnss
