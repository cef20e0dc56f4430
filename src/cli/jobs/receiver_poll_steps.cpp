// Polling steps of the receiver jobs.
#include "cli/jobs/receiver_poll_steps.h"

#include <chrono>

#include "cli/jobs/job_steps.h"
#include "cli/process/exit_codes.h"
#include "gnss/config_file.h"
#include "ui/dialog.h"

namespace cli::jobs {

namespace {

// Each poll has three copies of one wait limit (6 ticks of 250 ms) at most; the margin only
// catches a dialog that stopped ticking.
constexpr std::chrono::milliseconds kPerPollLimit{3 * 6 * 250};
constexpr std::chrono::seconds kPollMargin{10};

}  // namespace

void add_polls(std::vector<Step>& steps, std::string words, std::function<bool()> wanted,
               std::function<ui::Dialog*(RunContext&)> window,
               std::vector<gnss::PolledSetting> settings, std::shared_ptr<PollOutcome> outcome) {
    auto count = std::make_shared<std::size_t>(0);
    const auto limit = kPerPollLimit * static_cast<long>(settings.size()) + kPollMargin;
    steps.push_back(call(
        [wanted, window, settings, outcome, count](RunContext& ctx) -> std::optional<Ending> {
            if (!wanted()) return std::nullopt;
            ui::Dialog* d = window(ctx);
            if (!d) return Ending{kExitFailed, "the receiver run is not open for the polls"};
            std::vector<gnss::PolledSetting> polled = settings;
            *count = polled.size();
            ctx.reporter().line("polling " + std::to_string(polled.size()) + " settings");
            gnss::StartPolls(*d, std::move(polled));
            return std::nullopt;
        },
        std::move(words)));
    steps.push_back(wait_for(
        "waiting for the answers to the polls",
        std::chrono::duration_cast<std::chrono::milliseconds>(limit),
        [](RunContext& ctx) { return !gnss::PollsUnderWay(ctx.host()); },
        [](RunContext& ctx) {
            const gnss::ReceiverPolls& p = gnss::receiver_polls(ctx.host());
            return "poll " + std::to_string(p.next + 1) + " of " +
                   std::to_string(p.results.size()) + " is still out";
        }));
    steps.push_back(call([wanted, outcome, count](RunContext& ctx) -> std::optional<Ending> {
        if (*count == 0) return std::nullopt;
        outcome->polled = true;
        outcome->results = gnss::receiver_polls(ctx.host()).results;
        return std::nullopt;
    }));
}

namespace {

// Why a poll gave no setting to compare or write, "" when it did.
std::string no_setting(const gnss::PollResult& r) {
    switch (r.fate) {
        case gnss::PollFate::kAnswered:
            return "";
        case gnss::PollFate::kUnanswered:
            return "no answer to its poll";
        case gnss::PollFate::kCorrupted:
            return "corrupted reply (its checksum does not hold)";
        case gnss::PollFate::kRefused:
            return "refused by the receiver (ACK-NAK to its poll)";
    }
    return "";
}

}  // namespace

Verification print_verification(Reporter& reporter, const std::vector<gnss::PollResult>& results) {
    Verification v;
    for (const gnss::PollResult& r : results) {
        std::string label = "  " + r.setting.label() + ": ";
        switch (r.fate) {
            case gnss::PollFate::kUnanswered:
                ++v.unanswered;
                reporter.line(label + "NO ANSWER to its poll");
                continue;
            case gnss::PollFate::kRefused:
                ++v.refused;
                reporter.line(label + "NOT VERIFIED: refused by the receiver");
                continue;
            case gnss::PollFate::kCorrupted:
                ++v.differing;
                reporter.line(label + "DIFFERS (corrupted reply)");
                continue;
            case gnss::PollFate::kAnswered:
                break;
        }
        std::string differences = gnss::Differences(r.setting, *r.reply);
        if (differences.empty()) {
            ++v.verified;
            reporter.line(label + "VERIFIED");
        } else {
            ++v.differing;
            reporter.line(label + "DIFFERS: " + differences);
        }
    }
    reporter.line("verified " + std::to_string(v.verified) + " of " +
                  std::to_string(results.size()) + " settings; " + std::to_string(v.differing) +
                  " differ, " + std::to_string(v.unanswered) + " unanswered" +
                  (v.refused ? ", " + std::to_string(v.refused) + " refused" : std::string()));
    return v;
}

std::string dump_text(const std::vector<gnss::PollResult>& results,
                      std::vector<std::string>& left_out) {
    std::string text;
    for (const gnss::PollResult& r : results) {
        const std::string label = r.setting.label();
        if (std::string why = no_setting(r); !why.empty()) {
            left_out.push_back(label + ": " + why);
            continue;
        }
        const bool version = r.setting.msg_class == gnss::kClassMon;
        if (!version && r.reply->size() > gnss::kUbxMaxPayload) {
            left_out.push_back(label + ": its " + std::to_string(r.reply->size()) +
                               " bytes do not fit one frame of the transmit buffer");
            continue;
        }
        text +=
            gnss::ConfigFileLine(r.setting.name, r.setting.msg_class, r.setting.msg_id, *r.reply) +
            "\r\n";
    }
    return text;
}

}  // namespace cli::jobs
