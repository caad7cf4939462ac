#pragma once
// The one way the program shows a message: a modal box with a text, a type
// (error or information) and a set of buttons, returning the button pressed.
// The window installs a handler that shows a real dialog; tests install a
// scripted answerer. Without a handler the message goes to standard error and
// the answer is the most cautious one offered (Cancel, then No, then OK).

#include <QString>

#include <functional>

class TMessageService
{
public:
    enum class Type { Error, Information };
    enum Button { Yes = 0x1, No = 0x2, Ok = 0x4, Cancel = 0x8 };
    using Buttons = int;
    using Handler = std::function<Button(const QString& text, Type type, Buttons buttons)>;

    // detail, when given, is a longer text the box offers beside its message
    // (a "details" area); the message itself stays as it is.
    static Button Show(const QString& text, Type type, Buttons buttons, const QString& detail = QString());
    // The detail text of the message being shown; empty between messages.
    // Handlers read it here, so a handler that knows nothing of details
    // still shows the message.
    static QString Detail();

    // Errors: the error type with the single button Cancel.
    static void Error(const QString& text) { Show(text, Type::Error, Cancel); }

    // Installs handler (an empty one restores the default) and returns the
    // handler that was in place.
    static Handler SetHandler(Handler handler);

    static Button CautiousAnswer(Buttons buttons);
};
