// Output files on Windows: a name that is a device (NUL, CON, COM1 ..., or a \\.\ path) is
// never opened, since opening a COM port given by mistake would take it from its program; any
// other name is opened and written only when the system says it is a file on disk.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "cli/process/output_file.h"

namespace cli {

namespace {

// The names that lead to a device in every folder, with or without an extension.
bool names_a_device(const std::string& path) {
    if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return true;
    std::string name = std::filesystem::path(path).filename().string();
    name = name.substr(0, name.find('.'));
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (name == device) return true;
    return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

std::string system_text(DWORD error) {
    char text[256] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
    std::string out(text, n);
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? "error " + std::to_string(error) : out;
}

// "" when `path` may be opened at all; else why not, without opening it.
std::string name_problem(const std::string& path) {
    if (names_a_device(path)) return "it is a device";
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) return "it is a folder";
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return "it is not a regular file";
    return "";
}

HANDLE open_regular(const std::string& path, DWORD disposition, DWORD flags, std::string& problem) {
    problem = name_problem(path);
    if (!problem.empty()) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        problem = error == ERROR_PATH_NOT_FOUND
                      ? "there is no folder " + std::filesystem::path(path).parent_path().string()
                      : system_text(error);
        return INVALID_HANDLE_VALUE;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        problem = "it is a device";
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

}  // namespace

std::string output_problem(const std::string& path) {
    if (path.empty()) return "no file named";
    std::string problem;
    std::error_code ec;
    bool there = std::filesystem::exists(path, ec);
    // A new name is made and taken away again (deleted as it closes).
    HANDLE file = open_regular(path, there ? OPEN_EXISTING : CREATE_NEW,
                               there ? 0 : FILE_FLAG_DELETE_ON_CLOSE, problem);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return problem;
}

OutputFile::~OutputFile() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

bool OutputFile::open(const std::string& path, OutputMode mode) {
    close();
    failed_ = false;
    problem_.clear();
    HANDLE file = open_regular(path, OPEN_ALWAYS, 0, problem_);
    if (file == INVALID_HANDLE_VALUE) {
        failed_ = true;
        return false;
    }
    LARGE_INTEGER zero{};
    bool placed = mode == OutputMode::kReplace
                      ? SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) && SetEndOfFile(file)
                      : SetFilePointerEx(file, zero, nullptr, FILE_END) != 0;
    if (!placed) {
        problem_ = system_text(GetLastError());
        failed_ = true;
        CloseHandle(file);
        return false;
    }
    handle_ = file;
    return true;
}

bool OutputFile::is_open() const { return handle_ != nullptr; }

bool OutputFile::write(std::string_view data) {
    if (!handle_ || failed_) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), data.data() + done, chunk, &written,
                       nullptr) ||
            written == 0) {
            problem_ = system_text(GetLastError());
            failed_ = true;
            return false;
        }
        done += written;
    }
    return true;
}

bool OutputFile::close() {
    if (!handle_) return !failed_;
    if (!CloseHandle(static_cast<HANDLE>(handle_)) && !failed_) {
        problem_ = system_text(GetLastError());
        failed_ = true;
    }
    handle_ = nullptr;
    return !failed_;
}

}  // namespace cli
