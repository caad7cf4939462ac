/*
 * Turns an error kind into the program's Korean text and joins the detail below it, once, when the
 * error is made, so the accessors only hand back stored strings.
 */
#include "save/TSaveError.h"

TSaveError::TSaveError(Kind kind, const QString& detail) : FKind(kind), FMessage(MessageOf(kind)), FDetail(detail)
{
    if (!detail.isEmpty())
        FMessage += QLatin1Char('\n') + detail;
}

QString TSaveError::MessageOf(Kind kind)
{
    // The texts the editor has always shown, spelling and all.
    switch (kind) {
    // DiskChanged has no text here, yet it still tests true as an error; only None tests false.
    case Kind::None:
    case Kind::DiskChanged:
        return QString();
    case Kind::NotFound:
        return QStringLiteral("읽을 화일을 찻을 수 없습니다.");
    case Kind::OpenFailed:
        return QStringLiteral("읽을 화일을 여는데 실패했습니다.");
    case Kind::ReadFailed:
        return QStringLiteral("화일읽기에 실패했습니다.");
    case Kind::OutOfMemory:
        return QStringLiteral("더이상 메모리를 할당 받을수 없습니다.");
    case Kind::NotASave:
        return QStringLiteral("올바른 파도누리4의 데이터가 아닙니다.");
    case Kind::SaveOpenFailed:
        return QStringLiteral("저장할 화일을 여는데 실패했습니다.");
    case Kind::SaveFailed:
        return QStringLiteral("화일을 저장하는데 실패했습니다.");
    case Kind::BackupFailed:
    case Kind::BackupDeclined:
        return QStringLiteral("원래 화일을 백업하지 못했습니다.");
    }
    // Reached only by a value that is none of the enumerators.
    return QString();
}
