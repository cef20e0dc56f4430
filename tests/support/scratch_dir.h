// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when the object goes. Portable: the tests that need one run on Windows too.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace testing_support {

class ScratchDir {
public:
    explicit ScratchDir(std::string_view prefix) {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                              (std::string(prefix) + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
        }
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A scratch folder made the working folder (for the record files a job or dialog writes there),
// and the working folder before it made current again at the end.
class InScratchDirectory {
public:
    explicit InScratchDirectory(std::string_view prefix)
        : before_(std::filesystem::current_path()), dir_(prefix) {
        std::filesystem::current_path(dir_.path());
    }
    ~InScratchDirectory() { std::filesystem::current_path(before_); }
    InScratchDirectory(const InScratchDirectory&) = delete;
    InScratchDirectory& operator=(const InScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }

private:
    std::filesystem::path before_;
    ScratchDir dir_;
};

}  // namespace testing_support
