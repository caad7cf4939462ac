#pragma once
// Conversion between the save's Korean text (Windows code page 949, the
// "windows-949" codec: Unified Hangul Code, which holds every Hangul syllable)
// and QString. Texts are converted only where a control is read or written.

#include <QByteArray>
#include <QString>

namespace Cp949 {

// False when this Qt cannot convert code page 949 (it was built without ICU):
// the program cannot show or store a single name then.
bool IsAvailable();

// Decodes code page 949 bytes. A byte sequence that is not code page 949
// (for example a lead byte cut off at the end of a field) shows as U+FFFD
// instead of vanishing.
QString Decode(const QByteArray& bytes);

// Encodes text into code page 949. ok, when given, tells whether every
// character had a code; a character without one is replaced by '?'.
QByteArray Encode(const QString& text, bool* ok = nullptr);

// True when every character of text has a code in code page 949.
bool CanEncode(const QString& text);

// Bytes text takes in code page 949 (a Hangul syllable takes two).
qsizetype ByteLength(const QString& text);

}  // namespace Cp949
