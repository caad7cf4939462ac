#pragma once
// Code page 949 through Windows' own conversion (MultiByteToWideChar and
// WideCharToMultiByte), for the Windows build: Qt converts code page 949 only
// through ICU, which Qt has not on Windows. Built on Windows only.
//
// The two converters give exactly what ICU's "windows-949" gives through
// QStringDecoder/QStringEncoder (Stateless), invalid bytes included, with the
// same small interface, so the rest of the conversion is one code for both:
// - a byte below 0x80 is itself; 0x80 is U+0080 and 0xFF is U+F8F7;
// - a lead byte (0x81-0xFE) with a trail byte of 40-7E or 80-FE is one code:
//   its character, or one U+FFFD (and an error) when the code has none;
// - a lead byte with any other byte is one U+FFFD and an error, and the other
//   byte is read anew; a lead byte at the very end is dropped with an error;
// - a character without a code encodes as one '?' with an error (a character
//   beyond U+FFFF, or half of one, included), but for the invisible ones
//   Unicode calls default-ignorable (joiners, variation selectors, tags...),
//   which are left out, with an error all the same.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Cp949Windows {

class TDecoder
{
public:
    bool isValid() const;
    QString decode(QByteArrayView bytes);
    bool hasError() const { return FError; }
    void resetState() { FError = false; }

private:
    bool FError = false;
};

class TEncoder
{
public:
    bool isValid() const;
    QByteArray encode(QStringView text);
    bool hasError() const { return FError; }
    void resetState() { FError = false; }

private:
    bool FError = false;
};

}  // namespace Cp949Windows
