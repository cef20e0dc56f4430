// The receiver jobs' command line: configure-receiver's script and options, receiver-script's
// number, the scripts the dialog does not offer, and what --help says of the mapping onto the
// dialog's controls and of the signals held off.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "cli/command_line.h"
#include "cli/process/exit_codes.h"

namespace {

// An empty exit_code means the command line was accepted and the invocation describes the run. A
// value means parsing ended there, either on a usage error or after printing help.
struct Parsed {
    std::optional<int> exit_code;
    cli::Invocation invocation;
    std::string out;
    std::string err;
};

// Puts the program name in front, as in a real argv, so {"receiver-script", "7"} is parsed with a
// count of 3. The vector is taken by value, which lets the insert leave the caller's arguments
// alone, including those in a const case table. Both streams are captured, so tests can look at
// the text without anything reaching the terminal.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zelmon");
    Parsed p;
    std::ostringstream out, err;
    p.exit_code =
        cli::parse_command_line(static_cast<int>(args.size()), args.data(), p.invocation, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(ReceiverCommandLine, ConfigureReceiverTakesTheScriptAndTheDialogsBoxes) {
    Parsed plain = parse({"configure-receiver", "--port", "/dev/ttyUSB0", "--script", "3"});
    EXPECT_FALSE(plain.exit_code) << plain.err;
    EXPECT_EQ(plain.invocation.mode, cli::Mode::kConfigureReceiver);
    EXPECT_EQ(plain.invocation.receiver_script, 3);
    // The three flags are joined with "or", so a single one that is on by default fails the check.
    EXPECT_FALSE(plain.invocation.no_save || plain.invocation.stop_on_warning ||
                 plain.invocation.keep_going);

    Parsed all = parse({"configure-receiver", "--simulate", "--script", "1", "--no-save",
                        "--stop-on-warning", "--keep-going"});
    EXPECT_FALSE(all.exit_code) << all.err;
    EXPECT_TRUE(all.invocation.simulate);
    EXPECT_TRUE(all.invocation.no_save && all.invocation.stop_on_warning &&
                all.invocation.keep_going);

    // Script 5 is among those the dialog does not offer, yet the command line takes it like the
    // others.
    Parsed hidden = parse({"configure-receiver", "--port", "/dev/x", "--script", "5"});
    EXPECT_FALSE(hidden.exit_code) << hidden.err;
    EXPECT_EQ(hidden.invocation.receiver_script, 5);

    // A script file takes the place of --script, so no number is needed here.
    Parsed file =
        parse({"configure-receiver", "--port", "/dev/x", "--script-file", "m8t.txt", "--verify"});
    EXPECT_FALSE(file.exit_code) << file.err;
    EXPECT_EQ(file.invocation.receiver_file, "m8t.txt");
    EXPECT_TRUE(file.invocation.verify);

    Parsed dump = parse({"receiver-dump", "--port", "/dev/x", "-o", "m8t.txt", "--script", "6"});
    EXPECT_FALSE(dump.exit_code) << dump.err;
    EXPECT_EQ(dump.invocation.mode, cli::Mode::kReceiverDump);
    EXPECT_EQ(dump.invocation.dump_output, "m8t.txt");
    EXPECT_EQ(dump.invocation.receiver_script, 6);
    // With neither -o nor --script, the dump falls back to receiver-dump.txt and script 1.
    // configure-receiver has no such default: leaving out both script options there is a usage
    // error.
    Parsed plain_dump = parse({"receiver-dump", "--simulate"});
    EXPECT_FALSE(plain_dump.exit_code) << plain_dump.err;
    EXPECT_EQ(plain_dump.invocation.dump_output, "receiver-dump.txt");
    EXPECT_EQ(plain_dump.invocation.receiver_script, 1);

    // The number is a positional argument here, and no port or --simulate is needed.
    Parsed text = parse({"receiver-script", "7"});
    EXPECT_FALSE(text.exit_code) << text.err;
    EXPECT_EQ(text.invocation.mode, cli::Mode::kReceiverScript);
    EXPECT_EQ(text.invocation.receiver_script, 7);
}

TEST(ReceiverCommandLine, UsageErrorsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // 0 and 8 lie just outside the range 1 to 7 at either end. For "two" only the option's name is
    // expected in the message, so the wording for a non-number is left open. The last case gives
    // --port before the subcommand, where it must still be refused.
    const Case cases[] = {
        {{"configure-receiver", "--port", "/dev/x"},
         "configure-receiver needs --script N or --script-file FILE"},
        {{"configure-receiver", "--port", "/dev/x", "--script", "1", "--script-file", "f.txt"},
         "--script excludes --script-file"},
        {{"configure-receiver", "--script", "1"}, "--port DEVICE (or --simulate) is required"},
        {{"configure-receiver", "--port", "/dev/x", "--script", "8"}, "not in range 1 to 7"},
        {{"configure-receiver", "--port", "/dev/x", "--script", "0"}, "not in range 1 to 7"},
        {{"configure-receiver", "--port", "/dev/x", "--script", "two"}, "--script"},
        {{"receiver-script"}, "N is required"},
        {{"receiver-dump"}, "--port DEVICE (or --simulate) is required"},
        {{"receiver-dump", "--port", "/dev/x", "--script", "8"}, "not in range 1 to 7"},
        {{"receiver-script", "8"}, "not in range 1 to 7"},
        {{"--port", "/dev/x", "receiver-script", "1"}, "receiver-script reads no clock"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        // An empty optional compares unequal to any number, so a command line that was wrongly
        // accepted fails here instead of throwing.
        EXPECT_EQ(p.exit_code, cli::kExitUsage) << c.says;
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
    }
}

TEST(ReceiverCommandLine, HelpTellsTheControlsTheOptionsStandForAndTheSignalsHeldOff) {
    // Help is given without a port or a script, so it must win over the checks for required
    // options. Its text is expected on the output stream, whereas usage errors are looked for on
    // the error stream.
    Parsed configure = parse({"configure-receiver", "--help"});
    EXPECT_EQ(configure.exit_code, cli::kExitOk);
    // Each fragment must appear unbroken in the help text, so a line wrap placed inside one of
    // them fails the test even if the words are unchanged.
    for (const char* part :
         {"Untick \"Save in flash\"", "Tick \"Stop on Warning\"", "Untick \"Stop on Error\"",
          "Scripts 4 to 7", "6 \"GPS only (LEA-6T like)\"", "LEA-M8T-0-01",
          "with its line number and the reason (exit 2)", "CFG-GNSS numTrkChHw (byte 1): read-only",
          "Exit 0 only on \"SUCCESS 0 Errors\"", "SIGTERM", "Exit codes: 0 success"})
        EXPECT_NE(configure.out.find(part), std::string::npos) << part << "\n" << configure.out;

    Parsed dump = parse({"receiver-dump", "--help"});
    EXPECT_EQ(dump.exit_code, cli::kExitOk);
    EXPECT_NE(dump.out.find("--script-file FILE takes it back"), std::string::npos) << dump.out;

    Parsed update = parse({"update", "--help"});
    EXPECT_NE(update.out.find("(SIGHUP) are held off"), std::string::npos) << update.out;

    Parsed text = parse({"receiver-script", "--help"});
    EXPECT_EQ(text.exit_code, cli::kExitOk);
    EXPECT_NE(text.out.find("exactly as the program holds and sends it"), std::string::npos);
}

}  // namespace
