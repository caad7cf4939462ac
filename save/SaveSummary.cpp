/*
 * Builds the summary from a single load of the file. The copies beside it are listed first, so
 * they are known even when the load fails; a failed load then adds just the reason and the error
 * kind, and the other fields keep their defaults.
 */
#include "save/SaveSummary.h"

#include "save/Bytes.h"
#include "save/RegularFile.h"
#include "save/SaveFile.h"
#include "save/SaveLayout.h"
#include "save/TSaveView.h"
#include "text/StoredText.h"

#include <vector>

TSaveSummary TSaveSummary::Of(const QString& path)
{
    TSaveSummary summary;
    summary.Backups = BackupsOf(path);
    std::vector<std::uint8_t> image;
    if (const TSaveError error = SaveFile::Load(path, image)) {
        summary.Reason = error.Message();
        summary.Failure = error.GetKind();
        return summary;
    }
    const TSaveView view = TSaveView::Of(image);
    summary.IsSave = true;
    // The window's order: the first name, the last name, the family name.
    QStringList parts;
    // A part that is empty after trimming is skipped, so a missing middle part leaves one space
    // between the others and not two.
    for (int part = 0; part < 3; ++part) {
        const QString text = StoredText::Decode(view.NamePart(part)).trimmed();
        if (!text.isEmpty())
            parts.append(text);
    }
    summary.Protagonist = parts.join(QLatin1Char(' '));
    summary.Level = view.Level();
    // The force name field, as its edit shows it.
    summary.Force = StoredText::Decode(Bytes::FieldText(image.data() + Layout::ForceNameOffset, Layout::ForceNameWidth))
                        .trimmed();
    summary.Gold = Bytes::I32(image.data() + Layout::GoldOffsets[view.ProtagonistIndex()]);
    return summary;
}

QStringList TSaveSummary::BackupsOf(const QString& path)
{
    QStringList backups;
    // The order here is the order of the result.
    for (const QString& suffix : {QStringLiteral(".orig"), QStringLiteral(".bak")})
        if (!RegularFile::KindAt(path + suffix))
            backups.append(suffix);
    return backups;
}
