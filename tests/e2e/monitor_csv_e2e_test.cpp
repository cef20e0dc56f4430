// monitor --csv end to end on the simulated clock: each sample written to Mlog.txt also goes
// to the CSV with its local time stamp and UTC offset, the sample number and the same eight
// values; the header only when the file is new, appended to on the next run; a file that is
// Mlog.txt itself, not regular, in no folder, or of other lines is refused before the port
// opens, and lines that cannot be written are counted and fail the verdict. With --reconnect an
// unplugged clock leaves a gap of missing time stamps, never a made-up sample, and the plot of the
// CSV shows the gap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "cli/process/exit_codes.h"
#include "commands/command_dialogs.h"
#include "plot/record_files.h"
#include "sim/simulator.h"
#include "support/cli_in_process.h"
#include "support/stable_device_name.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<std::string> LinesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, separator)) fields.push_back(field);
    return fields;
}

class MonitorCsv : public ::testing::Test {
protected:
    MonitorCsv() : before_(fs::current_path()) {
        clock_ = std::make_unique<sim::Simulator>(sim::Options{});
        device_ = clock_->start();
        char pattern[] = "/tmp/zelmon-csv-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        fs::current_path(dir_);
    }
    ~MonitorCsv() override {
        fs::current_path(before_);
        fs::remove_all(dir_);
    }

    int run(std::vector<std::string> args) {
        testing_support::CliResult r = testing_support::RunCliInProcess(std::move(args), device_);
        out_ = r.out;
        err_ = r.err;
        return r.exit_code;
    }

    fs::path before_, dir_;
    std::unique_ptr<sim::Simulator> clock_;
    std::string device_;
    std::string out_, err_;
};

TEST_F(MonitorCsv, EachSampleWrittenToMlogGoesToTheCsvWithItsTimeAndTheSameValues) {
    ASSERT_FALSE(device_.empty());
    ASSERT_EQ(run({"monitor", "--port", "DEVICE", "--interval", "2", "--samples", "5", "--csv",
                   "run.csv"}),
              cli::kExitOk)
        << out_ << err_;
    EXPECT_NE(out_.find("3 lines appended to " + (dir_ / "run.csv").string()), std::string::npos)
        << out_;
    ASSERT_EQ(run({"monitor", "--port", "DEVICE", "--samples", "2", "--csv", "run.csv"}),
              cli::kExitOk)
        << out_ << err_;

    std::vector<std::string> mlog = LinesOf(dir_ / "Mlog.txt");
    std::vector<std::string> csv = LinesOf(dir_ / "run.csv");
    ASSERT_EQ(mlog.size(), 5u);     // 0, 2, 4, then 0, 1
    ASSERT_EQ(csv.size(), 1u + 5);  // one header, then a line for each
    EXPECT_EQ(csv[0], plot::CsvHeader() + "\r");
    std::optional<double> previous;
    const std::vector<std::string> numbers = {"0", "2", "4", "0", "1"};
    for (std::size_t i = 0; i < mlog.size(); ++i) {
        SCOPED_TRACE(csv[i + 1]);
        ASSERT_EQ(csv[i + 1].back(), '\r');  // CR LF, as the record files
        std::vector<std::string> fields = Split(csv[i + 1].substr(0, csv[i + 1].size() - 1), ',');
        ASSERT_EQ(fields.size(), 10u);
        // A time stamp to the millisecond with the offset from UTC: "...T20:46:32.688+00:00".
        ASSERT_EQ(fields[0].size(), 29u);
        EXPECT_EQ(fields[0][10], 'T');
        EXPECT_TRUE(fields[0][23] == '+' || fields[0][23] == '-');
        std::optional<double> t = plot::ParseIsoTimestamp(fields[0]);
        ASSERT_TRUE(t.has_value());
        if (previous) {
            EXPECT_GT(*t, *previous);
        }
        previous = t;
        EXPECT_EQ(fields[1], numbers[i]);
        // The same values as the Mlog.txt line, in decimal.
        std::vector<std::string> record = Split(mlog[i].substr(0, mlog[i].size() - 1), '\t');
        ASSERT_EQ(record.size(), 11u);
        EXPECT_EQ(record[0], numbers[i]);
        for (int v = 0; v < 8; ++v) EXPECT_EQ(std::stoi(record[3 + v]), std::stoi(fields[2 + v]));
    }
    // The file reads back as a monitor CSV of two recordings.
    std::ifstream in(dir_ / "run.csv", std::ios::binary);
    plot::RecordRead back = plot::ReadRecord(in);
    EXPECT_TRUE(back.skipped.empty());
    EXPECT_EQ(back.samples.size(), 5u);
    EXPECT_EQ(back.runs, 2u);
}

// A CSV begun before its columns were renamed keeps its header and takes the new lines.
TEST_F(MonitorCsv, ACsvWithTheFormerHeaderIsAppendedTo) {
    ASSERT_FALSE(device_.empty());
    {
        std::ofstream old(dir_ / "old.csv", std::ios::binary);
        old << plot::FormerCsvHeader() << "\r\n"
            << "2026-01-15T12:00:00.000+00:00,0,1,2,3,4,5,6,7,8\r\n";
    }
    ASSERT_EQ(run({"monitor", "--port", "DEVICE", "--samples", "2", "--csv", "old.csv"}),
              cli::kExitOk)
        << out_ << err_;
    std::vector<std::string> csv = LinesOf(dir_ / "old.csv");
    ASSERT_EQ(csv.size(), 1u + 1 + 2);
    EXPECT_EQ(csv[0], plot::FormerCsvHeader() + "\r");
    std::ifstream in(dir_ / "old.csv", std::ios::binary);
    plot::RecordRead back = plot::ReadRecord(in);
    EXPECT_TRUE(back.skipped.empty());
    EXPECT_EQ(back.samples.size(), 3u);
}

TEST_F(MonitorCsv, AFileThatCannotTakeTheLinesIsRefusedBeforeThePortOpens) {
    // Mlog.txt is refused before the dialog has made it, too.
    EXPECT_EQ(run({"monitor", "--port", "DEVICE", "--samples", "1", "--csv", "Mlog.txt"}),
              cli::kExitUsage);
    EXPECT_FALSE(fs::exists(dir_ / "Mlog.txt"));
    {
        std::ofstream mlog(dir_ / "Mlog.txt", std::ios::binary);
        mlog << "0\t0.0\t0.0\t   1\t   2\t   3\t   4\t   5\t   6\t   7\t   8\r\n";
        std::ofstream other(dir_ / "notes.csv", std::ios::binary);
        other << "a,b,c\r\n";
    }
    fs::create_directory(dir_ / "folder.csv");
    struct Case {
        const char* csv;
        const char* said;
    } const cases[] = {
        {"Mlog.txt", "that is the dialog's own Mlog.txt"},
        {"./Mlog.txt", "that is the dialog's own Mlog.txt"},
        {"notes.csv", "is not a monitor CSV"},
        {"folder.csv", "it is a folder"},
        {"gone/run.csv", "there is no folder gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        EXPECT_EQ(run({"monitor", "--port", "DEVICE", "--samples", "1", "--csv", c.csv}),
                  cli::kExitUsage);
        EXPECT_NE(err_.find(c.said), std::string::npos) << err_;
        EXPECT_EQ(out_.find("sample 0"), std::string::npos) << out_;
    }
    EXPECT_EQ(LinesOf(dir_ / "Mlog.txt").size(), 1u);
    EXPECT_EQ(LinesOf(dir_ / "notes.csv"), std::vector<std::string>{"a,b,c\r"});
}

TEST_F(MonitorCsv, LinesThatCannotBeWrittenAreCountedAndFailTheVerdict) {
    // The CSV's folder is there when the run checks it, and taken away once the port is open.
    fs::create_directory(dir_ / "gone");
    std::thread remover([&] {
        clock_->wait_for([](const sim::Summary& s) { return s.commands >= 1; }, 60s);
        fs::remove_all(dir_ / "gone");
    });
    int code = run({"monitor", "--port", "DEVICE", "--samples", "3", "--csv", "gone/run.csv"});
    remover.join();
    EXPECT_EQ(code, cli::kExitFailed) << out_ << err_;
    // The first sample may have gone in before the folder went, on a loaded machine.
    EXPECT_TRUE(out_.find("but 3 lines not written to") != std::string::npos ||
                out_.find("but 2 lines not written to") != std::string::npos)
        << out_;
    EXPECT_NE(out_.find("sample 2: "), std::string::npos) << out_;
    EXPECT_EQ(LinesOf(dir_ / "Mlog.txt").size(), 3u);  // the record goes on regardless
}

TEST_F(MonitorCsv, AnUnplugWithReconnectLeavesMissingTimeStampsAndNoMadeUpSample) {
    constexpr double kLateAnswer = 2.0;  // seconds
    testing_support::StableDeviceName name;
    name.point_at(device_);
    std::unique_ptr<sim::Simulator> returned;
    double unplugged_at = 0, back_at = 0;
    std::thread adapter([&] {
        // Unplugged after a few samples, plugged in again six seconds later.
        if (!clock_->wait_for([](const sim::Summary& s) { return s.commands >= 8; }, 120s)) return;
        name.remove();
        clock_->unplug();
        unplugged_at = WallSeconds();
        std::this_thread::sleep_for(6s);
        back_at = WallSeconds();
        returned = std::make_unique<sim::Simulator>(sim::Options{});
        name.point_at(returned->start());
    });
    int code = run(
        {"monitor", "--port", name.path(), "--samples", "10", "--reconnect", "--csv", "run.csv"});
    adapter.join();
    ASSERT_EQ(code, cli::kExitOk) << out_ << err_;
    ASSERT_TRUE(returned);
    EXPECT_NE(out_.find("port back: "), std::string::npos) << out_;

    std::vector<std::string> mlog = LinesOf(dir_ / "Mlog.txt");
    std::vector<std::string> csv = LinesOf(dir_ / "run.csv");
    ASSERT_EQ(mlog.size(), 10u);
    ASSERT_EQ(csv.size(), 1u + mlog.size());  // a line for each sample taken, no more
    std::vector<double> stamps;
    for (std::size_t i = 0; i < mlog.size(); ++i) {
        SCOPED_TRACE(csv[i + 1]);
        std::vector<std::string> fields = Split(csv[i + 1].substr(0, csv[i + 1].size() - 1), ',');
        std::vector<std::string> record = Split(mlog[i].substr(0, mlog[i].size() - 1), '\t');
        ASSERT_EQ(fields.size(), 10u);
        ASSERT_EQ(record.size(), 11u);
        EXPECT_EQ(fields[1], record[0]);  // the same samples, numbered alike
        for (int v = 0; v < 8; ++v) EXPECT_EQ(std::stoi(record[3 + v]), std::stoi(fields[2 + v]));
        std::optional<double> t = plot::ParseIsoTimestamp(fields[0]);
        ASSERT_TRUE(t.has_value());
        // While the clock was away no sample was taken, so no time stamp lies in between. An
        // answer that crossed the line before the unplug may be taken a little later on a
        // loaded machine.
        EXPECT_FALSE(*t > unplugged_at + kLateAnswer && *t < back_at) << *t - unplugged_at;
        stamps.push_back(*t);
    }
    double widest = 0;
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_GT(stamps[i], stamps[i - 1]);
        widest = std::max(widest, stamps[i] - stamps[i - 1]);
    }
    // The gap: as long as the clock was away, less at most the lateness of its last answer.
    EXPECT_GE(widest, back_at - unplugged_at - kLateAnswer);

    // Drawn, the curve stops at the gap and starts again after it.
    std::ifstream in(dir_ / "run.csv", std::ios::binary);
    plot::RecordRead back = plot::ReadRecord(in);
    EXPECT_TRUE(back.skipped.empty());
    EXPECT_EQ(back.runs, 1u);
    plot::Picture picture = plot::LayOut(back.samples, plot::View{});
    ASSERT_EQ(picture.lanes.size(), 8u);
    ASSERT_EQ(picture.lanes[0].runs.size(), 2u);
    EXPECT_EQ(picture.lanes[0].runs[0].size() + picture.lanes[0].runs[1].size(), 10u);
}

}  // namespace
