/*
 * Keeps the state of one configuration's form and turns it into a stored record. Setting the id
 * either leaves the values of a new form in place or loads a stored configuration over them; edits
 * then change single texts and drop their errors, and a save validates, builds the record and
 * writes it in a coroutine. Texts and errors are arrays indexed by Field, so every list written
 * out here must follow the order of that enum. The running order is a model of its own: its
 * signals feed the tables text, and while it holds names they outrank that text.
 */
#include "config_edit_screen.h"

#include "core/provider_container.h"
#include "features/configs/config_transfer.h"
#include "features/configs/running_order_file.h"
#include "l10n/localizations.h"
#include "navigation/router.h"
#include "platform/logging.h"
#include "storage/config_repository.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QUuid>

#include <limits>

namespace {

// One text per Field, in enum order: index 1 (Tables) starts as 4, index 6 (SharedQuestionTime) as
// 90. A value left out would still compile and shift or empty the fields after it. These are
// starting texts only; buildConfig() has its own fallbacks for unusable numbers.
const std::array<QString, ConfigEditScreen::fieldCount> newConfigTexts = {
    QString(),
    QStringLiteral("4"),
    QStringLiteral("60"),
    QStringLiteral("3"),
    QStringLiteral("30"),
    QStringLiteral("5"),
    QStringLiteral("90"),
    QStringLiteral("10"),
};

// Looked up on each call and not kept, so a text built after a change of language comes out in the
// new one.
AppLocalizations &texts()
{
    return *ProviderContainer::current()->read(localizationsProvider)->current();
}

} // namespace

// Checks the characters first and converts afterwards: " +12 " gives 12, while "0x1F" stops at the
// x and "1 000" at the inner space.
std::optional<qint64> parseIntegerField(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Only an optional sign and decimal digits: no hexadecimal or other notations.
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9'))) {
            return std::nullopt;
        }
    }
    // An empty text and a lone sign pass the loop above; they are refused here through ok, as is a
    // number too large for 64 bits.
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// Used both by validate() for the comparison and by errorText() for the number in the message, so
// the two cannot disagree.
int ConfigEditScreen::maximum(Field field)
{
    switch (field) {
    case Name:
        return 0;
    case Tables:
    case Questioners:
        return maxCount;
    case AppealTime:
    case TimePerQuestioner:
    case BetweenQuestioners:
    case SharedQuestionTime:
    case BetweenSpeakers:
        return maxSeconds;
    }
    // Reached for a number that is no Field at all, which a caller can pass by conversion from
    // int.
    return 0;
}

// The id is made here and not at the save, so trying again after a failed write stores the same
// record and not a second one.
ConfigEditScreen::ConfigEditScreen(QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_texts(newConfigTexts)
    , m_presenters(new PresenterListModel(this))
{
    connect(m_presenters, &PresenterListModel::namesChanged, this,
            &ConfigEditScreen::onPresentersChanged);
    // The notice about the limit goes away only when the list has room again; a change of count
    // that leaves it full keeps the notice.
    connect(m_presenters, &PresenterListModel::countChanged, this, [this] {
        if (m_presenters->rowCount() < TimerConfig::maxPresenters) {
            setPresentersLimited(false);
        }
    });
    // Title, error texts and the presenters' notice are built when read, so announcing a change is
    // enough to have them translated. The title has textsChanged as its notify signal.
    connect(ProviderContainer::current()->read(localizationsProvider).get(),
            &Localizations::currentChanged, this, [this] {
                Q_EMIT textsChanged();
                Q_EMIT errorsChanged();
                Q_EMIT presentersNoticeChanged();
            });
}

// Expects a freshly made form: for a new configuration nothing is reset, and the values set by the
// constructor stand. An id that is not found also leaves them, together with the form's own UUID,
// so a save then writes under that UUID and not under the id asked for.
void ConfigEditScreen::setConfigId(const QString &configId)
{
    m_configId = configId;
    if (!isNew()) {
        const auto config =
            ProviderContainer::current()->read(configRepositoryProvider)->findById(configId);
        if (config) {
            m_id = config->id;
            // In Field order. Two members are easily confused: questionerBufferTimeSec belongs to
            // BetweenQuestioners, bufferTimeSec to BetweenSpeakers, and swapping them would
            // compile.
            m_texts = {config->name,
                       QString::number(config->tableSize),
                       QString::number(config->appealTimeSec),
                       QString::number(config->questionerCount),
                       QString::number(config->timePerQuestionerSec),
                       QString::number(config->questionerBufferTimeSec),
                       QString::number(config->sharedQuestionTimeSec),
                       QString::number(config->bufferTimeSec)};
            m_mode = config->questionMode;
            m_recordingEnabled = config->recordingEnabled;
            m_presenters->reset(config->presenters);
        } else {
            qCInfo(lcConfig) << "configuration" << configId << "not found; the form starts empty";
        }
    }
    // Sent in every case, since configId and isNew can change even when no values were loaded.
    Q_EMIT loaded();
    Q_EMIT textsChanged();
    Q_EMIT questionModeChanged();
    Q_EMIT recordingEnabledChanged();
}

void ConfigEditScreen::onPresentersChanged()
{
    // The number of tables follows the names; without names the field keeps its last number.
    if (const int named = m_presenters->namedCount(); named > 0) {
        // Goes through setText() so that the view is told and an error on the tables field is
        // removed along with the old number.
        setText(Tables, QString::number(named));
    }
}

void ConfigEditScreen::setPresentersLimited(bool limited)
{
    if (m_presentersLimited != limited) {
        m_presentersLimited = limited;
        Q_EMIT presentersNoticeChanged();
    }
}

QString ConfigEditScreen::presentersNotice() const
{
    return m_presentersLimited ? texts().presentersLimited(int(TimerConfig::maxPresenters))
                               : QString();
}

void ConfigEditScreen::addPresenter()
{
    // A false from append() is taken as a full list. A row that was added withdraws an earlier
    // notice.
    setPresentersLimited(!m_presenters->append());
}

void ConfigEditScreen::pastePresenters(const QString &text)
{
    // paste() returns how many names did not fit. It runs before the notice is set, so its result
    // has the last word over the countChanged handler, which may clear the notice while rows are
    // added.
    setPresentersLimited(m_presenters->paste(text) > 0);
}

// Each call ends in exactly one notice, which replaces that of the file before. The list is
// changed only when the file could be read and held names.
void ConfigEditScreen::importPresenters(const QUrl &file)
{
    const QString path = file.toLocalFile();
    // Starts as a failure, so a URL without a local path, for which readFile() is not called, ends
    // in the message for an unreadable file.
    ConfigTransfer::ReadError readError = ConfigTransfer::ReadError::unreadable;
    const QByteArray bytes =
        path.isEmpty() ? QByteArray()
                       : ConfigTransfer::readFile(path, RunningOrderFile::maxFileBytes, &readError);
    QString notice;
    if (readError == ConfigTransfer::ReadError::unreadable) {
        notice = texts().fileNotRead(QDir::toNativeSeparators(path));
    } else if (readError == ConfigTransfer::ReadError::tooLarge) {
        notice = texts().namesFileTooLarge();
    } else {
        const auto read = RunningOrderFile::read(bytes, RunningOrderFile::formatForFileName(path));
        if (const auto *error = std::get_if<RunningOrderFile::Error>(&read)) {
            switch (*error) {
            case RunningOrderFile::Error::tooLarge:
                notice = texts().namesFileTooLarge();
                break;
            case RunningOrderFile::Error::unknownEncoding:
                notice = texts().namesFileEncoding();
                break;
            case RunningOrderFile::Error::noNames:
                notice = texts().namesFileEmpty();
                break;
            }
        } else {
            const auto &names = std::get<RunningOrderFile::Names>(read);
            // Joined to one name per line and pasted, so names from a file meet the same limit as
            // names pasted by hand.
            const int overLimit = m_presenters->paste(names.names.join(u'\n'));
            // Names can be dropped at two points: while the file is read, and when the list has no
            // room for them. Either one raises the notice.
            setPresentersLimited(overLimit > 0 || names.overLimit > 0);
            // Counts what really entered the list: with 12 names read and room for 10, paste()
            // returns 2 and the notice says 10.
            notice = texts().namesImported(int(names.names.size()) - overLimit, names.encoding);
            if (names.shortened > 0) {
                notice += u' ' + texts().namesShortened(names.shortened,
                                                        int(TimerConfig::maxPresenterNameUnits));
            }
        }
    }
    m_namesFileNotice = notice;
    Q_EMIT namesFileNoticeChanged();
}

QUrl ConfigEditScreen::documentsFolder()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

bool ConfigEditScreen::isNew() const
{
    return m_configId.isEmpty() || m_configId == QLatin1StringView("new");
}

QString ConfigEditScreen::title() const
{
    return isNew() ? texts().newConfigTitle() : texts().editConfigTitle();
}

void ConfigEditScreen::setQuestionMode(int mode)
{
    // The value arrives as a plain int. Testing only the two ends requires individual to stay the
    // lowest enumerator and none the highest.
    if (mode < int(QuestionMode::individual) || mode > int(QuestionMode::none)) {
        return;
    }
    m_mode = QuestionMode(mode);
    // The new mode may hide these fields, and an old error would show again when they return.
    // Their texts stay, and the next validate() judges them afresh.
    for (Field field : {Questioners, TimePerQuestioner, BetweenQuestioners, SharedQuestionTime}) {
        m_errors[field] = FieldError::none;
    }
    Q_EMIT questionModeChanged();
    Q_EMIT errorsChanged();
}

void ConfigEditScreen::setRecordingEnabled(bool enabled)
{
    if (m_recordingEnabled != enabled) {
        m_recordingEnabled = enabled;
        Q_EMIT recordingEnabledChanged();
    }
}

void ConfigEditScreen::setText(Field field, const QString &text)
{
    // Setting the same text again does nothing and so keeps the error; touch() is the way to
    // remove an error without an edit.
    if (field < 0 || field >= fieldCount || m_texts[field] == text) {
        return;
    }
    m_texts[field] = text;
    Q_EMIT textsChanged();
    clearError(field);
}

void ConfigEditScreen::touch(Field field)
{
    if (field >= 0 && field < fieldCount) {
        clearError(field);
    }
}

void ConfigEditScreen::clearError(Field field)
{
    // Signals only when there was an error, so ordinary typing does not make the view reread all
    // error texts.
    if (m_errors[field] != FieldError::none) {
        m_errors[field] = FieldError::none;
        Q_EMIT errorsChanged();
    }
}

QString ConfigEditScreen::errorText(Field field) const
{
    if (field < 0 || field >= fieldCount) {
        return {};
    }
    switch (m_errors[field]) {
    case FieldError::none:
        return {};
    case FieldError::nameRequired:
        return texts().nameRequired();
    case FieldError::integerAtLeast1:
        return texts().enterIntegerAtLeast1();
    case FieldError::integerAtLeast0:
        return texts().enterIntegerAtLeast0();
    case FieldError::tooLarge:
        return texts().enterIntegerAtMost(maximum(field));
    }
    return {};
}

// Replaces all errors in one go, so the user sees every refused field at once and not just the
// first.
bool ConfigEditScreen::validate()
{
    // No number and a number below the minimum give the same error. With minimum 1, both "abc" and
    // "0" give integerAtLeast1; with minimum 0, "0" passes; a number above maximum(field) gives
    // tooLarge.
    const auto check = [this](Field field, qint64 minimum, FieldError belowMinimum) {
        const auto value = parseIntegerField(m_texts[field]);
        if (!value || *value < minimum) {
            return belowMinimum;
        }
        return *value > maximum(field) ? FieldError::tooLarge : FieldError::none;
    };
    const auto posInt = [&](Field field) { return check(field, 1, FieldError::integerAtLeast1); };
    const auto nonNegInt = [&](Field field) {
        return check(field, 0, FieldError::integerAtLeast0);
    };
    const bool individual = m_mode == QuestionMode::individual;
    const bool shared = m_mode == QuestionMode::shared;
    const bool named = m_presenters->namedCount() > 0;

    // In Field order. Fields the mode does not use pass unread, whatever they hold, and so does
    // the tables field while there are names; buildConfig() has to cope with such texts.
    m_errors = {
        m_texts[Name].trimmed().isEmpty() ? FieldError::nameRequired : FieldError::none,
        named ? FieldError::none : posInt(Tables),
        posInt(AppealTime),
        individual ? posInt(Questioners) : FieldError::none,
        individual ? posInt(TimePerQuestioner) : FieldError::none,
        individual ? nonNegInt(BetweenQuestioners) : FieldError::none,
        shared ? posInt(SharedQuestionTime) : FieldError::none,
        nonNegInt(BetweenSpeakers),
    };
    Q_EMIT errorsChanged();
    return std::all_of(m_errors.begin(), m_errors.end(),
                       [](FieldError e) { return e == FieldError::none; });
}

TimerConfig ConfigEditScreen::buildConfig() const
{
    // Fields the mode does not check fall back to defaults when they hold no number. A number
    // that an int cannot hold falls back too: the stored record could not be read again.
    const auto number = [this](Field field, int fallback) {
        // Held in 64 bits until the range is checked, because narrowing first would turn a large
        // number into a wrong one. In shared mode a questioner count of "3000000000" or "abc" is
        // therefore stored as 1.
        const qint64 value = parseIntegerField(m_texts[field]).value_or(fallback);
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                   ? int(value)
                   : fallback;
    };
    // The table count is taken from this same list, so the stored number and the stored names
    // always agree.
    const QStringList presenters = m_presenters->names();
    return TimerConfig{.id = m_id,
                       .name = m_texts[Name].trimmed(),
                       .tableSize =
                           presenters.isEmpty() ? number(Tables, 0) : int(presenters.size()),
                       .appealTimeSec = number(AppealTime, 0),
                       .questionMode = m_mode,
                       .questionerCount = number(Questioners, 1),
                       .timePerQuestionerSec = number(TimePerQuestioner, 30),
                       .questionerBufferTimeSec = number(BetweenQuestioners, 5),
                       .sharedQuestionTimeSec = number(SharedQuestionTime, 60),
                       .bufferTimeSec = number(BetweenSpeakers, 0),
                       .recordingEnabled = m_recordingEnabled,
                       .presenters = presenters};
}

void ConfigEditScreen::save()
{
    // While a write is under way a second press is ignored; it would start another write and close
    // a further screen. The errors are left alone in that case.
    if (m_saving || !validate()) {
        return;
    }
    // The record is built before the write starts, so edits made while it runs do not get into it.
    saveTask(buildConfig());
}

QCoro::Task<> ConfigEditScreen::saveTask(TimerConfig config)
{
    // The form can be destroyed while the write is awaited. Everything needed is taken before that
    // point, and self is tested before any member is used again.
    QPointer<ConfigEditScreen> self(this);
    auto *container = ProviderContainer::current();
    auto repository = container->read(configRepositoryProvider);
    auto router = container->read(routerProvider);

    // A QCoro task runs at once up to its first suspension, so the flag is already set when save()
    // returns.
    m_saving = true;
    Q_EMIT savingChanged();
    const auto status = co_await repository->save(std::move(config));
    if (!self) {
        co_return;
    }
    // Cleared on failure too, so the user can save again from the open form.
    m_saving = false;
    Q_EMIT savingChanged();
    if (status != PreferencesStore::WriteStatus::ok) {
        qCWarning(lcConfig) << "the configuration could not be written; the form stays open";
        co_return;
    }
    // Announced before the router closes the screen, while listeners can still reach the form.
    Q_EMIT saved();
    router->pop();
}
