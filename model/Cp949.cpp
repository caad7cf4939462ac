#include "model/Cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// Stateless: each call converts a whole text, so a lead byte at its end is
// an error of this text and not a byte held back for the next call.
constexpr auto Flags = QStringConverter::Flag::Stateless;
constexpr char CodecName[] = "windows-949";
}  // namespace

namespace Cp949 {

bool IsAvailable()
{
    return QStringDecoder(CodecName, Flags).isValid() && QStringEncoder(CodecName, Flags).isValid();
}

QString Decode(const QByteArray& bytes)
{
    QStringDecoder decoder(CodecName, Flags);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() && !bytes.isEmpty()) {
        // The codec drops a trailing lead byte and reports an error. Mark it
        // so the text shown differs visibly from what a clean field holds.
        QStringDecoder withoutLast(CodecName, Flags);
        QString shorter = withoutLast.decode(bytes.left(bytes.size() - 1));
        if (!withoutLast.hasError() && shorter == text)
            text.append(QChar::ReplacementCharacter);
    }
    return text;
}

QByteArray Encode(const QString& text, bool* ok)
{
    QStringEncoder encoder(CodecName, Flags);
    QByteArray bytes = encoder.encode(text);
    if (ok)
        *ok = !encoder.hasError();
    return bytes;
}

bool CanEncode(const QString& text)
{
    bool ok = false;
    Encode(text, &ok);
    return ok;
}

qsizetype ByteLength(const QString& text) { return Encode(text).size(); }

}  // namespace Cp949
