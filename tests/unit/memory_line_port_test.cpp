// The in-memory line of the simulated clock as a serial port (--simulate where there are no
// pseudo-terminals): its own name opens the clock, any other the platform's port; answers
// come paced like the line; wake() ends a wait; a closed line loses what the clock sends.
#include "cli/simulate/memory_line_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "sim/memory_line.h"

namespace {

using namespace std::chrono_literals;
using comm::WaitResult;

// Stands for the platform's port: records the name it was asked to open.
class OtherPort final : public comm::SerialPort {
public:
    explicit OtherPort(std::string& opened) : opened_(opened) {}
    int open(std::string_view name) override {
        opened_ = std::string(name);
        return 1;
    }
    WaitResult wait(std::optional<std::chrono::microseconds>) override { return WaitResult::kGone; }
    comm::ReadOutcome read_available(std::span<std::uint8_t>) override {
        return {0, comm::PortStatus::kGone};
    }
    comm::WriteOutcome write(std::span<const std::uint8_t>) override {
        return {0, comm::PortStatus::kGone};
    }
    void wake() override {}
    void close() override {}

private:
    std::string& opened_;
};

class MemoryLinePortTest : public ::testing::Test {
protected:
    MemoryLinePortTest() : line_(options()), port_(line_, "SIMULATED", other()) { line_.start(); }

    static sim::Options options() {
        sim::Options o;
        o.paced = true;
        return o;
    }
    std::unique_ptr<comm::SerialPort> other() { return std::make_unique<OtherPort>(opened_); }

    void send(const std::string& text) {
        port_.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    // The next line the clock sends, without its CR and LF; "" after two seconds of silence.
    std::string line() {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (port_.wait(50ms) != WaitResult::kReadable) continue;
            std::uint8_t b = 0;
            EXPECT_EQ(port_.read_available({&b, 1}).count, 1u);
            if (b == '\r') return text;
            if (b != '\n') text += static_cast<char>(b);
        }
        return "";
    }

    std::string opened_;
    sim::MemoryLine line_;
    cli::MemoryLinePort port_;
};

TEST_F(MemoryLinePortTest, ItsNameOpensTheClockAndAnyOtherThePlatformPort) {
    EXPECT_EQ(port_.open("COM1"), 1);
    EXPECT_EQ(opened_, "COM1");
    opened_.clear();
    EXPECT_EQ(port_.open("SIMULATED"), 0);
    EXPECT_EQ(opened_, "");
    send("ID\r\n");
    EXPECT_EQ(line(), "QENDYV-002/00/2.10 2017-06-19");
    send("SN\r\n");
    EXPECT_EQ(line(), "HV-10417");
    EXPECT_EQ(line_.summary().commands, 2u);
}

TEST_F(MemoryLinePortTest, AnswersArriveNoFasterThanTheLine) {
    ASSERT_EQ(port_.open("SIMULATED"), 0);
    auto start = std::chrono::steady_clock::now();
    send("ID\r\n");
    std::string answer = line();
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(answer.size(), 29u);
    // 29 characters and the CR at 10 bits a character and 9600 baud: at least 31 ms.
    EXPECT_GE(took, 30ms);
}

TEST_F(MemoryLinePortTest, WakeEndsAWaitWithoutTimeOut) {
    ASSERT_EQ(port_.open("SIMULATED"), 0);
    std::thread waker([this] {
        std::this_thread::sleep_for(50ms);
        port_.wake();
    });
    EXPECT_EQ(port_.wait(std::nullopt), WaitResult::kWoken);
    waker.join();
}

TEST_F(MemoryLinePortTest, WhatTheClockSendsWhileTheLineIsClosedIsLost) {
    ASSERT_EQ(port_.open("SIMULATED"), 0);
    send("ID\r\n");
    // The clock has taken the command, so its answer is on the way when the line closes.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (line_.summary().commands < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    port_.close();
    ASSERT_EQ(port_.open("SIMULATED"), 0);
    EXPECT_EQ(port_.wait(100ms), WaitResult::kTimeout);
    send("SN\r\n");
    EXPECT_EQ(line(), "HV-10417");
}

}  // namespace
