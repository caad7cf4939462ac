#pragma once
// UAC's virtual store on Windows. An older 32-bit game installed under
// "C:\Program Files (x86)" or "C:\Program Files" may not write there: Windows
// writes its files to "%LOCALAPPDATA%\VirtualStore\Program Files (x86)\…"
// instead and shows the game that copy, while a 64-bit program (the editor)
// sees the untouched file in the install folder. A save chosen there is
// looked for in the virtual store first.

#include <QString>
#include <QStringList>

namespace VirtualStore {

// The path the virtual store keeps for path: localAppData\VirtualStore and
// path without its drive, when path lies inside one of programFolders
// (compared without regard to case or to the kind of separator, as Windows
// does); empty otherwise. With '/' as separators.
QString PathFor(const QString& path, const QString& localAppData, const QStringList& programFolders);

// This system's program folders (%ProgramFiles%, %ProgramFiles(x86)%,
// %ProgramW6432%) and %LOCALAPPDATA%; empty outside Windows.
QStringList ProgramFolders();
QString LocalAppData();

// The file the game really uses for path: the virtual store's copy when
// there is one, else path itself.
QString FileInUse(const QString& path);

}  // namespace VirtualStore
