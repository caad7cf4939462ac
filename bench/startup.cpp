// Start-up as the editor does it (main.cpp), on the save named by the first
// argument: the style chosen, Qt's Korean translation loaded, the window
// built, the save loaded, the window shown; the program ends after the
// window's first paint. With --complete as the second argument, it ends once
// the pages the first paint leaves for later are built and filled too.

#include "EditorStart.h"
#include "FirstPaintQuit.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TApplication.h"
#include "text/Cp949.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    EditorStart::ChoosePlatform();
    const bool styleGiven = TApplication::StyleGiven(argc, argv);
    TApplication app(argc, argv);
    EditorStart::SetUp(styleGiven);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: startup SAVE [--complete]\n");
        return 2;
    }
    const bool complete = args.size() > 2 && args.at(2) == QLatin1String("--complete");
    if (!Cp949::IsAvailable())
        return 1;
    TForm1 form(args.at(1));
    if (TApplication::Terminated())
        return 1;
    new FirstPaintQuit(&form, complete);
    form.show();
    return app.exec();
}
