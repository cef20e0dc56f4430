// The ports job: the serial ports of this machine, one a line, with what each one is. Opens
// none of them.
#include <algorithm>

#include "cli/jobs/jobs.h"
#include "cli/process/exit_codes.h"
#include "link/ports_present.h"

namespace cli::jobs {

int list_ports(Reporter& reporter) {
    std::vector<comm::PresentPort> ports = comm::serial_ports_present();
    if (ports.empty()) {
        reporter.plain("No serial port found on this machine");
        return kExitFailed;
    }
    // The descriptions start in one column, past the names that have one.
    std::size_t width = 0;
    for (const comm::PresentPort& port : ports)
        if (!port.description.empty())
            width =
                std::max(width, comm::port_listing_line({port.name, port.device, {}}, 0).size());
    for (const comm::PresentPort& port : ports)
        reporter.plain(comm::port_listing_line(port, width));
    return kExitOk;
}

}  // namespace cli::jobs
