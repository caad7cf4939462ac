/*
 * Puts failed reads and writes into Korean sentences for a message. An errno goes through a table,
 * but the disk is looked at first and can overrule it; failures without an errno arrive as an enum
 * value. Line then joins the chosen cause with the path. Nothing is kept between calls, and the
 * errno path asks the file system afresh, so its answer describes the disk at the time of the
 * call.
 */
#include "save/FileError.h"

#include "save/RegularFile.h"
#include "text/Printable.h"

#include <QFileInfo>

#include <cerrno>

namespace {

// Gives a null string for a code it doesn't list, 0 included; Cause puts its general sentence
// there.
QString KoreanOf(int code)
{
    switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("디스크에 빈 자리가 없습니다.");
    case EACCES:
    case EPERM:
        return QStringLiteral("화일을 읽거나 쓸 권한이 없습니다.");
    case EROFS:
        return QStringLiteral("읽기만 되는 디스크라서 쓸 수 없습니다.");
    case EISDIR:
        return QStringLiteral("그 이름으로 폴더가 있습니다.");
    case ENOENT:
        return QStringLiteral("화일이 없습니다. 지워졌거나 옮겨졌을 수 있습니다.");
    case ENOTDIR:
        return QStringLiteral("경로 중간에 폴더가 아닌 것이 있습니다.");
    case EIO:
        return QStringLiteral("디스크를 읽거나 쓰는 중에 장치 오류가 났습니다.");
    case EFBIG:
        return QStringLiteral("화일이 허용된 크기를 넘습니다.");
    case ENAMETOOLONG:
        return QStringLiteral("화일 이름이 너무 깁니다.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("열린 화일이 너무 많습니다.");
    case ELOOP:
        return QStringLiteral("링크가 너무 여러 번 이어집니다.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("다른 프로그램이 화일을 쓰고 있습니다.");
    case ENOMEM:
        return QStringLiteral("메모리가 모자랍니다.");
    default:
        return QString();
    }
}

}  // namespace

QString FileError::Cause(const QString& path, int code, const QString& systemText)
{
    QString korean;
    // What lies at the path tells more than a code that a library may have
    // left from an earlier call (Qt refuses a folder without asking the system).
    // Looked at as the system names it: a folder whose name is no UTF-8 is
    // there too.
    using RegularFile::Failure;
    // The order matters. With the parent folder gone, a write typically leaves ENOENT, whose table
    // text would blame the file itself, so the parent is checked before the code. A bare file name
    // has "." as its parent.
    if (RegularFile::KindAt(path).What == Failure::Folder)
        korean = KoreanOf(EISDIR);
    else if (RegularFile::KindAt(QFileInfo(path).path()).What == Failure::Missing)
        korean = QStringLiteral("화일이 있어야 할 폴더가 없습니다.");
    else
        korean = KoreanOf(code);
    if (korean.isEmpty())
        korean = QStringLiteral("알 수 없는 까닭으로 화일을 읽거나 쓰지 못했습니다.");
    return systemText.isEmpty() ? korean : korean + QStringLiteral(" [") + systemText + QLatin1Char(']');
}

QString FileError::Cause(Unreadable what)
{
    switch (what) {
    case Unreadable::Pipe:
        return QStringLiteral("화일이 아니라 파이프입니다. 기다리지 않고 읽기를 그만두었습니다.");
    case Unreadable::Device:
        return QStringLiteral("화일이 아니라 장치입니다. 장치는 읽지 않습니다.");
    case Unreadable::Socket:
        return QStringLiteral("화일이 아니라 소켓입니다. 소켓은 읽지 않습니다.");
    case Unreadable::Empty:
        return QStringLiteral("화일이 비어 있습니다(0 바이트).");
    case Unreadable::ChangedWhileRead:
        return QStringLiteral("읽는 동안 다른 프로그램이 화일을 바꾸었습니다. 잠시 뒤에 다시 해 주십시오.");
    case Unreadable::NoPermission:
        return QStringLiteral("화일을 읽을 권한이 없습니다.");
    }
    return QString();
}

QString FileError::NameNotUtf8()
{
    return QStringLiteral("화일이나 폴더의 이름이 UTF-8이 아니라서 이 에디터는 그 이름으로 저장하지 못합니다. "
                          "이름을 바꾼 뒤 다시 열어 주십시오.");
}

QString FileError::Line(const QString& path, const QString& cause)
{
    // Both markers are filled by one arg call: chained calls would take a "%2" inside the cause
    // for a marker.
    return QStringLiteral("원인: %1 (%2)").arg(cause, Printable::Path(path));
}
