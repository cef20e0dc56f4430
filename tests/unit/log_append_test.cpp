// The record file append: creation, appending without truncation, whole lines under two
// concurrent writers, and the failure when the file cannot be opened.
#include "commands/log_append.h"

#include <gtest/gtest.h>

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
    auto writer = [this](const std::string& line) {
        for (int i = 0; i < kLinesEach; ++i)
            ASSERT_TRUE(commands::AppendLogLine(line, file_.c_str()));
    };
    std::thread first(writer, a);
    std::thread second(writer, b);
    first.join();
    second.join();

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
    EXPECT_EQ(count_a, kLinesEach);
    EXPECT_EQ(count_b, kLinesEach);
}

}  // namespace
