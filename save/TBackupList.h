#pragma once
// Every earlier version of a save the player can go back to, newest first:
// the versions in its history (see TSaveHistory) and the copies beside it
// (".bak", the earlier ".bak-<time>" and ".orig"; see TSaveBackup). Each
// with its time, who wrote it and the summary the open dialog shows; what
// cannot be read is listed with the reason, never left out. The 백업 window
// and the command line's --backups show it.

#include "save/TSaveHistory.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TBackupList
{
public:
    enum class Source { Editor, Other, Original, Backup };

    struct Row {
        QString File;            // absolute
        QDateTime Time;          // when it was written
        Source From = Source::Other;
        QString Protagonist;
        int Level = 0;
        QString Force;
        std::int32_t Gold = 0;
        QString Problem;         // why it cannot be used, in Korean; empty when it can
        TSaveHistory::Version Version;  // the history's entry, for a row from the history
        bool InHistory = false;
    };

    // The versions of the save at savePath, newest first: from the history
    // under historyRoot (none when it is empty) and beside the save.
    // problems receives a line for each part of the history that cannot be
    // read.
    static QList<Row> Of(const QString& savePath, const QString& historyRoot, QStringList& problems);

    // "이 에디터", "게임 또는 다른 프로그램", "원본 (.orig)", "백업 (.bak)".
    static QString SourceText(Source from);
    // The row's time as the lists show it, with seconds, in local time.
    static QString TimeText(const QDateTime& time);

    // Reads the version of row into bytes: a whole save, and for a version
    // of the history the bytes it kept. False with problem otherwise.
    static bool Read(const Row& row, std::vector<std::uint8_t>& bytes, QString& problem);
};
