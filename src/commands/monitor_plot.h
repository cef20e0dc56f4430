// The monitor's plot window (170): the eight quantities of every monitor answer the monitor
// dialog takes, drawn on their lanes over the last 10 minutes, the last hour or everything
// since the window opened, each lane scaled to the values it shows or, with "Full range"
// ticked, from 0 to 255. The monitor dialog opens it and hands it each sample; the window
// draws once per sample and does nothing in between (no timer). It goes with the monitor
// dialog, which owns it.
#pragma once

#include <array>
#include <vector>

#include "plot/lanes.h"
#include "ui/dialog.h"

namespace commands {

// Private message to the plot window: a sample to add and draw. Its text holds the eight
// values, one byte each; wparam the host's clock (ms) when the answer came.
inline constexpr unsigned kPlotSampleAdded = 1040;

bool MonitorPlotDialog(ui::Dialog& d, const ui::Message& m);  // 170

// The "Plot" button of the monitor dialog: opens the plot window owned by `monitor`, unless
// `open` (the one it opened last) is open still. Returns the plot window.
ui::WindowId OpenMonitorPlot(ui::Dialog& monitor, ui::WindowId open);
// An accepted monitor answer's eight values (0 to 255) for plot window `plot`; dropped when it
// is not open.
void PlotMonitorSample(ui::Host& host, ui::WindowId plot,
                       const std::array<int, plot::kLaneCount>& values);

// The samples plot window `plot` holds (tests).
const std::vector<plot::Sample>& MonitorPlotSamples(ui::Dialog& plot);

}  // namespace commands
