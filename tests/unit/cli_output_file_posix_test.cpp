// The files the jobs write, on POSIX systems: the names that must never take a job's output
// (a FIFO, with or without a reader, a device, a folder no file can be made in), none of
// which is waited on; close-on-exec; and a write cut short by the file-size limit, which the
// writer learns of.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/process/output_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

TEST(AnOutputPath, ThatIsNoRegularFileIsRefusedAtOnce) {
    ScratchDir dir("zelmon-output-");
    ASSERT_FALSE(dir.path().empty());
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A FIFO with a reader opens at once; it is refused all the same.
    const std::string read_fifo = (dir.path() / "read-fifo").string();
    ASSERT_EQ(::mkfifo(read_fifo.c_str(), 0644), 0);
    int reader = ::open(read_fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {fifo, "it is a FIFO"},
        {read_fifo, "it is a FIFO"},
        {"/dev/full", "it is a device"},
        {"/dev/null", "it is a device"},
        // No file can be made there, not even by root.
        {"/sys/zelmon-output.txt", ""},
    };
    for (const Case& c : cases) {
        std::string problem = cli::output_problem(c.path);
        EXPECT_FALSE(problem.empty()) << c.path;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.path << ": " << problem;
        cli::OutputFile file;
        EXPECT_FALSE(file.open(c.path, cli::OutputMode::kReplace)) << c.path;
        EXPECT_FALSE(file.problem().empty());
    }
    ::close(reader);
    EXPECT_FALSE(fs::exists("/sys/zelmon-output.txt"));
}

TEST(AnOutputFile, IsClosedOnExec) {
    ScratchDir dir("zelmon-output-");
    ASSERT_FALSE(dir.path().empty());
    const fs::path path = fs::canonical(dir.path()) / "log";
    cli::OutputFile file;
    ASSERT_TRUE(file.open(path.string(), cli::OutputMode::kAppend));
    int fd = -1;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == path)
            fd = std::stoi(entry.path().filename().string());
    }
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
}

// With the file-size limit reached, a write stops short (SIGXFSZ ignored, as a full disk
// would stop it): the writer is told, and nothing more goes in after the gap.
TEST(AnOutputFile, WrittenPastTheFileSizeLimitSaysSoAndTakesNoMore) {
    ScratchDir dir("zelmon-output-");
    ASSERT_FALSE(dir.path().empty());
    const fs::path path = dir.path() / "log";
    rlimit earlier{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &earlier), 0);
    auto earlier_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = earlier;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    cli::OutputFile file;
    bool opened = file.open(path.string(), cli::OutputMode::kAppend);
    bool first = file.write("0123456789abcdef");
    bool later = file.write("x");
    bool closed = file.close();
    std::string whole_file_problem =
        cli::write_output((dir.path() / "s.json").string(), std::string(64, 'j'));

    ::setrlimit(RLIMIT_FSIZE, &earlier);
    std::signal(SIGXFSZ, earlier_handler);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(first);
    EXPECT_FALSE(later);
    EXPECT_FALSE(closed);
    EXPECT_EQ(file.problem(), "File too large");
    EXPECT_EQ(fs::file_size(path), 10u);
    EXPECT_EQ(whole_file_problem, "File too large");
}

}  // namespace
