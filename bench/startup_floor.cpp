// The floor of start-up: the toolkit alone, a plain window of the editor's
// size and font holding one Korean label, shown and painted, then gone.

#include "FirstPaintQuit.h"

#include "Mv4Edit/FormLayout.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    window.setFont(FormLayout::WindowFont(13));
    window.setGeometry(191, 106, 503, 473);
    auto* label = new QLabel(QStringLiteral("파도누리4 에디터"), &window);
    label->move(8, 8);
    label->adjustSize();
    new FirstPaintQuit(&window);
    window.show();
    return app.exec();
}
