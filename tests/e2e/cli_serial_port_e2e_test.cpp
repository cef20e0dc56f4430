// The Serial Port dialog as an operator script works it against two simulated clocks: the
// field shows the port the program was started on, closing and reopening keeps that device,
// another device's clock is identified afresh, and a port number round-trips through the field.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/model_table.h"
#include "app/shell.h"
#include "cli/process/exit_codes.h"
#include "sim/simulator.h"
#include "support/cli_in_process.h"

namespace {

class SerialPortScript : public ::testing::Test {
protected:
    SerialPortScript() {
        sim::Options other;
        other.id_text = "ABCDEF-999/00/1.00 2020-01-01";  // a model the table does not know
        other.serial_text = "XX-00001";
        first_ = std::make_unique<sim::Simulator>();
        second_ = std::make_unique<sim::Simulator>(other);
        first_device_ = first_->start();
        second_device_ = second_->start();
    }
    int run(const std::string& script) {
        testing_support::CliResult r = testing_support::RunCliInProcess(
            {"--headless", "--port", "DEVICE", "--run", "-"}, first_device_, script);
        out_ = r.out;
        err_ = r.err;
        return r.exit_code;
    }
    bool said(const std::string& part) const { return out_.find(part) != std::string::npos; }

    std::unique_ptr<sim::Simulator> first_, second_;
    std::string first_device_, second_device_;
    std::string out_, err_;
};

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

TEST_F(SerialPortScript, ReopensTheSameDeviceAndIdentifiesAnotherClockAfresh) {
    ASSERT_FALSE(first_device_.empty());
    ASSERT_FALSE(second_device_.empty());
    const std::string halvorn = in_quotes(app::kHalvornTitle);
    const std::string unknown = in_quotes(app::kUnknownDeviceTitle);
    std::string script =
        "wait title " + halvorn +
        " 60s\n"
        "wait 1044 not \"?\" 60s\n"
        // The field shows the device of --port; Close Port then Open Port reopens it.
        "menu \"Serial Port\"\n"
        "wait 1012 " +
        in_quotes(first_device_) +
        " 60s\n"
        "click 1\n"
        "close\n"
        "wait 1034 \"Stop COM\" 60s\n"
        "menu \"Serial Port\"\n"
        "click 202\n"
        "close\n"
        // Past "Stop COM" the panel has taken link started and emptied its fields.
        "wait 1034 not \"Stop COM\" 60s\n"
        "wait 1044 not \"?\" 60s\n"
        "wait title " +
        halvorn +
        " 60s\n"
        // Another device: its clock's answers, and a title that is no longer the first one's.
        "menu \"Serial Port\"\n"
        "click 1\n"
        "close\n"
        "wait 1034 \"Stop COM\" 60s\n"
        "menu \"Serial Port\"\n"
        "type 1012 " +
        in_quotes(second_device_) +
        "\n"
        "click 202\n"
        "close\n"
        "wait 1042 \"ABCDEF-999/00/1.00 2020-01-01\" 60s\n"
        "wait 1043 \"XX-00001\" 60s\n"
        "wait title " +
        unknown +
        " 60s\n"
        // A port number: the open fails (no such device), and the field shows the number.
        "menu \"Serial Port\"\n"
        "click 1\n"
        "close\n"
        "wait 1034 \"Stop COM\" 60s\n"
        "menu \"Serial Port\"\n"
        "type 1012 \"4000\"\n"
        "answer ok \"Error 1 open COM4000\"\n"
        "click 202\n"
        "close\n"
        "menu \"Serial Port\"\n"
        "print 1012\n"
        // And back to the first clock by its path.
        "type 1012 " +
        in_quotes(first_device_) +
        "\n"
        "click 202\n"
        "close\n"
        "wait title " +
        halvorn +
        " 60s\n"
        "wait 1042 \"QENDYV-002/00/2.10 2017-06-19\" 60s\n";
    int code = run(script);
    EXPECT_EQ(code, cli::kExitOk) << out_ << err_;
    EXPECT_TRUE(said("1012: 4000")) << out_;
    EXPECT_TRUE(said("script done"));
    EXPECT_EQ(second_->summary().commands, 3u) << "ID, SN and ST, once";
}

}  // namespace
