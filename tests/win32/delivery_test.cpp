// What the zip and the installer deliver, checked in the folder they were unpacked or installed
// into: stripped programs, texts for Windows (CRLF line ends, the operator's guide rather than
// the developer README), and after an installation the Start menu entries and the entry in the
// list of installed programs, each leading to a file that is there.
//
// ZELMON_PROGRAM_DIR names the folder (a Windows path); ZELMON_START_MENU the installation's
// Start menu folder. A check whose folder is not named is skipped.
#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Delivered : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = env("ZELMON_PROGRAM_DIR");
        if (dir_.empty()) GTEST_SKIP() << "ZELMON_PROGRAM_DIR names no delivered folder";
    }
    std::string dir_;
};

TEST_F(Delivered, ProgramsAreStripped) {
    for (const char* name : {"zelmon.exe", "zelmon-cli.exe"}) {
        SCOPED_TRACE(name);
        const std::string image = read_file(dir_ + "\\" + name);
        ASSERT_GT(image.size(), 0x40u);
        IMAGE_DOS_HEADER dos;
        std::memcpy(&dos, image.data(), sizeof dos);
        ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
        ASSERT_LE(static_cast<std::size_t>(dos.e_lfanew) + 4 + sizeof(IMAGE_FILE_HEADER),
                  image.size());
        IMAGE_FILE_HEADER file;
        std::memcpy(&file, image.data() + dos.e_lfanew + 4, sizeof file);
        // The symbol table (and the debug sections whose long names it holds) is gone.
        EXPECT_EQ(file.PointerToSymbolTable, 0u);
        EXPECT_EQ(file.NumberOfSymbols, 0u);
    }
}

TEST_F(Delivered, TextsHaveWindowsLineEnds) {
    for (const char* name : {"README.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"}) {
        SCOPED_TRACE(name);
        const std::string text = read_file(dir_ + "\\" + name);
        ASSERT_FALSE(text.empty());
        std::size_t lines = 0, bare = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n') continue;
            ++lines;
            if (i == 0 || text[i - 1] != '\r') ++bare;
        }
        EXPECT_GT(lines, 10u);
        EXPECT_EQ(bare, 0u) << "lines ending in LF alone";
    }
}

TEST_F(Delivered, GuideIsTheOperatorsGuideForWindows) {
    const std::string guide = read_file(dir_ + "\\README.txt");
    // It speaks of COM ports and the console program.
    for (const char* text :
         {"COM3", "zelmon-cli.exe identify --port COM3", "Device Manager", "Uninstall.exe\" /S"})
        EXPECT_NE(guide.find(text), std::string::npos) << "missing: " << text;
    // Nothing of building on Linux.
    for (const char* text : {"/dev/tty", "apt-get", "cmake"})
        EXPECT_EQ(guide.find(text), std::string::npos) << "found: " << text;
}

// A shortcut's target, arguments and start folder as stored in the .lnk file.
struct Shortcut {
    bool read = false;
    std::string target, arguments, folder;
};

Shortcut read_shortcut(const std::string& path) {
    Shortcut shortcut;
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return shortcut;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::wstring wide(path.begin(), path.end());
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
            char text[MAX_PATH * 2] = {};
            link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
            shortcut.target = text;
            text[0] = 0;
            link->GetArguments(text, sizeof text);
            shortcut.arguments = text;
            text[0] = 0;
            link->GetWorkingDirectory(text, sizeof text);
            shortcut.folder = text;
            shortcut.read = true;
        }
        file->Release();
    }
    link->Release();
    return shortcut;
}

class Installed : public Delivered {
protected:
    void SetUp() override {
        Delivered::SetUp();
        if (IsSkipped()) return;
        menu_ = env("ZELMON_START_MENU");
        if (menu_.empty()) GTEST_SKIP() << "ZELMON_START_MENU names no Start menu folder";
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override {
        if (!menu_.empty()) CoUninitialize();
    }
    std::string menu_;
};

bool same_path(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_EQUAL;
}

TEST_F(Installed, StartMenuEntriesLeadToTheInstalledFiles) {
    struct Entry {
        const char* link;
        const char* target;
        const char* arguments;
        bool in_user_folder;  // a program that writes its record files where it starts
    };
    const Entry entries[] = {
        {"ZELMon.lnk", "zelmon.exe", "", true},
        {"ZELMon with a simulated clock.lnk", "zelmon.exe", "--simulate", true},
        {"ZELMon guide.lnk", "README.txt", "", false},
        {"Uninstall.lnk", "Uninstall.exe", "", false},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.link);
        const Shortcut shortcut = read_shortcut(menu_ + "\\" + entry.link);
        ASSERT_TRUE(shortcut.read);
        EXPECT_TRUE(same_path(shortcut.target, dir_ + "\\" + entry.target)) << shortcut.target;
        EXPECT_TRUE(exists(shortcut.target)) << shortcut.target;
        EXPECT_EQ(shortcut.arguments, entry.arguments);
        if (entry.in_user_folder) {
            EXPECT_EQ(shortcut.folder, "%USERPROFILE%");
        }
    }
}

std::string uninstall_value(const char* name) {
    char value[MAX_PATH * 2] = {};
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_LOCAL_MACHINE,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZELMon", name,
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "";
    return value;
}

TEST_F(Installed, ListedAmongInstalledProgramsWithItsUninstaller) {
    EXPECT_EQ(uninstall_value("DisplayName"), "ZELMon");
    EXPECT_FALSE(uninstall_value("DisplayVersion").empty());
    EXPECT_TRUE(same_path(uninstall_value("DisplayIcon"), dir_ + "\\zelmon.exe"));
    // The command Settings > Apps runs, quoted for the space in Program Files.
    EXPECT_TRUE(same_path(uninstall_value("UninstallString"), "\"" + dir_ + "\\Uninstall.exe\""))
        << uninstall_value("UninstallString");
    EXPECT_TRUE(exists(dir_ + "\\Uninstall.exe"));
}

}  // namespace
