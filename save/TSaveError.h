#pragma once
// A failure of the save library, returned as a value: what went wrong and
// the program's Korean message for it. The library shows nothing; whoever
// calls decides how to tell the player (a message box, a line on stderr).

#include <QString>

class TSaveError
{
public:
    enum class Kind {
        None,
        // Loading.
        NotFound,         // no file, an empty one, or no regular file
        OpenFailed,       // a file there that cannot be opened (no permission)
        ReadFailed,
        OutOfMemory,
        NotASave,
        // Saving.
        SaveOpenFailed,   // nothing could be made beside the save, or there is no image
        SaveFailed,       // the bytes did not reach the disk whole; the file is as it was
        BackupFailed,     // a copy owed before the first save could not be written
        BackupDeclined,   // ... and the caller chose not to save without it
        DiskChanged,      // the file changed while the player was asked: nothing was written
    };

    TSaveError() = default;
    // The error of kind with its message; detail (the causes of a failed
    // backup, one per line; the cause of a failed load) follows the message
    // on lines of its own.
    explicit TSaveError(Kind kind, const QString& detail = QString());

    Kind GetKind() const { return FKind; }
    const QString& Message() const { return FMessage; }
    // The lines after the first of Message(); empty when there are none.
    const QString& Detail() const { return FDetail; }
    explicit operator bool() const { return FKind != Kind::None; }

    // The message of a kind alone.
    static QString MessageOf(Kind kind);

private:
    Kind FKind = Kind::None;
    QString FMessage;
    QString FDetail;
};
