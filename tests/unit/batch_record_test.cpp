// A batch's reading of its children's output, its verdicts and summaries, and its port lists.
#include "cli/batch/batch_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/batch/batch.h"
#include "cli/batch/batch_ports.h"
#include "support/in_time_zone.h"

namespace {

using namespace cli::batch;

// Feeds the lines in order, as a running child would print them, and leaves the record open:
// phase, records and ids are what the last line left. A test that needs an outcome calls ended()
// itself.
PortRecord read_lines(const std::vector<std::string>& lines) {
    PortRecord r;
    r.port = "/dev/ttyUSB0";
    for (const std::string& l : lines) r.take_line(l);
    return r;
}

// What an update job prints, shortened to the lines that matter to the batch.
const std::vector<std::string> kUpdateStart = {
    "[     0.001] waiting for the clock's identification on /dev/ttyUSB0",
    "Identification: QENDYV-002/00/2.09 2016-01-01",
    "Serial number:  HV-20001",
    "Status:         3",
    "Title:          Pelta HalvornUpDate_2018-03-16. Special LEA-xxT. Device: Halvorn",
    "[     0.062] choosing \"Update\": the dialog reads the clock",
    "[     0.093] current: QENDYV-002/00/2.09 2016-01-01",
    "[     0.104] pressing Update",
    "[     3.604] status: !!! FLASHING IN PROGRESS !!! ***",
    "[###############---------------] 487/973 records  50%  about 0:41 left",
};

// Runs one record through a whole update in two stages: first stopped in mid-programming to check
// the live state, then given the closing lines and an exit code.
TEST(ABatchReadsAnUpdate, FollowsItsPhasesRecordsAndVerdict) {
    PortRecord r = read_lines(kUpdateStart);
    EXPECT_EQ(r.serial_number, "HV-20001");
    EXPECT_EQ(r.id_before, "QENDYV-002/00/2.09 2016-01-01");
    // The last line read is the progress bar, which yields 487 of 973 records and 0:41 left; the
    // phase counts as critical because the clock is being written at this point.
    EXPECT_EQ(r.phase, Phase::kProgramming);
    EXPECT_TRUE(phase_is_critical(r.phase));
    EXPECT_EQ(r.records, 487u);
    EXPECT_EQ(r.records_total, 973u);
    EXPECT_EQ(r.time_left, "0:41");
    // The live line joins port, serial number, phase, record counts and time left, so it checks at
    // once that the fields read from separate lines end up together.
    EXPECT_EQ(r.live_line(),
              "/dev/ttyUSB0  HV-20001  programming 487/973 records, about 0:41 left");
    // The reading before Update is no identification after it.
    EXPECT_EQ(r.id_after, "");

    // The closing lines come in the order of a finished update: the dialog's new reading, its
    // status texts, the identification, then the verdict.
    for (const char* l : {"[     7.886] current: QENDYV-002/00/2.10 2017-06-19",
                          "[     7.886] status: !!! FLASH PROGRAMMED SUCCESSFULLY !!! MAF05 ",
                          "[     7.932] status: !!! EVERYTHING OK !!!",
                          "New identification: QENDYV-002/00/2.10 2017-06-19",
                          "Verdict: !!! EVERYTHING OK !!! 973 records in 0:08; the clock's new "
                          "identification \"QENDYV-002/00/2.10 2017-06-19\" names the image's "
                          "version \"QENDYV-002/00/2.10\""})
        r.take_line(l);
    // The arguments are exit code, signal and seconds. Code 0 with signal 0 is a normal end, and
    // together with the verdict read before it makes the record a success.
    r.ended(0, 0, 82.5);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.id_after, "QENDYV-002/00/2.10 2017-06-19");
    // A port that succeeded gets no advice, although its record went through the critical phase.
    EXPECT_EQ(r.recovery_advice(), "");
}

// A line of noise that the dialog showed as the new identification is no ID AFTER.
TEST(ABatchReadsAnUpdate, TakesNoIdentificationAfterThatDoesNotNameTheVersion) {
    PortRecord r = read_lines(kUpdateStart);
    for (const char* l : {"[     7.886] current: #5dwBz1yIsj",
                          "Verdict: !!! EVERYTHING OK !!! 973 records in 0:08; the started "
                          "firmware answered \"ID\" with \"#5dwBz1yIsj\", which does not name "
                          "the image's version \"QENDYV-002/00/2.10\""})
        r.take_line(l);
    // The exit code decides, not the wording: the verdict text begins with EVERYTHING OK, yet code
    // 1 makes the table print it behind FAILED.
    r.ended(1, 0, 82.5);
    EXPECT_EQ(r.id_after, "");
    EXPECT_NE(summary_table({r}).find("FAILED: !!! EVERYTHING OK !!! 973 records in 0:08; the "
                                      "started firmware answered \"ID\" with \"#5dwBz1yIsj\""),
              std::string::npos)
        << summary_table({r});
}

// Advice depends on how far the output had come when the child ended and on whether the child gave
// its own verdict. Each case replays some output, ends the record and looks for the part of the
// advice that tells the situations apart.
TEST(ABatchReadsAChildThatEnded, SaysWhatItsClockMayBeLeftIn) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // Empty for a child ended by a signal, which then stands in the next field; a child that
        // exited has a code here and signal 0.
        std::optional<int> code;
        int signal;
        const char* advice_part;  // "" : no advice
    };
    // The shared start ends at record 487 of 973, so a child that dies here leaves the clock half
    // programmed and the advice must name a forced update.
    std::vector<std::string> programming = kUpdateStart;
    std::vector<std::string> failed_by_verdict = kUpdateStart;
    // The same output with one verdict line added: the child lived to report the failure itself,
    // so the batch has no advice to add.
    failed_by_verdict.push_back(
        "Verdict: the update did not complete: \"AST time out error\" after 100 records, 0:06");
    // Choosing the receiver's configuration puts the clock into pass-through, and the output ends
    // before anything says that it was switched back.
    std::vector<std::string> pass_through = {
        "Identification: QENDYV-002/00/2.10 2017-06-19", "Serial number:  HV-1",
        "[     0.067] choosing \"Configure LEA-M8T\": the dialog switches the clock into "
        "pass-through and checks the receiver",
        "[     1.427]   CFG-ANT ACK"};
    // Only the wait for an identification was printed, so the advice can say that the clock was
    // neither being programmed nor in pass-through.
    std::vector<std::string> identifying = {
        "[     0.001] waiting for the clock's identification on /dev/ttyUSB0"};
    const Case cases[] = {
        {"killed while programming", programming, std::nullopt, 9, "update --force --port"},
        {"exited without a verdict while programming", programming, 1, 0,
         "update --force --port /dev/ttyUSB0"},
        {"killed in pass-through", pass_through, std::nullopt, 9,
         "configure-receiver --port /dev/ttyUSB0 switches it back"},
        {"killed while identifying", identifying, std::nullopt, 15,
         "not being programmed or in pass-through"},
        {"failed with its own verdict", failed_by_verdict, 1, 0, ""},
        {"port not opened",
         {"[     0.000] Error 1 open /dev/ttyUSB0: there is no device"},
         3,
         0,
         ""},
    };
    for (const Case& c : cases) {
        PortRecord r = read_lines(c.lines);
        // Called after the last line, because the advice and a missing verdict are worked out from
        // the phase that the lines led to.
        r.ended(c.code, c.signal, 1.0);
        EXPECT_FALSE(r.succeeded()) << c.name;
        std::string advice = r.recovery_advice();
        // The empty part needs its own branch: find("") matches at position 0 of every string, so
        // the search below would pass even if unwanted advice were given.
        if (*c.advice_part == '\0')
            EXPECT_EQ(advice, "") << c.name;
        else
            EXPECT_NE(advice.find(c.advice_part), std::string::npos) << c.name << ": " << advice;
        // Holds for the killed children too, which printed no verdict line: the record then has to
        // supply a text, so that the summary never shows a failure without a reason.
        EXPECT_FALSE(r.verdict.empty()) << c.name;
    }
}

// The batch's code is worked out from all records together: 0 needs a 0 from every port, and a
// port without an exit code counts as a failure.
TEST(ABatchsExitCode, IsZeroOnlyWhenEveryPortSucceeded) {
    // Sets the fields directly instead of calling ended(), so that the exit code alone is tested,
    // without lines or a verdict. The phase defaults to done, which leaves one row to ask for a
    // port that was not started.
    auto port = [](std::optional<int> code, Phase phase = Phase::kDone) {
        PortRecord r;
        r.exit_code = code;
        r.phase = phase;
        return r;
    };
    EXPECT_EQ(batch_exit_code({port(0), port(0)}), 0);
    EXPECT_EQ(batch_exit_code({port(0), port(1)}), 1);
    EXPECT_EQ(batch_exit_code({port(0), port(std::nullopt)}), 1);  // died
    EXPECT_EQ(batch_exit_code({port(0), port(std::nullopt, Phase::kNotStarted)}), 1);
    // A 3 outranks a 1 wherever it stands: codes 1, 3 and 0 give 3, so the result is neither the
    // first failure nor the last port's code.
    EXPECT_EQ(batch_exit_code({port(1), port(3), port(0)}), 3);
}

// Each way a port's run can end has its one outcome code in the summary file.
TEST(ABatchSummary, NamesEachWayARunEndsWithItsOutcomeCode) {
    struct Case {
        std::optional<int> exit_code;
        int signal;
        Phase phase;
        const char* outcome;
    };
    // The phase is looked at before the code: the fourth row and the not-started row both lack a
    // plain 0 or 1, but an empty code means failed after a signal and not_started when the phase
    // says so. An unknown code such as 5 falls back to failed.
    const Case cases[] = {
        {0, 0, Phase::kDone, "ok"},
        {1, 0, Phase::kDone, "failed"},             // its verdict failed
        {std::nullopt, 9, Phase::kDone, "failed"},  // killed
        {3, 0, Phase::kDone, "port_lost"},          // not opened, or lost
        {2, 0, Phase::kDone, "refused"},            // refused before the clock was touched
        {std::nullopt, 0, Phase::kNotStarted, "not_started"},
        {5, 0, Phase::kDone, "failed"},  // a code of no meaning to the batch
    };
    for (const Case& c : cases) {
        PortRecord r;
        r.port = "/dev/ttyUSB0";
        // A port that was never started has no end to record, so its phase is set by hand and
        // ended() is left out; its exit code stays empty.
        if (c.phase == Phase::kNotStarted)
            r.phase = c.phase;
        else
            r.ended(c.exit_code, c.signal, 1.0);
        // The names are C strings, so EXPECT_STREQ compares their characters where EXPECT_EQ would
        // compare addresses. The message shows the exit code or, for a killed child, the negated
        // signal, such as -9.
        EXPECT_STREQ(outcome_name(outcome_of(r)), c.outcome)
            << (c.exit_code ? *c.exit_code : -c.signal);
    }
}

// Three records, one successful, one failed and one never started, go through both the table and
// the JSON, so that a column or key which depends on the outcome is seen in each state.
TEST(ABatchSummary, HasOneRowAndOneObjectPerPort) {
    PortRecord ok = read_lines(kUpdateStart);
    ok.take_line("New identification: QENDYV-002/00/2.10 2017-06-19");
    ok.take_line(
        "Verdict: !!! EVERYTHING OK !!! 973 records in 1:22; the clock's new identification "
        "\"QENDYV-002/00/2.10 2017-06-19\" names the image's version \"QENDYV-002/00/2.10\"");
    ok.ended(0, 0, 82.4);
    PortRecord bad;
    bad.port = "/dev/ttyUSB1";
    // The quotation marks and the control byte 0x01 are there for the JSON: both must be escaped
    // in a string, and a serial number is text read from the device.
    bad.take_line("Serial number:  HV-\"7\"\x01");
    bad.take_line("Verdict: the update did not complete: \"AST time out error\"");
    bad.ended(1, 0, 6.0);
    PortRecord waiting;
    waiting.port = "/dev/ttyUSB2";
    // No lines and no ended() for this one: it has to appear in both summaries with nothing but
    // its port known.
    waiting.phase = Phase::kNotStarted;

    std::string table = summary_table({ok, bad, waiting});
    EXPECT_NE(table.find("PORT"), std::string::npos);
    EXPECT_NE(table.find("/dev/ttyUSB0  HV-20001"), std::string::npos) << table;
    EXPECT_NE(table.find("OK"), std::string::npos) << table;
    EXPECT_NE(table.find("FAILED: the update did not complete"), std::string::npos) << table;
    EXPECT_NE(table.find("not started"), std::string::npos) << table;
    EXPECT_NE(table.find("82.4"), std::string::npos) << table;

    // Given as a relative path on purpose, and after the table was made, so that the JSON has to
    // turn it into an absolute one.
    ok.log_file = "logs/dev_ttyUSB0.log";
    SummaryInfo info;
    info.job = "update";
    info.program = "zelmon-cli";
    info.version = "1.0 (commit 0123456789ab)";
    // The two times are 82.7 seconds apart and 1768478400 is noon UTC, so the end is written as
    // 12:01:22: the fraction is dropped, since rounding would give 12:01:23.
    info.started = 1768478400.0;
    info.ended = 1768478482.7;
    info.exit_code = 1;
    std::string json;
    {
        // The times are written with the local zone's offset, so the zone is fixed to get +00:00
        // on any machine. The braces hold it for this one call, and the string is declared outside
        // them to outlive it.
        InTimeZone zone("UTC0");
        json = summary_json({ok, bad, waiting}, info);
    }
    EXPECT_EQ(json.front(), '{');
    for (const char* part :
         {"\"format\": \"zelmon-batch-summary\"", "\"format_version\": 1",
          "\"program\": \"zelmon-cli\"", "\"version\": \"1.0 (commit 0123456789ab)\"",
          "\"job\": \"update\"", "\"started\": \"2026-01-15T12:00:00+00:00\"",
          "\"ended\": \"2026-01-15T12:01:22+00:00\"", "\"exit_code\": 1,", "\"ports\": ["})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    EXPECT_NE(json.find("\"outcome\": \"ok\", \"verdict\": \"!!! EVERYTHING OK !!!"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"outcome\": \"failed\", \"verdict\": \"the update did not complete"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"outcome\": \"not_started\""), std::string::npos) << json;
    // The log is named by its absolute path, whichever folder the batch was run from.
    std::string log = (std::filesystem::current_path() / "logs" / "dev_ttyUSB0.log").string();
    // The expected path goes through json_string too, so a working directory with characters that
    // need escaping still matches.
    EXPECT_NE(json.find("\"log\": " + json_string(log)), std::string::npos) << json;
    EXPECT_NE(json.find("\"id_after\": \"QENDYV-002/00/2.10 2017-06-19\""), std::string::npos);
    EXPECT_NE(json.find("\"serial_number\": \"HV-\\\"7\\\"\\u0001\""), std::string::npos) << json;
    // A false start flag and a null exit code can come only from the port that was not started, as
    // the other two have a code of 0 and 1.
    EXPECT_NE(json.find("\"started\": false"), std::string::npos) << json;
    EXPECT_NE(json.find("\"exit_code\": null"), std::string::npos) << json;
    // A byte that is not valid UTF-8 is taken as Latin-1: 0xB0, the degree sign, becomes 0xC2
    // 0xB0. The literals are split because C is a hex digit, and "\xB0C" would be read as one
    // escape.
    EXPECT_EQ(json_string("\xB0"
                          "C"),
              "\"\xC2\xB0"
              "C\"");
}

// The result has three forms: a list, no list with an empty error for a text that is no COM list
// at all, and no list with an error for a COM list that is wrong.
TEST(AComPortList, ExpandsRangesAndRefusesWrongOnes) {
    std::string error;
    EXPECT_EQ(expand_com_list("COM3-COM5", error),
              (std::vector<std::string>{"COM3", "COM4", "COM5"}));
    // Single names and ranges mix in one list, and lower case is turned into upper case.
    EXPECT_EQ(expand_com_list("com1,COM7-COM8", error),
              (std::vector<std::string>{"COM1", "COM7", "COM8"}));
    EXPECT_EQ(expand_com_list("/dev/ttyUSB*", error), std::nullopt);
    // The error is still empty after three calls: a device pattern is not refused here, just not
    // recognised, so the caller can tell it from a wrong range.
    EXPECT_EQ(error, "");
    for (const char* wrong : {"COM9-COM3", "COM0-COM2", "COM1-COM300"}) {
        // Cleared before each call, or the text left by one wrong range would let the next pass
        // without a message of its own.
        error.clear();
        EXPECT_EQ(expand_com_list(wrong, error), std::nullopt) << wrong;
        EXPECT_FALSE(error.empty()) << wrong;
    }
}

// Here failure is an empty list together with an error text, unlike the optional of the COM list.
TEST(ATerminalServersPorts, ExpandSortedAndRefuseWrongOrDoubledOnes) {
    std::string error;
    EXPECT_EQ(expand_port_pattern("rfc2217://10.0.0.7:4003-4005", error),
              (std::vector<std::string>{"rfc2217://10.0.0.7:4003", "rfc2217://10.0.0.7:4004",
                                        "rfc2217://10.0.0.7:4005"}))
        << error;
    // The colons inside the brackets belong to the address, and the port list starts after the
    // closing one. The ports come back in numerical order although 4010 was written first.
    EXPECT_EQ(
        expand_port_pattern("tcp://[::1]:4010,4001-4002", error),
        (std::vector<std::string>{"tcp://[::1]:4001", "tcp://[::1]:4002", "tcp://[::1]:4010"}))
        << error;
    // The hyphen and the dot in the host are no range and no separator: the name expands to this
    // one port.
    EXPECT_EQ(expand_port_pattern("rfc2217://rack-2.lab:4016", error).size(), 1u) << error;
    struct Wrong {
        const char* pattern;
        const char* error;
    };
    // Both ends of a range are checked, so 0-3 fails at its start and 65535-65536 at its end. The
    // doubled port is found after expansion: 4002 lies within 4001-4003. A name without a port is
    // answered with the form to write.
    for (const Wrong& w : {
             Wrong{"rfc2217://h:4005-4001", "the range 4005-4001 runs backwards"},
             Wrong{"rfc2217://h:4001-4003,4002", "the port rfc2217://h:4002 is named twice"},
             Wrong{"rfc2217://h:0-3", "from 1 to 65535: 0-3"},
             Wrong{"rfc2217://h:65535-65536", "from 1 to 65535"},
             Wrong{"tcp://h:40a1", "from 1 to 65535"},
             Wrong{"rfc2217://h", "rfc2217://HOST:4001-4016"},
             Wrong{"rfc2217://[::1]", "rfc2217://HOST:4001-4016"},
             Wrong{"rfc2217://:4001-4002", "no HOST"},
         }) {
        EXPECT_TRUE(expand_port_pattern(w.pattern, error).empty()) << w.pattern;
        EXPECT_NE(error.find(w.error), std::string::npos) << w.pattern << ": " << error;
    }
    // One TCP port of a server is one clock under either scheme or host case.
    EXPECT_NE(same_device_twice({"rfc2217://Rack:4001", "tcp://rack:4001"}), "");
    // The counterpart: another port on the same host, or another host with the same port, is
    // another clock, so neither half of the name may be compared alone.
    EXPECT_EQ(
        same_device_twice({"rfc2217://rack:4001", "rfc2217://rack:4002", "rfc2217://rack-2:4001"}),
        "");
}

// Uses plain files and a symbolic link in place of serial devices, since the comparison needs just
// names that lead to the same file.
TEST(APortNamedTwice, IsFoundUnderOneNameOrTwo) {
    namespace fs = std::filesystem;
    // A writable array, because mkdtemp puts the real name in place of the six X characters; a
    // string literal must not be changed.
    char dir_template[] = "/tmp/zelmon-batch-XXXXXX";
    // The only ASSERT in this test stands before anything is created, so a later failed check
    // still reaches the removal at the end.
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    fs::path dir = dir_template;
    // The temporary stream creates an empty file and closes it at the end of the statement.
    std::ofstream(dir / "ttyUSB0") << "";
    std::ofstream(dir / "ttyUSB1") << "";
    fs::create_symlink(dir / "ttyUSB0", dir / "usb-clock-if00");
    std::string a = (dir / "ttyUSB0").string(), b = (dir / "ttyUSB1").string(),
                link = (dir / "usb-clock-if00").string();

    EXPECT_EQ(same_device_twice({a, b}), "");
    // The two messages tell the causes apart: the same spelling is called named twice, while two
    // spellings of one file are both quoted, the earlier one first.
    EXPECT_EQ(same_device_twice({a, b, a}), "the port " + a + " is named twice");
    EXPECT_EQ(same_device_twice({link, b, a}), link + " and " + a + " are the same device");
    // COM names are compared without regard to case.
    EXPECT_NE(same_device_twice({"COM3", "com3"}), "");

    std::string error;
    // The pattern matches both files in sorted order; the link is left out because its name does
    // not begin with ttyUSB.
    EXPECT_EQ(expand_port_pattern((dir / "ttyUSB*").string(), error),
              (std::vector<std::string>{a, b}));
    EXPECT_TRUE(expand_port_pattern((dir / "nothing*").string(), error).empty());
    EXPECT_NE(error.find("no port matches"), std::string::npos);
    fs::remove_all(dir);
}

TEST(APortsLogFile, IsNamedAfterItsPathWithoutSeparators) {
    // The leading separator is dropped and each later one becomes an underscore, while hyphens and
    // underscores of the name stay as they are.
    EXPECT_EQ(log_file_name("/dev/serial/by-id/usb-FTDI_X-if00"),
              "dev_serial_by-id_usb-FTDI_X-if00.log");
    EXPECT_EQ(log_file_name("COM3"), "COM3.log");
    // Nothing usable is left of a path made of dots and separators, so a fixed name stands in;
    // otherwise the log would be a bare ".log" or lead out of its folder.
    EXPECT_EQ(log_file_name("/../.."), "port.log");
}

}  // namespace
