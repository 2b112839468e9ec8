// Where the state file lives on Windows and how it is written there: in the Public folder,
// which the camera's media source (running as Local Service) can read, and which every user of
// the computer can write. The file is therefore made so that only its user can change it (and
// the camera service can read it), and a file that another account put there first is never
// written through or taken over.

#include "state_file.h"

#include "camera/state_file_security_windows.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdint>
#include <memory>
#include <string>

namespace quorvanta_win {

namespace {

struct LocalFreeDeleter {
    void operator()(void *p) const { LocalFree(p); }
};
struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using HandlePtr = std::unique_ptr<void, HandleCloser>;

/// The SID of the user this process runs as, as the token holds it.
std::unique_ptr<BYTE[]> currentUserSid()
{
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
        return nullptr;
    const HandlePtr token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return nullptr;
    auto buffer = std::make_unique<BYTE[]>(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size))
        return nullptr;
    const PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.get())->User.Sid;
    const DWORD length = GetLengthSid(sid);
    auto copy = std::make_unique<BYTE[]>(length);
    if (!CopySid(length, copy.get(), sid))
        return nullptr;
    return copy;
}

/// Full control for the user, reading for Local Service (the camera service), nothing
/// inherited from the shared folder.
std::unique_ptr<void, LocalFreeDeleter> ownerOnlyDescriptor(PSID user)
{
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(user, &text))
        return nullptr;
    const std::wstring sddl =
        L"O:" + std::wstring(text) + L"D:P(A;;FA;;;" + text + L")(A;;FR;;;LS)";
    LocalFree(text);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return nullptr;
    return std::unique_ptr<void, LocalFreeDeleter>(descriptor);
}

/// An existing file is rewritten only when it is a plain file of ours with one name.
bool ours(HANDLE file, PSID user)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        info.nNumberOfLinks != 1 ||
        (info.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool same = owner && EqualSid(owner, user);
    LocalFree(descriptor);
    return same;
}

} // namespace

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

namespace {

/// Writes `bytes` at `offset` of a file opened for synchronous access.
bool writeAt(HANDLE file, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at) &&
           written == bytes.size();
}

/// Opens the state file for writing and checks it, as the first write to a path does.
HandlePtr openStateFile(const std::filesystem::path &path)
{
    const std::unique_ptr<BYTE[]> user = currentUserSid();
    if (!user)
        return nullptr;
    const auto descriptor = ownerOnlyDescriptor(user.get());
    if (!descriptor)
        return nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor.get(), FALSE};
    // Readers share reading and writing, so both ends may hold the file open at once. Opened
    // rather than created-always: a file found there is checked before anything is truncated.
    // A link in its place is opened itself, never followed.
    HANDLE raw = CreateFileW(path.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (raw == INVALID_HANDLE_VALUE)
        return nullptr;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    HandlePtr file(raw);
    if (existed) {
        if (!ours(file.get(), user.get()))
            return nullptr;
        // A file of ours from before it was made owner-only gets the same protection.
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL dacl = nullptr;
        if (othersMayChangeFile(file.get()) &&
            (!GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted) ||
             SetSecurityInfo(file.get(), SE_FILE_OBJECT,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             nullptr, nullptr, dacl, nullptr) != ERROR_SUCCESS))
            return nullptr;
        // Whatever it held goes: a reader sees a short file, and keeps its picture, until the
        // first record is whole.
        if (!SetEndOfFile(file.get()))
            return nullptr;
    }
    return file;
}

/// The file the latest records went to, kept open between calls: opening it, reading its owner
/// and closing it again cost far more than the write itself. Calls come from the plug-in's
/// thread, the lock only keeps a second plug-in in the same process safe.
struct OpenStateFile {
    SRWLOCK lock = SRWLOCK_INIT;
    std::filesystem::path path;
    HandlePtr file;
};

OpenStateFile &openStateFileCache()
{
    static OpenStateFile cache;
    return cache;
}

/// A record rewritten in place, in an order that a reader can always tell apart from a whole
/// record: the closing copy of the sequence number first, then the body, then the opening copy,
/// each by a write of its own. A reader that finds the two copies equal read either the old
/// record or the new one, never a mixture.
bool rewriteInPlace(HANDLE file, std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t head = 12; // magic, version, sequence
    constexpr std::size_t tail = 4;  // the sequence again
    if (bytes.size() <= head + tail)
        return writeAt(file, 0, bytes);
    return writeAt(file, bytes.size() - tail, bytes.last(tail)) &&
           writeAt(file, head, bytes.subspan(head, bytes.size() - head - tail)) &&
           writeAt(file, 0, bytes.first(head));
}

} // namespace

bool writeStateFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    OpenStateFile &cache = openStateFileCache();
    AcquireSRWLockExclusive(&cache.lock);
    const std::unique_ptr<SRWLOCK, decltype(&ReleaseSRWLockExclusive)> release(
        &cache.lock, &ReleaseSRWLockExclusive);
    if (cache.file && cache.path == path) {
        if (rewriteInPlace(cache.file.get(), bytes))
            return true;
        // A write that failed (a full or vanished volume) is tried once more on a fresh handle.
    }
    cache.file.reset();
    cache.path.clear();
    HandlePtr file = openStateFile(path);
    if (!file || !writeAt(file.get(), 0, bytes))
        return false;
    cache.file = std::move(file);
    cache.path = path;
    return true;
}

} // namespace quorvanta_win
