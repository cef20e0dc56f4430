// Steps made in code for the jobs, and the identification every clock job starts with.
#include "cli/jobs/job_steps.h"

#include "app/model_table.h"
#include "app/shell.h"
#include "link/link_api.h"

namespace cli::jobs {

namespace {

// Controls of the main panel (dialog 102).
constexpr int kPanelIdentification = 1042;
constexpr int kPanelSerialNumber = 1043;
constexpr int kPanelStatus = 1044;
constexpr char kAwaited[] = "?";

// The three answers usually take a tenth of a second at 9600 baud; a clock busy with a
// periodic output may take longer.
constexpr std::chrono::seconds kIdentificationLimit{5};

Step make(StepKind kind, std::string words) {
    Step s;
    s.kind = kind;
    s.source = std::move(words);
    return s;
}

}  // namespace

Step menu(int command, std::string words) {
    Step s = make(StepKind::kMenu, std::move(words));
    s.number = command;
    return s;
}

Step click(int control, std::string words) {
    Step s = make(StepKind::kClick, std::move(words));
    s.number = control;
    return s;
}

Step type(int control, std::string text, std::string words) {
    Step s = make(StepKind::kType, std::move(words));
    s.number = control;
    s.text = std::move(text);
    s.has_text = true;
    return s;
}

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

std::string sends_cut_note() {
    if (!comm::has_current()) return "";
    const comm::LinkApi& link = comm::current();
    const unsigned cut = link.sends_cut();
    if (cut == 0) return "";
    return "; " + std::to_string(cut) + (cut == 1 ? " send" : " sends") + " to the port " +
           (cut == 1 ? "was" : "were") +
           " cut short (the last: " + send_cut_text(link.last_send_cut()) +
           "), so the clock did not get all it was sent";
}

std::string text_of(const ui::headless::HeadlessDialog* window, int control) {
    return RunContext::shown(window, control).value_or("");
}

void add_identification(std::vector<Step>& steps, const std::string& device,
                        std::shared_ptr<Identification> found, IdentificationRule rule) {
    auto panel_fields = [](RunContext& ctx) {
        ui::headless::HeadlessDialog* panel = ctx.host().panel();
        return "identification " + quoted(text_of(panel, kPanelIdentification)) +
               ", serial number " + quoted(text_of(panel, kPanelSerialNumber)) + ", status " +
               quoted(text_of(panel, kPanelStatus));
    };
    // The panel asks "ID", "SN" and "ST" in turn when the link starts; its step is back at 0
    // once the status has come.
    auto answered = [](RunContext& ctx) {
        ui::headless::HeadlessDialog* panel = ctx.host().panel();
        return panel && app::panel_state(ctx.host()).ident_step == 0 &&
               text_of(panel, kPanelIdentification) != kAwaited;
    };
    const std::string words = "waiting for the clock's identification on " + device;
    if (rule.required) {
        steps.push_back(wait_for(words, kIdentificationLimit, answered,
                                 [panel_fields, hint = rule.hint](RunContext& ctx) {
                                     return "the clock did not answer all three questions: the "
                                            "main panel shows " +
                                            panel_fields(ctx) + hint;
                                 }));
    } else {
        auto until = std::make_shared<unsigned long long>(0);
        steps.push_back(call([until](RunContext& ctx) -> std::optional<Ending> {
            *until = ctx.host().now_ms() + kIdentificationLimit.count() * 1000;
            return std::nullopt;
        }));
        steps.push_back(wait_for(
            words, kIdentificationLimit * 2,
            [answered, until](RunContext& ctx) {
                return answered(ctx) || ctx.host().now_ms() >= *until;
            },
            [](RunContext&) { return std::string(); }));
    }
    steps.push_back(
        call([found, answered, rule, panel_fields](RunContext& ctx) -> std::optional<Ending> {
            ui::headless::HeadlessDialog* panel = ctx.host().panel();
            Reporter& r = ctx.reporter();
            if (!answered(ctx)) {
                r.line("the clock did not answer all three questions (the main panel shows " +
                       panel_fields(ctx) + ")" + rule.hint);
                return std::nullopt;
            }
            found->identification = text_of(panel, kPanelIdentification);
            found->serial_number = text_of(panel, kPanelSerialNumber);
            found->status = text_of(panel, kPanelStatus);
            found->title = ctx.host().main_title();
            found->known_model = found->title != app::kUnknownDeviceTitle;
            r.plain("Identification: " + printable(found->identification));
            r.plain("Serial number:  " + printable(found->serial_number));
            r.plain("Status:         " + printable(found->status));
            r.plain("Title:          " + printable(found->title));
            return std::nullopt;
        }));
}

}  // namespace cli::jobs
