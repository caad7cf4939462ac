#include "text/StoredText.h"

#include "text/Cp949.h"
#include "text/TKeptTexts.h"

namespace {

// U+F700 + byte: a private-use block that code page 949 neither decodes into
// nor encodes from, so a stand-in never meets a character of a field.
constexpr char16_t StandInBase = 0xF700;

// The text of bytes when they are exactly one character that turns back into
// the same bytes; an empty text when they are not.
QString OneCharacter(const QByteArray& bytes)
{
    const QString text = Cp949::Decode(bytes);
    if (text.size() != 1 || StoredText::IsStandIn(text.front().unicode()))
        return QString();
    bool ok = false;
    return Cp949::Encode(text, &ok) == bytes && ok ? text : QString();
}

QString DecodeAnew(const QByteArray& bytes)
{
    // Clean text, the usual case, converts as a whole.
    const QString whole = Cp949::Decode(bytes);
    bool ok = false;
    if (!StoredText::HasStandIn(whole) && Cp949::Encode(whole, &ok) == bytes && ok)
        return whole;

    // Otherwise one character at a time, so a bad byte takes no good
    // neighbour with it: the codec would read a lead byte and the ASCII
    // letter after it as one broken character.
    QString text;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte < 0x80) {
            text.append(QLatin1Char(static_cast<char>(byte)));
            ++i;
            continue;
        }
        QString c = i + 1 < bytes.size() ? OneCharacter(bytes.mid(i, 2)) : QString();
        if (!c.isEmpty()) {
            text.append(c);
            i += 2;
            continue;
        }
        c = OneCharacter(bytes.mid(i, 1));
        text.append(c.isEmpty() ? StoredText::StandInFor(byte) : c.front());
        ++i;
    }
    return text;
}

}  // namespace

namespace StoredText {

QChar StandInFor(std::uint8_t byte) { return QChar(char16_t(StandInBase + byte)); }

bool IsStandIn(char32_t c) { return c >= StandInBase && c <= StandInBase + 0xFF; }

std::uint8_t ByteOf(QChar standIn) { return static_cast<std::uint8_t>(standIn.unicode() - StandInBase); }

bool HasStandIn(const QString& text)
{
    for (const QChar c : text) {
        if (IsStandIn(c.unicode()))
            return true;
    }
    return false;
}

QString Decode(const QByteArray& bytes)
{
    thread_local TKeptTexts kept;
    return kept.Find(bytes, DecodeAnew);
}

QByteArray Encode(const QString& text, bool* ok)
{
    if (!HasStandIn(text))
        return Cp949::Encode(text, ok);
    QByteArray bytes;
    bool allOk = true;
    qsizetype runStart = 0;
    const auto encodeRun = [&](qsizetype end) {
        if (end <= runStart)
            return;
        bool runOk = false;
        bytes.append(Cp949::Encode(text.mid(runStart, end - runStart), &runOk));
        allOk = allOk && runOk;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsStandIn(text[i].unicode()))
            continue;
        encodeRun(i);
        bytes.append(static_cast<char>(ByteOf(text[i])));
        runStart = i + 1;
    }
    encodeRun(text.size());
    if (ok)
        *ok = allOk;
    return bytes;
}

QByteArray EncodeWithin(const QString& text, qsizetype limit)
{
    QByteArray bytes = Encode(text);
    if (bytes.size() <= limit)
        return bytes;
    // Too long: whole characters, one after the other, while they fit.
    bytes.clear();
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray piece = Encode(text.mid(i, length));
        if (bytes.size() + piece.size() > limit)
            break;
        bytes.append(piece);
        i += length;
    }
    return bytes;
}

qsizetype ByteLength(const QString& text) { return Encode(text).size(); }

bool ReadsBack(const QString& text)
{
    bool ok = false;
    const QByteArray bytes = Encode(text, &ok);
    return ok && Decode(bytes) == text;
}

}  // namespace StoredText
