// Where the state file lives on Windows and how it is written there: in the Public folder,
// which the camera's media source (running as Local Service) can read.

#include "state_file.h"

#include <windows.h>

#include <string>

namespace quorvanta_win {

std::filesystem::path stateFilePath()
{
    wchar_t folder[260];
    const DWORD units = GetEnvironmentVariableW(L"PUBLIC", folder, 260);
    std::wstring path = units >= 1 && units <= 259 ? std::wstring(folder, units)
                                                   : std::wstring(L"C:\\Users\\Public");
    path += L'\\';
    path.append(kStateFileName.begin(), kStateFileName.end());
    return std::filesystem::path(path);
}

bool writeStateFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    // Readers share reading and writing, so both ends may hold the file open at once.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

} // namespace quorvanta_win
