// The command-line jobs. Each is a list of steps for the step runner that works the program's
// own dialogs through the headless host, as an operator would, printing what it sees and
// ending with a verdict; firmware-info only reads the embedded image.
#pragma once

#include <string>
#include <vector>

#include "cli/reporter.h"
#include "cli/script.h"

namespace cli::jobs {

// The main panel's three answers and the title; exit 1 when the clock does not answer or its
// model is not in the model table.
std::vector<Step> identify_job(const std::string& device);

// The update dialog's whole sequence: the dialog reads the clock, then Update (with `force`,
// Ctrl is held while the clock is read, which offers the update whatever it answers). Prints
// every status text and the records sent; exit 0 only on "!!! EVERYTHING OK !!!".
std::vector<Step> update_job(const std::string& device, bool force);

// The monitor dialog recording into Mlog.txt: `samples` samples, one a second, every
// `interval`-th written to the file.
std::vector<Step> monitor_job(const std::string& device, unsigned interval, unsigned samples);

// The embedded image: version, records, address ranges, data bytes, checksums. Exit 1 when a
// record is malformed or a checksum does not hold.
int firmware_info(Reporter& reporter);

}  // namespace cli::jobs
