#include "text/SystemPath.h"

namespace {

constexpr char32_t FirstStandIn = 0xDC80;

// The length of the UTF-8 sequence at bytes[at], 0 when the bytes there are
// none: a stray trail byte, a lead without its trails, an overlong form, a
// surrogate, or a code point above U+10FFFF.
int SequenceAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // overlong below
        else if (lead == 0xED)
            high = 0x9F;  // the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;  // overlong below
        else if (lead == 0xF4)
            high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    // Only the first trail byte has the narrower range.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

}  // namespace

namespace SystemPath {

bool IsStandIn(char32_t c) { return c >= FirstStandIn && c <= FirstStandIn + 0x7F; }

QChar StandInFor(unsigned char byte) { return QChar(char16_t(0xDC00 + byte)); }

unsigned char ByteOf(char32_t standIn) { return static_cast<unsigned char>(standIn - 0xDC00); }

QString Decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype run = at;
        // The longest run of whole sequences is decoded at once.
        while (run < bytes.size()) {
            const int length = SequenceAt(bytes, run);
            if (length == 0)
                break;
            run += length;
        }
        text += QString::fromUtf8(bytes.constData() + at, run - at);
        if (run < bytes.size())
            text += StandInFor(static_cast<unsigned char>(bytes.at(run++)));
        at = run;
    }
    return text;
}

bool HasStandIn(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsStandIn(path.at(i).unicode()) && !(i > 0 && path.at(i - 1).isHighSurrogate()))
            return true;
    return false;
}

QByteArray Encode(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        // A stand-in is a low surrogate with no high surrogate before it.
        const bool paired = i > 0 && path.at(i - 1).isHighSurrogate();
        if (!IsStandIn(c) || paired)
            continue;
        bytes += QStringView(path).mid(from, i - from).toUtf8();
        bytes += char(ByteOf(c));
        from = i + 1;
    }
    bytes += QStringView(path).mid(from).toUtf8();
    return bytes;
}

}  // namespace SystemPath
