// Start-up as the editor does it (main.cpp), on the save named by the first
// argument: the style chosen, Qt's Korean translation loaded, the window
// built, the save loaded into every page, the window shown; the program ends
// after the window's first paint.

#include "FirstPaintQuit.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TApplication.h"
#include "kit/TMessageBox.h"
#include "text/Cp949.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool styleGiven = TApplication::StyleGiven(argc, argv);
    TApplication app(argc, argv);
    TApplication::ChooseLook(styleGiven, false);
    TApplication::InstallKoreanTranslation();
    TMessageBox::Install();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: startup SAVE\n");
        return 2;
    }
    if (!Cp949::IsAvailable())
        return 1;
    TForm1 form(args.at(1));
    if (TApplication::Terminated())
        return 1;
    new FirstPaintQuit(&form);
    form.show();
    return app.exec();
}
