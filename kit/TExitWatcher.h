#pragma once
// Commit on exit: values typed into a container (a group box, a panel) are
// committed when the keyboard focus leaves it. When the focus moves inside
// the watched window, the exit handlers of the containers that the old focus
// was inside and the new one is not run innermost first. A handler that moves
// the focus itself abandons the move: no further exits run, and the mouse
// press that caused the move is swallowed with its release, so no row changes
// and no button is pressed. Focus taken by another window (a message box, a
// file dialog) is no exit; the exits wait until the focus comes back to a
// different control of the watched window.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class TExitWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TExitWatcher(QWidget* window);
    ~TExitWatcher() override;

    void Watch(QWidget* container, std::function<void()> onExit);
    // Runs after every exit handler, whether or not it kept the focus (for a
    // window that counts each commit as an action of its own).
    void AfterEachExit(std::function<void()> hook) { FAfterEach = std::move(hook); }

    // Takes the focus out of every watched container, running their exits as
    // a move of the focus onto the window itself would. False when an exit
    // handler kept the focus; the focus is then where that handler put it.
    bool LeaveAll();

    // The watcher of widget's window, if it has one.
    static TExitWatcher* Of(const QWidget* widget);
    // A control that received the focus calls this for its own enter event:
    // the event then follows the exits of the move that brought the focus,
    // and is dropped when an exit abandoned that move. Outside a move of the
    // watcher's it runs at once.
    void AfterExits(QWidget* control, std::function<void()> enter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Exit {
        QPointer<QWidget> Container;
        std::function<void()> OnExit;
    };

    void FocusChanged(QWidget* old, QWidget* now);
    bool Inside(const QWidget* widget) const;
    // Runs the exits for a move from one control to another; false when a
    // handler moved the focus elsewhere.
    bool RunExits(QWidget* from, QWidget* to);

    struct Enter {
        QPointer<QWidget> Control;
        std::function<void()> OnEnter;
    };
    void RunEnters();

    QPointer<QWidget> FWindow;
    std::vector<Enter> FEnters;  // waiting for the exits of the move under way
    std::vector<Exit> FExits;
    std::function<void()> FAfterEach;
    QPointer<QWidget> FLastInside;  // the last control of the window with the focus
    bool FRunning = false;
    Qt::FocusReason FLastReason = Qt::OtherFocusReason;
    bool FSwallowPress = false;
    bool FSwallowRelease = false;
};
