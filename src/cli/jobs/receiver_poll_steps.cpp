// Polling steps of the receiver jobs.
#include "cli/jobs/receiver_poll_steps.h"

#include <chrono>

#include "cli/jobs/job_steps.h"
#include "cli/process/exit_codes.h"
#include "exchange/program_link.h"
#include "gnss/config_file.h"
#include "gnss/receiver_run.h"
#include "gnss/receiver_state.h"
#include "link/link_api.h"

namespace cli::jobs {

namespace {

constexpr int kTimer = 1;
// Each poll has three copies of one wait limit at most, and the acknowledgements still owed at
// the end are awaited one more; the margin only catches polls whose ticks stopped.
constexpr std::chrono::milliseconds kPerPollLimit{(gnss::POLL_REPEATS + 1) * gnss::POLL_WAIT_TICKS *
                                                  gnss::POLL_TICK_MS};
constexpr std::chrono::milliseconds kStragglersLimit{gnss::POLL_STRAGGLER_TICKS *
                                                     gnss::POLL_TICK_MS};
constexpr std::chrono::seconds kPollMargin{10};
static_assert(gnss::POLL_TICK_MS == gnss::RCV_TICK_MS &&
                  gnss::POLL_WAIT_TICKS == gnss::RCV_ACK_TICKS &&
                  gnss::POLL_REPEATS == gnss::RCV_RETRIES &&
                  gnss::POLL_STRAGGLER_TICKS == gnss::RCV_STRAGGLER_TICKS,
              "a poll waits and is repeated as a configuration message is");

// The acknowledgements the run's last configuration message may still be owed: one for each
// copy sent and not yet answered.
gnss::OwedAcknowledgements owed_by_the_run(ui::Host& host) {
    const gnss::ReceiverRun& run = gnss::receiver_run(host);
    if (run.transmit.empty() || run.copies_sent <= run.answers_taken) return {};
    return {run.transmit.msg_class(), run.transmit.msg_id(), run.copies_sent - run.answers_taken};
}

// The polls are over: their results are kept, and the link addresses whom it did before.
void finish(RunContext& ctx, PollOutcome& p) {
    p.polled = true;
    p.results = p.engine->results();
    comm::LinkApi& link = exchange::link_of(ctx.host());
    if (link.active_dialog() == p.window) link.set_active_dialog(p.handed_back);
    const ui::WindowId window = p.window;
    p.window = ui::kNoWindow;
    ctx.host().destroy_window(window);
}

// The tick and the reply frames, handed to the engine; what it gives back goes to the link.
void on_message(RunContext& ctx, PollOutcome& p, const ui::Message& m) {
    if (!p.under_way()) return;
    std::optional<gnss::PollSend> send;
    switch (m.id) {
        case ui::kTimer:
            if (m.wparam != kTimer) return;
            send = p.engine->tick();
            break;
        case ui::kReplyFrame:
            send = p.engine->reply(static_cast<unsigned>(m.wparam), static_cast<unsigned>(m.lparam),
                                   m.text);
            break;
        default:
            return;
    }
    if (send) gnss::SendPollOnLink(*send, exchange::link_of(ctx.host()));
    if (!p.under_way()) finish(ctx, p);
}

// Opens the job's window, registers it with the link and sends the first poll.
void start(RunContext& ctx, const std::shared_ptr<PollOutcome>& outcome,
           std::vector<gnss::PolledSetting> settings, gnss::PollPurpose purpose) {
    outcome->engine = std::make_unique<gnss::PollEngine>(std::move(settings), purpose,
                                                         owed_by_the_run(ctx.host()));
    // The run owns the job's steps and so the outcome: once the run is over, a late message to
    // the window finds the outcome gone and does nothing.
    RunContext* context = &ctx;
    std::weak_ptr<PollOutcome> weak = outcome;
    outcome->window = ctx.host().open_receiver([context, weak](ui::Dialog&, const ui::Message& m) {
        if (std::shared_ptr<PollOutcome> p = weak.lock()) on_message(*context, *p, m);
    });
    comm::LinkApi& link = exchange::link_of(ctx.host());
    outcome->handed_back = link.active_dialog();
    link.set_active_dialog(outcome->window);
    if (ui::Dialog* window = ctx.host().dialog(outcome->window))
        window->set_timer(kTimer, gnss::POLL_TICK_MS);
    if (std::optional<gnss::PollSend> send = outcome->engine->start())
        gnss::SendPollOnLink(*send, link);
}

}  // namespace

void add_polls(std::vector<Step>& steps, std::string words, std::function<bool()> wanted,
               std::function<bool()> run_open, std::vector<gnss::PolledSetting> settings,
               gnss::PollPurpose purpose, std::shared_ptr<PollOutcome> outcome) {
    const auto limit =
        kPerPollLimit * static_cast<long>(settings.size()) + kStragglersLimit + kPollMargin;
    steps.push_back(call(
        [wanted, run_open, settings, purpose, outcome](RunContext& ctx) -> std::optional<Ending> {
            if (!wanted()) return std::nullopt;
            if (!run_open())
                return Ending{kExitFailed, "the receiver run is not open for the polls"};
            ctx.reporter().line("polling " + std::to_string(settings.size()) + " settings");
            if (!settings.empty()) start(ctx, outcome, settings, purpose);
            return std::nullopt;
        },
        std::move(words)));
    steps.push_back(wait_for(
        "waiting for the answers to the polls",
        std::chrono::duration_cast<std::chrono::milliseconds>(limit),
        [outcome](RunContext&) { return !outcome->under_way(); },
        [outcome](RunContext&) {
            const gnss::PollEngine* e = outcome->engine.get();
            return e ? "poll " + std::to_string(e->next() + 1) + " of " +
                           std::to_string(e->count()) + " is still out"
                     : std::string();
        }));
}

namespace {

// Why a poll gave no setting to compare or write, "" when it did.
std::string no_setting(const gnss::PollResult& r) {
    switch (r.fate) {
        case gnss::PollFate::kAnswered:
        case gnss::PollFate::kMatches:
        case gnss::PollFate::kDiffers:
            return "";
        case gnss::PollFate::kNoAnswer:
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
            case gnss::PollFate::kMatches:
                ++v.verified;
                reporter.line(label + "VERIFIED");
                break;
            case gnss::PollFate::kDiffers:
                ++v.differing;
                reporter.line(label + "DIFFERS: " + r.differences);
                break;
            case gnss::PollFate::kAnswered:
                // A read's reply, compared with nothing: no verification of the setting.
                ++v.differing;
                reporter.line(label + "NOT VERIFIED: its reply was not compared");
                break;
            case gnss::PollFate::kNoAnswer:
                ++v.unanswered;
                reporter.line(label + "NO ANSWER to its poll");
                break;
            case gnss::PollFate::kRefused:
                ++v.refused;
                reporter.line(label + "NOT VERIFIED: refused by the receiver");
                break;
            case gnss::PollFate::kCorrupted:
                ++v.differing;
                reporter.line(label + "DIFFERS (corrupted reply)");
                break;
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
