#pragma once
// The start of the editor's window as main.cpp makes it, for the programs
// that measure or read that window: offscreen unless a platform is given,
// the style chosen, Qt's Korean translation and the message boxes installed.
// TApplication is made by the caller; this is what follows.

#include "kit/TApplication.h"
#include "kit/TMessageBox.h"

#include <QByteArray>

namespace EditorStart {

// Before the application is made.
inline void ChoosePlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Once it is made; styleGiven from TApplication::StyleGiven before it was.
inline void SetUp(bool styleGiven)
{
    TApplication::ChooseLook(styleGiven, false);
    TApplication::InstallKoreanTranslation();
    TMessageBox::Install();
}

}  // namespace EditorStart
