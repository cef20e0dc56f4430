// Output files on POSIX systems: stat before the open, so that a device is never opened (a
// serial device given by mistake would have its modem lines raised); O_NONBLOCK, so that a
// FIFO put there meanwhile fails at once (ENXIO) instead of waiting for a reader; fstat after
// it, so that only a regular file is written; truncated only then.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/process/output_file.h"

namespace cli {

namespace {

std::string kind_problem(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

std::string open_problem(const std::string& path, int error) {
    switch (error) {
        case ENXIO:  // a FIFO with no reader, opened without blocking
            return "it is a FIFO (named pipe)";
        case ENOENT: {
            std::filesystem::path folder = std::filesystem::path(path).parent_path();
            return "there is no folder " + (folder.empty() ? std::string(".") : folder.string());
        }
        case EEXIST:  // a symbolic link that leads nowhere, met by O_EXCL
            return "it is a link to nothing";
        default:
            return std::strerror(error);
    }
}

int open_retrying(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens `path` for writing with `extra` flags, only when it is, or becomes, a regular file;
// -1 with `problem` set otherwise.
int open_regular(const std::string& path, int extra, std::string& problem) {
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0) {
        problem = kind_problem(before.st_mode);
        if (!problem.empty()) return -1;
    } else if (errno != ENOENT) {
        problem = std::strerror(errno);
        return -1;
    }
    int fd = open_retrying(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extra);
    if (fd < 0) {
        problem = open_problem(path, errno);
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        problem = kind_problem(opened.st_mode);
        if (problem.empty()) problem = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::string output_problem(const std::string& path) {
    if (path.empty()) return "no file named";
    std::string problem;
    struct stat there {};
    if (::stat(path.c_str(), &there) == 0 || errno != ENOENT) {
        int fd = open_regular(path, 0, problem);
        if (fd >= 0) ::close(fd);
        return problem;
    }
    // A new name: made and taken away again, which is the one sure test (permissions,
    // read-only file systems, ACLs, and root, whom permission bits do not stop).
    int fd = open_retrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return open_problem(path, errno);
    ::close(fd);
    ::unlink(path.c_str());
    return "";
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::open(const std::string& path, OutputMode mode) {
    close();
    failed_ = false;
    problem_.clear();
    fd_ = open_regular(path, O_CREAT | (mode == OutputMode::kAppend ? O_APPEND : 0), problem_);
    if (fd_ < 0) {
        failed_ = true;
        return false;
    }
    if (mode == OutputMode::kReplace && ::ftruncate(fd_, 0) != 0) {
        problem_ = std::strerror(errno);
        failed_ = true;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool OutputFile::is_open() const { return fd_ >= 0; }

bool OutputFile::write(std::string_view data) {
    if (fd_ < 0 || failed_) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem_ = n < 0 ? std::strerror(errno) : "nothing more could be written";
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::close() {
    if (fd_ < 0) return !failed_;
    if (::close(fd_) != 0 && !failed_) {
        problem_ = std::strerror(errno);
        failed_ = true;
    }
    fd_ = -1;
    return !failed_;
}

}  // namespace cli
