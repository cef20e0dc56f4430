// The shield on Windows: a console control handler that notes the event and writes the notice
// once. Ctrl-C and Ctrl-Break are then ignored. For a closed console window (and log-off or
// shut-down) the system ends the program as soon as the handler returns, so the handler waits
// there until the shield goes down; the system allows that only for a few seconds.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstring>

#include "cli/process/signal_shield.h"

namespace cli {

namespace {

std::array<char, 512> g_notice_text{};
std::atomic<std::size_t> g_notice_length{0};
std::atomic<bool> g_noticed{false};
std::atomic<int> g_held{0};
std::atomic<unsigned> g_held_set{0};  // bit n - 1: console event n came
std::atomic<bool> g_shield_up{false};
HANDLE g_shield_down = nullptr;  // manual-reset event, set while no shield is up

int event_code(DWORD type) {
    switch (type) {
        case CTRL_C_EVENT:
            return kConsoleCtrlC;
        case CTRL_BREAK_EVENT:
            return kConsoleCtrlBreak;
        default:
            return kConsoleClose;
    }
}

BOOL WINAPI HoldOffConsoleEvent(DWORD type) {
    if (!g_shield_up.load(std::memory_order_acquire)) return FALSE;  // the default: end
    int code = event_code(type);
    g_held.store(code, std::memory_order_release);
    g_held_set.fetch_or(1u << (code - 1), std::memory_order_acq_rel);
    if (!g_noticed.exchange(true, std::memory_order_acq_rel)) {
        HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        DWORD written = 0;
        if (err && err != INVALID_HANDLE_VALUE)
            WriteFile(err, g_notice_text.data(),
                      static_cast<DWORD>(g_notice_length.load(std::memory_order_acquire)), &written,
                      nullptr);
    }
    if (code == kConsoleClose && g_shield_down) WaitForSingleObject(g_shield_down, INFINITE);
    return TRUE;
}

}  // namespace

SignalShield::SignalShield(const char* notice) {
    [[maybe_unused]] bool was_up = g_shield_up.exchange(true);
    assert(!was_up && "one signal shield at a time");
    if (!g_shield_down) g_shield_down = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(g_shield_down);
    std::size_t length = std::min(std::strlen(notice), g_notice_text.size() - 3);
    std::memcpy(g_notice_text.data(), notice, length);
    g_notice_text[length++] = '\r';
    g_notice_text[length++] = '\n';
    g_notice_length.store(length, std::memory_order_release);
    g_noticed.store(false, std::memory_order_release);
    g_held.store(0, std::memory_order_release);
    g_held_set.store(0, std::memory_order_release);
    SetConsoleCtrlHandler(HoldOffConsoleEvent, TRUE);
}

SignalShield::~SignalShield() {
    g_shield_up.store(false, std::memory_order_release);
    SetConsoleCtrlHandler(HoldOffConsoleEvent, FALSE);
    // A close that waits in the handler may end the program now.
    if (g_shield_down) SetEvent(g_shield_down);
}

std::string signal_name(int signal) {
    switch (signal) {
        case kConsoleCtrlC:
            return "Ctrl-C";
        case kConsoleCtrlBreak:
            return "Ctrl-Break";
        case kConsoleClose:
            return "the console's close";
        default:
            return "console event " + std::to_string(signal);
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
    std::vector<int> events;
    for (int code : {kConsoleCtrlC, kConsoleCtrlBreak, kConsoleClose})
        if (set & (1u << (code - 1))) events.push_back(code);
    return events;
}

SignalsStayOnThisThread::SignalsStayOnThisThread() = default;

SignalsStayOnThisThread::~SignalsStayOnThisThread() = default;

}  // namespace cli
