#pragma once
// UAC's virtual store on Windows. An older 32-bit game installed under
// "C:\Program Files (x86)" or "C:\Program Files" may not write there: Windows
// writes its files to "%LOCALAPPDATA%\VirtualStore\Program Files (x86)\…"
// instead and shows the game that copy, while a 64-bit program (the editor)
// sees the untouched file in the install folder. A save chosen there is
// looked for in the virtual store first.
//
// A save can be named in many spellings of one place: a short name
// ("C:\PROGRA~2\…"), a "\\?\" prefix, "..", a path relative to the current
// folder. Each is made canonical before it is compared with the program
// folders, so every spelling finds the copy the game really uses.

#include <QString>
#include <QStringList>

#include <functional>

namespace VirtualStore {

// The long form of a canonical path ("C:/PROGRA~2/Game" to "C:/Program Files
// (x86)/Game"). A null function leaves names as they are.
using LongNames = std::function<QString(const QString&)>;

// path as Windows resolves it, with '/' separators and no trailing one (but
// "C:/" for a drive's root): a "\\?\", "\\.\" or "\??\" prefix taken off
// ("\\?\UNC\srv\share" is "//srv/share"), a relative path made absolute
// against currentDir (a drive-relative "C:name" too, when currentDir is on
// that drive), "." and ".." resolved by their names, never above the drive's
// root or a share, then longName applied. Empty when path cannot be made
// absolute.
QString Canonical(const QString& path, const QString& currentDir, const LongNames& longName);

// The path the virtual store keeps for path: localAppData\VirtualStore and
// path without its drive, when path lies inside one of programFolders
// (compared without regard to case, as Windows does, each side made
// canonical first: the environment may give a folder short); empty
// otherwise, and empty unless that place lies inside the virtual store.
// With '/' as separators.
QString PathFor(const QString& path, const QString& localAppData, const QStringList& programFolders,
                const QString& currentDir, const LongNames& longName);

// The same on this system: against the current folder, with this system's
// long names.
QString PathFor(const QString& path, const QString& localAppData, const QStringList& programFolders);

// This system's long form of a canonical path: on Windows, the long names of
// the longest leading folders that exist, the rest as it is; path itself
// elsewhere.
QString LongName(const QString& path);

// This system's program folders (%ProgramFiles%, %ProgramFiles(x86)%,
// %ProgramW6432%) and %LOCALAPPDATA%; empty outside Windows.
QStringList ProgramFolders();
QString LocalAppData();

// The file the game really uses for path: the virtual store's copy when
// there is one, else path itself.
QString FileInUse(const QString& path);

}  // namespace VirtualStore
