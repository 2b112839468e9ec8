#include "window_frame.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace quorvanta::host {

namespace {

// How long after the first show a frame that the window manager adds late is still corrected.
constexpr int kSettleMs = 2000;

void applyFrame(QWindow &window, const QRect &frame, const QMargins &margins)
{
    const QSize client(std::max(1, frame.width() - margins.left() - margins.right()),
                       std::max(1, frame.height() - margins.top() - margins.bottom()));
    window.resize(client);
    window.setFramePosition(frame.topLeft());
}

// Places the window again when its frame margins change while it is first shown: X11 window
// managers frame a window only once it is mapped.
class FrameSettler : public QObject
{
public:
    FrameSettler(QWindow &window, const QRect &frame, const QMargins &applied)
        : QObject(&window)
        , m_window(&window)
        , m_frame(frame)
        , m_applied(applied)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            if (!m_settling) {
                m_settling = true;
                QTimer::singleShot(kSettleMs, this, [this] { deleteLater(); });
            }
            settle();
            break;
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            if (m_settling) {
                // After the event is handled: the margins are read from the window's new state.
                QTimer::singleShot(0, this, [this] { settle(); });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void settle()
    {
        if (!m_window || !m_window->isVisible()) {
            return;
        }
        const QMargins margins = m_window->frameMargins();
        if (margins == m_applied) {
            return;
        }
        m_applied = margins;
        applyFrame(*m_window, m_frame, margins);
    }

    QPointer<QWindow> m_window;
    QRect m_frame;
    QMargins m_applied;
    bool m_settling = false;
};

} // namespace

void placeWindowFrame(QWindow &window, const QRect &frame)
{
    // The platform window must exist for its frame margins to be known (Windows knows them from
    // the window style at once).
    window.create();
    const QMargins margins = window.frameMargins();
    applyFrame(window, frame, margins);
    new FrameSettler(window, frame, margins);
}

} // namespace quorvanta::host
