// Writes the texts of the editor's first paint on a save to a data file, for
// the same-texts floor of start-up (startup_texts) and the test that keeps
// the two alike. The window starts as bench/startup starts it.
//
//   write_startup_texts SAVE OUTPUT

#include "EditorStart.h"
#include "StartupTexts.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TApplication.h"
#include "text/Cp949.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    EditorStart::ChoosePlatform();
    const bool styleGiven = TApplication::StyleGiven(argc, argv);
    TApplication app(argc, argv);
    EditorStart::SetUp(styleGiven);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: write_startup_texts SAVE OUTPUT\n");
        return 2;
    }
    if (!Cp949::IsAvailable())
        return 1;
    TForm1 form(args.at(1));
    if (TApplication::Terminated())
        return 1;
    int status = 1;
    StartupTexts::CollectAtFirstPaint(&form, [&](const TStartupTexts& texts) {
        QSaveFile out(args.at(2));
        if (out.open(QIODevice::WriteOnly) && out.write(StartupTexts::Write(texts)) >= 0 && out.commit()) {
            std::printf("%s: %zu texts, window %dx%d\n", qPrintable(args.at(2)), texts.Texts.size(),
                        texts.Window.width(), texts.Window.height());
            status = 0;
        } else {
            std::fprintf(stderr, "write_startup_texts: cannot write %s\n", qPrintable(args.at(2)));
        }
        QCoreApplication::exit(status);
    });
    form.show();
    app.exec();
    return status;
}
