/*
 * Passes a message to the installed handler, or writes it to standard error and answers by itself.
 * The handler and the current detail text are shared by the whole program; Show() sets the detail
 * before calling the handler, which can fetch it through Detail().
 */
#include "kit/TMessageService.h"

#include <cstdio>
#include <utility>

namespace {
TMessageService::Handler& CurrentHandler()
{
    static TMessageService::Handler handler;
    return handler;
}

QString& CurrentDetail()
{
    static QString detail;
    return detail;
}
}  // namespace

TMessageService::Button TMessageService::CautiousAnswer(Buttons buttons)
{
    // The order of this list is the rule: Yes and No together give No. An empty set gives Cancel,
    // although it was not offered.
    for (Button b : {Cancel, No, Ok, Yes}) {
        if (buttons & b)
            return b;
    }
    return Cancel;
}

TMessageService::Button TMessageService::Show(const QString& text, Type type, Buttons buttons, const QString& detail)
{
    // A message shown while another is open (from its event loop) has its
    // own detail; the outer one gets its own back afterwards.
    const QString outer = std::exchange(CurrentDetail(), detail);
    Button answer;
    if (const Handler& handler = CurrentHandler()) {
        answer = handler(text, type, buttons);
    } else {
        std::fprintf(stderr, "%s: %s\n", type == Type::Error ? "오류" : "정보", text.toLocal8Bit().constData());
        if (!detail.isEmpty())
            std::fprintf(stderr, "%s\n", detail.toLocal8Bit().constData());
        answer = CautiousAnswer(buttons);
    }
    CurrentDetail() = outer;
    return answer;
}

QString TMessageService::Detail() { return CurrentDetail(); }

TMessageService::Handler TMessageService::SetHandler(Handler handler)
{
    // Returning the former handler lets a caller put it back later.
    return std::exchange(CurrentHandler(), std::move(handler));
}
