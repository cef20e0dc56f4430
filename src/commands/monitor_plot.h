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

// Private message to the plot window: a sample was added, draw it.
inline constexpr unsigned kPlotSampleAdded = 1040;

bool MonitorPlotDialog(ui::Dialog& d, const ui::Message& m);  // 170

// The "Plot" button of the monitor dialog: opens the plot window owned by `monitor`, unless
// it is open already.
void OpenMonitorPlot(ui::Dialog& monitor);
// An accepted monitor answer's eight values; ignored while no plot window is open.
void PlotMonitorSample(ui::Host& host, const std::array<int, plot::kLaneCount>& values);

// The samples the open plot window holds (tests), and the reset of its state.
const std::vector<plot::Sample>& MonitorPlotSamples();
void ResetMonitorPlot();

}  // namespace commands
