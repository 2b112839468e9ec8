#pragma once

#include "core/timer_config.h"
#include "features/configs/presenter_list_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <array>
#include <optional>

/// A number field's text read as an integer: optional sign and decimal digits, white space
/// around ignored. Anything else, and values outside the 64-bit signed range, hold no number.
std::optional<qint64> parseIntegerField(const QString &text);

/// State of the form that creates or edits one configuration. Field texts are kept for every
/// question mode, so a field hidden by the mode shows its text again when the mode returns.
class ConfigEditScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ConfigEditScreenState)
    Q_PROPERTY(QString configId READ configId WRITE setConfigId NOTIFY loaded)
    Q_PROPERTY(bool isNew READ isNew NOTIFY loaded)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(int questionMode READ questionMode WRITE setQuestionMode NOTIFY questionModeChanged)
    Q_PROPERTY(bool recordingEnabled READ recordingEnabled WRITE setRecordingEnabled NOTIFY
                   recordingEnabledChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(PresenterListModel *presenters READ presenters CONSTANT)
    Q_PROPERTY(QString presentersNotice READ presentersNotice NOTIFY presentersNoticeChanged)
    /// What the last file of names gave, or why it gave nothing; empty before.
    Q_PROPERTY(QString namesFileNotice READ namesFileNotice NOTIFY namesFileNoticeChanged)
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    /// The editable fields; the QML view addresses texts and errors by these.
    enum Field {
        Name,
        Tables,
        AppealTime,
        Questioners,
        TimePerQuestioner,
        BetweenQuestioners,
        SharedQuestionTime,
        BetweenSpeakers,
    };
    Q_ENUM(Field)

    /// Why a field was refused; the view turns it into text.
    enum class FieldError { none, nameRequired, integerAtLeast1, integerAtLeast0, tooLarge };

    static constexpr int fieldCount = BetweenSpeakers + 1;

    /// Upper bounds of the number fields: those of a stored configuration.
    static constexpr int maxCount = TimerConfig::maxCount;
    static constexpr int maxSeconds = TimerConfig::maxSeconds;
    /// The largest number a number field accepts (0 for the name).
    static int maximum(Field field);

    explicit ConfigEditScreen(QObject *parent = nullptr);

    QString configId() const { return m_configId; }
    /// Opens the form: "new" (or empty) for a new configuration, else the id to edit.
    void setConfigId(const QString &configId);
    bool isNew() const;
    QString title() const;
    /// The id a save will use: the edited one, or a new UUID made when the form opened.
    QString id() const { return m_id; }

    int questionMode() const { return int(m_mode); }
    /// Chooses a mode; also clears the errors of the four question fields.
    void setQuestionMode(int mode);
    bool recordingEnabled() const { return m_recordingEnabled; }
    void setRecordingEnabled(bool enabled);
    bool saving() const { return m_saving; }

    Q_INVOKABLE QString text(Field field) const { return m_texts.at(field); }
    /// Sets a field's text; an edit removes that field's error (and only that one).
    Q_INVOKABLE void setText(Field field, const QString &text);
    /// The field was touched without changing its text (cursor moved): its error goes too.
    Q_INVOKABLE void touch(Field field);
    Q_INVOKABLE QString errorText(Field field) const;
    FieldError error(Field field) const { return m_errors.at(field); }

    /// The running order being edited. While it holds names, the tables field shows their
    /// number and a save stores that number.
    PresenterListModel *presenters() const { return m_presenters; }
    /// Why names were not added (the presenter limit), until the list is next shortened.
    QString presentersNotice() const;
    /// Adds an empty row to type a name in.
    Q_INVOKABLE void addPresenter();
    /// Adds one name per line of `text`.
    Q_INVOKABLE void pastePresenters(const QString &text);
    /// Appends the names of a CSV or plain-text file (see RunningOrderFile).
    Q_INVOKABLE void importPresenters(const QUrl &file);
    QString namesFileNotice() const { return m_namesFileNotice; }
    static QUrl documentsFolder();

    /// Checks every field; when all pass, saves and closes the screen.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void loaded();
    void textsChanged();
    void errorsChanged();
    void questionModeChanged();
    void recordingEnabledChanged();
    void savingChanged();
    void presentersNoticeChanged();
    void namesFileNoticeChanged();
    /// The configuration was written; the screen is about to close.
    void saved();

private:
    void clearError(Field field);
    bool validate();
    TimerConfig buildConfig() const;
    QCoro::Task<> saveTask(TimerConfig config);
    void onPresentersChanged();
    void setPresentersLimited(bool limited);

    QString m_configId;
    QString m_id;
    std::array<QString, fieldCount> m_texts;
    std::array<FieldError, fieldCount> m_errors{};
    QuestionMode m_mode = QuestionMode::individual;
    bool m_recordingEnabled = false;
    bool m_saving = false;
    PresenterListModel *m_presenters;
    bool m_presentersLimited = false;
    QString m_namesFileNotice;
};
