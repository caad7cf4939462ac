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

QString TDataCtrl::StatusTooltip(const QStringList& pending, qsizetype pendingTotal, qsizetype showingWrites,
                                 bool hasStep, const QStringList& step, qsizetype stepTotal, int lines)
{
    lines = qMax(lines, 8);
    // What follows the pending list first takes what it needs of the room:
    // a blank line and a line for the showing's writes, and a blank line and
    // at most a third of the room for the step.
    const int showingRoom = showingWrites > 0 ? 2 : 0;
    const int stepRoom = hasStep ? 1 + qMin<int>(qMax<qsizetype>(stepTotal, 1), qMax(1, lines / 3)) : 0;
    const int pendingRoom = qMax(1, lines - showingRoom - stepRoom);
    QStringList out;
    QStringList shown;
    if (pendingTotal > 0) {
        // The last line that fits says how many more there are.
        const qsizetype fit = pendingTotal <= pendingRoom ? pendingTotal : pendingRoom - 1;
        shown = pending.mid(0, fit);
        out = shown;
        if (pendingTotal > shown.size())
            out << QStringLiteral("… 외 %1건").arg(pendingTotal - shown.size());
    }
    if (showingWrites > 0) {
        if (!out.isEmpty())
            out << QString();
        out << QStringLiteral("%1: %2건").arg(ShowingWritesHeading).arg(showingWrites);
    }
    if (hasStep) {
        if (!out.isEmpty())
            out << QString();
        QStringList fresh;
        for (const QString& line : step)
            if (!shown.contains(line))
                fresh << line;
        const qsizetype repeated = step.size() - fresh.size();
        const int room = stepRoom - 1;
        if (fresh.isEmpty() && stepTotal == step.size()) {
            out << QStringLiteral("되돌리기: 위 목록의 %1건").arg(repeated);
        } else {
            const qsizetype rest = stepTotal - repeated;  // not shown above
            const qsizetype fit = rest <= room ? rest : room - 1;
            const QStringList first = fresh.mid(0, qMax<qsizetype>(fit, 1));
            out << QStringLiteral("되돌리기: ") + first.value(0);
            out << first.mid(1);
            QStringList tail;
            if (rest > first.size())
                tail << QStringLiteral("외 %1건").arg(rest - first.size());
            if (repeated > 0)
                tail << QStringLiteral("위 목록의 %1건").arg(repeated);
            if (!tail.isEmpty())
                out << QStringLiteral("… ") + tail.join(QStringLiteral(", "));
        }
    }
    return out.join(QLatin1Char('\n'));
}
