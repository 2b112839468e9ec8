#include "installed_data.h"

#include "logging.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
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

bool onlyOursToChange(const QString &path)
{
#ifdef Q_OS_UNIX
    // From the candidate up to the root: every step owned by us or by root, and none that
    // anyone else may write (a sticky folder such as /tmp is fine as a parent, since the next
    // step must then be ours or root's).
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
        } else {
            if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
                return false;
            }
            const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
            if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (first || !sticky)) {
                return false;
            }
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
    for (const QString &candidate : std::as_const(candidates)) {
        if (!isKind(candidate, kind)) {
            continue;
        }
        if (!onlyOursToChange(candidate)) {
            qCWarning(lcShell) << "passed over" << candidate
                               << "because another user could change it";
            continue;
        }
        return QDir::toNativeSeparators(candidate);
    }
    return {};
}

} // namespace InstalledData
