#pragma once

// Who may change the state file on Windows. It lies in the Public folder, where every user of the
// computer can create files: the plug-in makes it so that only its user can change it, and the
// camera shows only a file made that way.

#include <windows.h>

#include <aclapi.h>

namespace quorvanta_win {

/// Whether the DACL lets anyone but `owner`, the system and the administrators change the file
/// (write to it, delete it, change its attributes, permissions or owner). No DACL at all lets
/// everyone.
inline bool othersMayChange(PACL dacl, PSID owner)
{
    if (!dacl)
        return true;
    constexpr ACCESS_MASK change = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                   FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER |
                                   GENERIC_WRITE | GENERIC_ALL;
    BYTE systemSid[SECURITY_MAX_SID_SIZE];
    BYTE adminsSid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof systemSid;
    const bool haveSystem = CreateWellKnownSid(WinLocalSystemSid, nullptr, systemSid, &size);
    size = sizeof adminsSid;
    const bool haveAdmins =
        CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, adminsSid, &size);
    ACL_SIZE_INFORMATION info{};
    if (!GetAclInformation(dacl, &info, sizeof info, AclSizeInformation))
        return true;
    for (DWORD i = 0; i < info.AceCount; ++i) {
        void *entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            return true;
        const auto *header = static_cast<const ACE_HEADER *>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue;
        if (header->AceType == ACCESS_DENIED_ACE_TYPE)
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
            return true; // an allowing entry of a kind we do not read: assume the worst
        const auto *allowed = static_cast<const ACCESS_ALLOWED_ACE *>(entry);
        if ((allowed->Mask & change) == 0)
            continue;
        const PSID sid = const_cast<DWORD *>(&allowed->SidStart);
        if ((owner && EqualSid(sid, owner)) || (haveSystem && EqualSid(sid, systemSid)) ||
            (haveAdmins && EqualSid(sid, adminsSid)))
            continue;
        return true;
    }
    return false;
}

/// Whether the open file can be changed by anyone but its owner (see othersMayChange); also
/// true when its security cannot be read.
inline bool othersMayChangeFile(HANDLE file)
{
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    const bool others = othersMayChange(dacl, owner);
    LocalFree(descriptor);
    return others;
}

} // namespace quorvanta_win
