// The receiver jobs' verdicts; see receiver_verdict.h.
#include "cli/jobs/receiver_verdict.h"

#include "cli/jobs/job_steps.h"
#include "cli/process/exit_codes.h"
#include "cli/steps/critical_phase.h"
#include "gnss/receiver_run.h"

namespace cli::jobs {

namespace {

constexpr char kCleanSuccess[] = "SUCCESS 0 Errors";

// The end of a verdict whose switch back went unanswered: what may be left, and the remedy.
std::string switch_back_missing(gnss::SwitchBack outcome, const std::string& device) {
    const bool sent = outcome != gnss::SwitchBack::kNotSent;
    return std::string(sent ? "the clock's answer to the switch back \"@@@@\" was missing"
                            : "the switch back \"@@@@\" was not sent") +
           ", so the clock may still be in pass-through to its receiver: " +
           pass_through_remedy(device);
}

// A dump's verdict: what was written, which settings the receiver refused, and the first of
// the other reasons the file is not whole.
std::optional<Ending> dump_verdict(Reporter& r, const ReceiverDrive& drive,
                                   const ReceiverOptions& o, const std::string& left,
                                   int back_code) {
    if (drive.left_out.empty()) {
        r.plain("Verdict: the version record and " + std::to_string(drive.written - 1) +
                " settings written to " + o.dump_to + left);
        return Ending{back_code, ""};
    }
    std::string text = "Verdict: the dump is not whole: ";
    text += drive.written > 0 ? "the version record and " + std::to_string(drive.written - 1) +
                                    " settings written to " + o.dump_to
                              : std::string("nothing written");
    if (!drive.refused.empty()) {
        text += "; the receiver refused the polls of " + std::to_string(drive.refused.size()) +
                " settings:";
        for (std::size_t i = 0; i < drive.refused.size(); ++i)
            text += (i ? ", " : " ") + drive.refused[i];
    }
    const std::size_t others = drive.left_out.size() - drive.refused.size();
    for (const std::string& why : drive.left_out) {
        if (others == 0 || why.find("refused by the receiver") != std::string::npos) continue;
        text += "; " + why + (others > 1 ? " (and " + std::to_string(others - 1) + " more)" : "");
        break;
    }
    r.plain(text + left);
    return Ending{kExitFailed, ""};
}

}  // namespace

// How the verdicts name the script.
std::string script_label(const ReceiverOptions& o) {
    return o.file.empty() ? "script " + std::to_string(o.script) : "the script of " + o.file;
}

// Every verdict ends with where the clock was left: back in its own command mode only when
// its answer to the switch back, or to the "ID" asked after it, was seen.
void add_verdict(std::vector<Step>& steps, const ReceiverOptions& o, const Drive& drive,
                 const std::string& device) {
    steps.push_back(call([drive, o, device](RunContext& ctx) -> std::optional<Ending> {
        Reporter& r = ctx.reporter();
        gnss::GiveScript(ctx.host(), "");
        const gnss::RcvOutcome run = drive->outcome();
        const bool answered = run.switch_back == gnss::SwitchBack::kAnswered;
        const bool back = answered || drive->id_answer.has_value();
        // A send the port took only part of never reached the receiver whole.
        const std::string cut = sends_cut_note(ctx.host());
        const std::string left =
            cut + (answered ? "; the clock is back in its own command mode"
                   : back   ? "; the clock is back in its own command mode: it answered \"ID\" "
                              "after the switch back"
                            : "; " + switch_back_missing(run.switch_back, device));
        const int back_code = back && cut.empty() ? kExitOk : kExitFailed;
        if (!drive->failure.empty()) {
            r.plain("Verdict: " + drive->failure + left);
            return Ending{kExitFailed, ""};
        }
        if (!o.dump_to.empty()) return dump_verdict(r, *drive, o, left, back_code);
        if (!run.completed_clean()) {
            r.plain("Verdict: " +
                    std::string(run.end == gnss::RcvEnd::kCompleted ? "the run ended with "
                                                                    : "the run stopped at ") +
                    quoted(drive->end_line) + left);
            return Ending{kExitFailed, ""};
        }
        const std::string configured =
            std::string(kCleanSuccess) + ": " + script_label(o) + " configured" +
            (o.no_save ? " (not saved in flash)" : " and saved in flash");
        const Verification& verified = drive->verified;
        if (o.verify && !verified.clean()) {
            r.plain("Verdict: " + configured + ", but " + std::to_string(verified.differing) +
                    " settings differ and " + std::to_string(verified.unanswered) +
                    " polls were not answered" +
                    (verified.refused ? ", " + std::to_string(verified.refused) +
                                            " polls refused by the receiver"
                                      : std::string()) +
                    left);
            return Ending{kExitFailed, ""};
        }
        r.plain("Verdict: " + configured + (o.verify ? ", every setting verified by poll" : "") +
                left);
        return Ending{back_code, ""};
    }));
}

}  // namespace cli::jobs
