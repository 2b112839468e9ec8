#include "installed_data.h"

#include "platform/logging.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace InstalledData {

namespace {

bool isKind(const QString &path, Kind kind)
{
    const QFileInfo info(path);
    return kind == Kind::folder ? info.isDir() : info.isFile();
}

} // namespace

#ifdef Q_OS_UNIX
namespace {

// With "user private groups" (Debian's default for new users) a user's own files are group
// writable, by a group that holds that user alone: such a group is as good as the owner.
bool privateGroup(gid_t gid)
{
    if (gid != ::getegid()) {
        return false;
    }
    const passwd *user = ::getpwuid(::geteuid());
    const group *own = ::getgrgid(gid);
    if (!user || !own || qstrcmp(user->pw_name, own->gr_name) != 0) {
        return false;
    }
    for (char **member = own->gr_mem; member && *member; ++member) {
        if (qstrcmp(*member, user->pw_name) != 0) {
            return false;
        }
    }
    return true;
}

// One entry (not following a link): ours or root's, and not writable by anyone else, unless it
// is a sticky folder on the way (then the next step must be ours or root's).
bool entryOurs(const struct stat &st, bool allowSticky)
{
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
        return false;
    }
    if ((st.st_mode & S_IWOTH) != 0 &&
        !(allowSticky && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0)) {
        return false;
    }
    return (st.st_mode & S_IWGRP) == 0 || privateGroup(st.st_gid) ||
           (allowSticky && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0);
}

} // namespace
#endif

bool onlyOursToChange(const QString &path)
{
#ifdef Q_OS_UNIX
    // From the candidate up to the root: every step owned by us or by root, and none that
    // anyone else may write (a sticky folder such as /tmp is fine as a parent).
    QString current = QFileInfo(path).absoluteFilePath();
    bool first = true;
    while (true) {
        struct stat st {};
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0) {
            return false;
        }
        if (S_ISLNK(st.st_mode)) {
            // Resolved by its target's checks: a link may point anywhere.
            const QString target = QFileInfo(current).symLinkTarget();
            if (target.isEmpty() || !onlyOursToChange(target)) {
                return false;
            }
        } else if (!entryOurs(st, !first)) {
            return false;
        }
        first = false;
        const QString parent = QFileInfo(current).path();
        if (parent == current || current == QStringLiteral("/")) {
            return true;
        }
        current = parent;
    }
#else
    Q_UNUSED(path);
    return true;
#endif
}

namespace {

// A folder's files are loaded as they are: each of them, at any depth, must be ours as well.
bool contentsOurs(const QString &folder)
{
#ifdef Q_OS_UNIX
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st {};
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) != 0 ||
            (!S_ISLNK(st.st_mode) && !entryOurs(st, false))) {
            return false;
        }
        if (S_ISLNK(st.st_mode) && !onlyOursToChange(it.fileInfo().symLinkTarget())) {
            return false;
        }
    }
#else
    Q_UNUSED(folder);
#endif
    return true;
}

} // namespace

QString locate(const QString &programFolder, const QString &besidePath, const QString &sharedPath,
               Kind kind)
{
    QStringList candidates{programFolder + u'/' + besidePath};
#ifndef Q_OS_WIN
    // An installed program lives in <prefix>/bin and its data in <prefix>/share/quorvanta; the
    // system's data folders follow. Never the generic folders on Windows: they include
    // C:\ProgramData, where any user can make folders.
    candidates << QDir::cleanPath(programFolder +
                                  QStringLiteral("/" QUORVANTA_DATA_FROM_PROGRAM "/") + sharedPath);
    const QStringList dataFolders =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &folder : dataFolders) {
        candidates << folder + QStringLiteral("/quorvanta/") + sharedPath;
    }
#else
    Q_UNUSED(sharedPath);
#endif
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString &candidate = candidates.at(i);
        if (!isKind(candidate, kind)) {
            continue;
        }
        // Beside the program is trusted as the program is: whoever can change that folder can
        // change the program itself.
        const bool beside = i == 0;
        if (!beside &&
            (!onlyOursToChange(candidate) || (kind == Kind::folder && !contentsOurs(candidate)))) {
            qCWarning(lcShell) << "passed over" << candidate
                               << "because another user could change it";
            continue;
        }
        return QDir::toNativeSeparators(candidate);
    }
    return {};
}

} // namespace InstalledData
