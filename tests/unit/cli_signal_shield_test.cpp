// The signal shield in this process: a shielded signal is held off with one notice and noted;
// the earlier effect comes back when the shield goes; a signal the process ignores stays
// ignored; the signals stay off threads started behind SignalsStayOnThisThread.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include "cli/process/signal_shield.h"

namespace {

std::atomic<int> g_caught{0};
extern "C" void NoteSignal(int signal) { g_caught.store(signal); }

// Installs `handler` for the shielded signals during a test and puts back what was there.
class SignalDispositions : public ::testing::Test {
protected:
    SignalDispositions() {
        for (std::size_t i = 0; i < cli::kShieldedSignalCount; ++i) {
            sigaction(cli::kShieldedSignals[i], nullptr, &before_[i]);
            set(cli::kShieldedSignals[i], NoteSignal);
        }
        g_caught = 0;
    }
    ~SignalDispositions() override {
        for (std::size_t i = 0; i < cli::kShieldedSignalCount; ++i)
            sigaction(cli::kShieldedSignals[i], &before_[i], nullptr);
    }
    static void set(int signal, void (*handler)(int)) {
        struct sigaction a {};
        a.sa_handler = handler;
        sigemptyset(&a.sa_mask);
        sigaction(signal, &a, nullptr);
    }
    static void (*handler_of(int signal))(int) {
        struct sigaction a {};
        sigaction(signal, nullptr, &a);
        return a.sa_handler;
    }

private:
    struct sigaction before_[cli::kShieldedSignalCount];
};

TEST_F(SignalDispositions, AShieldHoldsOffEachSignalWithOneNoticeAndGivesTheEffectBack) {
    testing::internal::CaptureStderr();
    {
        cli::SignalShield shield("the sequence goes on");
        EXPECT_EQ(shield.held_signal(), 0);
        for (int s : cli::kShieldedSignals) {
            std::raise(s);
            EXPECT_EQ(shield.held_signal(), s);
        }
        EXPECT_EQ(g_caught.load(), 0) << "the earlier handler ran under the shield";
        // The notice at the end names every signal that came, not only the last.
        EXPECT_EQ(cli::signal_names(shield.held_signals()), "SIGINT, SIGTERM, SIGHUP and SIGQUIT");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "the sequence goes on\n");

    for (int s : cli::kShieldedSignals) {
        EXPECT_EQ(handler_of(s), &NoteSignal);
        std::raise(s);
        EXPECT_EQ(g_caught.load(), s);
    }
}

TEST_F(SignalDispositions, AShieldNamesOnlyTheSignalsThatCameSinceItWentUp) {
    testing::internal::CaptureStderr();
    {
        cli::SignalShield earlier("earlier");
        std::raise(SIGHUP);
    }
    {
        cli::SignalShield shield("held");
        EXPECT_TRUE(shield.held_signals().empty());
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        EXPECT_EQ(cli::signal_names(shield.held_signals()), "SIGTERM");
        std::raise(SIGINT);
        EXPECT_EQ(cli::signal_names(shield.held_signals()), "SIGINT and SIGTERM");
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(SignalDispositions, ASignalTheProcessIgnoresStaysIgnored) {
    set(SIGHUP, SIG_IGN);
    cli::SignalShield shield("held");
    EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
    EXPECT_NE(handler_of(SIGINT), &NoteSignal);
}

TEST(SignalsStayOnThisThread, ThreadsStartedMeanwhileBlockTheSignalsAndThisOneDoesNotAfter) {
    auto blocked_here = [] {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        int blocked = 0;
        for (int s : cli::kShieldedSignals) blocked += sigismember(&mask, s) == 1;
        return blocked;
    };
    int in_thread = -1;
    {
        cli::SignalsStayOnThisThread keep;
        std::thread t([&] { in_thread = blocked_here(); });
        t.join();
    }
    EXPECT_EQ(in_thread, static_cast<int>(cli::kShieldedSignalCount));
    EXPECT_EQ(blocked_here(), 0);
}

}  // namespace
