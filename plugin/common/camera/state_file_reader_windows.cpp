// Reading the state file on Windows. The plug-in rewrites it in place about ten times a second;
// it can only open it while every reader shares reading and writing (and deleting, so that
// nothing a reader does ever makes the writer fail). The file lies in the Public folder, where
// any user can put one under our name first: only a plain file with one name, that only its
// owner can change (as the plug-in makes it), is shown.

#include "camera_state.h"
#include "state_file_security_windows.h"

#include <windows.h>

namespace quorvanta_win::camera {

StateFileReader::Read StateFileReader::readInto(std::span<std::uint8_t> buffer) const
{
    HANDLE file = CreateFileW(
        m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                        error == ERROR_SHARING_VIOLATION
                    ? Read::Kind::unavailable
                    : Read::Kind::refused};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        info.nNumberOfLinks != 1 ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY |
                                  FILE_ATTRIBUTE_READONLY)) != 0 ||
        othersMayChangeFile(file)) {
        CloseHandle(file);
        return {Read::Kind::refused};
    }
    std::size_t total = 0;
    while (total < buffer.size()) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data() + total, static_cast<DWORD>(buffer.size() - total), &read,
                      nullptr)) {
            CloseHandle(file);
            return {Read::Kind::unavailable};
        }
        if (read == 0)
            break;
        total += read;
    }
    CloseHandle(file);
    return {Read::Kind::read, total};
}

} // namespace quorvanta_win::camera
