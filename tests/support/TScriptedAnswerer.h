#pragma once
// Stands in for the message boxes while it lives: records every message and
// answers from a script (when the script runs out, the most cautious button).

#include "kit/TMessageService.h"

#include <QList>
#include <QString>

#include <functional>

class TScriptedAnswerer
{
public:
    struct Message {
        QString Text;
        TMessageService::Type Type;
        TMessageService::Buttons Buttons;
        QString Detail;  // the detail text offered beside the message, if any
    };

    explicit TScriptedAnswerer(QList<TMessageService::Button> answers = {});
    ~TScriptedAnswerer();

    void Answer(TMessageService::Button answer) { FAnswers.append(answer); }
    // Runs before each message is answered, while it is "on screen": the
    // game may save then.
    void WhileShown(std::function<void(const QString& text)> action) { FWhileShown = std::move(action); }
    const QList<Message>& Messages() const { return FMessages; }
    QStringList Texts() const;
    void Clear() { FMessages.clear(); }

    TScriptedAnswerer(const TScriptedAnswerer&) = delete;
    TScriptedAnswerer& operator=(const TScriptedAnswerer&) = delete;

private:
    QList<TMessageService::Button> FAnswers;
    QList<Message> FMessages;
    std::function<void(const QString& text)> FWhileShown;
    TMessageService::Handler FPrevious;
};
