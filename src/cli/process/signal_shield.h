// Keeping SIGINT, SIGTERM, SIGHUP and SIGQUIT from cutting a sequence in half: while a shield
// is up, a Ctrl-C, a kill, a dropped SSH session or a Ctrl-\ is held off with one notice on the
// error stream, and the run goes on to its own end. Outside a shield the signals keep whatever
// effect they had. When a job raises and lowers its shield is the job's.
//
// On Windows the same shield holds off the console's Ctrl-C and Ctrl-Break and, for as long as
// the system lets a program finish, the closing of the console window (signal_shield_win32).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#endif

namespace cli {

#ifdef _WIN32
// What held_signal() reports on Windows: the console event, numbered from 1.
inline constexpr int kConsoleCtrlC = 1;
inline constexpr int kConsoleCtrlBreak = 2;
inline constexpr int kConsoleClose = 3;  // the window closed, the user logged off, shut-down
#else
// The signals a shield holds off.
inline constexpr std::size_t kShieldedSignalCount = 4;
inline constexpr int kShieldedSignals[kShieldedSignalCount] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif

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
#ifndef _WIN32
    struct sigaction earlier_[kShieldedSignalCount];
#endif
};

// "SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", or "signal N"; on Windows "Ctrl-C", "Ctrl-Break"
// or "the console's close".
std::string signal_name(int signal);

// "SIGTERM", "SIGINT and SIGTERM", "SIGINT, SIGTERM and SIGHUP"; empty for none.
std::string signal_names(const std::vector<int>& signals);

// While one lives, threads started by the calling thread take none of the four signals, so
// they always reach the calling thread. (A signal that lands on the link thread would cut its
// waits short, and a byte of a record line could stay unwritten.) On Windows the console's
// events come on a thread of their own, and this does nothing.
class SignalsStayOnThisThread {
public:
    SignalsStayOnThisThread();
    ~SignalsStayOnThisThread();
    SignalsStayOnThisThread(const SignalsStayOnThisThread&) = delete;
    SignalsStayOnThisThread& operator=(const SignalsStayOnThisThread&) = delete;

#ifndef _WIN32
private:
    sigset_t earlier_;
#endif
};

}  // namespace cli
