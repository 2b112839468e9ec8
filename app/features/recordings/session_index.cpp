/*
 * Turns the list of a session's set files into JSON in the session folder, and back. Nothing is
 * kept between calls: RecordingService holds the list in memory and hands the complete list to
 * write() whenever it changes, so no call has to merge with what is on disk. read() is lenient
 * about single entries but gives up on a file whose outer shape is wrong. Problems are logged
 * here, and callers see them only in the return value.
 */
#include "session_index.h"

#include "platform/logging.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// An index is a few hundred bytes per set; anything far larger is not one of ours.
constexpr qint64 maxIndexBytes = 4 * 1024 * 1024;

// Qt writes a plain local time without any suffix, so the offset has to be fixed on the value
// first.
QString timeText(const QDateTime &time)
{
    // With the offset, so that the time reads the same wherever the file is opened.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

namespace SessionIndex {

std::optional<QList<SessionIndexEntry>> read(const QString &folder)
{
    QFile file(folder + u'/' + fileName);
    if (!file.exists()) {
        return std::nullopt;
    }
    // The size is checked before opening, so readAll() below never starts on a file found larger
    // than the limit.
    if (file.size() > maxIndexBytes || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcRecording) << "cannot read the session index" << file.fileName();
        return std::nullopt;
    }
    QJsonParseError parseError;
    // A failed parse gives a document whose object() is empty, so looking up "sets" before testing
    // the error does no harm.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonValue sets = document.object().value(QLatin1StringView("sets"));
    if (parseError.error != QJsonParseError::NoError || !sets.isArray()) {
        qCWarning(lcRecording) << "the session index" << file.fileName()
                               << "is damaged; its files are listed without names";
        return std::nullopt;
    }
    // Entries that cannot be read are skipped: the others still name their files.
    QList<SessionIndexEntry> entries;
    for (const QJsonValue &value : sets.toArray()) {
        const QJsonObject set = value.toObject();
        const QJsonValue name = set.value(QLatin1StringView("file"));
        const QJsonValue presenter = set.value(QLatin1StringView("presenter"));
        // An absent or null presenter is accepted and becomes an empty string; one of another
        // type, such as a number, drops the entry.
        if (!name.isString() || name.toString().isEmpty() ||
            !(presenter.isString() || presenter.isUndefined() || presenter.isNull())) {
            qCDebug(lcRecording) << "skipping an unreadable entry of" << file.fileName();
            continue;
        }
        // A missing or null time reads as an empty string and gives an invalid QDateTime, which
        // for "end" marks an unfinished file.
        entries.append(SessionIndexEntry{
            name.toString(), presenter.toString(),
            QDateTime::fromString(set.value(QLatin1StringView("start")).toString(), Qt::ISODate),
            QDateTime::fromString(set.value(QLatin1StringView("end")).toString(), Qt::ISODate)});
    }
    return entries;
}

bool write(const QString &folder, const QList<SessionIndexEntry> &entries)
{
    QJsonArray sets;
    for (const SessionIndexEntry &entry : entries) {
        QJsonObject set{{QLatin1String("file"), entry.file}};
        if (!entry.presenter.isEmpty()) {
            set.insert(QLatin1String("presenter"), entry.presenter);
        }
        set.insert(QLatin1String("start"), timeText(entry.start));
        // An unfinished set gets an explicit null, so the key is present in each entry written.
        set.insert(QLatin1String("end"),
                   entry.end.isValid() ? QJsonValue(timeText(entry.end)) : QJsonValue());
        sets.append(set);
    }
    QSaveFile file(folder + u'/' + fileName);
    // QSaveFile writes to a temporary file; leaving without a successful commit() discards it.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{QLatin1String("sets"), sets}}).toJson()) < 0 ||
        !file.commit()) {
        qCWarning(lcRecording) << "cannot write the session index" << file.fileName() << ":"
                               << file.errorString();
        return false;
    }
    return true;
}

} // namespace SessionIndex
