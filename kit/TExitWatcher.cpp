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

namespace {
std::vector<TExitWatcher*>& Watchers()
{
    static std::vector<TExitWatcher*> watchers;
    return watchers;
}
}  // namespace

TExitWatcher::TExitWatcher(QWidget* window) : QObject(window), FWindow(window)
{
    Watchers().push_back(this);
    connect(qApp, &QApplication::focusChanged, this, &TExitWatcher::FocusChanged);
    qApp->installEventFilter(this);
}

TExitWatcher::~TExitWatcher()
{
    auto& watchers = Watchers();
    watchers.erase(std::remove(watchers.begin(), watchers.end(), this), watchers.end());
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

TExitWatcher* TExitWatcher::Of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (TExitWatcher* watcher : Watchers()) {
        if (watcher->FWindow && watcher->FWindow == widget->window())
            return watcher;
    }
    return nullptr;
}

void TExitWatcher::AfterExits(QWidget* control, std::function<void()> enter)
{
    // Qt delivers FocusIn to the new control before it reports the move; the
    // enter waits until FocusChanged has run the exits.
    FEnters.erase(std::remove_if(FEnters.begin(), FEnters.end(),
                                 [control](const Enter& e) { return e.Control == control; }),
                  FEnters.end());
    FEnters.push_back({control, std::move(enter)});
}

void TExitWatcher::FocusChanged(QWidget*, QWidget* now)
{
    // Moves made while exits run are the handlers' own; focus leaving the
    // window goes to a dialog or another program and is no exit.
    if (FRunning)
        return;
    if (Inside(now)) {
        QWidget* from = FLastInside;
        FLastInside = now;
        if (from && from != now) {
            const bool byMouse = FLastReason == Qt::MouseFocusReason;
            if (!RunExits(from, now) && byMouse)
                FSwallowPress = true;
        }
    }
    RunEnters();
}

void TExitWatcher::RunEnters()
{
    // Only the control that holds the focus once the exits are done enters;
    // the others' moves were abandoned or overtaken.
    std::vector<Enter> enters;
    enters.swap(FEnters);
    QWidget* focus = FWindow ? FWindow->focusWidget() : nullptr;
    for (const Enter& enter : enters) {
        if (enter.Control && enter.Control == focus)
            enter.OnEnter();
    }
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
        if (FAfterEach)
            FAfterEach();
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
        // Only what is delivered to widgets: the window's copy of a press
        // arrives before Qt moves the focus.
        if (!watched->isWidgetType())
            break;
        // The press that caused an abandoned move goes, and its release with
        // it. (The second press of a double click moves the focus anew, and
        // is judged by its own exits.)
        if (FSwallowPress) {
            FSwallowPress = false;
            FSwallowRelease = true;
            return true;
        }
        // A new press while a release is awaited: that release went astray
        // (to a message box an exit showed), and this click is the user's next.
        FSwallowRelease = false;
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
