/*
 * Reveals files in the desktop's file manager by one of three routes chosen at build time: a D-Bus
 * request, Explorer's shell call, or simply opening the folder. The first two try to select the
 * files and fall back to opening the first file's folder when that fails. The D-Bus answer arrives
 * later through the event loop, so its fallback runs after the function has returned, while
 * Explorer's result is known before it returns.
 */
#include "show_in_folder.h"

#include "platform/logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QUrl>

#ifdef QUORVANTA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shlobj.h>

#include <vector>
#endif

namespace {

/// The folder of the files in the platform's file manager, with nothing selected.
void openFolderOf(const QStringList &files)
{
    // The list must not be empty, which showFilesInFolder checks first. The first file decides:
    // "/a/b/c.wav" opens "/a/b".
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(files.constFirst()).absolutePath()));
}

#ifdef Q_OS_WIN
/// Explorer opens the files' folder with the files selected; false when it cannot.
bool selectInExplorer(const QStringList &files)
{
    const std::wstring folderPath =
        QDir::toNativeSeparators(QFileInfo(files.constFirst()).absolutePath()).toStdWString();
    // The shell allocates the item list, so it is released with ILFree below; null means the path
    // could not be resolved.
    PIDLIST_ABSOLUTE folder = ILCreateFromPathW(folderPath.c_str());
    if (!folder) {
        return false;
    }
    std::vector<PIDLIST_ABSOLUTE> items;
    for (const QString &file : files) {
        const std::wstring path = QDir::toNativeSeparators(file).toStdWString();
        // A file that cannot be resolved is left out, so it does not keep the others from being
        // selected.
        if (PIDLIST_ABSOLUTE item = ILCreateFromPathW(path.c_str())) {
            items.push_back(item);
        }
    }
    // Absolute item lists stand for the children, as the shell allows.
    std::vector<PCUITEMID_CHILD> children;
    for (PIDLIST_ABSOLUTE item : items) {
        children.push_back(reinterpret_cast<PCUITEMID_CHILD>(item));
    }
    const HRESULT result =
        SHOpenFolderAndSelectItems(folder, static_cast<UINT>(children.size()), children.data(), 0);
    // Freed after the shell call, because `children` holds these same pointers rather than copies.
    for (PIDLIST_ABSOLUTE item : items) {
        ILFree(item);
    }
    ILFree(folder);
    return SUCCEEDED(result);
}
#endif

} // namespace

void showFilesInFolder(const QStringList &files, QObject *context)
{
    if (files.isEmpty()) {
        return;
    }
#ifdef QUORVANTA_HAVE_DBUS
    // The freedesktop file manager interface selects the files; without it, open the folder.
    QStringList uris;
    for (const QString &file : files) {
        uris << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(files);
        return;
    }
    // The call does not block; after 5000 ms without a reply it finishes as an error. `context`
    // owns the watcher, so destroying it drops the pending answer.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), context);
    // `files` is captured by value because the caller's list may be gone when the reply comes.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [files](QDBusPendingCallWatcher *self) {
                         self->deleteLater();
                         if (self->isError()) {
                             qCInfo(lcRecording)
                                 << "no file manager on the bus:" << self->error().message();
                             openFolderOf(files);
                         }
                     });
#elif defined(Q_OS_WIN)
    Q_UNUSED(context);
    if (!selectInExplorer(files)) {
        openFolderOf(files);
    }
#else
    Q_UNUSED(context);
    openFolderOf(files);
#endif
}
