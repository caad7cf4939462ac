#pragma once
// Why a file could not be read or written, told to the player in Korean. The
// system's own text, when there is one, follows in brackets for whoever
// wants the details.

#include <QString>

namespace FileError {

// The cause of a failed read or write of path. code is the errno the failing
// call left (0 when none is known); what lies at path and above it decides
// when the code does not (a folder where the file should be, a folder gone).
QString Cause(const QString& path, int code, const QString& systemText = QString());

// Causes of a failed read that no error code tells: something that is no
// file of bytes stood at the path, the file held nothing, or it changed
// while it was read; and the system's refusal as a read meets it.
enum class Unreadable { Pipe, Device, Socket, Empty, ChangedWhileRead, NoPermission };
QString Cause(Unreadable what);

// Why a save under path is not written: a name of its folders or its own
// is no UTF-8 (see SystemPath). It is read, but the copies and the history a
// save keeps go through Qt's file classes, which cannot name it.
QString NameNotUtf8();

// The line that follows a failure's message: the cause, and the file it
// befell (a message box names no file of its own), shown as Printable::Path
// shows a path.
QString Line(const QString& path, const QString& cause);

}  // namespace FileError
