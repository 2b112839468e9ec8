#pragma once

#include "storage/preferences_store.h"

#include <QString>

#include <QCoro/QCoroTask>

/// The name the timer shows in a meeting, kept in the preferences store. Stateless; every
/// operation takes the store.
class MeetingGuestName
{
public:
    MeetingGuestName() = delete;

    static inline const QString key = QStringLiteral("windows_meeting_guest_name");
    /// Used when nothing is stored; never stored itself.
    static inline const QString defaultName = QStringLiteral("quorvanta");
    /// In UTF-16 code units, after normalising.
    static constexpr qsizetype maxLength = 30;

    /// Every run of white space becomes one blank, both ends are trimmed, and the result is cut
    /// to `maxLength` units (one less when the cut would split a surrogate pair).
    static QString normalize(const QString &text);
    /// The stored name, trimmed; the default name when nothing (or only blanks) is stored.
    static QString of(const PreferencesStore &store);
    /// Stores the normalised name; an empty name or the default name removes the key instead.
    static QCoro::Task<PreferencesStore::WriteStatus> set(PreferencesStore &store, QString text);
};

/// The first `units` UTF-16 code units of `text`, one fewer when the last one kept would be the
/// first half of a surrogate pair.
QString leftUtf16(const QString &text, qsizetype units);
