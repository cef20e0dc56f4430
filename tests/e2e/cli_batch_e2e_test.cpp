// Batches of clocks end to end: the program run with several ports against simulated clocks,
// one child program per port; its table, its JSON summary, its log files and its exit code, a
// Ctrl-C in the middle, a device named twice, one child per port however the ports are
// written, a configuration file each child reads for itself, the logs and summaries that
// cannot be written whole, what a child may hold open, and a batch whose poll() fails.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "cli/batch/batch.h"
#include "gnss/config_file.h"
#include "gnss/receiver_scripts.h"
#include "sim/simulator.h"
#include "support/child_process.h"
#include "support/process_census.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::occurrences;
using testing_support::ProcessCensus;
namespace fs = std::filesystem;

struct Rack {
    std::vector<std::unique_ptr<sim::Simulator>> clocks;
    std::vector<std::string> devices;

    // One clock per entry; a clock whose `drop_prompt` is not 0 loses that prompt. A clock
    // answers each command `answer_delay_ms` after it.
    explicit Rack(const std::vector<int>& drop_prompt, int answer_delay_ms = 0) {
        for (std::size_t i = 0; i < drop_prompt.size(); ++i) {
            sim::Options options;
            options.answer_delay_ms = answer_delay_ms;
            options.serial_text = "HV-3000" + std::to_string(i);
            options.erase_delay_ms = 200;
            options.faults.drop_prompt = drop_prompt[i];
            clocks.push_back(std::make_unique<sim::Simulator>(options));
            devices.push_back(clocks.back()->start());
        }
    }
};

// A directory of its own for each test, removed with its contents at the end of the scope. It is
// handed on by reference, since a copy's destructor would delete the directory while the test
// still uses it.
struct TempDir {
    fs::path path;
    TempDir() {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X
        // characters in place.
        char name[] = "/tmp/zelmon-batch-e2e-XXXXXX";
        path = ::mkdtemp(name);
    }
    // remove_all deletes a symbolic link and not its target, so the link to a clock's device made
    // in one test is harmless here.
    ~TempDir() { fs::remove_all(path); }
};

// Reads in binary mode, so the bytes are compared as written. A file that cannot be opened gives
// an empty string, which makes the searches in it fail.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Repeats --port once per clock in rack order, which is the order the table is expected to keep.
std::vector<std::string> update_args(const Rack& rack, const TempDir& dir) {
    std::vector<std::string> args = {"update"};
    for (const std::string& d : rack.devices) {
        args.push_back("--port");
        args.push_back(d);
    }
    for (const char* a : {"--log-dir", "logs", "--summary", "summary.json"}) args.push_back(a);
    for (std::string& a : args)
        if (a == "logs" || a == "summary.json") a = (dir.path / a).string();
    return args;
}

TEST(ABatchOfFourClocks, UpdatesThreeAndReportsTheOneThatLostAPrompt) {
    Rack rack({0, 0, 120, 0});
    for (const std::string& d : rack.devices) ASSERT_FALSE(d.empty());
    TempDir dir;

    std::unique_ptr<ChildProcess> zelmon =
        ChildProcess::start(ZELMON_EXECUTABLE, update_args(rack, dir));
    ASSERT_TRUE(zelmon);
    ASSERT_TRUE(zelmon->wait_for_end(240s)) << zelmon->output();
    const std::string& out = zelmon->output();
    ASSERT_TRUE(zelmon->exited()) << out;
    EXPECT_EQ(zelmon->exit_code(), 1) << out;

    // The table: one row per port, in the order given.
    std::size_t table = out.find("PORT ");
    ASSERT_NE(table, std::string::npos) << out;
    std::size_t last_row = table;
    for (std::size_t i = 0; i < 4; ++i) {
        std::size_t row = out.find("\n" + rack.devices[i] + " ", table);
        ASSERT_NE(row, std::string::npos) << i << "\n" << out;
        EXPECT_GT(row, last_row);
        last_row = row;
        std::string text = out.substr(row + 1, out.find('\n', row + 1) - row - 1);
        EXPECT_NE(text.find(" HV-3000" + std::to_string(i) + " "), std::string::npos) << text;
        if (i == 2) {
            EXPECT_NE(text.find("FAILED: the update did not complete"), std::string::npos) << text;
            // The clock lost its firmware with the erase: the row names the way back.
            EXPECT_NE(text.find("recover it with zelmon update --force --port " + rack.devices[i]),
                      std::string::npos)
                << text;
        } else {
            EXPECT_NE(text.find("OK"), std::string::npos) << text;
        }
    }
    EXPECT_NE(out.find("Verdict: 3 of 4 ports succeeded"), std::string::npos) << out;

    // The simulated clocks got what the table says.
    for (std::size_t i = 0; i < 4; ++i) {
        sim::Summary s = rack.clocks[i]->summary();
        if (i == 2) {
            EXPECT_FALSE(s.new_firmware_started);
        } else {
            EXPECT_EQ(s.records_programmed, 973u) << i;
            EXPECT_TRUE(s.new_firmware_started) << i;
        }
    }

    std::string json = read_file(dir.path / "summary.json");
    EXPECT_EQ(occurrences(json, "{\"job\": \"update\""), 4u) << json;  // one object a port
    EXPECT_EQ(occurrences(json, "\"outcome\": \"ok\""), 3u) << json;
    EXPECT_EQ(occurrences(json, "\"outcome\": \"failed\""), 1u) << json;
    EXPECT_EQ(occurrences(json, "\"ok\": true"), 3u) << json;
    EXPECT_EQ(occurrences(json, "\"ok\": false"), 1u) << json;
    EXPECT_NE(json.find("\"serial_number\": \"HV-30002\""), std::string::npos);
    EXPECT_EQ(json, read_file(dir.path / "logs" / "summary.json"));

    // Each child's whole output is in its port's log.
    std::size_t logs = 0;
    for (const auto& entry : fs::directory_iterator(dir.path / "logs")) {
        if (entry.path().extension() != ".log") continue;
        ++logs;
        std::string log = read_file(entry.path());
        EXPECT_NE(log.find("Verdict: "), std::string::npos) << entry.path();
        EXPECT_NE(log.find("Serial number:  HV-3000"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(logs, 4u);
}

// With two jobs for four ports, two updates are running when the signal comes and two ports are
// still waiting. The running ones must be finished, as stopping in the middle of programming would
// leave a clock without complete firmware.
TEST(ABatchGivenCtrlC, StartsNoMorePortsAndLetsTheRunningOnesFinish) {
    Rack rack({0, 0, 0, 0});
    TempDir dir;
    std::vector<std::string> args = update_args(rack, dir);
    args.push_back("--jobs");
    args.push_back("2");

    std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(ZELMON_EXECUTABLE, args);
    ASSERT_TRUE(zelmon);
    // Waits until programming has begun, so the signal cannot arrive before there is an update to
    // interrupt.
    ASSERT_TRUE(zelmon->wait_for_output("programming", 60s)) << zelmon->output();
    zelmon->send(SIGINT);
    ASSERT_TRUE(zelmon->wait_for_end(240s)) << zelmon->output();
    const std::string& out = zelmon->output();
    // Tells a program that ended by itself from one killed by SIGINT, which would have no exit
    // code to check.
    ASSERT_TRUE(zelmon->exited()) << "ended by signal " << zelmon->end_signal() << "\n" << out;
    // The code is 1 although both started updates succeeded: ports that were never started count
    // against the batch.
    EXPECT_EQ(zelmon->exit_code(), 1) << out;
    EXPECT_NE(out.find("Ctrl-C (SIGINT): no more ports are started (2 not started)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Verdict: 2 of 4 ports succeeded"), std::string::npos) << out;
    // Starts at the table, so the notice about Ctrl-C printed before it plays no part in the count
    // of rows.
    std::string table = out.substr(out.find("PORT "));
    EXPECT_EQ(occurrences(table, " not started "), 2u) << out;

    // The two that ran were updated whole; the two others never heard from the program.
    for (std::size_t i = 0; i < 4; ++i) {
        sim::Summary s = rack.clocks[i]->summary();
        // Ports are started in the order given, so the first two are the ones that were running.
        if (i < 2) {
            EXPECT_TRUE(s.new_firmware_started) << i;
        } else {
            EXPECT_EQ(s.commands, 0u) << i;
        }
    }
    std::string json = read_file(dir.path / "summary.json");
    EXPECT_EQ(occurrences(json, "\"started\": false"), 2u) << json;
}

// The two names differ as text, one being a symbolic link to the other, so the program has to
// compare what they lead to. Two children on one port would mix their conversations.
TEST(ABatch, RefusesTwoNamesOfOneDeviceBeforeAnythingStarts) {
    Rack rack({0});
    TempDir dir;
    fs::path link = dir.path / "usb-clock-if00";
    fs::create_symlink(rack.devices[0], link);

    std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
        ZELMON_EXECUTABLE, {"identify", "--port", rack.devices[0], "--port", link.string(),
                            "--log-dir", (dir.path / "logs").string()});
    ASSERT_TRUE(zelmon);
    ASSERT_TRUE(zelmon->wait_for_end(30s));
    // The code is 2 here, apart from the 1 of a batch in which a port failed. No log directory and
    // no command to the clock show that the refusal came before any work.
    EXPECT_EQ(zelmon->exit_code(), 2) << zelmon->output();
    EXPECT_NE(zelmon->output().find("are the same device"), std::string::npos) << zelmon->output();
    EXPECT_FALSE(fs::exists(dir.path / "logs"));
    EXPECT_EQ(rack.clocks[0]->summary().commands, 0u);
}

// There is no Rack here: --simulate 3 has the program provide the clocks itself, and they need no
// --port.
TEST(ABatchOfSimulatedClocks, IdentifiesEachWithItsOwnSerialNumber) {
    TempDir dir;
    std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
        ZELMON_EXECUTABLE,
        {"identify", "--simulate", "3", "--log-dir", (dir.path / "logs").string()});
    ASSERT_TRUE(zelmon);
    ASSERT_TRUE(zelmon->wait_for_end(60s)) << zelmon->output();
    const std::string& out = zelmon->output();
    EXPECT_EQ(zelmon->exit_code(), 0) << out;
    // The serial number and the identification are searched as one string with the table's
    // two-space gaps, so each number must stand in the same row as its identification.
    for (const char* sn : {"HV-10417", "HV-10418", "HV-10419"})
        EXPECT_NE(out.find(std::string("  ") + sn + "  QENDYV-002/00/2.10 2017-06-19"),
                  std::string::npos)
            << sn << "\n"
            << out;
    EXPECT_NE(out.find("Verdict: 3 of 3 ports succeeded"), std::string::npos) << out;
}

// A configuration file given to a batch is read by each child for itself, and each clock's
// receiver takes the file's own messages in the file's order: script 1's version record and
// its first six messages, in reverse, one a line, which no built-in script sends so.
TEST(ABatchGivenAConfigurationFile, SendsEveryReceiverTheMessagesOfTheFile) {
    Rack rack({0, 0});
    TempDir dir;
    std::vector<gnss::ConfigFileEntry> script_one =
        gnss::ReadConfigFile(gnss::BuiltinScript(1)).entries;
    ASSERT_GT(script_one.size(), 7u);
    std::vector<gnss::ConfigFileEntry> entries = {script_one[0]};
    entries.insert(entries.end(), std::make_reverse_iterator(script_one.begin() + 7),
                   std::make_reverse_iterator(script_one.begin() + 1));
    const fs::path file = dir.path / "six.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (const gnss::ConfigFileEntry& e : entries)
            out << gnss::ConfigFileLine(e.name, e.msg_class, e.msg_id, e.payload) << "\n";
    }
    std::unique_ptr<ChildProcess> zelmon =
        ChildProcess::start(ZELMON_EXECUTABLE, {"configure-receiver", "--port", rack.devices[0],
                                                rack.devices[1], "--script-file", file.string(),
                                                "--log-dir", (dir.path / "logs").string()});
    ASSERT_TRUE(zelmon);
    ASSERT_TRUE(zelmon->wait_for_end(120s)) << zelmon->output();
    EXPECT_EQ(zelmon->exit_code(), 0) << zelmon->output();

    const std::string counted = "configuration file " + file.string() + ", " +
                                std::to_string(gnss::ScriptLength(entries)) +
                                " characters as a script";
    std::size_t logs = 0;
    for (const auto& log : fs::directory_iterator(dir.path / "logs")) {
        if (log.path().extension() != ".log") continue;  // the summary lies beside them
        ++logs;
        EXPECT_EQ(occurrences(read_file(log.path()), counted), 1u) << log.path();
    }
    EXPECT_EQ(logs, 2u);
    for (const auto& clock : rack.clocks) {
        std::vector<std::pair<int, std::string>> sent;
        for (const sim::CfgFrame& f : clock->received_cfg().frames)
            if (f.msg_id != 0x06 && f.msg_id != 0x09)  // the datum poll and the save
                sent.emplace_back(f.msg_id, f.payload);
        std::vector<std::pair<int, std::string>> expected;
        for (std::size_t i = 1; i < entries.size(); ++i)
            expected.emplace_back(entries[i].msg_id, std::string(entries[i].payload.begin(),
                                                                 entries[i].payload.end()));
        EXPECT_EQ(sent, expected);
    }
}

// Every way of naming the ports of a batch starts one child per port, and each clock hears
// one identification. (A second port handed on to each child once made every child start a
// batch of its own, without end.) The rack's clocks answer slowly, so that every child lives
// long enough for the census to see it; the children of --simulate's own quick clocks may
// pass unseen, and are counted by their log files and rows.
TEST(ABatchNamingItsPortsInAnyForm, StartsOneChildPerPort) {
    struct Case {
        const char* form;
        // The arguments; "A", "B", "C" stand for the clocks' devices, "PATTERN" for a
        // pattern that matches all three.
        std::vector<std::string> args;
        std::size_t children;
    };
    const Case cases[] = {
        {"--port A B C", {"identify", "--port", "A", "B", "C"}, 3},
        {"--port repeated", {"identify", "--port", "A", "--port", "B", "--port", "C"}, 3},
        {"--port=", {"identify", "--port=A", "--port=B", "--port=C"}, 3},
        {"before and after the job", {"--port", "A", "B", "identify", "--port", "C"}, 3},
        {"--ports", {"identify", "--ports", "PATTERN"}, 3},
        {"--port and --ports", {"identify", "--port", "A", "--ports", "PATTERN"}, 3},
        {"one port with --log-dir", {"identify", "--port", "B"}, 1},
        {"--simulate 3", {"identify", "--simulate", "3"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Rack rack({0, 0, 0}, 200);
        TempDir dir;
        for (std::size_t i = 0; i < 3; ++i)
            fs::create_symlink(rack.devices[i], dir.path / ("clock-" + std::to_string(i)));
        std::vector<std::string> args;
        bool pattern_and_port = false;
        for (const std::string& a : c.args) {
            if (a == "PATTERN")
                args.push_back((dir.path / (pattern_and_port ? "clock-[12]" : "clock-*")).string());
            else if (a.size() == 1 && a[0] >= 'A' && a[0] <= 'C')
                args.push_back(rack.devices[static_cast<std::size_t>(a[0] - 'A')]);
            else if (a.rfind("--port=", 0) == 0)
                args.push_back("--port=" + rack.devices[static_cast<std::size_t>(a[7] - 'A')]);
            else
                args.push_back(a);
            if (a == "A") pattern_and_port = true;
        }
        args.push_back("--log-dir");
        args.push_back((dir.path / "logs").string());

        std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(ZELMON_EXECUTABLE, args);
        ASSERT_TRUE(zelmon);
        ProcessCensus census(zelmon->pid());
        ASSERT_TRUE(zelmon->wait_for_end(120s)) << zelmon->output();
        census.stop();
        const std::string& out = zelmon->output();
        EXPECT_EQ(zelmon->exit_code(), 0) << out;
        bool simulated = c.args.back() == "3";
        if (simulated)
            EXPECT_LE(census.group_leaders_seen(), c.children) << census.group_leaders_text();
        else
            EXPECT_EQ(census.group_leaders_seen(), c.children) << census.group_leaders_text();
        EXPECT_NE(out.find("Verdict: " + std::to_string(c.children) + " of " +
                           std::to_string(c.children) + " ports succeeded"),
                  std::string::npos)
            << out;
        // Each clock named was identified once (ID, SN and ST), the others not at all.
        for (std::size_t i = 0; i < 3; ++i) {
            unsigned expected = simulated || (c.children == 1 && i != 1) ? 0 : 3;
            EXPECT_EQ(rack.clocks[i]->summary().commands, expected) << "clock " << i;
        }
        std::size_t logs = 0;
        for (const auto& entry : fs::directory_iterator(dir.path / "logs"))
            logs += entry.path().extension() == ".log";
        EXPECT_EQ(logs, c.children);
    }
}

// A child of a batch, given more than its one port however that happens, refuses to run.
TEST(ABatchsChild, GivenTwoPortsStartsNothingAndTouchesNoClock) {
    Rack rack({0, 0});
    TempDir dir;
    ::setenv(cli::batch::kChildPortVariable, rack.devices[0].c_str(), 1);
    std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
        ZELMON_EXECUTABLE, {"identify", "--port", rack.devices[0], rack.devices[1], "--log-dir",
                            (dir.path / "logs").string()});
    ::unsetenv(cli::batch::kChildPortVariable);
    ASSERT_TRUE(zelmon);
    ProcessCensus census(zelmon->pid());
    ASSERT_TRUE(zelmon->wait_for_end(30s));
    census.stop();
    EXPECT_EQ(zelmon->exit_code(), 2) << zelmon->output();
    EXPECT_NE(zelmon->output().find("started by a batch"), std::string::npos) << zelmon->output();
    EXPECT_EQ(census.group_leaders_seen(), 0u) << census.group_leaders_text();
    EXPECT_FALSE(fs::exists(dir.path / "logs"));
    for (const auto& clock : rack.clocks) EXPECT_EQ(clock->summary().commands, 0u);
}

// While one lives, programs started by this process may write files of at most `bytes`, and
// a write past that fails (EFBIG) instead of ending them with SIGXFSZ, as a full disk fails it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &earlier_);
        rlimit limit = earlier_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        earlier_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &earlier_);
        std::signal(SIGXFSZ, earlier_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit earlier_{};
    void (*earlier_handler_)(int) = nullptr;
};

// Every clock is identified, but what the batch keeps of it does not fit: the verdict names
// each file not written whole, and the batch does not exit 0. (A port's log is some 300 bytes,
// the summary some 900.)
TEST(ABatchWhoseRecordCannotBeWrittenWhole, NamesEachFileAndFails) {
    struct Case {
        rlim_t limit;
        bool logs_lost;
    };
    for (const Case& c : {Case{100, true}, Case{500, false}}) {
        SCOPED_TRACE(c.limit);
        Rack rack({0, 0});
        TempDir dir;
        const std::string logs = (dir.path / "logs").string();
        const std::string summary = (dir.path / "summary.json").string();
        std::unique_ptr<ChildProcess> zelmon;
        {
            FileSizeLimit limit(c.limit);
            zelmon = ChildProcess::start(ZELMON_EXECUTABLE,
                                         {"identify", "--port", rack.devices[0], rack.devices[1],
                                          "--log-dir", logs, "--summary", summary});
        }
        ASSERT_TRUE(zelmon);
        ASSERT_TRUE(zelmon->wait_for_end(60s)) << zelmon->output();
        const std::string& out = zelmon->output();
        EXPECT_EQ(zelmon->exit_code(), 1) << out;
        std::string verdict = out.substr(out.find("Verdict: "));
        EXPECT_EQ(verdict.find("Verdict: 2 of 2 ports succeeded; not written whole: "), 0u)
            << verdict;
        for (const std::string& device : rack.devices) {
            EXPECT_EQ(verdict.find("the log of " + device + " (") != std::string::npos, c.logs_lost)
                << verdict;
            EXPECT_EQ(out.find("cannot write the log file") != std::string::npos, c.logs_lost);
        }
        EXPECT_NE(verdict.find("the summary " + logs + "/summary.json (File too large)"),
                  std::string::npos)
            << verdict;
        EXPECT_NE(verdict.find("the summary " + summary + " (File too large)"), std::string::npos)
            << verdict;
        EXPECT_EQ(out.find("summary written to"), std::string::npos) << out;
    }
}

// A child is given its output pipe and nothing else of the batch: no other port's log, no
// other child's pipe, not the parent's own output or its signal pipe.
TEST(ABatchsChildren, HoldNoFileOfTheBatch) {
    Rack rack({0, 0, 0}, 300);
    TempDir dir;
    std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
        ZELMON_EXECUTABLE,
        {"identify", "--port", rack.devices[0], rack.devices[1], rack.devices[2], "--log-dir",
         (dir.path / "logs").string(), "--summary", (dir.path / "summary.json").string()});
    ASSERT_TRUE(zelmon);
    std::set<pid_t> looked_at;
    std::vector<std::string> held;
    while (!zelmon->wait_for_output("Verdict: ", 20ms) &&
           zelmon->output().find("PORT ") == std::string::npos) {
        std::set<std::string> parents;
        for (const auto& [fd, file] : testing_support::open_files(zelmon->pid()))
            // A device or an anonymous inode has one name for every open of it: those are
            // left out. Files and pipes are told apart by their names.
            if (file.rfind("anon_inode:", 0) != 0 && file.rfind("/dev/", 0) != 0)
                parents.insert(file);
        for (pid_t child :
             testing_support::children_with(zelmon->pid(), cli::batch::kChildPortVariable)) {
            std::vector<std::pair<int, std::string>> files = testing_support::open_files(child);
            if (files.empty()) continue;
            looked_at.insert(child);
            for (const auto& [fd, file] : files)
                if (fd > 2 && parents.count(file))
                    held.push_back("child " + std::to_string(child) + " holds " + file + " as " +
                                   std::to_string(fd));
        }
    }
    ASSERT_TRUE(zelmon->wait_for_end(60s)) << zelmon->output();
    EXPECT_EQ(zelmon->exit_code(), 0) << zelmon->output();
    EXPECT_EQ(looked_at.size(), 3u);
    EXPECT_TRUE(held.empty()) << testing::PrintToString(held);
}

// poll() failing while children run (here: the parent's descriptor limit taken down below the
// descriptors it waits on) does not end the batch: the children are read without it, and
// every run comes to its own verdict.
TEST(ABatchWhosePollFails, ReadsItsChildrenWithoutItToTheEnd) {
    Rack rack({0, 0}, 400);
    TempDir dir;
    std::unique_ptr<ChildProcess> zelmon = ChildProcess::start(
        ZELMON_EXECUTABLE, {"identify", "--port", rack.devices[0], rack.devices[1], "--log-dir",
                            (dir.path / "logs").string()});
    ASSERT_TRUE(zelmon);
    ASSERT_TRUE(zelmon->wait_for_output(rack.devices[1] + "  SN ?  identifying", 30s))
        << zelmon->output();
    rlimit earlier{};
    ASSERT_EQ(::prlimit(zelmon->pid(), RLIMIT_NOFILE, nullptr, &earlier), 0);
    rlimit one = earlier;
    one.rlim_cur = 1;
    ASSERT_EQ(::prlimit(zelmon->pid(), RLIMIT_NOFILE, &one, nullptr), 0);
    bool failed = zelmon->wait_for_output("waiting for the children failed (poll: ", 30s);
    ::prlimit(zelmon->pid(), RLIMIT_NOFILE, &earlier, nullptr);
    ASSERT_TRUE(failed) << zelmon->output();
    ASSERT_TRUE(zelmon->wait_for_end(60s)) << zelmon->output();
    const std::string& out = zelmon->output();
    EXPECT_EQ(zelmon->exit_code(), 0) << out;
    EXPECT_NE(out.find("Verdict: 2 of 2 ports succeeded\n"), std::string::npos) << out;
    for (const auto& clock : rack.clocks) EXPECT_EQ(clock->summary().commands, 3u);
}

}  // namespace
