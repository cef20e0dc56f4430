// The plot job: a recorded Mlog.txt or monitor CSV drawn as an SVG of the eight lanes. Reads
// no clock. What a line holds and how the lanes are laid out is plot/'s; this file reads the
// file, reports what it skipped and writes the picture.
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"
#include "cli/process/output_file.h"
#include "plot/lanes.h"
#include "plot/record_files.h"
#include "plot/svg_writer.h"
#include "plot/thinning.h"

namespace cli::jobs {

namespace {

namespace fs = std::filesystem;

// The SVG's size in its user units (pixels in a browser).
constexpr float kSvgWidth = 800;
constexpr float kSvgHeight = 560;
// Time slices a recording is thinned to: a few for each unit of the lanes' width.
constexpr std::size_t kSlices = 2048;

}  // namespace

std::string default_plot_output(const std::string& file) {
    fs::path out(file);
    out.replace_extension(".svg");
    return out.string();
}

int plot_file(const std::string& file, const std::string& output, bool full_range,
              Reporter& reporter) {
    const std::string out_path = output.empty() ? default_plot_output(file) : output;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        reporter.plain("zelmon: cannot read " + file +
                       (fs::exists(file, ec) ? ": it is not a regular file" : ": no such file"));
        return kExitUsage;
    }
    if (fs::exists(out_path, ec) && fs::equivalent(file, out_path, ec)) {
        reporter.plain("zelmon: the picture would overwrite the record " + file +
                       "; give another file with -o");
        return kExitUsage;
    }
    if (std::string refusal = output_refusal("-o", out_path); !refusal.empty()) {
        reporter.plain(refusal);
        return kExitUsage;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reporter.plain("zelmon: cannot read " + file);
        return kExitUsage;
    }
    std::string svg;
    plot::RecordSummary record;
    try {
        // The samples are thinned as they are read: the memory taken depends on the
        // picture's width, never on the file's length.
        plot::SampleThinner thinner(kSlices);
        record = plot::ReadRecord(
            in, [&](const plot::Sample& s) { thinner.add(s); },
            [&](const plot::SkippedLine& skipped) {
                reporter.plain(file + ":" + std::to_string(skipped.line) +
                               ": skipped: " + skipped.reason);
            });
        if (in.bad()) {
            reporter.plain("zelmon: reading " + file + " failed");
            return kExitUsage;
        }
        const bool csv = record.axis == plot::TimeAxis::kLocalTime;
        reporter.plain("Read " + std::to_string(record.samples) + " samples in " +
                       std::to_string(record.runs) +
                       (record.runs == 1 ? " recording" : " recordings") + " from " + file + " (" +
                       (csv ? "CSV" : "Mlog.txt format") + "), skipped " +
                       std::to_string(record.skipped) + " malformed " +
                       (record.skipped == 1 ? "line" : "lines"));
        if (record.samples == 0) {
            reporter.plain("Verdict: nothing to plot, no picture written");
            return kExitFailed;
        }
        plot::SampleThinner::Kept kept = thinner.kept();
        plot::View view;
        view.width = kSvgWidth;
        view.height = kSvgHeight;
        view.span_s = 0;
        view.axis = record.axis;
        view.full_range = full_range;
        view.breaks_marked = kept.breaks_marked;
        svg = plot::WriteSvg(plot::LayOut(kept.samples, view),
                             "Monitor plot of " + fs::path(file).filename().string());
    } catch (const std::bad_alloc&) {
        reporter.plain("zelmon: out of memory while plotting " + file + ", no picture written");
        return kExitFailed;
    }
    const bool csv = record.axis == plot::TimeAxis::kLocalTime;
    if (std::string problem = write_output(out_path, svg); !problem.empty()) {
        reporter.plain("zelmon: cannot write " + out_path + ": " + problem);
        return kExitFailed;
    }
    reporter.plain("Wrote " + out_path + ": eight lanes, time in " +
                   (csv ? "local time" : "seconds from the first sample") +
                   (record.runs > 1 ? ", the recordings one after the other" : ""));
    return kExitOk;
}

}  // namespace cli::jobs
