#pragma once

#include <QString>

/// Finds the files the package or installer lays down with the program (cue sounds, spoken cues,
/// the guest-name extension). Only places that nobody but the installer and the user can write
/// are searched, since what is found there is played or loaded into the meeting window.
namespace InstalledData {

enum class Kind { file, folder };

/// `besidePath` under `programFolder`, else (not on Windows, where the installer puts everything
/// beside the program) `sharedPath` under the installed data folder (the prefix's
/// share/quorvanta beside the program's bin folder) or under "quorvanta" in one of the system's
/// data folders. Such a candidate is passed over when a user other than us or root could change
/// it, a folder above it or (for a folder) anything in it. The path found, in native
/// separators, or empty.
QString locate(const QString &programFolder, const QString &besidePath, const QString &sharedPath,
               Kind kind);

/// Whether `path` and every folder above it can be changed only by this user or the system
/// administrator (a group of this user alone counts as the user). Always true on Windows, where
/// only the program's own folder is searched.
bool onlyOursToChange(const QString &path);

} // namespace InstalledData
