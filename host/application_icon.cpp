#include "application_icon.h"

#include <QDir>

namespace quorvanta::host {

QIcon applicationIcon()
{
    // Every rendered size is in the resource folder; the icon engine picks the nearest one, so the
    // small sizes come from their own crisp drawings rather than a scaled-down large one.
    QIcon icon;
    const QDir folder(QStringLiteral(":/quorvanta/icon"));
    const auto files = folder.entryInfoList({QStringLiteral("*.png")}, QDir::Files);
    for (const QFileInfo &file : files) {
        icon.addFile(file.filePath());
    }
    return icon;
}

} // namespace quorvanta::host
