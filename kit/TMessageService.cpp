#include "kit/TMessageService.h"

#include <cstdio>
#include <utility>

namespace {
TMessageService::Handler& CurrentHandler()
{
    static TMessageService::Handler handler;
    return handler;
}
}  // namespace

TMessageService::Button TMessageService::CautiousAnswer(Buttons buttons)
{
    for (Button b : {Cancel, No, Ok, Yes}) {
        if (buttons & b)
            return b;
    }
    return Cancel;
}

TMessageService::Button TMessageService::Show(const QString& text, Type type, Buttons buttons)
{
    if (const Handler& handler = CurrentHandler())
        return handler(text, type, buttons);
    std::fprintf(stderr, "%s: %s\n", type == Type::Error ? "오류" : "정보", text.toLocal8Bit().constData());
    return CautiousAnswer(buttons);
}

TMessageService::Handler TMessageService::SetHandler(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}
