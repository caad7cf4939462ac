// The floor of start-up with the window's own texts: a plain window of the
// size the editor's window has at its first paint, holding every text that
// paint shows (startup_texts.txt, taken from the real window on the demo
// save) in plain labels, each where the window lays it out and in its font.
// No save is read and no control built; it is shown and painted, then gone,
// as bench/startup is.

#include "FirstPaintQuit.h"
#include "StartupTexts.h"

#include "Mv4Edit/FormLayout.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile data(QStringLiteral(":/bench/startup_texts.txt"));
    TStartupTexts texts;
    QString error;
    if (!data.open(QIODevice::ReadOnly) || !StartupTexts::Read(data.readAll(), texts, error)) {
        std::fprintf(stderr, "startup_texts: %s\n", qPrintable(error));
        return 1;
    }
    QWidget window;
    window.setFont(FormLayout::WindowFont(13));
    window.setGeometry(191, 106, texts.Window.width(), texts.Window.height());
    for (const TShownText& text : texts.Texts) {
        auto* label = new QLabel(&window);
        label->setTextFormat(Qt::PlainText);
        const QFont font = text.Font();
        if (font != window.font())
            label->setFont(font);
        label->setAlignment(Qt::Alignment(text.Flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
        label->setWordWrap(text.Flags & Qt::TextWordWrap);
        label->setText(text.Text);
        label->setGeometry(text.Place);
    }
    new FirstPaintQuit(&window);
    window.show();
    return app.exec();
}
