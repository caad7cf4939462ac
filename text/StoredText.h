#pragma once
// The text of a save's name field as an edit shows it, and back, without
// losing a byte. Most fields hold clean code page 949, which converts both
// ways as it is. A field may also hold bytes that start no character (a lead
// byte whose trail is not one, a lead byte cut off at the end of the field):
// each such byte is shown as a stand-in character of its own, a private-use
// character that code page 949 has no code for, and turns back into exactly
// that byte on storing. A player sees that something is there, may delete
// it, but cannot type or paste one (TByteEdit refuses them).

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace StoredText {

// The stand-in of a byte, and the byte a stand-in stands for.
QChar StandInFor(std::uint8_t byte);
bool IsStandIn(char32_t c);
std::uint8_t ByteOf(QChar standIn);
bool HasStandIn(const QString& text);

// The text of the field's bytes: code page 949 where it decodes and turns
// back into the same bytes, one stand-in for each byte where it does not.
QString Decode(const QByteArray& bytes);

// The bytes of a text: code page 949 for its characters, each stand-in its
// own byte. ok, when given, tells whether every character had a code; one
// without is replaced as Cp949::Encode replaces it.
QByteArray Encode(const QString& text, bool* ok = nullptr);

// The bytes of the longest start of text that takes at most limit bytes,
// cut between characters (a stand-in is a character of one byte).
QByteArray EncodeWithin(const QString& text, qsizetype limit);

// Bytes text takes in its field; a stand-in counts one.
qsizetype ByteLength(const QString& text);

// The rule of every edit of a stored name: the bytes the text is stored as
// read back as exactly that text. A stand-in's byte joins with whatever
// byte follows it once stored (41 B0 with "E" typed after it would store
// 41 B0 45, which reads "A캞"), so an edit that would make such bytes is
// refused as it is typed.
bool ReadsBack(const QString& text);

}  // namespace StoredText
