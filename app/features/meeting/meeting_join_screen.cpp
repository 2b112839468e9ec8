/*
 * Drives the meeting join form: a join marks the screen busy, clears the last error, parses the
 * typed text and hands the link to the shared meeting session. Whether the timer is in a meeting
 * is always read from that session, so its window signal is simply passed on. Errors are kept as
 * values and turned into text only when read, which lets a language change reword one already on
 * display.
 */
#include "meeting_join_screen.h"

#include "core/provider_container.h"
#include "features/meeting/meeting_guest_name.h"
#include "features/meeting/meeting_session.h"
#include "l10n/localizations.h"
#include "platform/logging.h"
#include "storage/preferences_store.h"

#include <QPointer>

namespace {

const AppLocalizations &texts()
{
    return *ProviderContainer::current()->read(localizationsProvider)->current();
}

} // namespace

QString meetingLinkErrorText(const MeetingLinkException &exception, const AppLocalizations &texts)
{
    switch (exception.error) {
    case MeetingLinkError::empty:
        return texts.meetingLinkEmpty();
    case MeetingLinkError::notUrl:
        return texts.meetingLinkNotUrl(exception.detail.value_or(QString()));
    case MeetingLinkError::badCode:
        return texts.meetingLinkBadCode();
    }
    // Reached only with a value outside the enum; without a default label the compiler can warn
    // about an enumerator that has no case.
    return {};
}

QString meetingBrowserErrorText(const MeetingBrowserException &exception,
                                const AppLocalizations &texts)
{
    switch (exception.error) {
    case MeetingBrowserError::noBrowser:
        return texts.meetingNoBrowser();
    case MeetingBrowserError::launchFailed:
        return texts.meetingLaunchFailed(exception.detail.value_or(QString()));
    case MeetingBrowserError::profileUnusable:
        return texts.meetingProfileUnusable(exception.detail.value_or(QString()));
    }
    return {};
}

MeetingJoinScreen::MeetingJoinScreen(QObject *parent)
    : QObject(parent)
{
    auto container = ProviderContainer::current();
    try {
        // When this throws, `m_store` stays null; the name lookup below and saveName() both test
        // for that.
        m_store = container->read(sharedPreferencesProvider);
    } catch (const UnimplementedProviderError &) {
        qCWarning(lcMeeting) << "no preferences store: the guest name is not kept";
    }
    m_session = container->read(meetingSessionProvider);
    m_browser = container->read(meetingBrowserProvider);
    if (m_store) {
        // Read once: later saves do not alter `m_storedName`, in line with its CONSTANT property.
        const QString name = MeetingGuestName::of(*m_store);
        m_storedName = name == MeetingGuestName::defaultName ? QString() : name;
    }
    connect(m_session.get(), &MeetingSession::windowChanged, this,
            &MeetingJoinScreen::joinedChanged);
    connect(container->read(localizationsProvider).get(), &Localizations::currentChanged, this,
            [this] {
                Q_EMIT errorChanged();
                Q_EMIT textsChanged();
            });
}

bool MeetingJoinScreen::joined() const
{
    return m_session->window() != nullptr;
}

QString MeetingJoinScreen::joinedAddress() const
{
    const auto window = m_session->window();
    return window ? window->link().maskedText() : QString();
}

QString MeetingJoinScreen::errorText() const
{
    if (const auto *link = std::get_if<MeetingLinkException>(&m_error)) {
        return meetingLinkErrorText(*link, texts());
    }
    if (const auto *browser = std::get_if<MeetingBrowserException>(&m_error)) {
        return meetingBrowserErrorText(*browser, texts());
    }
    return {};
}

QStringList MeetingJoinScreen::firstTimeNotes() const
{
    const AppLocalizations &t = texts();
    QStringList notes{t.meetingNote1(), t.meetingNote2(), t.meetingNote3(), t.meetingNote4(),
                      t.meetingNote5()};
    for (QString &note : notes) {
        note.remove(QStringLiteral("**"));
    }
    return notes;
}

void MeetingJoinScreen::join(const QString &code, const QString &passcode, const QString &name)
{
    // The task runs at once up to its first suspension, so busy is already set when this call
    // returns and a second press is dropped here.
    if (m_busy || joined()) {
        return;
    }
    joinTask(code, passcode, name);
}

// The texts are taken by value because the coroutine can outlast the caller's strings.
QCoro::Task<> MeetingJoinScreen::joinTask(QString code, QString passcode, QString name)
{
    QPointer<MeetingJoinScreen> self(this);
    setBusy(true);
    m_error = std::monostate();
    Q_EMIT errorChanged();

    const auto link = MeetingLink::parse(code, passcode);
    if (!link) {
        m_error = link.error();
    } else {
        // The session outlives this screen; the outcome only matters while the screen is shown.
        const std::shared_ptr<MeetingSession> session = m_session;
        const auto opened =
            co_await session->join(m_browser, link.value(), MeetingGuestName::normalize(name));
        // The screen may have been destroyed during the wait, so no member may be touched before
        // this test.
        if (!self) {
            co_return;
        }
        if (!opened) {
            m_error = opened.error();
        }
    }
    // The order matters to listeners: on joinFinished the error is final and busy is already
    // false. A rejected link gets here without suspending, so joinFinished can arrive before
    // join() returns.
    Q_EMIT errorChanged();
    setBusy(false);
    Q_EMIT joinFinished();
}

void MeetingJoinScreen::leave()
{
    m_session->leave();
}

void MeetingJoinScreen::saveName(const QString &text)
{
    if (!m_store) {
        return;
    }
    // Keeps the store alive for the write, even if the screen goes.
    [](std::shared_ptr<PreferencesStore> store, QString text) -> QCoro::Task<> {
        // Works only with its parameters, which live in the coroutine frame; captures would belong
        // to the temporary lambda, which is gone once this statement ends.
        if (co_await MeetingGuestName::set(*store, text) != PreferencesStore::WriteStatus::ok) {
            qCWarning(lcMeeting) << "the guest name could not be written to disk";
        }
    }(m_store, text);
}

void MeetingJoinScreen::setBusy(bool busy)
{
    if (m_busy != busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}
