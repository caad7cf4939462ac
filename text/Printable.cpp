/*
 * Rewrites text for output by replacing characters that must not appear raw with backslash codes.
 * Text, Name and Path all end in Shown, which walks the UTF-16 units, asks IsShownAsCode about
 * each character and has CodeOf spell the rejected ones. Nothing is kept between calls.
 */
#include "text/Printable.h"

#include "text/SystemPath.h"

#include <QDir>
#include <QStringList>

namespace {

QString Hex(char32_t value, int digits) { return QStringLiteral("%1").arg(uint(value), digits, 16, QLatin1Char('0')); }

QString CodeOf(char32_t c)
{
    if (SystemPath::IsStandIn(c))
        return QStringLiteral("\\x") + Hex(SystemPath::ByteOf(c), 2);
    if (c < 0x80)
        return QStringLiteral("\\x") + Hex(c, 2);
    if (c <= 0xFFFF)
        return QStringLiteral("\\u") + Hex(c, 4);
    return QStringLiteral("\\U") + Hex(c, 8);
}

// The one place where text becomes what the program writes: in a name,
// line breaks, tabs and backslashes are codes as well.
QString Shown(const QString& text, bool name)
{
    QString out;
    // Kept characters are copied in runs: for a, ESC, b the ESC at 1 flushes "a", adds "\x1b" and
    // sets this to 2, leaving "b" for the end.
    qsizetype copied = 0;  // text before this is in out already
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        const bool kept = name ? c != U'\\' && !Printable::IsShownAsCode(c)
                               : c == U'\n' || c == U'\t' || !Printable::IsShownAsCode(c);
        if (!kept) {
            out += QStringView(text).mid(copied, i - copied);
            // A backslash gets here only in a name; the other mode keeps it.
            out += c == U'\\' ? QStringLiteral("\\\\") : CodeOf(c);
            copied = i + units;
        }
        i += units - 1;
    }
    // Each code written moves copied to at least 1, so 0 means nothing was replaced.
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

}  // namespace

namespace Printable {

bool IsShownAsCode(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return true;
    // Here only alone: a pair is read as the one character it makes.
    if (c >= 0xD800 && c <= 0xDFFF)
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString Text(const QString& text) { return Shown(text, false); }

QString Name(const QString& name) { return Shown(name, true); }

QString Path(const QString& path)
{
#ifdef Q_OS_WIN
    // Split before Name runs, or it would double the separators too.
    QStringList names = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
    for (QString& name : names)
        name = Name(name);
    return names.join(QLatin1Char('\\'));
#else
    return Name(path);
#endif
}

}  // namespace Printable
