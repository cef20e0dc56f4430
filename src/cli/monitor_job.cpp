// The monitor job: the monitor dialog (107) recording into Mlog.txt, worked as an operator
// would: the interval typed, Record, the samples counted as the dialog shows them, Stop Record,
// Return.
#include <filesystem>
#include <memory>

#include "cli/exit_codes.h"
#include "cli/job_steps.h"
#include "cli/jobs.h"
#include "resources/resource_ids.h"

namespace cli::jobs {

namespace {

constexpr int kMonitorDialog = 107;
constexpr int kMonitorCommand = resources::menu_id::kM;
constexpr int kFirstValue = 1001;  // to 1008
constexpr int kValueCount = 8;
constexpr int kSampleCount = 1150;
constexpr int kInterval = 1151;
constexpr int kLostLines = 1152;
constexpr int kRecord = 3;
constexpr int kReturn = 2;
constexpr char kRecordFile[] = "Mlog.txt";
// The dialog asks once a second; a clock that leaves this long without an answer has stopped.
constexpr double kSilenceSeconds = 5.0;
constexpr std::chrono::seconds kFirstAnswerLimit{5};

struct MonitorWatch {
    long long last_sample = -1;  // the number the Count field showed last
    double last_seen = 0;        // when it changed (or recording started)
    bool recording = false;
    std::string lost_lines;
    // Changes of the lost-lines field since the last sample: the dialog counts a line it could
    // not write there before it shows the sample's number.
    bool line_lost = false;
};

}  // namespace

std::vector<Step> monitor_job(const std::string& device, unsigned interval, unsigned samples) {
    auto found = std::make_shared<Identification>();
    auto watch = std::make_shared<MonitorWatch>();
    const long long last = static_cast<long long>(samples) - 1;
    std::vector<Step> steps;

    steps.push_back(call([watch, interval](RunContext& ctx) -> std::optional<Ending> {
        RunContext* context = &ctx;
        ctx.set_control_watch(
            [context, watch, interval](const ui::headless::HeadlessDialog& d, int control) {
                if (d.template_id() != kMonitorDialog) return;
                if (control == kLostLines) {
                    watch->line_lost = watch->line_lost || (!d.text(control).empty() &&
                                                            d.text(control) != watch->lost_lines);
                    watch->lost_lines = d.text(control);
                }
                if (control != kSampleCount || !watch->recording) return;
                // The dialog shows the sample's number once it has taken the sample.
                long long n = std::stoll("0" + d.text(control));
                watch->last_sample = n;
                watch->last_seen = context->reporter().elapsed_seconds();
                std::string values;
                for (int i = 0; i < kValueCount; ++i)
                    values += (i ? " " : "") + printable(d.text(kFirstValue + i));
                bool written = n % interval == 0 && !watch->line_lost;
                watch->line_lost = false;
                context->reporter().line("sample " + std::to_string(n) + ": " + values +
                                         (written ? "  -> " + std::string(kRecordFile) : ""));
            });
        // A clock that falls silent while recording ends the job instead of a long wait.
        ctx.set_idle_watch([watch](RunContext& c) {
            if (!watch->recording) return;
            double silent = c.reporter().elapsed_seconds() - watch->last_seen;
            if (silent < kSilenceSeconds) return;
            c.reporter().plain("Verdict: the clock stopped answering \"M\" after " +
                               std::to_string(watch->last_sample + 1) + " samples");
            c.stop(Ending{kExitFailed, ""});
        });
        return std::nullopt;
    }));
    add_identification(steps, device, found);

    steps.push_back(menu(kMonitorCommand, "choosing \"M\": the monitor dialog asks once"));
    steps.push_back(wait_for(
        "waiting for the clock's first monitor answer", kFirstAnswerLimit,
        [](RunContext& ctx) {
            ui::headless::HeadlessDialog* d = ctx.open_dialog(kMonitorDialog);
            return d && d->text(kFirstValue) != "?";
        },
        [](RunContext&) { return std::string("the value fields still show \"?\""); }));
    steps.push_back(type(kInterval, std::to_string(interval),
                         "typing the interval " + std::to_string(interval)));
    steps.push_back(call([watch](RunContext& ctx) -> std::optional<Ending> {
        watch->recording = true;
        watch->last_seen = ctx.reporter().elapsed_seconds();
        return std::nullopt;
    }));
    steps.push_back(click(kRecord, "pressing Record: one sample a second"));
    steps.push_back(wait_for(
        "recording " + std::to_string(samples) + " samples",
        // One a second; the silence check above ends a stalled run long before this.
        std::chrono::seconds(3 * static_cast<long long>(samples) + 30),
        [watch, last](RunContext&) { return watch->last_sample >= last; },
        [](RunContext&) { return std::string(); }));
    steps.push_back(call([watch](RunContext&) -> std::optional<Ending> {
        watch->recording = false;
        return std::nullopt;
    }));
    steps.push_back(click(kRecord, "pressing Stop Record"));
    steps.push_back(click(kReturn, "pressing Return"));

    steps.push_back(call([watch, interval, samples](RunContext& ctx) -> std::optional<Ending> {
        unsigned written = (samples - 1) / interval + 1;
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(kRecordFile, ec);
        if (!watch->lost_lines.empty()) {
            ctx.reporter().plain("Verdict: " + std::to_string(samples) + " samples taken, but " +
                                 watch->lost_lines + " (" + file.string() + ")");
            return Ending{kExitFailed, ""};
        }
        ctx.reporter().plain("Verdict: " + std::to_string(samples) + " samples taken, " +
                             std::to_string(written) + " lines appended to " + file.string());
        return Ending{kExitOk, ""};
    }));
    return steps;
}

}  // namespace cli::jobs
