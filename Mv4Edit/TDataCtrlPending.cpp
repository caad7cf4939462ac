// What a save would change: the image against the bytes of the file as it
// was loaded or last saved, in the words of the save library's list of
// changes, named as the pages show the save now.

#include "Mv4Edit/TDataCtrl.h"

#include "save/SaveChanges.h"

const QString TDataCtrl::ShowingWritesHeading = QStringLiteral("보기만 해도 바뀌는 값");

namespace {

}  // namespace

QStringList TDataCtrl::PendingChanges() const
{
    return ChangesBetween(FSaved, FImage);
}

QStringList TDataCtrl::PendingChanges(qsizetype limit, qsizetype& total) const
{
    return SaveChanges::FirstOf(FSaved, FImage, View(), limit, total);
}

QStringList TDataCtrl::ShowingWrites() const
{
    if (!FOnDisk.Known() || FOnDisk.Bytes().size() != FSaved.size())
        return QStringList();
    return ChangesBetween(FOnDisk.Bytes(), FSaved);
}

qsizetype TDataCtrl::ShowingWritesCount() const
{
    if (!FOnDisk.Known() || FOnDisk.Bytes().size() != FSaved.size())
        return 0;
    qsizetype total = 0;
    SaveChanges::FirstOf(FOnDisk.Bytes(), FSaved, View(), 0, total);
    return total;
}

QString TDataCtrl::PendingDetail() const
{
    QString detail = PendingChanges().join(QLatin1Char('\n'));
    const QStringList shown = ShowingWrites();
    if (!shown.isEmpty()) {
        detail += QStringLiteral("\n\n%1 (%2건):\n").arg(ShowingWritesHeading).arg(shown.size());
        detail += shown.join(QLatin1Char('\n'));
    }
    return detail;
}

QStringList TDataCtrl::ChangesBetween(const std::vector<std::uint8_t>& from,
                                      const std::vector<std::uint8_t>& to) const
{
    return SaveChanges::Between(from, to, View());
}

QString TDataCtrl::PendingTooltip(const QStringList& changes)
{
    return PendingTooltip(changes, changes.size());
}

// A list this long is enough for a tooltip; the whole list goes into the
// questions' detail text.
QString TDataCtrl::PendingTooltip(const QStringList& first, qsizetype total)
{
    const QStringList shown = first.mid(0, TooltipLines);
    if (total <= TooltipLines)
        return shown.join(QLatin1Char('\n'));
    return shown.join(QLatin1Char('\n')) + QStringLiteral("\n… 외 %1건").arg(total - TooltipLines);
}
