// The command line: which run each form asks for, the usage errors (exit 2) and --help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch/batch.h"
#include "cli/command_line.h"
#include "cli/process/command_name.h"
#include "version/version.h"

namespace {

using cli::Mode;

// An empty exit code means that the program goes on to the run in the invocation. A set one means
// that the command line was answered on the spot: 0 for help or version, 2 for a usage error.
struct Parsed {
    std::optional<int> exit_code;
    cli::Invocation invocation;
    std::string out;
    std::string err;
};

// While one lives, this process runs as a batch's child for `port`.
class StartedByBatch {
public:
    // The environment belongs to the whole process, so each parse made during this object's life
    // is a child's parse, wherever it is called from.
    explicit StartedByBatch(const std::string& port) { set(port.c_str()); }
    // Cleared by the destructor so that a failed ASSERT, which returns from the test early, cannot
    // leave the next test running as a child.
    ~StartedByBatch() { set(nullptr); }
    // A copy's destructor would clear the variable while the first object still lives, so copying
    // is ruled out.
    StartedByBatch(const StartedByBatch&) = delete;
    StartedByBatch& operator=(const StartedByBatch&) = delete;

private:
    static void set(const char* value) {
#ifdef _WIN32
        // An empty value removes the variable on Windows, which is why null is turned into an
        // empty string here, while the other branch needs unsetenv.
        _putenv_s(cli::batch::kChildPortVariable, value ? value : "");
#else
        if (value)
            ::setenv(cli::batch::kChildPortVariable, value, 1);
        else
            ::unsetenv(cli::batch::kChildPortVariable);
#endif
    }
};

// Takes the arguments by value so that the program's name can be put in front as argv[0]. Both
// streams are caught as strings, which lets a test read the messages without touching the real
// output.
Parsed parse(std::vector<const char*> args, const char* program = "zelmon") {
    args.insert(args.begin(), program);
    Parsed p;
    std::ostringstream out, err;
    p.exit_code =
        cli::parse_command_line(static_cast<int>(args.size()), args.data(), p.invocation, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// Fields that a form does not set are checked too where they could be mixed up, such as headless
// on a plain start.
TEST(CommandLine, EachFormAsksForItsRun) {
    Parsed desktop = parse({});
    EXPECT_FALSE(desktop.exit_code);
    EXPECT_EQ(desktop.invocation.mode, Mode::kDesktop);
    EXPECT_FALSE(desktop.invocation.headless);

    // Being headless is a flag and not a mode: without --run this is still the desktop program.
    // The next form adds --run and becomes a script.
    Parsed headless = parse({"--headless", "--port", "/dev/ttyUSB0"});
    EXPECT_EQ(headless.invocation.mode, Mode::kDesktop);
    EXPECT_TRUE(headless.invocation.headless);
    EXPECT_EQ(headless.invocation.port, "/dev/ttyUSB0");

    // The dash is passed on as the script's name; nothing is opened while parsing.
    Parsed script = parse({"--headless", "--port", "/dev/ttyUSB0", "--run", "-"});
    EXPECT_FALSE(script.exit_code);
    EXPECT_EQ(script.invocation.mode, Mode::kScript);
    EXPECT_EQ(script.invocation.script, "-");

    Parsed identify = parse({"identify", "--port", "/dev/ttyS0"});
    EXPECT_EQ(identify.invocation.mode, Mode::kIdentify);
    EXPECT_EQ(identify.invocation.port, "/dev/ttyS0");

    // A single port may stand before the job's name as well as after it and ends up in the same
    // field.
    Parsed port_first = parse({"--port", "/dev/ttyS1", "identify"});
    EXPECT_EQ(port_first.invocation.mode, Mode::kIdentify);
    EXPECT_EQ(port_first.invocation.port, "/dev/ttyS1");

    Parsed update = parse({"update", "--simulate", "--force"});
    EXPECT_EQ(update.invocation.mode, Mode::kUpdate);
    EXPECT_TRUE(update.invocation.simulate);
    EXPECT_TRUE(update.invocation.force);

    // Interval and samples arrive as numbers, so the conversion is part of parsing, and a text
    // such as "many" fails there as a usage error.
    Parsed monitor = parse({"monitor", "--port", "/dev/x", "--interval", "10", "--samples", "600"});
    EXPECT_EQ(monitor.invocation.mode, Mode::kMonitor);
    EXPECT_EQ(monitor.invocation.interval, 10u);
    EXPECT_EQ(monitor.invocation.samples, 600u);

    // The one job here that needs neither a port nor --simulate, since it asks nothing of a clock.
    Parsed info = parse({"firmware-info"});
    EXPECT_FALSE(info.exit_code);
    EXPECT_EQ(info.invocation.mode, Mode::kFirmwareInfo);
}

// Without --headless on the line the flag is still set.
TEST(CommandLine, RunImpliesTheHeadlessProgram) {
    Parsed p = parse({"--simulate", "--run", "check.txt"});
    EXPECT_FALSE(p.exit_code);
    EXPECT_EQ(p.invocation.mode, Mode::kScript);
    EXPECT_TRUE(p.invocation.headless);
}

TEST(CommandLine, UsageErrorsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // The place of an option can change the message: --port before firmware-info is known but does
    // not fit the job, while after it the job has no such option at all. A lone --force does not
    // replace the device, and an interval of 0 is refused although it is a number.
    std::vector<Case> cases = {
        {{"identify"}, "--port DEVICE (or --simulate) is required"},
        {{"update", "--force"}, "--port DEVICE (or --simulate) is required"},
        {{"--run", "check.txt"}, "--run needs"},
        {{"--port", "/dev/a", "--simulate"}, "exclude each other"},
        {{"--port", "/dev/a", "update", "--simulate"}, "exclude each other"},
        {{"--port", "/dev/a", "firmware-info"}, "takes no --port"},
        {{"firmware-info", "--port", "/dev/a"}, "not expected"},
        {{"--headless", "identify", "--port", "/dev/a"}, "do not go with a subcommand"},
        {{"monitor", "--port", "/dev/a", "--interval", "0"}, "interval"},
        {{"monitor", "--port", "/dev/a", "--samples", "many"}, "samples"},
        {{"erase", "--port", "/dev/a"}, "erase"},
        {{"identify", "--port"}, "port"},
        {{"identify", "--port", "/dev/a", "--force"}, "force"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        // Must be an ASSERT, because the next line reads the value of the optional.
        ASSERT_TRUE(p.exit_code) << c.args.front();
        EXPECT_EQ(*p.exit_code, 2) << c.args.front();
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
    }
}

// Help goes to the output stream with code 0, where a usage error goes to the error stream with
// code 2.
TEST(CommandLine, HelpExitsWithZeroAndDocumentsTheScriptsAndExitCodes) {
    Parsed main_help = parse({"--help"});
    ASSERT_TRUE(main_help.exit_code);
    EXPECT_EQ(*main_help.exit_code, 0);
    for (const char* part :
         {"identify", "update", "monitor", "firmware-info", "--run FILE", "wait N [prefix|not]",
          "answer yes|no|ok", "Exit codes: 0", "3 the port could not be"})
        EXPECT_NE(main_help.out.find(part), std::string::npos) << part;

    Parsed update_help = parse({"update", "--help"});
    ASSERT_TRUE(update_help.exit_code);
    EXPECT_EQ(*update_help.exit_code, 0);
    for (const char* part : {"zelmon update", "--force", "!!! EVERYTHING OK !!!", "Exit codes"})
        EXPECT_NE(update_help.out.find(part), std::string::npos) << part;

    // The short form -h is taken by a job too.
    Parsed monitor_help = parse({"monitor", "-h"});
    EXPECT_NE(monitor_help.out.find("--samples K"), std::string::npos);
    EXPECT_NE(monitor_help.out.find("Mlog.txt"), std::string::npos);
}

// The same command line serves zelmon, zelmon-cli and zelmon-cli.exe: each names itself as it
// was started in its usage, its examples and --version.
TEST(CommandLine, VersionAndUsageNameTheProgramAsStarted) {
    struct Case {
        const char* argv0;
        std::string name;
    };
    // Folders are cut off at either kind of slash on every platform, and the .exe ending is kept.
    // An empty argv[0], which a caller may pass, falls back to zelmon.
    for (const Case& c : {Case{"zelmon", "zelmon"}, Case{"/usr/bin/zelmon-cli", "zelmon-cli"},
                          Case{"C:\\Program Files\\ZELMon\\zelmon-cli.exe", "zelmon-cli.exe"},
                          Case{"", "zelmon"}}) {
        Parsed version = parse({"--version"}, c.argv0);
        ASSERT_TRUE(version.exit_code) << c.argv0;
        EXPECT_EQ(*version.exit_code, 0);
        // Compared as a whole, newline included, so nothing else may be printed with the version.
        EXPECT_EQ(version.out, c.name + " " + version::text() + "\n");

        Parsed help = parse({"--help"}, c.argv0);
        // The newline in front ties the match to the start of a line, and the space behind keeps
        // zelmon from matching zelmon-cli.
        EXPECT_NE(help.out.find("\nUsage: " + c.name + " "), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("  " + c.name + " identify --port"), std::string::npos);
        EXPECT_NE(help.out.find("--version"), std::string::npos);
    }
}

// The help speaks of the platform it runs on: COM ports on Windows, where the desktop
// program is zelmon.exe; device paths elsewhere.
TEST(CommandLine, TheHelpsExamplesUseThePlatformsPortsAndPrograms) {
#ifdef _WIN32
    // Started as the console program, yet the example without a job has to name zelmon.exe,
    // because that one opens the desktop.
    Parsed help = parse({"--help"}, "C:\\Program Files\\ZELMon\\zelmon-cli.exe");
    for (const char* part : {"  zelmon-cli.exe identify --port COM3\n", "  zelmon.exe --port COM3 ",
                             "(COM1, COM12 ...)"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
    // Looks through the whole help for a device path left over from the other platform.
    EXPECT_EQ(help.out.find("/dev/tty"), std::string::npos) << help.out;
#else
    // Here too the desktop example names zelmon although the help was asked of zelmon-cli.
    Parsed help = parse({"--help"}, "/usr/bin/zelmon-cli");
    for (const char* part : {"  zelmon-cli identify --port /dev/ttyUSB0\n",
                             "  zelmon --port /dev/ttyUSB0 ", "(/dev/ttyUSB0, /dev/ttyS0"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
#endif
}

// The texts that name a command (the recovery of a clock left in its boot loader) name the
// program that runs it: on Windows the console program, whichever of the two prints.
TEST(CommandProgram, IsTheConsoleProgramOnWindowsAndTheProgramItselfElsewhere) {
    // The platform is an argument, so the rules of both are tested on either one.
    struct Case {
        const char* own;
        bool windows;
        const char* named;
    };
    // On Windows both programs lead to the console one. Elsewhere the two known names stand for
    // themselves, and another executable, such as a test program, is replaced by zelmon, as it
    // could not run the command.
    for (const Case& c :
         {Case{"zelmon.exe", true, "zelmon-cli.exe"},
          Case{"zelmon-cli.exe", true, "zelmon-cli.exe"}, Case{"zelmon", false, "zelmon"},
          Case{"zelmon-cli", false, "zelmon-cli"}, Case{"zelmon_e2e_tests", false, "zelmon"}})
        EXPECT_EQ(cli::command_program_for(c.own, c.windows), c.named) << c.own;
#ifdef _WIN32
    EXPECT_EQ(cli::command_program(), "zelmon-cli.exe");
#endif
}

}  // namespace

namespace {

using Args = std::vector<std::string>;

// The cases name their devices as on Linux; on Windows the same cases run with COM ports, the
// only devices the program takes there.
std::string device(const std::string& name) {
#ifdef _WIN32
    // The pairs have to agree with each other: /dev/a* stands for COM11-COM12, which are the names
    // given to /dev/a and /dev/b. A new device in a case needs its pair here.
    static const std::pair<std::string, std::string> windows_names[] = {
        {"/dev/a*", "COM11-COM12"}, {"/dev/b*", "COM13-COM14"}, {"/dev/a", "COM11"},
        {"/dev/b", "COM12"},        {"/dev/c", "COM13"},        {"/dev/pts/7", "COM7"},
    };
    // An option joined to its value is one argument, so each prefix is tried as well:
    // --port=/dev/a becomes --port=COM11. Whole arguments are compared, so the order of the pairs
    // does not matter and /dev/a never matches inside /dev/a*.
    for (const std::string prefix : {"", "--port=", "--ports="})
        for (const auto& [linux_name, windows_name] : windows_names)
            if (name == prefix + linux_name) return prefix + windows_name;
#endif
    // Everything else, such as job names, other options and network ports, passes unchanged.
    return name;
}

// Used on the arguments and on the expected ports alike, so a case stays true on both platforms.
Args devices(const Args& names) {
    Args out;
    for (const std::string& n : names) out.push_back(device(n));
    return out;
}

// The pointers lead into the strings of the translated list, so that list is a named local which
// lives, unchanged, until the parse has returned.
Parsed parse_strings(const Args& args) {
    const Args named = devices(args);
    std::vector<const char*> pointers;
    for (const std::string& a : named) pointers.push_back(a.c_str());
    return parse(pointers);
}

// Each way of writing the ports has to end in the same list, count and batch flag, so that the
// code behind the parser need not know which one was used.
TEST(ABatchsPorts, AreTheSameHoweverTheyAreWritten) {
    struct Case {
        Args args;
        Args ports;
        unsigned simulated;
        bool batch;
    };
    // A batch is made by more than one device or by a batch option: one port alone is none, but
    // one port with --log-dir is. In the last row the single --port comes before the expanded
    // --ports, although it was written after it.
    const Case cases[] = {
        {{"identify", "--port", "/dev/a", "/dev/b"}, {"/dev/a", "/dev/b"}, 0, true},
        {{"identify", "--port", "/dev/a", "--port", "/dev/b"}, {"/dev/a", "/dev/b"}, 0, true},
        {{"identify", "--port=/dev/a", "--port=/dev/b"}, {"/dev/a", "/dev/b"}, 0, true},
        {{"update", "--port", "/dev/a", "/dev/b", "--port", "/dev/c", "--force"},
         {"/dev/a", "/dev/b", "/dev/c"},
         0,
         true},
        // Before the job's name and after it: they add up, none is lost.
        {{"--port", "/dev/a", "identify", "--port", "/dev/b"}, {"/dev/a", "/dev/b"}, 0, true},
        {{"--port", "/dev/a", "/dev/b", "update", "--force"}, {"/dev/a", "/dev/b"}, 0, true},
        {{"identify", "--simulate", "3"}, {}, 3, true},
        {{"--simulate=3", "identify"}, {}, 3, true},
        {{"identify", "--port", "/dev/a"}, {"/dev/a"}, 0, false},
        {{"identify", "--port", "/dev/a", "--log-dir", "logs"}, {"/dev/a"}, 0, true},
        {{"update", "--ports", "rfc2217://rack:4002-4003", "--port", "tcp://rack:4001"},
         {"tcp://rack:4001", "rfc2217://rack:4002", "rfc2217://rack:4003"},
         0,
         true},
    };
    for (const Case& c : cases) {
        Parsed p = parse_strings(c.args);
        // Stops at a refused line and prints its error, as the fields below would then mean
        // nothing.
        ASSERT_FALSE(p.exit_code) << c.args[1] << ": " << p.err;
        EXPECT_EQ(p.invocation.ports, devices(c.ports)) << c.args[1];
        EXPECT_EQ(p.invocation.simulate_count, c.simulated) << c.args[1];
        EXPECT_EQ(p.invocation.batch, c.batch) << c.args[1];
    }
}

TEST(ABatchsPorts, InAnyOtherFormAreRefusedWithTwo) {
    struct Case {
        Args args;
        const char* says;
    };
    // Options before and after the job's name are checked against each other, so splitting them
    // hides neither a second --simulate nor a mix with --port. Ports are compared after expansion:
    // 4001-4003 contains 4002, which is then the same device under the other scheme. Standard
    // input is refused for two ports because it can be read only once.
    const Case cases[] = {
        {{"--simulate", "identify", "--simulate", "2"}, "--simulate is given twice"},
        {{"identify", "--port", "/dev/a", "--simulate", "2"}, "exclude each other"},
        {{"--port", "/dev/a", "identify", "--simulate", "2"}, "exclude each other"},
        {{"identify", "--ports", "/dev/a*", "--ports", "/dev/b*"}, "--ports"},
        {{"identify", "--port", "/dev/a", "/dev/a"}, "named twice"},
        {{"monitor", "--port", "/dev/a", "/dev/b"}, "only identify, update and configure"},
        {{"--port", "/dev/a", "/dev/b"}, "only identify, update and configure"},
        {{"receiver-dump", "--simulate", "2"}, "only identify, update and configure"},
        {{"configure-receiver", "--script-file", "-", "--port", "/dev/a", "/dev/b"},
         "not standard input"},
        {{"identify", "--ports", "rfc2217://rack:4001-4003", "--port", "tcp://rack:4002"},
         "tcp://rack:4002 and rfc2217://rack:4002 are the same device"},
        {{"identify", "--port", "rfc2217://rack"}, "--port rfc2217://rack: the name is not"},
        {{"update", "--ports", "rfc2217://rack:4009-4001"}, "runs backwards"},
    };
    for (const Case& c : cases) {
        Parsed p = parse_strings(c.args);
        ASSERT_TRUE(p.exit_code) << c.args[1];
        EXPECT_EQ(*p.exit_code, 2) << c.args[1];
        EXPECT_NE(p.err.find(c.says), std::string::npos) << c.args[1] << ": " << p.err;
    }
}

// What a child is given reads back, in the child, as the same job on its one port.
TEST(ABatchsChild, IsGivenTheJobsOwnOptionsAndOnlyItsPort) {
    // The options a batch adds to each child's command line. Ports and batch options must not be
    // among them.
    struct Case {
        Args args;
        Args child_options;
    };
    // An option and its value travel as one argument, which keeps a file name such as -m8t.txt
    // from being read as an option. Their order is fixed and not that of the command line:
    // --no-save is typed before --verify and comes after it here. The second row leaves nothing,
    // since --jobs, --log-dir and --summary concern the batch alone.
    const Case cases[] = {
        {{"update", "--port", "/dev/a", "/dev/b", "--force"}, {"--force=true"}},
        {{"identify", "--port", "/dev/a", "/dev/b", "--jobs", "2", "--log-dir", "logs", "--summary",
          "s.json"},
         {}},
        {{"--simulate=3", "configure-receiver", "--script", "2", "--summary", "s.json",
          "--log-dir=logs", "--no-save", "--verify", "--keep-going", "--stop-on-warning"},
         {"--script=2", "--verify=true", "--no-save=true", "--stop-on-warning=true",
          "--keep-going=true"}},
        {{"configure-receiver", "--port", "/dev/a", "/dev/b", "--script-file", "-m8t.txt"},
         {"--script-file=-m8t.txt"}},
    };
    for (const Case& c : cases) {
        Parsed parent = parse_strings(c.args);
        ASSERT_FALSE(parent.exit_code) << parent.err;
        // Without a batch there would be no child options to hand on, and the comparison below
        // would prove nothing.
        ASSERT_TRUE(parent.invocation.batch);
        const cli::Invocation& p = parent.invocation;
        EXPECT_EQ(p.child_options, c.child_options) << c.args[1];

        // Puts together a child's command line: the job, one port, then the options exactly as the
        // parent made them.
        Args child_args = {p.job_name, "--port", "/dev/pts/7"};
        child_args.insert(child_args.end(), p.child_options.begin(), p.child_options.end());
        // Set after the parent was parsed and cleared at the end of each turn; otherwise the next
        // parent, which names several ports, would be refused as a child. The port is translated
        // here as in the arguments, since a child takes only the port that the variable names.
        StartedByBatch started(device("/dev/pts/7"));
        Parsed child = parse_strings(child_args);
        ASSERT_FALSE(child.exit_code) << child.err;
        const cli::Invocation& k = child.invocation;
        EXPECT_FALSE(k.batch);
        EXPECT_EQ(k.ports, devices({"/dev/pts/7"}));
        // From here on each option that the job can carry is compared with the parent's, so one
        // lost or changed on the way shows up by its field. A new option of a job needs its line
        // here.
        EXPECT_EQ(k.mode, p.mode);
        EXPECT_EQ(k.force, p.force);
        EXPECT_EQ(k.receiver_script, p.receiver_script);
        EXPECT_EQ(k.receiver_file, p.receiver_file);
        EXPECT_EQ(k.no_save, p.no_save);
        EXPECT_EQ(k.verify, p.verify);
        EXPECT_EQ(k.keep_going, p.keep_going);
        EXPECT_EQ(k.stop_on_warning, p.stop_on_warning);
    }
}

// Whatever its command line holds, a child never starts a batch of its own.
TEST(ABatchsChild, RefusesMoreThanItsOnePortAndEveryBatchOption) {
    // Lives for the whole test, so every parse below, the accepted one included, is a child's.
    StartedByBatch started(device("/dev/a"));
    // Several rows are good command lines outside a batch, such as another port, --jobs 1 or
    // monitor; here a different port, any batch option and a job that no batch runs are each
    // refused. The last row names the right port but no job, which would open the desktop.
    const Args refused[] = {
        {"identify", "--port", "/dev/a", "/dev/b"},
        {"identify", "--port", "/dev/a", "--port", "/dev/b"},
        {"--port", "/dev/b", "identify", "--port", "/dev/a"},
        {"identify", "--simulate", "2"},
        {"identify", "--simulate"},
        {"identify", "--port", "/dev/a", "--jobs", "1"},
        {"identify", "--port", "/dev/a", "--log-dir", "logs"},
        {"identify", "--port", "/dev/a", "--summary", "s.json"},
        {"identify", "--port", "/dev/b"},
        {"monitor", "--port", "/dev/a"},
        {"--port", "/dev/a"},
    };
    for (const Args& args : refused) {
        Parsed p = parse_strings(args);
        ASSERT_TRUE(p.exit_code) << args[1] << " " << args[2];
        EXPECT_EQ(*p.exit_code, 2);
        // The text is checked because code 2 alone could come from an ordinary usage error; this
        // one has to come from the rule for children.
        EXPECT_NE(p.err.find("started by a batch"), std::string::npos) << p.err;
    }
    // The way in that stays open: its own port, with an option in the joined form that a batch
    // hands on.
    Parsed its_own = parse_strings({"update", "--port", "/dev/a", "--force=true"});
    EXPECT_FALSE(its_own.exit_code) << its_own.err;
}

TEST(ABatchsHelp, SaysWhichFormsOfPortsAreTaken) {
    // The three jobs that a batch can run; each has to explain the forms of ports in its own help.
    for (const char* job : {"identify", "update", "configure-receiver"}) {
        Parsed help = parse({job, "--help"});
        for (const char* part : {"--port DEVICE DEVICE", "--ports PATTERN", "--simulate N",
                                 "any other", "form (exit 2)"})
            EXPECT_NE(help.out.find(part), std::string::npos) << job << ": " << part;
    }
}

}  // namespace
