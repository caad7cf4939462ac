// Writes the demo save: make_demo_save examples/Savedat1.KRV
#include "support/DemoSave.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when the file cannot be written and 0 on success. The
// program name counts as an argument, so one path makes two.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_demo_save <path>\n");
        return 2;
    }
    if (!DemoSave().WriteTo(args[1])) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(args[1]));
        return 1;
    }
    return 0;
}
