// Keeping SIGINT, SIGTERM and SIGHUP from cutting a sequence in half: while a shield is up, a
// Ctrl-C, a kill or a dropped SSH session is held off with one notice on the error stream,
// and the job goes on to its own verdict. Outside a shield the signals keep whatever effect
// they had. When a job raises and lowers its shield is the job's.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>

namespace cli {

// The signals a shield holds off.
inline constexpr std::size_t kShieldedSignalCount = 3;
inline constexpr int kShieldedSignals[kShieldedSignalCount] = {SIGINT, SIGTERM, SIGHUP};

class SignalShield {
public:
    // Catches the three signals (a signal that was ignored stays ignored). `notice` is written
    // once, on the first signal held off; it must outlive the shield (a string literal). Only
    // one shield is up at a time.
    explicit SignalShield(const char* notice);
    // Gives the signals back their earlier effect. A signal held off meanwhile is not raised
    // again: the job ends with its own verdict.
    ~SignalShield();
    SignalShield(const SignalShield&) = delete;
    SignalShield& operator=(const SignalShield&) = delete;

    // The last signal held off since the shield went up, 0 when none came.
    int held_signal() const;

private:
    struct sigaction earlier_[kShieldedSignalCount];
};

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string signal_name(int signal);

// While one lives, threads started by the calling thread take none of the three signals, so
// they always reach the calling thread. (A signal that lands on the link thread would cut its
// waits short, and a byte of a record line could stay unwritten.)
class SignalsStayOnThisThread {
public:
    SignalsStayOnThisThread();
    ~SignalsStayOnThisThread();
    SignalsStayOnThisThread(const SignalsStayOnThisThread&) = delete;
    SignalsStayOnThisThread& operator=(const SignalsStayOnThisThread&) = delete;

private:
    sigset_t earlier_;
};

}  // namespace cli
