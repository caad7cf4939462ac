#include "text/Cp949Windows.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {
constexpr UINT CodePage = 949;
constexpr char16_t Replacement = 0xFFFD;
// The single bytes 0x80 and 0xFF, which no two-byte code starts with.
constexpr char16_t Char80 = 0x0080;
constexpr char16_t CharFF = 0xF8F7;

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// A byte that makes a code with a lead byte, whether or not the code has a
// character.
bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// The character of one two-byte code, or 0 when it has none.
char16_t CharOfCode(unsigned char lead, unsigned char trail)
{
    const char code[2] = {char(lead), char(trail)};
    wchar_t out[2] = {};
    const int n = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, code, 2, out, 2);
    if (n != 1)
        return 0;
    return char16_t(out[0]);
}

// The default-ignorable characters that ICU's substitution leaves out rather
// than put a '?' for (its list; U+00AD and U+3164, which have codes, aside).
bool IsDefaultIgnorable(char32_t c)
{
    return c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5)
        || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0
        || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A)
        || (c >= 0xE0000 && c <= 0xE0FFF);
}

// The two bytes of one character, or an empty array when it has no code.
QByteArray CodeOfChar(char16_t c)
{
    const wchar_t in[1] = {wchar_t(c)};
    char out[4] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, in, 1, out, sizeof out, nullptr,
                                      &usedDefault);
    if (n != 2 || usedDefault || !IsLead(static_cast<unsigned char>(out[0]))
        || !IsTrail(static_cast<unsigned char>(out[1])))
        return {};
    return QByteArray(out, 2);
}
}  // namespace

namespace Cp949Windows {

bool TDecoder::isValid() const { return IsValidCodePage(CodePage) != FALSE; }

QString TDecoder::decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text.append(QChar(b));
        } else if (b == 0x80) {
            text.append(QChar(Char80));
        } else if (b == 0xFF) {
            text.append(QChar(CharFF));
        } else if (i + 1 == n) {
            FError = true;  // a lead byte cut off at the end
        } else if (const auto t = static_cast<unsigned char>(bytes[i + 1]); !IsTrail(t)) {
            text.append(QChar(Replacement));
            FError = true;  // the other byte is read anew
        } else {
            const char16_t c = CharOfCode(b, t);
            text.append(QChar(c ? c : Replacement));
            FError = FError || !c;
            ++i;
        }
    }
    return text;
}

bool TEncoder::isValid() const { return IsValidCodePage(CodePage) != FALSE; }

QByteArray TEncoder::encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes.append(char(c));
            continue;
        }
        if (c == Char80 || c == CharFF) {
            bytes.append(char(c == Char80 ? 0x80 : 0xFF));
            continue;
        }
        QByteArray code;
        char32_t full = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            full = QChar::surrogateToUcs4(c, text[++i].unicode());  // beyond U+FFFF: no code
        else if (!QChar::isSurrogate(c))
            code = CodeOfChar(c);
        if (code.isEmpty()) {
            if (!IsDefaultIgnorable(full))
                bytes.append('?');
            FError = true;
        } else {
            bytes.append(code);
        }
    }
    return bytes;
}

}  // namespace Cp949Windows
