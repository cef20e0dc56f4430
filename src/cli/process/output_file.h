// The files the jobs write (receiver-dump -o, plot -o, monitor --csv and Mlog.txt, a batch's
// logs and summaries): checked before the port opens, and opened so that no open can block.
// Only a regular file takes a job's output: a FIFO would hold the open until a reader comes
// (with the clock in pass-through, or with signals held off), a device takes or drops bytes
// in its own way (/dev/null and /dev/full alike), and a folder is no file.
#pragma once

#include <string>
#include <string_view>

namespace cli {

enum class OutputMode {
    kReplace,  // what the file held is replaced, once it is known to be a regular file
    kAppend,   // written after what it holds
};

// Why `path` cannot take what a job writes there, or "" when it can: it can when it is a
// regular file this program may write, or a new name in a folder where it may make one. The
// check never blocks and changes nothing: a file there is opened for writing without being
// truncated (and without waiting for a reader), and a new name is made and removed again.
std::string output_problem(const std::string& path);

// The sentence that refuses `path`, given as `option` ("-o", "--summary"), or "" when it is
// fine: "zelmon: --summary /tmp/f: it is a FIFO (named pipe); give a regular file or a new
// name in a folder that can be written".
std::string output_refusal(const std::string& option, const std::string& path);

// A file written bit by bit (a batch's per-port log). Opened as output_problem() checks,
// without blocking, and close-on-exec: no program started meanwhile holds it open.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False, with problem() saying why, when `path` cannot be opened or is no regular file.
    bool open(const std::string& path, OutputMode mode);
    bool is_open() const;
    // Writes all of `data`; false once any write has failed (the disk full, the file too
    // large), and every later write is refused too, so the file keeps what came before.
    bool write(std::string_view data);
    // False when a write or the close itself failed.
    bool close();
    // Why the open or a write failed ("No space left on device"); "" while all is well.
    const std::string& problem() const { return problem_; }

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    bool failed_ = false;
    std::string problem_;
};

// The whole of `text` written to `path` and the file closed; "" then, else why not.
std::string write_output(const std::string& path, std::string_view text,
                         OutputMode mode = OutputMode::kReplace);

}  // namespace cli
