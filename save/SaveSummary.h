#pragma once
// What tells one save from another at a glance, read from the file alone:
// the protagonist's name and level, the player's force and its gold, and the
// copies the editor keeps beside it. The open dialog's extra columns and the
// command line's --list show it.

#include "save/TSaveError.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct TSaveSummary
{
    bool IsSave = false;
    QString Reason;          // why the file is no save (the load's message); empty for a save
    TSaveError::Kind Failure = TSaveError::Kind::None;  // the load's error
    QString Protagonist;     // the name parts as the window shows them, joined by spaces
    int Level = 0;
    QString Force;           // the name of the player's force
    std::int32_t Gold = 0;
    QStringList Backups;     // the suffixes of the copies beside it: ".orig", ".bak"

    // Reads the file at path once.
    static TSaveSummary Of(const QString& path);
    // The copies kept beside path, as suffixes.
    static QStringList BackupsOf(const QString& path);
};
