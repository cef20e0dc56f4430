// The monitor job: the monitor dialog (107) recording into Mlog.txt, worked as an operator
// would: the interval typed, Record, the samples counted as the dialog shows them, Stop Record,
// Return. With a CSV file, each sample the dialog writes to Mlog.txt also goes there with the
// time it was taken; the line's format is plot/record_files'.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/shell.h"
#include "cli/jobs/job_steps.h"
#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"
#include "commands/log_append.h"
#include "link/link_api.h"
#include "numbers/number_rules.h"
#include "plot/record_files.h"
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
constexpr const char* kRecordFile = kMonitorRecordFile;
// The dialog asks once a second; a clock that leaves this long without an answer has stopped.
constexpr double kSilenceSeconds = 5.0;
constexpr std::chrono::seconds kFirstAnswerLimit{5};
// While the port is lost, how often the same device is tried again: adapters come back under
// the same /dev/serial/by-id name within a second or two of being plugged in.
constexpr double kReopenSeconds = 1.0;
// A reopened port starts the main panel's identification; its answers are kept from the
// monitor dialog, which would take an identification line for a monitor answer, until the
// identification is over or this long has passed.
constexpr double kIdentificationSeconds = 5.0;

struct MonitorWatch {
    long long last_sample = -1;  // the number the Count field showed last
    double last_seen = 0;        // when it changed (or recording started)
    bool recording = false;
    std::string lost_lines;
    // Changes of the lost-lines field since the last sample: the dialog counts a line it could
    // not write there before it shows the sample's number.
    bool line_lost = false;
    bool port_lost = false;
    double last_reopen = 0;                       // when the lost port was last tried
    double back_at = 0;                           // when it opened again
    ui::WindowId monitor_dialog = ui::kNoWindow;  // kept from the answers while identifying
};

// The CSV beside Mlog.txt: appended with the record files' rules, a header when it is new.
struct CsvRecord {
    std::string path;
    unsigned written = 0;
    unsigned lost = 0;  // lines that could not be appended

    void append(std::uint32_t sample, const ui::headless::HeadlessDialog& d) {
        std::array<int, plot::kLaneCount> values{};
        for (std::size_t i = 0; i < plot::kLaneCount; ++i) {
            std::string field = d.text(kFirstValue + static_cast<int>(i));
            field.resize(2, '\0');
            values[i] = 16 * numbers::HexDigitValue(field[0]) + numbers::HexDigitValue(field[1]);
        }
        double now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::string text = plot::CsvLine(now, sample, values);
        // Header and line in one append, so no other writer comes between them.
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (ec || size == 0) text = plot::CsvHeader() + "\r\n" + text;
        if (commands::AppendLogLine(text, path.c_str())) {
            ++written;
        } else {
            ++lost;
        }
    }
};

// The wall-clock time for the loss and return lines, local time.
std::string wall_time() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    char text[32] = "";
#ifdef _WIN32
    bool known = localtime_s(&tm, &t) == 0;
#else
    bool known = ::localtime_r(&t, &tm) != nullptr;
#endif
    if (known) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Tries the lost port again once a second; the link's open starts the identification and the
// monitor dialog's own requests again.
void reopen_when_due(RunContext& ctx, MonitorWatch& watch) {
    double now = ctx.reporter().elapsed_seconds();
    if (now - watch.last_reopen < kReopenSeconds) return;
    watch.last_reopen = now;
    comm::LinkApi& link = comm::current();
    ui::WindowId monitor = link.active_dialog();
    link.set_active_dialog(ui::kNoWindow);
    if (!ctx.reopen_port()) {
        link.set_active_dialog(monitor);
        return;
    }
    watch.monitor_dialog = monitor;
    watch.back_at = now;
    watch.port_lost = false;
    watch.last_seen = now;
    ctx.reporter().line("port back: " + printable(comm::current().port_name()) + " at " +
                        wall_time() + "; recording goes on");
}

}  // namespace

std::string monitor_csv_problem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The same file by another name (or link), whether or not the dialog has made it yet.
    fs::path mlog = fs::weakly_canonical(kRecordFile, ec);
    fs::path csv = ec ? fs::path() : fs::weakly_canonical(path, ec);
    if (ec) return "--csv " + path + ": " + ec.message();
    bool same = mlog == csv ||
                (fs::exists(mlog, ec) && fs::exists(csv, ec) && fs::equivalent(mlog, csv, ec));
    if (same) return "--csv " + path + ": that is the dialog's own Mlog.txt";
    if (!fs::exists(path, ec)) return "";
    if (!fs::is_regular_file(path, ec)) return "--csv " + path + ": not a regular file";
    std::ifstream in(path, std::ios::binary);
    std::string first;
    if (!std::getline(in, first) || first.empty()) return "";
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (!plot::IsCsvHeader(first))
        return "--csv " + path +
               ": the file is there but is not a monitor CSV (its first line "
               "is not the header); new lines are appended only to one";
    return "";
}

std::vector<Step> monitor_job(const std::string& device, unsigned interval, unsigned samples,
                              const std::string& csv_file, bool reconnect) {
    auto found = std::make_shared<Identification>();
    auto watch = std::make_shared<MonitorWatch>();
    auto csv = std::make_shared<CsvRecord>();
    csv->path = csv_file;
    const long long last = static_cast<long long>(samples) - 1;
    std::vector<Step> steps;

    steps.push_back(call([watch, csv, interval,
                          reconnect](RunContext& ctx) -> std::optional<Ending> {
        RunContext* context = &ctx;
        ctx.set_control_watch(
            [context, watch, csv, interval](const ui::headless::HeadlessDialog& d, int control) {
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
                bool recorded = n % interval == 0;
                bool written = recorded && !watch->line_lost;
                watch->line_lost = false;
                unsigned csv_lost = csv->lost;
                if (recorded && !csv->path.empty()) csv->append(static_cast<std::uint32_t>(n), d);
                std::string to = written ? std::string(kRecordFile) : std::string();
                if (recorded && !csv->path.empty() && csv->lost == csv_lost)
                    to += (to.empty() ? "" : ", ") + csv->path;
                context->reporter().line("sample " + std::to_string(n) + ": " + values +
                                         (to.empty() ? "" : "  -> " + to));
            });
        if (reconnect)
            ctx.set_port_lost_watch([watch](RunContext& c, const std::string& lost) {
                watch->port_lost = true;
                watch->last_reopen = c.reporter().elapsed_seconds();
                c.reporter().line("port lost: " + printable(lost) + " at " + wall_time() +
                                  "; reopening it every second");
                return true;
            });
        // A clock that falls silent while recording ends the job instead of a long wait.
        ctx.set_idle_watch([watch](RunContext& c) {
            if (watch->port_lost) {
                reopen_when_due(c, *watch);
                return;
            }
            if (watch->monitor_dialog != ui::kNoWindow) {
                double since = c.reporter().elapsed_seconds() - watch->back_at;
                if (app::panel_state(c.host()).ident_step != 0 && since < kIdentificationSeconds)
                    return;
                comm::current().set_active_dialog(watch->monitor_dialog);
                watch->monitor_dialog = ui::kNoWindow;
                watch->last_seen = c.reporter().elapsed_seconds();
            }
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
        // One a second; the silence check above ends a stalled run long before this. A run
        // that rides out lost ports has no bound: the device may be gone for hours.
        reconnect ? std::chrono::seconds(std::chrono::hours(24 * 365 * 10))
                  : std::chrono::seconds(3 * static_cast<long long>(samples) + 30),
        [watch, last](RunContext&) { return watch->last_sample >= last; },
        [](RunContext&) { return std::string(); }));
    steps.push_back(call([watch](RunContext&) -> std::optional<Ending> {
        watch->recording = false;
        return std::nullopt;
    }));
    steps.push_back(click(kRecord, "pressing Stop Record"));
    steps.push_back(click(kReturn, "pressing Return"));

    steps.push_back(call([watch, csv, interval, samples](RunContext& ctx) -> std::optional<Ending> {
        unsigned written = (samples - 1) / interval + 1;
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(kRecordFile, ec);
        std::string csv_part;
        if (!csv->path.empty()) {
            std::string csv_file = std::filesystem::absolute(csv->path, ec).string();
            csv_part =
                csv->lost == 0
                    ? ", " + std::to_string(csv->written) + " lines appended to " + csv_file
                    : ", but " + std::to_string(csv->lost) + " lines not written to " + csv_file;
        }
        if (!watch->lost_lines.empty()) {
            ctx.reporter().plain("Verdict: " + std::to_string(samples) + " samples taken, but " +
                                 watch->lost_lines + " (" + file.string() + ")" + csv_part);
            return Ending{kExitFailed, ""};
        }
        ctx.reporter().plain("Verdict: " + std::to_string(samples) + " samples taken, " +
                             std::to_string(written) + " lines appended to " + file.string() +
                             csv_part);
        return Ending{csv->lost == 0 ? kExitOk : kExitFailed, ""};
    }));
    return steps;
}

}  // namespace cli::jobs
