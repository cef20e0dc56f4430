// When a port whose driver speaks through error codes has lost its device. Only the driver's
// word counts: a read that ends early and empty is read again, and a failed read or write
// counts as a loss only when its error means the device has gone and the driver, asked about
// the device itself, says so too (or such failures keep coming). No platform calls here; the
// Win32 port asks the driver and hands the answers in.
#pragma once

#include "link/serial_port.h"

namespace comm {

class PortLossJudge {
public:
    // A failure of this kind while the driver still answers for the device counts as passing,
    // up to this many in a row.
    static constexpr int kFailuresBeforeGone = 10;

    // A read ended empty long before its time-out; `device_gone`: the driver reports the
    // device gone. kOk: read again at once; kTransient: read again after a pause (the read
    // before ended so too), so that a driver that ends every read at once costs no spin.
    PortStatus early_empty_read(bool device_gone) {
        if (device_gone) return PortStatus::kGone;
        return ++early_empty_reads_ > 1 ? PortStatus::kTransient : PortStatus::kOk;
    }

    // A read or write failed; `error_means_gone`: its error is one of a device that has gone.
    PortStatus transfer_failed(bool error_means_gone, bool device_gone) {
        if (!error_means_gone) return PortStatus::kTransient;
        if (device_gone) return PortStatus::kGone;
        return ++failed_transfers_ >= kFailuresBeforeGone ? PortStatus::kGone
                                                          : PortStatus::kTransient;
    }

    // A byte arrived or a write went out: the device works.
    void transferred() { early_empty_reads_ = failed_transfers_ = 0; }
    // A read ran to its own time-out: nothing ended it early.
    void read_timed_out() { early_empty_reads_ = 0; }

private:
    int early_empty_reads_ = 0;
    int failed_transfers_ = 0;
};

}  // namespace comm
