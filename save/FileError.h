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

}  // namespace FileError
