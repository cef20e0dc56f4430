// Telnet option negotiation and the COM-PORT-OPTION answers, byte by byte.
#include "link/telnet_session.h"

namespace comm::telnet {

void Session::begin(std::vector<std::uint8_t>& out) {
    for (std::uint8_t option : {kOptionBinary, kOptionComPort}) {
        if (local_[option] != OptionState::kNo) continue;
        local_[option] = OptionState::kAsked;
        out.insert(out.end(), {kIac, kWill, option});
    }
    if (remote_[kOptionBinary] == OptionState::kNo) {
        remote_[kOptionBinary] = OptionState::kAsked;
        out.insert(out.end(), {kIac, kDo, kOptionBinary});
    }
}

bool Session::take_local(std::uint8_t option) {
    return option == kOptionBinary || option == kOptionSuppressGoAhead || option == kOptionComPort;
}

bool Session::take_remote(std::uint8_t option) {
    // The server's echo is refused: what the program sends must not come back as an answer.
    return option == kOptionBinary || option == kOptionSuppressGoAhead;
}

void Session::answer(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& out) {
    if (answers_[option] >= kMaxAnswersPerOption) return;
    ++answers_[option];
    out.insert(out.end(), {kIac, verb, option});
}

void Session::negotiate(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& out) {
    const bool ours = verb == kDo || verb == kDont;
    OptionState& state = ours ? local_[option] : remote_[option];
    const bool enable = verb == kDo || verb == kWill;
    const std::uint8_t yes = ours ? kWill : kDo;
    const std::uint8_t no = ours ? kWont : kDont;
    if (enable) {
        if (state == OptionState::kYes) return;  // already so: no answer, or requests loop
        if (state == OptionState::kAsked) {
            state = OptionState::kYes;  // the answer to our own request
            return;
        }
        if (ours ? take_local(option) : take_remote(option)) {
            state = OptionState::kYes;
            answer(yes, option, out);
        } else {
            answer(no, option, out);
        }
        return;
    }
    if (state == OptionState::kYes) {
        state = OptionState::kNo;
        answer(no, option, out);
    } else if (state == OptionState::kAsked) {
        state = OptionState::kNo;  // our request refused
    }
}

void Session::end_subnegotiation() {
    // IAC SB COM-PORT-OPTION <server command> <value> IAC SE; anything else is not ours.
    if (sub_overflow_ || sub_length_ < 2 || sub_[0] != kOptionComPort) return;
    const std::uint8_t command = sub_[1];
    if (command <= kServerOffset) return;  // the server's signature, or a client's command
    if (com_port_answers_.size() >= kMaxAnswersKept) return;
    ComPortAnswer a;
    a.command = static_cast<std::uint8_t>(command - kServerOffset);
    for (std::size_t i = 2; i < sub_length_ && a.length < 4; ++i, ++a.length)
        a.value = (a.value << 8) | sub_[i];
    com_port_answers_.push_back(a);
}

std::size_t Session::receive(std::span<const std::uint8_t> in, std::uint8_t* data,
                             std::vector<std::uint8_t>& out) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::uint8_t b = in[i];
        switch (state_) {
            case State::kData:
                if (b == kIac) {
                    state_ = State::kIac;
                    break;
                }
                if (after_cr_ && b == 0) {
                    after_cr_ = false;
                    break;
                }
                after_cr_ = b == '\r' && remote_[kOptionBinary] != OptionState::kYes;
                data[count++] = b;
                break;
            case State::kIac:
                state_ = State::kData;
                if (b == kIac) {
                    after_cr_ = false;
                    data[count++] = kIac;
                } else if (b >= kWill && b <= kDont) {
                    verb_ = b;
                    state_ = State::kNegotiate;
                } else if (b == kSb) {
                    sub_length_ = 0;
                    sub_overflow_ = false;
                    state_ = State::kSub;
                }
                // Every other command (NOP, data mark, go ahead, ...) means nothing here.
                break;
            case State::kNegotiate:
                negotiate(verb_, b, out);
                state_ = State::kData;
                break;
            case State::kSub:
                if (b == kIac) {
                    state_ = State::kSubIac;
                } else if (sub_length_ < sub_.size()) {
                    sub_[sub_length_++] = b;
                } else {
                    sub_overflow_ = true;
                }
                break;
            case State::kSubIac:
                if (b == kIac) {
                    state_ = State::kSub;
                    if (sub_length_ < sub_.size())
                        sub_[sub_length_++] = b;
                    else
                        sub_overflow_ = true;
                } else if (b == kSe) {
                    end_subnegotiation();
                    state_ = State::kData;
                } else {
                    // A command inside a subnegotiation ends it unfinished: the subnegotiation
                    // is dropped and the command taken as one outside it.
                    state_ = State::kIac;
                    --i;
                }
                break;
        }
    }
    return count;
}

void Session::com_port_command(std::uint8_t command, std::span<const std::uint8_t> value,
                               std::vector<std::uint8_t>& out) {
    out.insert(out.end(), {kIac, kSb, kOptionComPort, command});
    for (std::uint8_t b : value) {
        out.push_back(b);
        if (b == kIac) out.push_back(kIac);
    }
    out.insert(out.end(), {kIac, kSe});
}

void Session::escape(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) const {
    const bool binary = local_[kOptionBinary] == OptionState::kYes;
    for (std::size_t i = 0; i < in.size(); ++i) {
        out.push_back(in[i]);
        if (in[i] == kIac) {
            out.push_back(kIac);
        } else if (!binary && in[i] == '\r' && (i + 1 == in.size() || in[i + 1] != '\n')) {
            out.push_back(0);
        }
    }
}

std::vector<ComPortAnswer> Session::take_answers() {
    std::vector<ComPortAnswer> taken;
    taken.swap(com_port_answers_);
    return taken;
}

}  // namespace comm::telnet
