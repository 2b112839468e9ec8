/*
 * Shares files through the Windows share sheet, or shows them in their folder when there is no
 * sheet. On Windows, shareFiles picks an owner window, turns the names into native paths and
 * passes them on with three callbacks; a failed start comes back through `done`, which opens the
 * folder instead. Other builds go straight to the folder.
 */
#include "share_sheet.h"

#include "platform/logging.h"
#include "show_in_folder.h"

#include <QObject>

#ifdef Q_OS_WIN
#include "share_sheet_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

/// The program's top-level window, the one the sheet belongs to.
QWindow *shareWindow()
{
    // A focused child window is walked up to its topmost parent; with no focus, the first visible
    // top-level window serves.
    QWindow *window = QGuiApplication::focusWindow();
    while (window && window->parent()) {
        window = window->parent();
    }
    if (window) {
        return window;
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *candidate : windows) {
        if (candidate->isVisible()) {
            return candidate;
        }
    }
    return nullptr;
}

} // namespace
#endif

// Decided at build time, so true does not promise that a given share will reach a sheet.
bool hasShareSheet()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

void shareFiles(const QStringList &files, const QString &title, QObject *context)
{
    if (files.isEmpty()) {
        return;
    }
#ifdef Q_OS_WIN
    QWindow *window = shareWindow();
    if (!window) {
        qCInfo(lcRecording) << "share: no window to show the share sheet on;"
                            << "showing the files in their folder";
        showFilesInFolder(files, context);
        return;
    }
    std::vector<std::wstring> paths;
    for (const QString &file : files) {
        // The file lookup takes absolute paths with backslashes: "C:/rec/a.wav" becomes
        // "C:\rec\a.wav".
        paths.push_back(
            QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toStdWString());
    }
    // Being static, the connection is made by the first share only; later shares reuse it.
    static const QMetaObject::Connection atQuit =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         &quorvanta::windows::stopShareSheet);
    Q_UNUSED(atQuit);
    const QPointer<QObject> guard(context);
    quorvanta::windows::ShareCallbacks callbacks;
    // Callable from any thread: the queued call runs the task later, on the application object's
    // thread.
    callbacks.post = [](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                                  Qt::QueuedConnection);
    };
    // Captures copies because the outcome can arrive after shareFiles has returned; `guard` turns
    // null if the context dies first, and then no folder is opened.
    callbacks.done = [files, guard](const quorvanta::windows::ShareOutcome &outcome) {
        if (outcome.shown) {
            qCInfo(lcRecording) << "share: the system share sheet is up with" << files.size()
                                << "file(s)";
            return;
        }
        qCInfo(lcRecording).noquote()
            << QStringLiteral("share: no share sheet (%1); showing the files in their folder")
                   .arg(QString::fromStdString(outcome.reason));
        if (guard) {
            showFilesInFolder(files, guard);
        }
    };
    callbacks.note = [](const std::string &text) {
        qCWarning(lcRecording).noquote() << "share:" << QString::fromStdString(text);
    };
    quorvanta::windows::shareFilesWithSheet(reinterpret_cast<HWND>(window->winId()),
                                            title.toStdWString(), std::move(paths),
                                            std::move(callbacks));
#else
    Q_UNUSED(title);
    showFilesInFolder(files, context);
#endif
}
