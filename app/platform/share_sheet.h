#pragma once

#include <QStringList>

class QObject;

/// Whether sharing goes through a system share sheet here (Windows); elsewhere sharing shows the
/// files in the file manager.
bool hasShareSheet();

/// Hands `files` (the main one first) to the system share sheet under `title`, as files with no
/// text. Where there is no sheet, or it cannot come up, the files are shown in their folder
/// instead, as `showFilesInFolder` does; a share that fails once the sheet is up shows nothing.
/// Answers that come later are handled while `context` lives.
void shareFiles(const QStringList &files, const QString &title, QObject *context);
