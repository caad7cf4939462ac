#pragma once
// Texts decoded from the bytes of a save's fields, kept and shared: the same
// names come back in every listing, filter, undo and reload, while the texts
// kept stay few (the whole set is dropped once it reaches MaxKept). One per
// thread and per way of decoding.

#include <QByteArray>
#include <QHash>
#include <QString>

class TKeptTexts
{
public:
    static constexpr qsizetype MaxKept = 4096;

    QString Find(const QByteArray& bytes, QString (*decode)(const QByteArray&))
    {
        const auto found = FKept.constFind(bytes);
        if (found != FKept.cend())
            return *found;
        if (FKept.size() >= MaxKept)
            FKept.clear();
        QString text = decode(bytes);
        FKept.insert(bytes, text);
        return text;
    }

private:
    QHash<QByteArray, QString> FKept;
};
