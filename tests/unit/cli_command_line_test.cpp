// The command line: which run each form asks for, the usage errors (exit 2) and --help.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "cli/command_line.h"
#include "version/version.h"

namespace {

using cli::Mode;

struct Parsed {
    std::optional<int> exit_code;
    cli::Invocation invocation;
    std::string out;
    std::string err;
};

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

TEST(CommandLine, EachFormAsksForItsRun) {
    Parsed desktop = parse({});
    EXPECT_FALSE(desktop.exit_code);
    EXPECT_EQ(desktop.invocation.mode, Mode::kDesktop);
    EXPECT_FALSE(desktop.invocation.headless);

    Parsed headless = parse({"--headless", "--port", "/dev/ttyUSB0"});
    EXPECT_EQ(headless.invocation.mode, Mode::kDesktop);
    EXPECT_TRUE(headless.invocation.headless);
    EXPECT_EQ(headless.invocation.port, "/dev/ttyUSB0");

    Parsed script = parse({"--headless", "--port", "/dev/ttyUSB0", "--run", "-"});
    EXPECT_FALSE(script.exit_code);
    EXPECT_EQ(script.invocation.mode, Mode::kScript);
    EXPECT_EQ(script.invocation.script, "-");

    Parsed identify = parse({"identify", "--port", "/dev/ttyS0"});
    EXPECT_EQ(identify.invocation.mode, Mode::kIdentify);
    EXPECT_EQ(identify.invocation.port, "/dev/ttyS0");

    Parsed port_first = parse({"--port", "/dev/ttyS1", "identify"});
    EXPECT_EQ(port_first.invocation.mode, Mode::kIdentify);
    EXPECT_EQ(port_first.invocation.port, "/dev/ttyS1");

    Parsed update = parse({"update", "--simulate", "--force"});
    EXPECT_EQ(update.invocation.mode, Mode::kUpdate);
    EXPECT_TRUE(update.invocation.simulate);
    EXPECT_TRUE(update.invocation.force);

    Parsed monitor = parse({"monitor", "--port", "/dev/x", "--interval", "10", "--samples", "600"});
    EXPECT_EQ(monitor.invocation.mode, Mode::kMonitor);
    EXPECT_EQ(monitor.invocation.interval, 10u);
    EXPECT_EQ(monitor.invocation.samples, 600u);

    Parsed info = parse({"firmware-info"});
    EXPECT_FALSE(info.exit_code);
    EXPECT_EQ(info.invocation.mode, Mode::kFirmwareInfo);
}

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
        ASSERT_TRUE(p.exit_code) << c.args.front();
        EXPECT_EQ(*p.exit_code, 2) << c.args.front();
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
    }
}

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
    for (const Case& c : {Case{"zelmon", "zelmon"}, Case{"/usr/bin/zelmon-cli", "zelmon-cli"},
                          Case{"C:\\Program Files\\ZELMon\\zelmon-cli.exe", "zelmon-cli.exe"},
                          Case{"", "zelmon"}}) {
        Parsed version = parse({"--version"}, c.argv0);
        ASSERT_TRUE(version.exit_code) << c.argv0;
        EXPECT_EQ(*version.exit_code, 0);
        EXPECT_EQ(version.out, c.name + " " + version::text() + "\n");

        Parsed help = parse({"--help"}, c.argv0);
        EXPECT_NE(help.out.find("\nUsage: " + c.name + " "), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("  " + c.name + " identify --port"), std::string::npos);
        EXPECT_NE(help.out.find("--version"), std::string::npos);
    }
}

}  // namespace
