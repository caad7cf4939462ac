/*
 * Puts its own handler in place of the current message handler and gives the previous one back on
 * destruction, so nested answerers must end in reverse order.
 */
#include "support/TScriptedAnswerer.h"

#include <QStringList>

TScriptedAnswerer::TScriptedAnswerer(QList<TMessageService::Button> answers) : FAnswers(std::move(answers))
{
    FPrevious = TMessageService::SetHandler(
        [this](const QString& text, TMessageService::Type type, TMessageService::Buttons buttons) {
            // Recorded before FWhileShown runs, so that action already finds the message in
            // Messages().
            FMessages.append({text, type, buttons, TMessageService::Detail()});
            if (FWhileShown)
                FWhileShown(text);
            if (!FAnswers.isEmpty())
                return FAnswers.takeFirst();
            return TMessageService::CautiousAnswer(buttons);
        });
}

TScriptedAnswerer::~TScriptedAnswerer() { TMessageService::SetHandler(std::move(FPrevious)); }

QStringList TScriptedAnswerer::Texts() const
{
    QStringList texts;
    for (const Message& m : FMessages)
        texts.append(m.Text);
    return texts;
}
