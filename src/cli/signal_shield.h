// Keeping SIGINT, SIGTERM, SIGHUP and SIGQUIT from cutting a sequence in half: while a shield
// is up, a Ctrl-C, a kill, a dropped SSH session or a Ctrl-\ is held off with one notice on the
// error stream, and the run goes on to its own end. Outside a shield the signals keep whatever
// effect they had. When a job raises and lowers its shield is the job's.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

namespace cli {

// The signals a shield holds off.
inline constexpr std::size_t kShieldedSignalCount = 4;
inline constexpr int kShieldedSignals[kShieldedSignalCount] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

class SignalShield {
public:
    // Catches the four signals (a signal that was ignored stays ignored). `notice` is written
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
    // Every signal held off since the shield went up, in the order of kShieldedSignals.
    std::vector<int> held_signals() const;

private:
    struct sigaction earlier_[kShieldedSignalCount];
};

// "SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", or "signal N".
std::string signal_name(int signal);

// "SIGTERM", "SIGINT and SIGTERM", "SIGINT, SIGTERM and SIGHUP"; empty for none.
std::string signal_names(const std::vector<int>& signals);

// While one lives, threads started by the calling thread take none of the four signals, so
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
