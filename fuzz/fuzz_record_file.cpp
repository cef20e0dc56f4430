// Fuzzes the reading of a record file for the plot (Mlog.txt or the monitor CSV): any text.
// Invariants: every skipped line has its number within the file and a reason; every sample's
// values are 0 to 255 and the samples are in time order; the lanes laid out from them keep
// every point inside its lane (scaled to its values or on the full range, and after a hard
// thinning, which keeps at most 4 samples a slice in time order), and the SVG written of
// them is produced whole. A time stamp
// that reads also reads back from the form the program writes, at the same instant.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "plot/lanes.h"
#include "plot/record_files.h"
#include "plot/svg_writer.h"
#include "plot/thinning.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';

    std::istringstream in(text);
    plot::RecordRead r = plot::ReadRecord(in);
    for (const plot::SkippedLine& s : r.skipped)
        if (s.line < 1 || s.line > lines || s.reason.empty()) std::abort();
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        for (int v : r.samples[i].values)
            if (v < 0 || v > plot::kValueMax) std::abort();
        if (i > 0 && r.samples[i].t < r.samples[i - 1].t) std::abort();
    }

    // The same samples thinned hard (a few slices), as a long file is.
    plot::SampleThinner thinner(8);
    for (const plot::Sample& sample : r.samples) thinner.add(sample);
    plot::SampleThinner::Kept kept = thinner.kept();
    if (kept.samples.size() > 4 * 8 && kept.samples.size() > r.samples.size()) std::abort();
    for (std::size_t i = 1; i < kept.samples.size(); ++i)
        if (kept.samples[i].t < kept.samples[i - 1].t) std::abort();

    struct Layout {
        const std::vector<plot::Sample>* samples;
        bool breaks_marked;
        double span;
        bool full_range;
    };
    for (const Layout& l :
         {Layout{&r.samples, false, 0.0, false}, Layout{&r.samples, false, 600.0, false},
          Layout{&r.samples, false, 600.0, true},
          Layout{&kept.samples, kept.breaks_marked, 0.0, false}}) {
        plot::View view;
        view.span_s = l.span;
        view.axis = r.axis;
        view.full_range = l.full_range;
        view.breaks_marked = l.breaks_marked;
        plot::Picture p = plot::LayOut(*l.samples, view);
        for (const plot::Lane& lane : p.lanes)
            for (const auto& run : lane.runs)
                for (const ui::Point& pt : run)
                    if (pt.y < lane.top - 1e-3f || pt.y > lane.bottom + 1e-3f ||
                        pt.x < lane.left - 1 || pt.x > lane.right + 1)
                        std::abort();
        std::string svg = plot::WriteSvg(p, text.substr(0, 40));
        if (svg.rfind("</svg>\n") != svg.size() - 7) std::abort();
    }

    std::optional<double> t = plot::ParseIsoTimestamp(text);
    if (t && std::fabs(*t) < 1e11) {
        std::optional<double> again = plot::ParseIsoTimestamp(plot::IsoTimestamp(*t));
        if (!again || std::fabs(*again - *t) > 1e-3) std::abort();
    }
    return 0;
}
