// Steps made in code for the jobs, and the identification every clock job starts with.
#include "cli/jobs/job_steps.h"

#include "app/shell.h"
#include "exchange/program_link.h"
#include "link/link_api.h"

namespace cli::jobs {

namespace {

// What the main panel's identification has found out so far.
const app::ClockIdentity& identity_of(RunContext& ctx) { return app::clock_identity(ctx.host()); }

// An answer as the panel's field shows it: "?" until it has come.
std::string shown(const std::optional<std::string>& answer) {
    return answer.value_or(std::string(app::IDENT_AWAITED_TEXT));
}

Step make(StepKind kind, std::string words) {
    Step s;
    s.kind = kind;
    s.source = std::move(words);
    return s;
}

}  // namespace

Step ctrl(bool down, std::string words) {
    Step s = make(StepKind::kCtrl, std::move(words));
    s.down = down;
    return s;
}

Step wait_for(std::string words, std::chrono::milliseconds limit,
              std::function<bool(RunContext&)> done, std::function<std::string(RunContext&)> why) {
    Step s = make(StepKind::kWaitFor, std::move(words));
    s.duration = limit;
    s.done = std::move(done);
    s.why = std::move(why);
    return s;
}

Step call(std::function<std::optional<Ending>(RunContext&)> action, std::string words) {
    Step s = make(StepKind::kCall, std::move(words));
    s.call = std::move(action);
    return s;
}

Step identification_wait(const std::string& device, std::function<std::string(RunContext&)> why) {
    Step s = wait_for(
        "waiting for the clock's identification on " + device, kIdentificationPatience,
        [](RunContext& ctx) { return identity_of(ctx).answered(); }, why);
    s.progress = [](RunContext& ctx) { return identity_of(ctx).answers(); };
    s.may_run_out = !why;
    return s;
}

std::string sends_cut_note(ui::Host& host) {
    const comm::LinkApi* link = exchange::find_link(host);
    if (!link) return "";
    const unsigned cut = link->sends_cut();
    if (cut == 0) return "";
    return "; " + std::to_string(cut) + (cut == 1 ? " send" : " sends") + " to the port " +
           (cut == 1 ? "was" : "were") +
           " cut short (the last: " + send_cut_text(link->last_send_cut()) +
           "), so the clock did not get all it was sent";
}

void add_identification(std::vector<Step>& steps, const std::string& device,
                        std::shared_ptr<Identification> found, IdentificationRule rule) {
    auto panel_fields = [](RunContext& ctx) {
        const app::ClockIdentity& id = identity_of(ctx);
        return "identification " + quoted(shown(id.identification)) + ", serial number " +
               quoted(shown(id.serial_number)) + ", status " + quoted(shown(id.status));
    };
    // The panel asks "ID", "SN" and "ST" in turn when the link starts.
    auto answered = [](RunContext& ctx) { return identity_of(ctx).answered(); };
    if (rule.required) {
        steps.push_back(
            identification_wait(device, [panel_fields, hint = rule.hint](RunContext& ctx) {
                return "the clock did not answer all three questions: the main panel shows " +
                       panel_fields(ctx) + hint;
            }));
    } else {
        steps.push_back(identification_wait(device));
    }
    steps.push_back(
        call([found, answered, rule, panel_fields](RunContext& ctx) -> std::optional<Ending> {
            Reporter& r = ctx.reporter();
            if (!answered(ctx)) {
                r.line("the clock did not answer all three questions (the main panel shows " +
                       panel_fields(ctx) + ")" + rule.hint);
                return std::nullopt;
            }
            *found = identity_of(ctx);
            r.plain("Identification: " + printable(*found->identification));
            r.plain("Serial number:  " + printable(*found->serial_number));
            r.plain("Status:         " + printable(*found->status));
            r.plain("Title:          " + printable(found->title()));
            return std::nullopt;
        }));
}

}  // namespace cli::jobs
