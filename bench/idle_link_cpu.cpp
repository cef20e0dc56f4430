// CPU time of an open, idle link: opens the real link on a pseudo-terminal whose far end says
// nothing, waits (default 10 s), and prints the process CPU time used meanwhile.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "link/serial_link.h"
#include "link/serial_posix.h"

// Sums the CPU time of all threads in the process, so work done on the link's own thread counts
// although main only sleeps.
static double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
    // ptsname returns a pointer to static storage that a later call may overwrite, hence the copy
    // into a string.
    std::string slave = ptsname(master);

    comm::SerialLink link([](comm::Addressee, comm::LinkEvent) {},
                          [](const std::string& text, const std::string&) {
                              std::fprintf(stderr, "%s\n", text.c_str());
                          },
                          comm::make_posix_serial_port);
    link.set_main_panel(1);
    link.set_port_name(slave);
    if (!link.open_link()) return 1;
    // Taken after the open, so the cost of starting the link stays out of the figure.
    double before = cpu_seconds();
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Measured rather than assumed, since sleep_for may overrun the time asked for.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double cpu = cpu_seconds() - before;
    // For example, 0.005 s of CPU over 10 s of wall prints 0.050%.
    std::printf("idle link: %.3f s CPU in %.1f s wall (%.3f%% of one core)\n", cpu, wall,
                100.0 * cpu / wall);
    link.close_link();
    // Closed after the link, because closing the master hangs up the slave side.
    close(master);
    return 0;
}
