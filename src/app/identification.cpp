// The main panel's three questions and the model table.
#include "app/identification.h"

#include "app/model_table.h"

namespace app {

std::string ClockIdentity::title() const { return model_title.value_or(kUnknownDeviceTitle); }

// Goes by the stored answers alone, not by the engine's step. Only presence counts, so an empty
// line taken as an answer still closes its question.
IdentQuestion ClockIdentity::unanswered() const {
    if (!identification) return IdentQuestion::kId;
    if (!serial_number) return IdentQuestion::kSerialNumber;
    if (!status) return IdentQuestion::kStatus;
    return IdentQuestion::kNone;
}

// Each has_value() counts as 0 or 1: with ID and SN answered and ST awaited the sum is 1 + 1 + 0 =
// 2. The model title is left out, so a clock that matches no model still reaches 3.
unsigned ClockIdentity::answers() const {
    return static_cast<unsigned>(identification.has_value()) +
           static_cast<unsigned>(serial_number.has_value()) +
           static_cast<unsigned>(status.has_value());
}

IdentReaction IdentificationEngine::forget() {
    // Replacing the whole identity drops the model title along with the answers, so title() falls
    // back to the unknown device's.
    state_.identity = ClockIdentity{};
    IdentReaction r;
    for (IdentField f :
         {IdentField::kIdentification, IdentField::kSerialNumber, IdentField::kStatus})
        r.shows.push_back(IdentShow{f, std::string(IDENT_AWAITED_TEXT)});
    r.title = kUnknownDeviceTitle;
    return r;
}

IdentReaction IdentificationEngine::start() {
    IdentReaction r = forget();
    // Set after forget(), which leaves the step alone. A start in mid-conversation thus goes back
    // to the first question.
    state_.ident_step = IDENT_AWAIT_ID;
    r.send = "ID";
    return r;
}

IdentReaction IdentificationEngine::line(std::string_view text) {
    IdentReaction r;
    switch (state_.ident_step) {
        case IDENT_AWAIT_ID:
            // A title only for a model of the table; otherwise it stays as it was.
            if (const char* title = title_for_identification(text)) {
                state_.identity.model_title = title;
                r.title = title;
            }
            // Stored whether or not the table knew the model, so an unknown clock is still asked
            // for its serial number and status.
            state_.identity.identification = std::string(text);
            r.shows.push_back(IdentShow{IdentField::kIdentification, std::string(text)});
            r.send = "SN";
            // The step moves on in the same call that hands back "SN", so the next line is already
            // taken as the serial number.
            state_.ident_step = IDENT_AWAIT_SN;
            break;
        case IDENT_AWAIT_SN:
            state_.identity.serial_number = std::string(text);
            r.shows.push_back(IdentShow{IdentField::kSerialNumber, std::string(text)});
            r.send = "ST";
            state_.ident_step = IDENT_AWAIT_ST;
            break;
        case IDENT_AWAIT_ST:
            state_.identity.status = std::string(text);
            r.shows.push_back(IdentShow{IdentField::kStatus, std::string(text)});
            // No question is left to send. Further lines reach the default case and give an empty
            // reaction until start() is called again.
            state_.ident_step = IDENT_IDLE;
            break;
        default:
            break;
    }
    return r;
}

}  // namespace app
