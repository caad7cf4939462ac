#pragma once
// The real dialog behind the message service: a modal box centred on the
// screen, of the error or information type, with Korean button texts.

#include "kit/TMessageService.h"

class TMessageBox
{
public:
    static TMessageService::Button Run(const QString& text, TMessageService::Type type,
                                       TMessageService::Buttons buttons);
    // Makes Run the message service's handler, and installs the box's own
    // Korean texts at once: installing them while a box is open would make
    // Qt reset that box's buttons to its standard texts.
    static void Install();
};
