#pragma once
// Text as the program writes it to a terminal: every character shows as
// itself or as a visible code, and none can make the terminal act or change
// how the line reads. A file name and a save's name can hold anything: an
// escape (ESC, or CSI U+009B and OSC U+009D of the C1 controls) starts a
// terminal command, a direction override (U+202E) shows the rest of the line
// backwards, a line break starts a line that seems the program's own.
//
// What is shown as a code: the C0 controls, DEL, the C1 controls, the
// format characters (the direction marks, embeddings, overrides and isolates
// U+200E, U+200F, U+061C, U+202A-U+202E, U+2066-U+2069, zero-width and
// invisible characters), the line and paragraph separators U+2028 and U+2029,
// and a surrogate without its pair. The codes are those of bash's $'...'
// quoting, so that a name shown can be typed back:
//   \xHH     a byte below 0x80 (a C0 control, DEL), or a byte of a file name
//            that is no UTF-8 (see SystemPath)
//   \uHHHH   a character from U+0080 (the C1 controls, the format characters)
//   \UHHHHHHHH  one beyond U+FFFF
//   \\       in a name, a backslash of the name
// Everything else shows as it is: Korean, the stand-ins of a save's bytes
// that start no character (private-use characters, see StoredText), any
// other script.

#include <QString>

namespace Printable {

// Whether c is shown as a code (a line break and a tab are, in a name).
bool IsShownAsCode(char32_t c);

// A text of the program's own, with the names in it already shown as names:
// line breaks and tabs stay, as do backslashes (Name doubled those of the
// names).
QString Text(const QString& text);

// A name (a file's name, a save's text) on one line: line breaks and tabs as
// codes too, and each backslash doubled so that a code and the name's own
// backslash cannot be taken for each other.
QString Name(const QString& name);

// A path as Name shows it, its folders joined by the system's separator
// (a single backslash on Windows, where no name holds one).
QString Path(const QString& path);

}  // namespace Printable
