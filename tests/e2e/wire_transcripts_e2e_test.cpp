// What the program puts on the line, byte for byte, in whole runs against the simulated clock:
// the identification, a whole firmware update, a receiver configuration with each built-in
// script, a verification of its settings by poll, a dump of the receiver's settings, the
// opening exchange of every small command dialog, a memory read, and the monitor recording
// through its dialog and as a job. Each run's bytes are compared with the file recorded for it in
// e2e/transcripts/, so that a change in how the program is put together cannot change what
// reaches the clock; the file a dump writes is compared the same way. ZELMON_RECORD_TRANSCRIPTS=1
// writes the files anew instead (then read the diff before committing it: a difference is a
// change of behaviour).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "receiver_jobs_fixture.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The program's bytes of a simulator transcript, with a line break after each CR (or CR LF) so that
// a difference shows as the command it is in. Entries look like `   1.234 >> "ID\r"`; the clock's
// (<<) and the notes (--) are left out: they follow from the program's bytes.
std::string program_bytes(const fs::path& transcript) {
    std::ifstream in(transcript);
    std::string line, bytes;
    while (std::getline(in, line)) {
        const std::size_t mark = line.find(" >> \"");
        if (mark == std::string::npos || line.size() < mark + 6 || line.back() != '"') continue;
        bytes += line.substr(mark + 5, line.size() - mark - 6);
    }
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (bytes.compare(i, 2, "\\r") != 0) continue;
        out += bytes[++i];
        if (bytes.compare(i + 1, 2, "\\n") == 0) {
            out += bytes.substr(i + 1, 2);
            i += 2;
        }
        out += '\n';
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct WholeRun {
    const char* name;
    std::vector<std::string> args;  // "DEVICE" is the clock; "SCRATCH/" a folder of the run's
    std::string operator_script;    // given as --run FILE when not empty
    int exit_code = 0;
    std::vector<std::string> before = {};  // a job run first, on the same clock
    const char* written = nullptr;         // a file of SCRATCH/ the run writes, also compared
};

std::vector<WholeRun> whole_runs() {
    std::vector<WholeRun> r = {
        {"identify", {"identify", "--port", "DEVICE"}, ""},
        {"update", {"update", "--port", "DEVICE"}, ""},
        // A fresh receiver refuses the polls of settings it was never given: the dump is of
        // a receiver configured with script 1.
        {"receiver-dump",
         {"receiver-dump", "--port", "DEVICE", "-o", "SCRATCH/dump.txt"},
         "",
         0,
         {"configure-receiver", "--port", "DEVICE", "--script", "1"},
         "dump.txt"},
        {"receiver-verify",
         {"configure-receiver", "--port", "DEVICE", "--script", "1", "--verify"},
         ""},
    };
    static const char* const scripts[] = {"1", "2", "3", "4", "5", "6", "7"};
    static const char* const names[] = {
        "receiver-script-1", "receiver-script-2", "receiver-script-3", "receiver-script-4",
        "receiver-script-5", "receiver-script-6", "receiver-script-7"};
    // Scripts 4 to 7 are written for another receiver version than the simulated one: the
    // run goes on past the version check as an operator's CONTINUE would.
    for (int i = 0; i < 7; ++i) {
        std::vector<std::string> args = {"configure-receiver", "--port", "DEVICE", "--script",
                                         scripts[i]};
        if (i >= 3) args.push_back("--keep-going");
        // Past the check, the run ends with "SUCCESS 2 Errors": exit 1.
        r.push_back({names[i], args, "", i >= 3 ? 1 : 0});
    }
    // Each small dialog opened from its menu command, given time for its exchange, and left
    // with Escape.
    struct Dialog {
        const char* name;
        const char* menu;
    };
    static const Dialog dialogs[] = {
        {"dialog-ST", "ST"},          {"dialog-TRx", "TRx"},        {"dialog-SYx", "SYx"},
        {"dialog-DE", "DEddddddddd"}, {"dialog-PW", "PWddddddddd"}, {"dialog-BTx", "BTx"},
        {"dialog-FC", "FCsddddd"},    {"dialog-FSx", "FSx"},        {"dialog-TW", "TWddd"},
        {"dialog-AW", "AWddd"},       {"dialog-TC", "TCdddddd"},    {"dialog-CO", "COsddd"},
        {"dialog-PP", "PPdddeee"},    {"dialog-VS", " VS"},         {"dialog-VT", " VT"},
        {"dialog-MA", "MAvxx.."},     {"dialog-TD", "TD"},          {"dialog-DT", "DT"},
        {"dialog-FREEZE", "FREEZEx"},
    };
    for (const Dialog& d : dialogs)
        r.push_back({d.name,
                     {"--headless", "--port", "DEVICE", "--run", "SCRATCH/steps.txt"},
                     std::string("menu \"") + d.menu + "\"\nsleep 1500ms\nescape\nsleep 300ms\n"});
    // The memory read of one position, and the monitor recording three samples, each through
    // its dialog; and the monitor job recording as many.
    const std::vector<std::string> by_script = {"--headless", "--port", "DEVICE", "--run",
                                                "SCRATCH/steps.txt"};
    r.push_back({"dialog-Rxx", by_script,
                 "menu \"Rxx\"\ntype 1001 \"1F\"\nclick 1\nwait 1003 not \"?\" 5s\nescape\n"
                 "sleep 300ms\n"});
    r.push_back({"dialog-M", by_script,
                 "menu \"M\"\nwait 1001 not \"?\" 5s\ntype 1151 \"2\"\nclick 3\n"
                 "wait 1150 \"2\" 10s\nclick 3\nescape\nsleep 300ms\n"});
    r.push_back(
        {"monitor", {"monitor", "--port", "DEVICE", "--interval", "2", "--samples", "3"}, ""});
    return r;
}

class WireTranscripts : public testing_support::ReceiverJobsOnSimulator,
                        public ::testing::WithParamInterface<WholeRun> {};

TEST_P(WireTranscripts, AreTheOnesRecorded) {
    const WholeRun& r = GetParam();
    testing_support::ScratchDir scratch("zelmon-transcript-");
    const fs::path transcript = scratch.path() / "transcript.txt";
    sim::Options options;
    options.transcript_path = transcript.string();
    options.erase_delay_ms = 200;
    start(options);
    auto with_paths = [&](const std::vector<std::string>& given) {
        std::vector<std::string> args;
        for (std::string a : given) {
            if (a.rfind("SCRATCH/", 0) == 0) a = (scratch.path() / a.substr(8)).string();
            args.push_back(a);
        }
        return args;
    };
    if (!r.operator_script.empty())
        std::ofstream(scratch.path() / "steps.txt") << r.operator_script;
    const fs::path cwd = fs::current_path();
    fs::current_path(scratch.path());  // the record files of the dialogs land here
    const int before_code = r.before.empty() ? 0 : run(with_paths(r.before));
    const int code = run(with_paths(r.args));
    fs::current_path(cwd);
    EXPECT_EQ(before_code, 0);
    EXPECT_EQ(code, r.exit_code) << out << err;
    clock.reset();  // closes the transcript
    const std::string bytes = program_bytes(transcript);
    ASSERT_FALSE(bytes.empty());
    const fs::path file = fs::path(ZELMON_TRANSCRIPTS_DIR) / (std::string(r.name) + ".txt");
    const fs::path written_file =
        fs::path(ZELMON_TRANSCRIPTS_DIR) / (std::string(r.name) + ".written.txt");
    if (std::getenv("ZELMON_RECORD_TRANSCRIPTS")) {
        std::ofstream(file, std::ios::binary) << bytes;
        if (r.written)
            std::ofstream(written_file, std::ios::binary) << read_file(scratch.path() / r.written);
        return;
    }
    EXPECT_EQ(bytes, read_file(file)) << "against " << file;
    if (r.written) {
        const std::string written = read_file(scratch.path() / r.written);
        ASSERT_FALSE(written.empty()) << r.written << " was not written";
        EXPECT_EQ(written, read_file(written_file)) << "against " << written_file;
    }
}

INSTANTIATE_TEST_SUITE_P(WholeRuns, WireTranscripts, ::testing::ValuesIn(whole_runs()),
                         [](const ::testing::TestParamInfo<WholeRun>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
