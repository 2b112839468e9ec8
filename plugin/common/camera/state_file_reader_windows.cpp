// Reading the state file on Windows. The plug-in rewrites it in place about ten times a second;
// it can only open it while every reader shares reading and writing (and deleting, so that
// nothing a reader does ever makes the writer fail).

#include "camera_state.h"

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
    if (GetFileType(file) != FILE_TYPE_DISK) {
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
