// The record file append: creation, appending without truncation, whole lines under two
// concurrent writers, the failure when the file cannot be opened, and the names it never waits
// on: a lock held by another process, a FIFO, a directory, a device; a symbolic link is
// followed.
#include "commands/log_append.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LogAppend : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zelmon-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = (dir_ / "rec.txt").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string contents() const {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    fs::path dir_;
    std::string file_;
};

TEST_F(LogAppend, CreatesTheMissingFileWithOneLineEndedByCrLf) {
    ASSERT_FALSE(fs::exists(file_));
    EXPECT_TRUE(commands::AppendLogLine("0\t0.0\t0.0", file_.c_str()));
    EXPECT_EQ(contents(), "0\t0.0\t0.0\r\n");
}

TEST_F(LogAppend, AppendsAfterWhatTheFileAlreadyHolds) {
    {
        std::ofstream earlier(file_, std::ios::binary);
        earlier << "earlier run\r\n";
    }
    EXPECT_TRUE(commands::AppendLogLine("first", file_.c_str()));
    EXPECT_TRUE(commands::AppendLogLine("", file_.c_str()));
    EXPECT_TRUE(commands::AppendLogLine("?line as is", file_.c_str()));
    EXPECT_EQ(contents(), "earlier run\r\nfirst\r\n\r\n?line as is\r\n");
}

TEST_F(LogAppend, FailsWithoutWritingWhenTheFileCannotBeOpened) {
    std::string in_missing_dir = (dir_ / "no-such-dir" / "rec.txt").string();
    EXPECT_FALSE(commands::AppendLogLine("lost", in_missing_dir.c_str()));
    EXPECT_FALSE(fs::exists(in_missing_dir));
    // A directory of that name cannot be opened for writing either.
    fs::create_directory(file_);
    EXPECT_FALSE(commands::AppendLogLine("lost", file_.c_str()));
}

TEST_F(LogAppend, TwoConcurrentWritersNeverInterleaveTheirLines) {
    constexpr int kLinesEach = 400;
    // Long lines make a torn or interleaved write visible.
    const std::string a(3000, 'a');
    const std::string b(5000, 'b');
    // A writer kept from the lock for longer than the append waits (a loaded machine) loses
    // that line, as the recording dialogs count it; every line written must be whole.
    int written_a = 0;
    int written_b = 0;
    auto writer = [this](const std::string& line, int& written) {
        for (int i = 0; i < kLinesEach; ++i)
            if (commands::AppendLogLine(line, file_.c_str())) ++written;
    };
    std::thread first(writer, std::cref(a), std::ref(written_a));
    std::thread second(writer, std::cref(b), std::ref(written_b));
    first.join();
    second.join();
    EXPECT_GT(written_a, 0);
    EXPECT_GT(written_b, 0);

    std::string all = contents();
    int count_a = 0;
    int count_b = 0;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "the file ends inside a line";
        std::string line = all.substr(pos, end - pos);
        if (line == a) {
            ++count_a;
        } else if (line == b) {
            ++count_b;
        } else {
            FAIL() << "a torn line of " << line.size() << " characters at offset " << pos;
        }
        pos = end + 2;
    }
    EXPECT_EQ(count_a, written_a);
    EXPECT_EQ(count_b, written_b);
}

// Another process holds the lock until told to let go: the append gives up on its own (the
// test would hang otherwise), writes nothing, and writes again once the lock is free.
TEST_F(LogAppend, ALockHeldByAnotherProcessCostsTheLineWithoutWaitingForIt) {
    ASSERT_TRUE(commands::AppendLogLine("before", file_.c_str()));
    int locked[2];
    int release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        int fd = ::open(file_.c_str(), O_WRONLY);
        char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'L' : 'E';
        (void)!::write(locked[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    EXPECT_FALSE(commands::AppendLogLine("while locked", file_.c_str()));
    EXPECT_FALSE(commands::AppendLogLine("still locked", file_.c_str()));
    EXPECT_EQ(contents(), "before\r\n");

    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(commands::AppendLogLine("after", file_.c_str()));
    EXPECT_EQ(contents(), "before\r\nafter\r\n");
    for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
}

// Names that are not regular files take no line and never block: a FIFO without a reader and
// one with a reader (an open would wait for ever, a write would feed the reader), and a
// character device. (A directory is among the names that cannot be opened, above.)
TEST_F(LogAppend, ANameThatIsNotARegularFileTakesNoLineAndNeverBlocks) {
    ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0);
    EXPECT_FALSE(commands::AppendLogLine("into a fifo", file_.c_str()));
    int reader = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(commands::AppendLogLine("into a fifo with a reader", file_.c_str()));
    char buffer[64];
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "the line went into the FIFO";
    ::close(reader);
    fs::remove(file_);

    fs::create_symlink("/dev/null", file_);
    EXPECT_FALSE(commands::AppendLogLine("into a device", file_.c_str()));
}

TEST_F(LogAppend, FollowsASymbolicLinkToARegularFile) {
    fs::path target = dir_ / "target.txt";
    fs::create_symlink(target, file_);
    EXPECT_TRUE(commands::AppendLogLine("through the link", file_.c_str()));
    std::ifstream in(target, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "through the link\r\n");
    EXPECT_TRUE(fs::is_symlink(file_));
}

}  // namespace
