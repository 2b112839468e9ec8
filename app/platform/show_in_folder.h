#pragma once

#include <QStringList>

class QObject;

/// Opens the platform's file manager with `files` selected (all in one folder), or at least their
/// folder. An answer that comes later is handled while `context` lives.
void showFilesInFolder(const QStringList &files, QObject *context);
