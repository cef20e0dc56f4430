// The record file append on Windows: the file is opened without sharing, so a writer that
// finds it open elsewhere (another program, or a second writer of this one) is told that its
// line was not written, and the file never holds a torn line.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "commands/log_append.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class LogAppendWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        file_ = (scratch_.path() / "rec.txt").string();
    }
    std::string contents() const {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    testing_support::ScratchDir scratch_{"zelmon-log-"};
    std::string file_;
};

TEST_F(LogAppendWindows, CreatesTheFileAndAppendsWholeLinesEndedByCrLf) {
    EXPECT_TRUE(commands::AppendLogLine("0\t0.0\t0.0", file_.c_str()));
    EXPECT_TRUE(commands::AppendLogLine("", file_.c_str()));
    EXPECT_TRUE(commands::AppendLogLine("?line as is", file_.c_str()));
    EXPECT_EQ(contents(), "0\t0.0\t0.0\r\n\r\n?line as is\r\n");
}

TEST_F(LogAppendWindows, AFileHeldOpenByAnotherProgramIsNotWritten) {
    ASSERT_TRUE(commands::AppendLogLine("before", file_.c_str()));
    HANDLE other = CreateFileA(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(commands::AppendLogLine("lost", file_.c_str()));
    CloseHandle(other);
    EXPECT_TRUE(commands::AppendLogLine("after", file_.c_str()));
    EXPECT_EQ(contents(), "before\r\nafter\r\n");
}

TEST_F(LogAppendWindows, AConcurrentWriterIsToldItsLineWasNotWrittenAndNoLineIsTorn) {
    constexpr int kLinesEach = 400;
    // Long lines make a torn or interleaved write visible.
    const std::string a(3000, 'a');
    const std::string b(5000, 'b');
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
    EXPECT_GT(written_a + written_b, 0);

    // Every line reported as written is in the file, whole; no other is.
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

}  // namespace
