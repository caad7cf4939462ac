#pragma once
// A path as the system keeps it, in a QString and back, without losing a
// byte. On Linux and the other POSIX systems a name is bytes, and nothing
// makes them UTF-8: a folder copied from a Korean Windows disk keeps its
// names in code page 949, and any byte but '/' and NUL may stand in a name.
// Qt decodes such bytes to U+FFFD, which names no file, and its folder
// listings leave such names out. Here each byte that belongs to no UTF-8
// character stands in the text as a low surrogate of its own, U+DC80 + the
// byte (code points UTF-8 never encodes, so no real character is taken), and
// turns back into exactly that byte: Encode(Decode(bytes)) == bytes, always.
//
// Such a path works only through calls that take Encode's bytes (open,
// stat, opendir); Qt's own file classes encode it their way and find
// nothing. Every call that opens or looks at a save by its path does so.
// Windows keeps names in UTF-16: there a path is Qt's QString as it is.

#include <QByteArray>
#include <QString>

namespace SystemPath {

// The text of a name's bytes: UTF-8 where they are UTF-8, a stand-in for
// each byte where they are not.
QString Decode(const QByteArray& bytes);

// The bytes of a path: UTF-8 for its characters, each stand-in its byte.
QByteArray Encode(const QString& path);

// The stand-in of a byte that belongs to no UTF-8 character (0x80 to 0xFF), and the
// byte a stand-in stands for.
bool IsStandIn(char32_t c);
QChar StandInFor(unsigned char byte);
unsigned char ByteOf(char32_t standIn);

// Whether path holds a byte that is no UTF-8, as its stand-in.
bool HasStandIn(const QString& path);

}  // namespace SystemPath
