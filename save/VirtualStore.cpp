#include "save/VirtualStore.h"

#include <QFileInfo>

namespace VirtualStore {

namespace {

// A path with '/' separators and no trailing one.
QString Plain(const QString& path)
{
    // Windows paths, whatever system reads them.
    QString plain = path;
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (plain.size() > 3 && plain.endsWith(QLatin1Char('/')))
        plain.chop(1);
    return plain;
}

}  // namespace

QString PathFor(const QString& path, const QString& localAppData, const QStringList& programFolders)
{
    if (localAppData.isEmpty())
        return QString();
    const QString file = Plain(path);
    for (const QString& programFolder : programFolders) {
        const QString folder = Plain(programFolder);
        // "X:/…": the virtual store keeps what follows the drive.
        if (folder.size() < 4 || folder.at(1) != QLatin1Char(':') || folder.at(2) != QLatin1Char('/'))
            continue;
        if (file.size() <= folder.size() + 1 || file.at(folder.size()) != QLatin1Char('/')
            || !file.startsWith(folder, Qt::CaseInsensitive))
            continue;
        return Plain(localAppData) + QStringLiteral("/VirtualStore") + file.mid(2);
    }
    return QString();
}

QStringList ProgramFolders()
{
    QStringList folders;
#ifdef Q_OS_WIN
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty() && !folders.contains(folder, Qt::CaseInsensitive))
            folders.append(folder);
    }
#endif
    return folders;
}

QString LocalAppData()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("LOCALAPPDATA");
#else
    return QString();
#endif
}

QString FileInUse(const QString& path)
{
    const QString copy = PathFor(path, LocalAppData(), ProgramFolders());
    return !copy.isEmpty() && QFileInfo(copy).isFile() ? copy : path;
}

}  // namespace VirtualStore
