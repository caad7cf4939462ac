#include "text/Cp949.h"
#include "text/TKeptTexts.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef _WIN32
#include "text/Cp949Windows.h"
#endif

namespace {
#ifdef _WIN32
// Windows converts code page 949 itself (Qt has no ICU there), with the same
// results as ICU's codec below, invalid bytes included (Cp949Windows.h).
using TDecoder = Cp949Windows::TDecoder;
using TEncoder = Cp949Windows::TEncoder;

TDecoder& Decoder()
{
    thread_local TDecoder decoder;
    decoder.resetState();
    return decoder;
}

TEncoder& Encoder()
{
    thread_local TEncoder encoder;
    encoder.resetState();
    return encoder;
}
#else
using TDecoder = QStringDecoder;
using TEncoder = QStringEncoder;

// Stateless: each call converts a whole text, so a lead byte at its end is
// an error of this text and not a byte held back for the next call.
constexpr auto Flags = QStringConverter::Flag::Stateless;
constexpr char CodecName[] = "windows-949";

// Opening the codec looks its name up in ICU's tables, which costs many
// times what converting a name does: each thread keeps one decoder and one
// encoder, and every call starts them afresh. resetState() alone leaves the
// error count of an ICU codec standing (Qt 6.4), so it is cleared here too.
template <class Converter>
class TFreshConverter : public Converter
{
public:
    TFreshConverter() : Converter(CodecName, Flags) {}
    Converter& Fresh()
    {
        this->resetState();
        this->state.invalidChars = 0;
        this->state.remainingChars = 0;
        return *this;
    }
};

QStringDecoder& Decoder()
{
    thread_local TFreshConverter<QStringDecoder> decoder;
    return decoder.Fresh();
}

QStringEncoder& Encoder()
{
    thread_local TFreshConverter<QStringEncoder> encoder;
    return encoder.Fresh();
}
#endif  // _WIN32

QString DecodeAnew(const QByteArray& bytes)
{
    TDecoder& decoder = Decoder();
    QString text = decoder.decode(bytes);
    if (decoder.hasError() && !bytes.isEmpty()) {
        // The codec drops a trailing lead byte and reports an error. Mark it
        // so the text shown differs visibly from what a clean field holds.
        TDecoder& withoutLast = Decoder();
        QString shorter = withoutLast.decode(bytes.left(bytes.size() - 1));
        if (!withoutLast.hasError() && shorter == text)
            text.append(QChar::ReplacementCharacter);
    }
    return text;
}

}  // namespace

namespace Cp949 {

bool IsAvailable()
{
    return Decoder().isValid() && Encoder().isValid();
}

QString Decode(const QByteArray& bytes)
{
    thread_local TKeptTexts kept;
    return kept.Find(bytes, DecodeAnew);
}

QByteArray Encode(const QString& text, bool* ok)
{
    TEncoder& encoder = Encoder();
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
