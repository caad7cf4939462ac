#include "save/VirtualStore.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#endif

namespace VirtualStore {

namespace {

const QLatin1Char Slash('/');

// "X:…", X a letter of the Latin alphabet.
bool StartsWithDrive(const QString& path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).unicode() < 128 && path.at(0).isLetter();
}

// path with '/' separators, without the prefix of Windows' device namespaces
// ("\\?\", "\\.\") or of NT's ("\??\"); prefixed tells whether there was
// one. "\\?\UNC\server\share" is "//server/share".
QString WithoutPrefix(const QString& path, bool& prefixed)
{
    QString plain = path;
    plain.replace(QLatin1Char('\\'), Slash);
    // The last is the NT prefix "\??\", its question marks apart so that no
    // compiler reads a trigraph.
    prefixed = plain.startsWith(QLatin1String("//?/")) || plain.startsWith(QLatin1String("//./"))
               || plain.startsWith(QLatin1String("/?\?/"));
    if (!prefixed)
        return plain;
    if (plain.mid(4, 4).compare(QLatin1String("UNC/"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("//") + plain.mid(8);
    return plain.mid(4);
}

// "C:" or "//server/share" of a path Lexical made.
QString RootOf(const QString& canonical)
{
    if (StartsWithDrive(canonical))
        return canonical.left(2);
    return canonical.left(canonical.indexOf(Slash, canonical.indexOf(Slash, 2) + 1));
}

// Canonical without the long names: what Windows' GetFullPathNameW makes of
// a path, by its text alone.
QString Lexical(const QString& path, const QString& currentDir)
{
    bool prefixed = false;
    const QString plain = WithoutPrefix(path, prefixed);
    QString root;  // "C:" or "//server/share"
    QString rest;
    if (StartsWithDrive(plain)) {
        root = plain.left(1).toUpper() + QLatin1Char(':');
        if (plain.size() == 2 || plain.at(2) != Slash) {
            // "C:name": relative to the current folder, when that is on the same drive.
            const QString base = prefixed ? QString() : Lexical(currentDir, QString());
            if (!base.startsWith(root))
                return QString();
            return Lexical(base + Slash + plain.mid(2), QString());
        }
        rest = plain.mid(3);
    } else if (plain.startsWith(QLatin1String("//"))) {
        const int serverEnd = plain.indexOf(Slash, 2);
        const int shareEnd = serverEnd < 0 ? -1 : plain.indexOf(Slash, serverEnd + 1);
        const QString server = plain.mid(2, serverEnd - 2);
        const QString share =
            serverEnd < 0 ? QString() : plain.mid(serverEnd + 1, shareEnd < 0 ? -1 : shareEnd - serverEnd - 1);
        for (const QString& name : {server, share}) {
            if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
                return QString();
        }
        root = QStringLiteral("//") + server + Slash + share;
        rest = shareEnd < 0 ? QString() : plain.mid(shareEnd + 1);
    } else {
        // After a prefix only a drive or a share names a file ("\\?\Volume{…}" names no folder we map).
        if (prefixed || currentDir.isEmpty())
            return QString();
        const QString base = Lexical(currentDir, QString());
        if (base.isEmpty())
            return QString();
        // "\name" lies on the current folder's drive.
        return Lexical((plain.startsWith(Slash) ? RootOf(base) : base + Slash) + plain, QString());
    }
    QStringList names;
    for (const QString& name : rest.split(Slash, Qt::SkipEmptyParts)) {
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            // Never above the drive's root or the share.
            if (!names.isEmpty())
                names.removeLast();
            continue;
        }
        names.append(name);
    }
    return root + Slash + names.join(Slash);
}

// path lies inside folder (both canonical, folder not a root), whatever the
// letter case, as Windows compares names.
bool Inside(const QString& path, const QString& folder)
{
    return path.size() > folder.size() + 1 && path.at(folder.size()) == Slash
           && path.startsWith(folder, Qt::CaseInsensitive);
}

// The folder a relative path on this system starts from.
QString CurrentDirFor(const QString& path)
{
#ifdef Q_OS_WIN
    // "D:name" starts from the folder Windows keeps current for drive D:,
    // which is what it makes of "D:" alone.
    const bool driveRelative = StartsWithDrive(path)
                               && (path.size() == 2
                                   || (path.at(2) != QLatin1Char('/') && path.at(2) != QLatin1Char('\\')));
    if (driveRelative) {
        const wchar_t drive[] = {static_cast<wchar_t>(path.at(0).unicode()), L':', L'\0'};
        const DWORD size = GetFullPathNameW(drive, 0, nullptr, nullptr);
        if (size > 0) {
            std::wstring full(size, L'\0');
            const DWORD written = GetFullPathNameW(drive, size, full.data(), nullptr);
            if (written > 0 && written < size)
                return QString::fromWCharArray(full.data(), static_cast<int>(written));
        }
    }
#else
    Q_UNUSED(path)
#endif
    return QDir::currentPath();
}

#ifdef Q_OS_WIN
// The long form of path when it exists; null otherwise.
QString ExistingLongName(const QString& path)
{
    QString native = QDir::toNativeSeparators(path);
    // Only the "\\?\" form passes a path longer than MAX_PATH. Wine copies
    // any path that starts with "\\" unchanged, so a shorter one goes as it is.
    if (native.size() >= MAX_PATH) {
        native = native.startsWith(QLatin1String("\\\\")) ? QStringLiteral("\\\\?\\UNC\\") + native.mid(2)
                                                          : QStringLiteral("\\\\?\\") + native;
    }
    const std::wstring name = native.toStdWString();
    DWORD size = GetLongPathNameW(name.c_str(), nullptr, 0);
    while (size > 0) {
        std::wstring full(size, L'\0');
        const DWORD written = GetLongPathNameW(name.c_str(), full.data(), size);
        if (written == 0)
            break;
        if (written < size)
            return Lexical(QString::fromWCharArray(full.data(), static_cast<int>(written)), QString());
        size = written;  // the path changed between the two calls
    }
    return QString();
}
#endif

}  // namespace

QString Canonical(const QString& path, const QString& currentDir, const LongNames& longName)
{
    const QString lexical = Lexical(path, currentDir);
    if (lexical.isEmpty() || !longName)
        return lexical;
    return Lexical(longName(lexical), QString());
}

QString PathFor(const QString& path, const QString& localAppData, const QStringList& programFolders,
                const QString& currentDir, const LongNames& longName)
{
    // The environment's folders are absolute: a relative one names no place.
    const QString local = Canonical(localAppData, QString(), longName);
    if (local.isEmpty())
        return QString();
    const QString store = Lexical(local + QStringLiteral("/VirtualStore"), QString());
    const QString file = Canonical(path, currentDir, longName);
    if (!StartsWithDrive(file))
        return QString();
    for (const QString& programFolder : programFolders) {
        const QString folder = Canonical(programFolder, QString(), longName);
        // "X:/…", not a drive's root: the virtual store keeps what follows the drive.
        if (!StartsWithDrive(folder) || folder.size() <= 3 || !Inside(file, folder))
            continue;
        // The editor makes folders and saves there: only ever inside the store.
        const QString copy = Lexical(store + file.mid(2), QString());
        return Inside(copy, store) ? copy : QString();
    }
    return QString();
}

QString PathFor(const QString& path, const QString& localAppData, const QStringList& programFolders)
{
    return PathFor(path, localAppData, programFolders, CurrentDirFor(path), LongName);
}

QString LongName(const QString& path)
{
#ifdef Q_OS_WIN
    // What does not exist yet has no short names to undo.
    QString head = path;
    QString tail;
    for (;;) {
        const QString found = ExistingLongName(head);
        if (!found.isNull())
            return Lexical(found + tail, QString());
        const int cut = head.lastIndexOf(Slash);
        if (cut <= 2)
            return path;
        tail.prepend(head.mid(cut));
        head.truncate(cut);
    }
#else
    return path;
#endif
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
