// Entry of the editor. Until the window exists, it loads the save named on
// the command line and says in one line whether it was adopted.

#include "model/Cp949.h"
#include "model/TDataCtrl.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "사용법: mv4edit Savedat1.KRV\n");
        return 2;
    }
    if (!Cp949::IsAvailable()) {
        std::fprintf(stderr, "이 Qt는 코드 페이지 949(windows-949)를 변환하지 못합니다 (ICU 없이 빌드됨).\n");
        return 1;
    }
    TDataCtrl data;
    if (!data.LoadFile(args[1])) {
        std::printf("%s: 읽지 못했습니다.\n", qUtf8Printable(args[1]));
        return 1;
    }
    std::printf("%s: 불러왔습니다 (%u바이트, 주인공 %s, 세력 %s).\n",
                qUtf8Printable(QFileInfo(data.FFileName).fileName()), data.FFileSize,
                qUtf8Printable(Cp949::Decode(data.PersonName(data.ProtagonistIndex(), TDataCtrl::FullName))),
                qUtf8Printable(Cp949::Decode(data.ForceName(data.FPlayerForce))));
    return 0;
}
