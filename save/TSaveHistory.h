#pragma once
// The versions of a save that the editor replaced on disk, kept in the user's
// data folder rather than beside the save (a game folder under Program Files
// or on a read-only medium gets no more files): one folder per save, named
// from its absolute path, holding each version's file and an index. The index
// names the save and, for each version, its time, who wrote it, its size, its
// hash and the summary the open dialog shows, so that a history of hundreds of
// versions is listed without reading them. Two versions with the same bytes
// are kept once. Nothing here is ever deleted silently: a version whose file
// is gone or no longer matches its hash is listed with the reason, and an
// index that does not parse is kept aside, not overwritten.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TSaveHistory
{
public:
    enum class Writer { Editor, Other };

    struct Version {
        QString File;            // the version's file, absolute
        QDateTime Time;          // when it was written (UTC): the file's time when the editor replaced it
        Writer By = Writer::Other;
        qint64 Size = 0;
        QByteArray Sha256;       // hex
        QString Protagonist;     // the open dialog's summary of it
        int Level = 0;
        QString Force;
        std::int32_t Gold = 0;
        QString Problem;         // why it cannot be used now, in Korean; empty when it is whole
    };

    struct Limits {
        int Count = 30;                          // the newest versions of each save kept
        qint64 Days = 7;                         // and every version younger than this
        qint64 Bytes = qint64(200) * 1024 * 1024;  // never more than this for all saves together
    };

    // root: the folder holding every save's history.
    explicit TSaveHistory(QString root);
    // The user's local data folder for the program, with "history" under it.
    static QString DefaultRoot();
    // Where this run of the program keeps histories: empty, and no history
    // kept, until the program sets it (the editor sets DefaultRoot at
    // start-up; a test sets a folder of its own).
    static QString ProgramRoot();
    static void SetProgramRoot(const QString& root);

    // The folder of the save at savePath.
    QString FolderFor(const QString& savePath) const;

    // Keeps bytes as a version of the save at savePath, written at when by by. True when the version is kept (or was already, with the
    // same bytes); false with error, in Korean, when it could not be written.
    // The version's file and the index are each written whole or not at all.
    bool Add(const QString& savePath, const std::vector<std::uint8_t>& bytes, Writer by, const QDateTime& when,
             QString& error);

    // Who wrote bytes, as far as the history knows: the editor when they are
    // the bytes it last wrote to the save at savePath (NoteWritten), even in
    // an earlier run; another program otherwise.
    Writer WriterOf(const QString& savePath, const std::vector<std::uint8_t>& bytes) const;
    // Remembers bytes as what the editor last wrote to the save at savePath.
    bool NoteWritten(const QString& savePath, const std::vector<std::uint8_t>& bytes, QString& error);

    // Reads the file of version into bytes and checks it against the hash
    // the index holds; false with problem, in Korean, when it cannot be read
    // or no longer matches.
    static bool Read(const Version& version, std::vector<std::uint8_t>& bytes, QString& problem);

    // The versions of the save at savePath, newest first. problems receives a
    // line for what cannot be read of the history (an index that does not
    // parse: then the version files found in the folder are listed instead).
    QList<Version> Versions(const QString& savePath, QStringList& problems) const;

    // Removes the versions beyond limits, the oldest first: for each save the
    // newest Count and every one younger than Days stay, and then the oldest
    // of all saves go until all of them together take at most Bytes. Only
    // whole versions of readable indexes are removed. The count removed.
    int Prune(const Limits& limits, const QDateTime& now);

private:
    QString FRoot;
};
