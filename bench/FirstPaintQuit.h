#pragma once
// Ends the event loop once a window has been painted for the first time:
// the quit is queued, so the rest of that paint (the children) completes.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

class FirstPaintQuit : public QObject
{
public:
    explicit FirstPaintQuit(QObject* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent() && !FQueued) {
            FQueued = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FQueued = false;
};
