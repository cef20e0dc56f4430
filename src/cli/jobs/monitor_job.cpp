// The monitor job: the monitor engine (commands/monitor_engine.h) driven directly, on the same
// link and with the same one-second timer as the monitor dialog, through a window of the job's
// own that the link posts its lines to. The engine asks "M" once; once the clock has answered,
// the job records with the interval asked for, prints each sample the engine takes, stops the
// recording after the samples asked for and builds its verdict from the engine's outcome. With
// a CSV file, each sample the engine writes to Mlog.txt also goes there with the time it was
// taken; the line's format is plot/record_files'. With --reconnect a lost port is reopened
// every second and the recording goes on.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "app/shell.h"
#include "cli/jobs/job_steps.h"
#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"
#include "commands/log_append.h"
#include "commands/monitor_engine.h"
#include "exchange/command_pattern.h"
#include "exchange/program_link.h"
#include "link/link_api.h"
#include "plot/record_files.h"

namespace cli::jobs {

namespace {

constexpr int kTimer = 1;
constexpr const char* kRecordFile = kMonitorRecordFile;
static_assert(std::string_view(kMonitorRecordFile) == commands::kMonRecordFile);
// The engine asks once a second; a clock that leaves this long without an answer has stopped.
constexpr double kSilenceSeconds = 5.0;
constexpr std::chrono::seconds kFirstAnswerLimit{5};
// While the port is lost, how often the same device is tried again: adapters come back under
// the same /dev/serial/by-id name within a second or two of being plugged in.
constexpr double kReopenSeconds = 1.0;
// A reopened port starts the main panel's identification; its answers are kept from the
// engine, which would take an identification line for a monitor answer, until the
// identification is over or this long has passed.
constexpr double kIdentificationSeconds = 5.0;

// The CSV beside Mlog.txt: appended with the record files' rules, a header when it is new.
struct CsvRecord {
    std::string path;
    unsigned written = 0;
    unsigned lost = 0;  // lines that could not be appended

    // True when the line went in.
    bool append(std::uint32_t sample, const commands::MonValues& values) {
        double now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::string text = plot::CsvLine(now, sample, values);
        // Header and line in one append, so no other writer comes between them.
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (ec || size == 0) text = plot::CsvHeader() + "\r\n" + text;
        if (!commands::AppendLogLine(text, path.c_str())) {
            ++lost;
            return false;
        }
        ++written;
        return true;
    }
};

// The job's side of the monitor: its engine, the window the link posts to, the CSV, and the
// watches on the clock's silence and on a lost port.
struct MonitorDrive {
    unsigned samples = 0;
    std::string interval_text;  // the interval as typed into the engine's Record
    std::unique_ptr<commands::MonitorEngine> engine;
    ui::WindowId window = ui::kNoWindow;
    CsvRecord csv;
    bool watching = false;     // the silence watch: from Record until the last sample
    double last_seen = 0;      // the last sample (or when recording started, or the port came back)
    double last_reopen = 0;    // when the lost port was last tried
    double back_at = 0;        // when it opened again
    bool identifying = false;  // the reopened port's identification: lines kept from the engine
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

// A sample the engine took: printed with where it went, and appended to the CSV when it was
// its turn for the record file.
void report_sample(RunContext& ctx, MonitorDrive& drive, const commands::MonAnswer& a) {
    drive.last_seen = ctx.reporter().elapsed_seconds();
    std::string values;
    for (std::size_t i = 0; i < a.shown.size(); ++i)
        values += (i ? " " : "") + printable(a.shown[i]);
    std::string to = a.written ? std::string(kRecordFile) : std::string();
    if (a.recorded && !drive.csv.path.empty() && drive.csv.append(a.sample, a.values))
        to += (to.empty() ? "" : ", ") + drive.csv.path;
    ctx.reporter().line("sample " + std::to_string(a.sample) + ": " + values +
                        (to.empty() ? "" : "  -> " + to));
}

// What the engine asked for: to the link and the timer, and each sample it took to the
// job's output.
void apply(RunContext& ctx, MonitorDrive& drive, const commands::MonReaction& r) {
    for (const std::string& command : r.sends) exchange::SendCommand(ctx.host(), command);
    if (ui::Dialog* window = ctx.host().dialog(drive.window)) {
        if (r.timer == commands::MonTimer::kStart)
            window->set_timer(kTimer, commands::kMonSamplePeriodMs);
        if (r.timer == commands::MonTimer::kStop) window->kill_timer(kTimer);
    }
    if (r.answer && r.answer->counted) report_sample(ctx, drive, *r.answer);
}

// The link's lines and the timer, handed to the engine.
void on_message(RunContext& ctx, MonitorDrive& drive, const ui::Message& m) {
    switch (m.id) {
        case ui::kTimer:
            if (m.wparam == kTimer) apply(ctx, drive, drive.engine->tick());
            break;
        case ui::kLineReceived:
            if (!drive.identifying) apply(ctx, drive, drive.engine->line(m.text));
            break;
        default:
            break;
    }
}

// Opens the job's window, registers it with the link, and has the engine ask once.
std::optional<Ending> open_monitor(RunContext& ctx, const std::shared_ptr<MonitorDrive>& drive) {
    // The run owns the job's steps and so the drive: once the run is over, a late message to
    // the window finds the drive gone and does nothing.
    RunContext* context = &ctx;
    std::weak_ptr<MonitorDrive> weak = drive;
    drive->window = ctx.host().open_receiver([context, weak](ui::Dialog&, const ui::Message& m) {
        if (std::shared_ptr<MonitorDrive> d = weak.lock()) on_message(*context, *d, m);
    });
    exchange::link_of(ctx.host()).set_active_dialog(drive->window);
    apply(ctx, *drive, drive->engine->open());
    return std::nullopt;
}

// Record, with the interval as it was typed.
std::optional<Ending> start_recording(RunContext& ctx, MonitorDrive& drive) {
    drive.watching = true;
    drive.last_seen = ctx.reporter().elapsed_seconds();
    apply(ctx, drive, drive.engine->record(drive.interval_text));
    return std::nullopt;
}

// Tries the lost port again once a second; the link's open starts the identification, and
// the engine's own requests go on.
void reopen_when_due(RunContext& ctx, MonitorDrive& drive) {
    double now = ctx.reporter().elapsed_seconds();
    if (now - drive.last_reopen < kReopenSeconds) return;
    drive.last_reopen = now;
    drive.identifying = true;
    if (!ctx.reopen_port()) {
        drive.identifying = false;
        return;
    }
    drive.engine->port_back();
    drive.back_at = now;
    drive.last_seen = now;
    ctx.reporter().line("port back: " + printable(exchange::link_of(ctx.host()).port_name()) +
                        " at " + wall_time() + "; recording goes on");
}

// The port went away under the run: the engine is told, and the port is tried again from the
// idle watch.
bool ride_out_port_loss(RunContext& ctx, MonitorDrive& drive, const std::string& lost) {
    drive.engine->port_lost();
    drive.last_reopen = ctx.reporter().elapsed_seconds();
    ctx.reporter().line("port lost: " + printable(lost) + " at " + wall_time() +
                        "; reopening it every second");
    return true;
}

// Whenever the program is idle: a lost port is tried again, the engine gets its lines back
// once a reopened port's identification is over, and a clock that falls silent while
// recording ends the job instead of a long wait.
void watch_idle(RunContext& ctx, MonitorDrive& drive) {
    if (drive.engine->outcome().port_down) {
        reopen_when_due(ctx, drive);
        return;
    }
    const double now = ctx.reporter().elapsed_seconds();
    if (drive.identifying) {
        if (app::panel_state(ctx.host()).ident_step != 0 &&
            now - drive.back_at < kIdentificationSeconds)
            return;
        drive.identifying = false;
        drive.last_seen = now;
    }
    if (!drive.watching || now - drive.last_seen < kSilenceSeconds) return;
    ctx.reporter().plain("Verdict: the clock stopped answering \"M\" after " +
                         std::to_string(drive.engine->outcome().samples) + " samples");
    ctx.stop(Ending{kExitFailed, ""});
}

// The watches, set before the identification so that a port lost at any time is seen.
std::optional<Ending> set_watches(RunContext& ctx, const std::shared_ptr<MonitorDrive>& drive,
                                  bool reconnect) {
    drive->engine = std::make_unique<commands::MonitorEngine>(commands::AppendToMonRecordFile());
    if (reconnect)
        ctx.set_port_lost_watch([drive](RunContext& c, const std::string& lost) {
            return ride_out_port_loss(c, *drive, lost);
        });
    ctx.set_idle_watch([drive](RunContext& c) { watch_idle(c, *drive); });
    return std::nullopt;
}

// Stop Record and Return: the conversation is over, and the link posts to no window of the
// job any more.
std::optional<Ending> end_monitor(RunContext& ctx, MonitorDrive& drive) {
    apply(ctx, drive, drive.engine->end());
    ctx.host().destroy_window(drive.window);
    return std::nullopt;
}

// The verdict from the engine's outcome and the CSV's count.
std::optional<Ending> verdict(RunContext& ctx, const MonitorDrive& drive) {
    const commands::MonOutcome& o = drive.engine->outcome();
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(kRecordFile, ec);
    std::string csv_part;
    if (!drive.csv.path.empty()) {
        std::string csv_file = std::filesystem::absolute(drive.csv.path, ec).string();
        csv_part =
            drive.csv.lost == 0
                ? ", " + std::to_string(drive.csv.written) + " lines appended to " + csv_file
                : ", but " + std::to_string(drive.csv.lost) + " lines not written to " + csv_file;
    }
    const std::string taken = "Verdict: " + std::to_string(o.samples) + " samples taken";
    if (o.lines_lost > 0) {
        ctx.reporter().plain(taken + ", but " + commands::MonLostLinesText(o.lines_lost) + " (" +
                             file.string() + ")" + csv_part);
        return Ending{kExitFailed, ""};
    }
    ctx.reporter().plain(taken + ", " + std::to_string(o.lines_written) + " lines appended to " +
                         file.string() + csv_part);
    return Ending{drive.csv.lost == 0 ? kExitOk : kExitFailed, ""};
}

}  // namespace

std::string monitor_csv_problem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The same file by another name (or link), whether or not the monitor has made it yet.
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
    auto drive = std::make_shared<MonitorDrive>();
    drive->samples = samples;
    drive->csv.path = csv_file;
    std::vector<Step> steps;

    steps.push_back(
        call([drive, reconnect](RunContext& ctx) { return set_watches(ctx, drive, reconnect); }));
    add_identification(steps, device, found);

    steps.push_back(call([drive](RunContext& ctx) { return open_monitor(ctx, drive); },
                         "choosing \"M\": the monitor dialog asks once"));
    steps.push_back(wait_for(
        "waiting for the clock's first monitor answer", kFirstAnswerLimit,
        [drive](RunContext&) { return drive->engine->answered(); },
        [](RunContext&) { return std::string("the value fields still show \"?\""); }));
    steps.push_back(call(
        [drive, interval](RunContext&) -> std::optional<Ending> {
            drive->interval_text = std::to_string(interval);
            return std::nullopt;
        },
        "typing the interval " + std::to_string(interval)));
    steps.push_back(call([drive](RunContext& ctx) { return start_recording(ctx, *drive); },
                         "pressing Record: one sample a second"));
    steps.push_back(wait_for(
        "recording " + std::to_string(samples) + " samples",
        // One a second; the silence check above ends a stalled run long before this. A run
        // that rides out lost ports has no bound: the device may be gone for hours.
        reconnect ? std::chrono::seconds(std::chrono::hours(24 * 365 * 10))
                  : std::chrono::seconds(3 * static_cast<long long>(samples) + 30),
        [drive](RunContext&) { return drive->engine->outcome().samples >= drive->samples; },
        [](RunContext&) { return std::string(); }));
    steps.push_back(call(
        [drive](RunContext& ctx) -> std::optional<Ending> {
            drive->watching = false;
            apply(ctx, *drive, drive->engine->stop_record());
            return std::nullopt;
        },
        "pressing Stop Record"));
    steps.push_back(
        call([drive](RunContext& ctx) { return end_monitor(ctx, *drive); }, "pressing Return"));
    steps.push_back(call([drive](RunContext& ctx) { return verdict(ctx, *drive); }));
    return steps;
}

}  // namespace cli::jobs
