#pragma once

#include <QJsonObject>
#include <QString>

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

    /// The stored record as a JSON object (eleven keys).
    QJsonObject toJson() const;

    /// The stored record as compact JSON text, its eleven keys in their fixed order.
    QByteArray toCompactJson() const;

    /// Reads a stored record. Returns nothing, and describes the problem in `error`, when a value
    /// has the wrong JSON type or a required key is missing.
    static std::optional<TimerConfig> fromJson(const QJsonObject &json, QString *error = nullptr);

    friend bool operator==(const TimerConfig &, const TimerConfig &) = default;
};
