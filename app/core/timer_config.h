#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

/// How questions follow each appeal; the numeric order is the stored index.
enum class QuestionMode {
    individual, ///< one slot per questioner, with an optional pause between questioners
    shared,     ///< one shared question block per appealer
    none,       ///< no questions
};

/// Text under "questionMode" in a stored record.
QString questionModeToJson(QuestionMode mode);

/// One saved timer configuration. A value: an edited configuration replaces the old one whole.
struct TimerConfig {
    QString id;
    QString name;
    int tableSize = 0;
    int appealTimeSec = 0;
    QuestionMode questionMode = QuestionMode::individual;
    int questionerCount = 0;
    int timePerQuestionerSec = 0;
    int questionerBufferTimeSec = 0;
    int sharedQuestionTimeSec = 0;
    int bufferTimeSec = 0;
    bool recordingEnabled = false;
    /// The running order: one name per presenter, in order; empty when the presenters have no
    /// names. Stored under "presenters" only when it holds any, so older records stay as they are.
    QStringList presenters = {};

    /// Upper bounds of the counts and lengths a configuration is saved with. A session is built
    /// from them phase by phase, so they keep it to something a person can run: a thousand
    /// presenters or questioners, a day.
    static constexpr int maxCount = 1000;
    static constexpr int maxSeconds = 24 * 60 * 60;

    /// At most this many names, as many as a table may seat.
    static constexpr qsizetype maxPresenters = maxCount;
    /// A name keeps at most this many UTF-16 units.
    static constexpr qsizetype maxPresenterNameUnits = 60;

    /// Names as they are kept: trimmed, cut to `maxPresenterNameUnits`, empty ones dropped, at
    /// most `maxPresenters` of them (the first ones).
    static QStringList normalizePresenters(const QStringList &names);

    /// The name of presenter `index` (0-based), or empty when that presenter has none.
    QString presenterName(int index) const;

    /// The stored record as a JSON object (eleven keys, twelve with a running order).
    QJsonObject toJson() const;

    /// The stored record as compact JSON text, its keys in their fixed order; "presenters" comes
    /// last and only when there are names.
    QByteArray toCompactJson() const;

    /// Reads a stored record. Returns nothing, and describes the problem in `error`, when a value
    /// has the wrong JSON type or a required key is missing. "presenters" may be missing or null;
    /// otherwise it must be an array of strings, which are read through `normalizePresenters`.
    static std::optional<TimerConfig> fromJson(const QJsonObject &json, QString *error = nullptr);

    friend bool operator==(const TimerConfig &, const TimerConfig &) = default;
};
