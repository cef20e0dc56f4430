// The record file append: one whole line per call, under an exclusive hold on the file, and
// never a wait that the caller (the GUI thread, once a second) would feel.
#include "commands/log_append.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#endif

namespace commands {

#ifdef _WIN32

bool AppendLogLine(std::string_view text, const char* file_name) {
    // No sharing: while another program holds the file open, the open fails and the line is
    // not written.
    HANDLE file = CreateFileA(file_name, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Only a file on disk takes record lines: a pipe, a console or a device of that name is
    // left alone.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return false;
    }
    LARGE_INTEGER end{};
    LARGE_INTEGER zero{};
    bool ok = SetFilePointerEx(file, zero, &end, FILE_END) != 0;
    std::string line(text);
    line += "\r\n";
    DWORD written = 0;
    if (ok)
        ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
             written == line.size();
    if (!ok && written > 0) {
        // Take back a partial line so that the file only ever holds whole ones.
        SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
    }
    CloseHandle(file);
    return ok;
}

#else

namespace {

// Writes all of `data`, going on after short writes and interruptions.
bool write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The lock is asked for without waiting, again every few milliseconds for a short while: a
// writer holds it only for the one write of a line, and a lock kept longer (another program
// holding the file) costs this line, never the caller's time.
constexpr auto kLockPatience = std::chrono::milliseconds(50);
constexpr auto kLockRetry = std::chrono::milliseconds(2);

bool lock_briefly(int fd) {
    const auto give_up = std::chrono::steady_clock::now() + kLockPatience;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        auto now = std::chrono::steady_clock::now();
        if (now >= give_up) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kLockRetry, give_up - now));
    }
}

}  // namespace

bool AppendLogLine(std::string_view text, const char* file_name) {
    // Opened without blocking: a FIFO of that name would otherwise wait for a reader for ever,
    // and a terminal line for its carrier. Only a regular file is written; a symbolic link is
    // followed as far as the system's protections allow.
    int fd =
        ::open(file_name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return false;
    struct stat kind {};
    if (::fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode)) {
        ::close(fd);
        return false;
    }
    // The lock keeps a second writer (another instance, or the other record) from slipping its
    // bytes into the middle of this line.
    if (!lock_briefly(fd)) {
        ::close(fd);
        return false;
    }
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0;
    std::string line(text);
    line += "\r\n";
    if (ok && !write_all(fd, line)) {
        // A write that stopped half-way (disk full) is taken back, so the file never holds a
        // broken line for the next writer to continue.
        // If even that fails nothing more can be done; the caller learns of the failure.
        [[maybe_unused]] int undone = ::ftruncate(fd, before.st_size);
        ok = false;
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return ok;
}

#endif

}  // namespace commands
