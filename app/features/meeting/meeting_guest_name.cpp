/*
 * Cleans a typed name and keeps it in the preferences store, where the default name is represented
 * by an absent key that reading maps back.
 */
#include "meeting_guest_name.h"

QString leftUtf16(const QString &text, qsizetype units)
{
    if (units <= 0) {
        return {};
    }
    // Past this return index `units` exists, which the pair test below reads.
    if (text.size() <= units) {
        return text;
    }
    // A character outside the BMP is two units; never keep half of one.
    if (text.at(units - 1).isHighSurrogate() && text.at(units).isLowSurrogate()) {
        // Asked for 30 units with a pair at 29 and 30, this keeps 29.
        --units;
    }
    return text.left(units);
}

QString MeetingGuestName::normalize(const QString &text)
{
    return leftUtf16(text.simplified(), maxLength);
}

QString MeetingGuestName::of(const PreferencesStore &store)
{
    const QString stored = store.getString(key).value_or(QString()).trimmed();
    return stored.isEmpty() ? defaultName : stored;
}

QCoro::Task<PreferencesStore::WriteStatus> MeetingGuestName::set(PreferencesStore &store,
                                                                 QString text)
{
    const QString name = normalize(text);
    if (name.isEmpty() || name == defaultName) {
        co_return co_await store.remove(key);
    }
    co_return co_await store.setString(key, name);
}
