// Writing the picture as SVG text: coordinates in user units, numbers with two decimals, text
// escaped for XML.
#include "plot/svg_writer.h"

#include <cstdio>

namespace plot {

namespace {

// Builds the SVG document as one string from a finished picture, without changing any layout.
// WriteSvg puts down the white ground, then the time grid, then each lane with its frame, texts
// and curve; later elements paint over earlier ones, so this order keeps the curves on top.
// Coordinates pass through Number and texts through Escape, mostly by way of Text.
constexpr const char* kFrameColour = "#969696";
constexpr const char* kGridColour = "#e1e1e1";
constexpr int kFontSize = 10;

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}

std::string Colour(const ui::Colour& c) {
    // Room for '#', six hex digits and the closing zero; each component has to fit in two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Latin-1 to UTF-8 with the five XML specials escaped; control characters, which XML 1.0
// does not allow, become blanks.
std::string Escape(const std::string& latin1) {
    std::string out;
    // The unsigned type matters: as negative chars, bytes from 0x80 up would pass the test for
    // control characters and turn into blanks.
    for (unsigned char c : latin1) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                if (c < 0x20) {
                    out += ' ';
                } else if (c < 0x80) {
                    out += static_cast<char>(c);
                } else {
                    // Latin-1 codes equal the Unicode code points, so two bytes suffice: 0xE9
                    // becomes 0xC3 0xA9.
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                }
        }
    }
    return out;
}

// `y` is the text's baseline. `extra` goes into the tag unescaped, so it must be ready attributes
// with a leading blank.
std::string Text(float x, float y, const char* anchor, const std::string& text,
                 const std::string& extra = {}) {
    return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor + "\"" +
           extra + ">" + Escape(text) + "</text>\n";
}

}  // namespace

std::string WriteSvg(const Picture& p, const std::string& title) {
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The viewBox has the same size as the document, so one unit of the picture is one user unit.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Number(p.width) +
           "\" height=\"" + Number(p.height) + "\" viewBox=\"0 0 " + Number(p.width) + " " +
           Number(p.height) + "\" font-family=\"sans-serif\" font-size=\"" +
           std::to_string(kFontSize) + "\">\n";
    svg += "<title>" + Escape(title) + "</title>\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + Number(p.width) + "\" height=\"" + Number(p.height) +
           "\" fill=\"#ffffff\"/>\n";

    svg += "<g class=\"axis\">\n";
    // front() and back() need at least one lane; without lanes the axis group stays empty.
    if (!p.lanes.empty()) {
        float top = p.lanes.front().top;
        float bottom = p.lanes.back().bottom;
        for (const Tick& tick : p.ticks) {
            // One line per tick runs from the top of the first lane to the bottom of the last,
            // crossing the spaces between them.
            svg += "<line x1=\"" + Number(tick.x) + "\" y1=\"" + Number(top) + "\" x2=\"" +
                   Number(tick.x) + "\" y2=\"" + Number(bottom) + "\" stroke=\"" + kGridColour +
                   "\"/>\n";
            svg += Text(tick.x, p.axis_y, "middle", tick.text);
        }
        svg += Text(p.lanes.front().left, p.height - 2, "start", p.axis_title);
    }
    svg += "</g>\n";

    for (std::size_t i = 0; i < p.lanes.size(); ++i) {
        const Lane& lane = p.lanes[i];
        const std::string colour = Colour(LaneColour(i));
        svg += "<g class=\"lane\" id=\"lane-" + std::to_string(i + 1) + "\">\n";
        svg += "<title>" + Escape(lane.label) + "</title>\n";
        svg += "<rect class=\"frame\" x=\"" + Number(lane.left) + "\" y=\"" + Number(lane.top) +
               "\" width=\"" + Number(lane.right - lane.left) + "\" height=\"" +
               Number(lane.bottom - lane.top) + "\" fill=\"none\" stroke=\"" + kFrameColour +
               "\"/>\n";
        svg += Text(lane.left, lane.top - 2, "start", lane.label);
        svg += Text(lane.left - 2, lane.top + 5, "end", std::to_string(lane.high),
                    " class=\"scale-high\"");
        svg += Text(lane.left - 2, lane.bottom, "end", std::to_string(lane.low),
                    " class=\"scale-low\"");
        // The 3 units below the middle lower the baseline so that the digits sit about centred;
        // "--" stands for a lane without a value.
        svg += Text(lane.right + 2, (lane.top + lane.bottom) / 2 + 3, "start",
                    lane.current ? std::to_string(*lane.current) : std::string("--"),
                    " class=\"current\" fill=\"" + colour + "\"");
        for (const std::vector<ui::Point>& run : lane.runs) {
            svg += "<polyline class=\"curve\" fill=\"none\" stroke=\"" + colour +
                   "\" stroke-width=\"1\" points=\"";
            for (std::size_t k = 0; k < run.size(); ++k) {
                // A blank between points only, none before the first.
                if (k) svg += ' ';
                svg += Number(run[k].x) + "," + Number(run[k].y);
            }
            svg += "\"/>\n";
        }
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace plot
