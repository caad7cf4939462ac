#pragma once
// Ends the event loop once a window has been painted for the first time:
// the quit is queued, so the rest of that paint (the children) completes.
// What the paint itself left for later is no part of the first paint: the
// window's own queued work is dropped with the quit (the editor builds the
// pages behind its tabs right after its first paint). With complete, the
// loop ends only after that work instead. The loop is left without closing
// the window (QCoreApplication::exit, not quit, which closes every window
// first), as the teardown then destroys it.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

class FirstPaintQuit : public QObject
{
public:
    explicit FirstPaintQuit(QObject* window, bool complete = false) : QObject(window), FComplete(complete)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent() && !FQueued) {
            FQueued = true;
            QObject* window = parent();
            const bool complete = FComplete;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [window, complete] {
                    if (complete) {
                        // Behind what the paint queued.
                        QMetaObject::invokeMethod(
                            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
                        return;
                    }
                    QCoreApplication::removePostedEvents(window);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FComplete;
    bool FQueued = false;
};
