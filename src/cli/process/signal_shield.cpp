// The signal shield: a handler that only notes the signal and writes the notice once, and the
// signal mask that keeps the four signals off the threads started meanwhile.
#include "cli/process/signal_shield.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>

namespace cli {

namespace {

// What the handler touches: lock-free atomics and a text written before the handler is
// installed, nothing else.
std::array<char, 512> g_notice_text{};
std::atomic<std::size_t> g_notice_length{0};
std::atomic<bool> g_noticed{false};
std::atomic<int> g_held{0};
std::atomic<unsigned> g_held_set{0};  // bit i: kShieldedSignals[i] came
std::atomic<bool> g_shield_up{false};
static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);

extern "C" void HoldOffSignal(int signal) {
    const int saved_errno = errno;
    g_held.store(signal, std::memory_order_relaxed);
    for (std::size_t i = 0; i < kShieldedSignalCount; ++i)
        if (kShieldedSignals[i] == signal) g_held_set.fetch_or(1u << i, std::memory_order_relaxed);
    if (!g_noticed.exchange(true, std::memory_order_acq_rel)) {
        // The reader may have gone with the session (EIO) or the pipe (EPIPE, SIGPIPE being
        // ignored): what cannot be written is dropped, and nothing else depends on it.
        const char* text = g_notice_text.data();
        std::size_t left = g_notice_length.load(std::memory_order_acquire);
        while (left > 0) {
            ssize_t n = ::write(STDERR_FILENO, text, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    errno = saved_errno;
}

sigset_t shielded_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kShieldedSignals) sigaddset(&set, s);
    return set;
}

}  // namespace

SignalShield::SignalShield(const char* notice) {
    [[maybe_unused]] bool was_up = g_shield_up.exchange(true);
    assert(!was_up && "one signal shield at a time");
    std::size_t length = std::min(std::strlen(notice), g_notice_text.size() - 2);
    std::memcpy(g_notice_text.data(), notice, length);
    g_notice_text[length++] = '\n';
    g_notice_length.store(length, std::memory_order_release);
    g_noticed.store(false, std::memory_order_release);
    g_held.store(0, std::memory_order_release);
    g_held_set.store(0, std::memory_order_release);

    struct sigaction hold {};
    hold.sa_handler = HoldOffSignal;
    hold.sa_mask = shielded_set();
    // Interrupted reads and writes of the program go on as if nothing had come.
    hold.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kShieldedSignalCount; ++i) {
        sigaction(kShieldedSignals[i], nullptr, &earlier_[i]);
        // A signal the program was started to ignore (nohup) has nothing to be shielded from.
        if (earlier_[i].sa_handler == SIG_IGN) continue;
        sigaction(kShieldedSignals[i], &hold, nullptr);
    }
}

SignalShield::~SignalShield() {
    for (std::size_t i = 0; i < kShieldedSignalCount; ++i)
        sigaction(kShieldedSignals[i], &earlier_[i], nullptr);
    g_shield_up.store(false);
}

std::string signal_name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "signal " + std::to_string(signal);
    }
}

std::string signal_names(const std::vector<int>& signals) {
    std::string text;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        if (i > 0) text += i + 1 == signals.size() ? " and " : ", ";
        text += signal_name(signals[i]);
    }
    return text;
}

int SignalShield::held_signal() const { return g_held.load(std::memory_order_acquire); }

std::vector<int> SignalShield::held_signals() const {
    unsigned set = g_held_set.load(std::memory_order_acquire);
    std::vector<int> signals;
    for (std::size_t i = 0; i < kShieldedSignalCount; ++i)
        if (set & (1u << i)) signals.push_back(kShieldedSignals[i]);
    return signals;
}

SignalsStayOnThisThread::SignalsStayOnThisThread() {
    sigset_t set = shielded_set();
    pthread_sigmask(SIG_BLOCK, &set, &earlier_);
}

SignalsStayOnThisThread::~SignalsStayOnThisThread() {
    // A signal that came meanwhile is delivered now, with the effect it has now.
    pthread_sigmask(SIG_SETMASK, &earlier_, nullptr);
}

}  // namespace cli
