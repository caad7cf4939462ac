#pragma once
// Stands in for the message boxes while it lives: records every message and
// answers from a script (when the script runs out, the most cautious button).

#include "kit/TMessageService.h"

#include <QList>
#include <QString>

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
    const QList<Message>& Messages() const { return FMessages; }
    QStringList Texts() const;
    void Clear() { FMessages.clear(); }

    TScriptedAnswerer(const TScriptedAnswerer&) = delete;
    TScriptedAnswerer& operator=(const TScriptedAnswerer&) = delete;

private:
    QList<TMessageService::Button> FAnswers;
    QList<Message> FMessages;
    TMessageService::Handler FPrevious;
};
