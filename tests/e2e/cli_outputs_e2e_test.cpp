// The files the jobs write, given where no job's output may go: a FIFO (whose open would wait
// for a reader for ever), a folder, a device, a place where no file can be made. Every job
// that writes refuses each with exit 2 at once, before its port opens: the clock hears
// nothing, and no pass-through can be left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "sim/simulator.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::ScratchDir;
namespace fs = std::filesystem;

// Where no file can be made, whoever runs the test (root too).
constexpr char kNoNewFiles[] = "/sys";

enum class Kind { kFifo, kFolder, kDevice, kUnwritable };

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::kFifo:
            return "a FIFO";
        case Kind::kFolder:
            return "a folder";
        case Kind::kDevice:
            return "/dev/full";
        case Kind::kUnwritable:
            return "a place that takes no new file";
    }
    return "";
}

// What the refusal says of each kind ("" : the system's own words).
const char* kind_says(Kind kind) {
    switch (kind) {
        case Kind::kFifo:
            return "it is a FIFO";
        case Kind::kFolder:
            return "it is a folder";
        case Kind::kDevice:
            return "it is a device";
        case Kind::kUnwritable:
            return "";
    }
    return "";
}

// Makes `name` in `dir` a thing of `kind`, and returns its path.
std::string make_output(Kind kind, const fs::path& dir, const std::string& name) {
    fs::path path = dir / name;
    switch (kind) {
        case Kind::kFifo:
            EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Kind::kFolder:
            fs::create_directory(path);
            break;
        case Kind::kDevice:
            fs::create_symlink("/dev/full", path);
            break;
        case Kind::kUnwritable:
            return std::string(kNoNewFiles) + "/" + name;
    }
    return path.string();
}

struct Job {
    const char* name;
    // The arguments for one run: `device` and `device2` are the clocks', `out` the output
    // given, `scratch` a folder of the run's own.
    std::vector<std::string> (*args)(const std::string& device, const std::string& device2,
                                     const std::string& out, const fs::path& scratch);
};

const Job kJobs[] = {
    {"receiver-dump -o",
     [](const std::string& d, const std::string&, const std::string& out, const fs::path&) {
         return std::vector<std::string>{"receiver-dump", "--port", d, "-o", out};
     }},
    {"plot -o",
     [](const std::string&, const std::string&, const std::string& out, const fs::path& s) {
         std::string record = (s / "record.txt").string();
         std::ofstream(record, std::ios::binary) << "0\t0.0\t0.0\t 139\t  93\t 180\t 151\t 125"
                                                    "\t  57\t  75\t   0\r\n";
         return std::vector<std::string>{"plot", record, "-o", out};
     }},
    {"monitor --csv",
     [](const std::string& d, const std::string&, const std::string& out, const fs::path&) {
         return std::vector<std::string>{"monitor", "--port", d, "--samples", "2", "--csv", out};
     }},
    {"batch --summary",
     [](const std::string& d, const std::string& d2, const std::string& out, const fs::path& s) {
         return std::vector<std::string>{"identify",  "--port", d,           d2,
                                         "--summary", out,      "--log-dir", (s / "logs").string()};
     }},
    {"batch --log-dir",
     [](const std::string& d, const std::string& d2, const std::string& out, const fs::path&) {
         return std::vector<std::string>{"update", "--port", d, d2, "--log-dir", out};
     }},
};

TEST(EveryJobThatWrites, RefusesAnOutputThatIsNoRegularFileBeforeItsPortOpens) {
    sim::Simulator clock, clock2;
    const std::string device = clock.start(), device2 = clock2.start();
    ASSERT_FALSE(device.empty());
    ASSERT_FALSE(device2.empty());
    for (const Job& job : kJobs) {
        for (Kind kind : {Kind::kFifo, Kind::kFolder, Kind::kDevice, Kind::kUnwritable}) {
            std::string row = std::string(job.name) + " to " + kind_name(kind);
            SCOPED_TRACE(row);
            ScratchDir scratch("zelmon-outputs-");
            ASSERT_FALSE(scratch.path().empty());
            // A folder is what --log-dir wants: there a regular file stands in for it.
            bool log_dir = std::string(job.name) == "batch --log-dir";
            std::string out = log_dir && kind == Kind::kFolder
                                  ? (scratch.path() / "logs").string()
                                  : make_output(kind, scratch.path(), "zelmon-out");
            if (log_dir && kind == Kind::kFolder) std::ofstream(out) << "a file";

            std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
                ZELMON_EXECUTABLE, job.args(device, device2, out, scratch.path()));
            ASSERT_TRUE(zelmon);
            ASSERT_TRUE(zelmon->wait_for_end(30s)) << "it hung:\n" << zelmon->output();
            const std::string& said = zelmon->output();
            EXPECT_EQ(zelmon->exit_code(), 2) << said;
            EXPECT_NE(said.find(out), std::string::npos) << said;
            std::string says = log_dir && kind == Kind::kFolder ? "not a folder" : kind_says(kind);
            EXPECT_NE(said.find(says), std::string::npos) << said;
            EXPECT_EQ(said.find("Verdict"), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(std::string(kNoNewFiles) + "/zelmon-out"));
        }
    }
    // Neither clock heard a byte.
    EXPECT_EQ(clock.summary().bytes_received, 0u);
    EXPECT_EQ(clock2.summary().bytes_received, 0u);
}

// The monitor's own record, Mlog.txt in the working folder, is checked the same way.
TEST(TheMonitor, RefusesAnMlogTxtThatIsNoRegularFileBeforeItsPortOpens) {
    sim::Simulator clock;
    const std::string device = clock.start();
    ASSERT_FALSE(device.empty());
    for (Kind kind : {Kind::kFifo, Kind::kFolder, Kind::kDevice, Kind::kUnwritable}) {
        SCOPED_TRACE(kind_name(kind));
        ScratchDir scratch("zelmon-outputs-");
        ASSERT_FALSE(scratch.path().empty());
        make_output(kind, scratch.path(), "Mlog.txt");
        std::string folder = kind == Kind::kUnwritable ? kNoNewFiles : scratch.path().string();
        std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
            ZELMON_EXECUTABLE, {"monitor", "--port", device, "--samples", "2"}, folder);
        ASSERT_TRUE(zelmon);
        ASSERT_TRUE(zelmon->wait_for_end(30s)) << "it hung:\n" << zelmon->output();
        EXPECT_EQ(zelmon->exit_code(), 2) << zelmon->output();
        EXPECT_NE(zelmon->output().find("Mlog.txt in the working folder cannot take the samples"),
                  std::string::npos)
            << zelmon->output();
        EXPECT_NE(zelmon->output().find(kind_says(kind)), std::string::npos) << zelmon->output();
    }
    EXPECT_EQ(clock.summary().bytes_received, 0u);
}

// A FIFO where one port's log would go is found before any child starts.
TEST(ABatch, RefusesALogFolderWhereAPortsLogIsAFifo) {
    sim::Simulator clock, clock2;
    const std::string device = clock.start(), device2 = clock2.start();
    ScratchDir scratch("zelmon-outputs-");
    ASSERT_FALSE(scratch.path().empty());
    fs::path logs = scratch.path() / "logs";
    fs::create_directory(logs);
    std::string log = device2.substr(1);
    for (char& c : log)
        if (c == '/') c = '_';
    ASSERT_EQ(::mkfifo((logs / (log + ".log")).c_str(), 0644), 0);

    std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
        ZELMON_EXECUTABLE, {"update", "--port", device, device2, "--log-dir", logs.string()});
    ASSERT_TRUE(zelmon);
    ASSERT_TRUE(zelmon->wait_for_end(30s)) << "it hung:\n" << zelmon->output();
    EXPECT_EQ(zelmon->exit_code(), 2) << zelmon->output();
    EXPECT_NE(zelmon->output().find(log + ".log: it is a FIFO"), std::string::npos)
        << zelmon->output();
    EXPECT_EQ(clock.summary().bytes_received, 0u);
    EXPECT_EQ(clock2.summary().bytes_received, 0u);
}

}  // namespace
