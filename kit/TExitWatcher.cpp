#include "kit/TExitWatcher.h"

#include <QApplication>
#include <QFocusEvent>

#include <algorithm>

namespace {
int Depth(const QWidget* widget)
{
    int depth = 0;
    for (; widget; widget = widget->parentWidget())
        ++depth;
    return depth;
}

bool Holds(const QWidget* container, const QWidget* widget)
{
    return widget && (container == widget || container->isAncestorOf(widget));
}
}  // namespace

TExitWatcher::TExitWatcher(QWidget* window) : QObject(window), FWindow(window)
{
    connect(qApp, &QApplication::focusChanged, this, &TExitWatcher::FocusChanged);
    qApp->installEventFilter(this);
}

TExitWatcher::~TExitWatcher()
{
    qApp->removeEventFilter(this);
}

void TExitWatcher::Watch(QWidget* container, std::function<void()> onExit)
{
    FExits.push_back({container, std::move(onExit)});
}

bool TExitWatcher::Inside(const QWidget* widget) const
{
    return widget && FWindow && widget->window() == FWindow;
}

void TExitWatcher::FocusChanged(QWidget*, QWidget* now)
{
    // Moves made while exits run are the handlers' own; focus leaving the
    // window goes to a dialog or another program and is no exit.
    if (FRunning || !Inside(now))
        return;
    QWidget* from = FLastInside;
    FLastInside = now;
    if (!from || from == now)
        return;
    const bool byMouse = FLastReason == Qt::MouseFocusReason;
    if (!RunExits(from, now) && byMouse)
        FSwallowPress = true;
}

bool TExitWatcher::RunExits(QWidget* from, QWidget* to)
{
    std::vector<Exit*> leaving;
    for (Exit& exit : FExits) {
        if (exit.Container && Holds(exit.Container, from) && !Holds(exit.Container, to))
            leaving.push_back(&exit);
    }
    std::stable_sort(leaving.begin(), leaving.end(), [](const Exit* a, const Exit* b) {
        return Depth(a->Container) > Depth(b->Container);
    });
    // Handlers may show messages or move the focus; the copies keep them
    // safe should a handler add or remove watches.
    std::vector<std::function<void()>> handlers;
    for (const Exit* exit : leaving)
        handlers.push_back(exit->OnExit);

    FRunning = true;
    bool kept = true;
    for (const auto& handler : handlers) {
        handler();
        if (FWindow && FWindow->focusWidget() != to) {
            kept = false;
            break;
        }
    }
    FRunning = false;
    if (FWindow && !kept)
        FLastInside = FWindow->focusWidget();
    return kept;
}

bool TExitWatcher::LeaveAll()
{
    if (!FWindow)
        return true;
    QWidget* from = FWindow->focusWidget();
    if (!from || from == FWindow)
        return true;
    // The focus is put on the window first, so that a handler that keeps it
    // (by focusing the control it came from) is seen doing so.
    FRunning = true;
    FWindow->setFocus(Qt::OtherFocusReason);
    FRunning = false;
    FLastInside = FWindow;
    return RunExits(from, FWindow);
}

bool TExitWatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Qt delivers FocusIn before it reports the move, so the reason is
        // known when the exits run.
        FLastReason = static_cast<QFocusEvent*>(event)->reason();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Only the press delivered to the widget itself: the window's copy
        // arrives before Qt moves the focus.
        if (FSwallowPress && watched->isWidgetType()) {
            FSwallowPress = false;
            FSwallowRelease = true;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (FSwallowRelease && watched->isWidgetType()) {
            FSwallowRelease = false;
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // A focus move by the wheel or the keyboard brings no press to swallow.
        FSwallowPress = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
