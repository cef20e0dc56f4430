// The resources of the Windows programs as Windows itself reads them from the .exe files: the
// icon with every size the frames, the taskbar and Explorer ask for up to 256 pixels, and the
// manifest's settings as the loader takes them into the program's activation context (a
// setting in the wrong namespace or a malformed manifest is silently ignored by Windows, or
// stops the program from starting).
//
// The programs are looked for in the folder ZELMON_PROGRAM_DIR names (a Windows path: CI points
// it at the installed folder and the unpacked zip), else in the build folder above this test.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string program_dir() {
    if (const char* dir = std::getenv("ZELMON_PROGRAM_DIR"); dir && *dir) return dir;
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, n);
    for (int up = 0; up < 2; ++up) path = path.substr(0, path.find_last_of("\\/"));
    return path;
}

std::string program_path(const char* name) { return program_dir() + "\\" + name; }

std::wstring widen(const std::string& s) {
    std::wstring out(s.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

class ProgramResources : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        path_ = program_path(GetParam());
        module_ = LoadLibraryExA(path_.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << "cannot load " << path_ << ": error " << GetLastError();
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    // The bytes of one resource, empty when there is none.
    std::vector<BYTE> resource(LPCSTR type, LPCSTR name) const {
        HRSRC found = FindResourceA(module_, name, type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
        return {bytes, bytes + SizeofResource(module_, found)};
    }

    std::string path_;
    HMODULE module_ = nullptr;
};

TEST_P(ProgramResources, IconHoldsEverySizeUpTo256Pixels) {
    std::vector<BYTE> group = resource(RT_GROUP_ICON, MAKEINTRESOURCEA(126));
    ASSERT_FALSE(group.empty()) << "no icon 126 in " << path_;
    // Window frames and the taskbar at 100 % to 200 % display scale, and Explorer's large
    // icons: each must find an image of its own size, not a neighbour scaled.
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        SCOPED_TRACE(size);
        int id = LookupIconIdFromDirectoryEx(group.data(), TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0);
        std::vector<BYTE> image = resource(RT_ICON, MAKEINTRESOURCEA(id));
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header;
        std::memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(header.biWidth, size);
        EXPECT_EQ(header.biHeight, 2 * size);  // the colours and the mask
        EXPECT_EQ(header.biBitCount, 32);

        // Windows makes an icon of it at its own size.
        HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE,
                                              0x00030000, 0, 0, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectA(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// A setting of the manifest as the activation context holds it, empty when it has none.
std::wstring setting(HANDLE context, const wchar_t* name_space, const wchar_t* name) {
    wchar_t value[256] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, name_space, name, value, 256, &written)) return {};
    return value;
}

std::string guid_text(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

struct Compatibility {
    std::string id;
    int type;
};

// The entries of the compatibility information, which comes in two layouts: the element of
// Windows 7 and 8 (a GUID and a type), and that of later Windows, which adds a 64-bit
// MaxVersionTested and so aligns the elements to 8 bytes.
std::vector<Compatibility> compatibility_entries(const BYTE* data, SIZE_T size) {
    DWORD count;
    std::memcpy(&count, data, sizeof count);
    struct Later {
        GUID id;
        DWORD type;
        ULONGLONG max_version_tested;
    };
    const bool later = size == 8 + count * sizeof(Later);
    const std::size_t stride = later ? sizeof(Later) : sizeof(COMPATIBILITY_CONTEXT_ELEMENT);
    const BYTE* element = data + (later ? 8 : 4);
    std::vector<Compatibility> entries;
    for (DWORD i = 0; i < count && element + stride <= data + size; ++i, element += stride) {
        GUID id;
        DWORD type;
        std::memcpy(&id, element, sizeof id);
        std::memcpy(&type, element + sizeof id, sizeof type);
        entries.push_back({guid_text(id), static_cast<int>(type)});
    }
    return entries;
}

TEST_P(ProgramResources, ManifestDeclaresDpiAwarenessLongPathsAndTheSupportedWindows) {
    const std::wstring wide_path = widen(path_);
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = wide_path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);  // the manifest CreateProcess reads
    HANDLE context = CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE)
        << "Windows refuses the manifest of " << path_ << ": error " << GetLastError();

    const wchar_t* const k2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
    const wchar_t* const k2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
    // Windows takes the first value of the list it knows: per monitor (v2) where there is one.
    const std::wstring awareness = setting(context, k2016, L"dpiAwareness");
    EXPECT_EQ(awareness.substr(0, awareness.find(L',')), L"PerMonitorV2");
    // What Windows before 10 1607 reads instead: aware of the system's DPI.
    EXPECT_EQ(setting(context, k2005, L"dpiAware"), L"true");
    EXPECT_EQ(setting(context, k2016, L"longPathAware"), L"true");

    // The supported-OS entries, which keep Windows from running the program in a compatibility
    // mode (and GetVersionEx from reporting an older Windows).
    std::vector<BYTE> buffer(4096);
    SIZE_T needed = 0;
    ASSERT_TRUE(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                             buffer.data(), buffer.size(), &needed))
        << "error " << GetLastError();
    std::vector<std::string> supported;
    for (const Compatibility& entry : compatibility_entries(buffer.data(), needed))
        if (entry.type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) supported.push_back(entry.id);
    for (const char* os : {"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",     // 10 and 11
                           "{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",     // 8.1
                           "{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",     // 8
                           "{35138B9A-5D96-4FBD-8E2D-A2440225F93A}"}) {  // 7
        EXPECT_NE(std::find(supported.begin(), supported.end(), os), supported.end())
            << "not declared: " << os;
    }
    ReleaseActCtx(context);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramResources,
                         ::testing::Values("zelmon.exe", "zelmon-cli.exe"), [](const auto& info) {
                             return std::string(info.param) == "zelmon.exe" ? "Desktop" : "Console";
                         });

}  // namespace
