/*
 * Serves an icon from square image files, choosing one by the requested size. paint() goes through
 * pixmap(), which picks a file with Drawing(), loads it with Read() and shrinks it to what
 * actualSize() reports. Pixmaps are kept as read, so scaling and mode effects are worked out again
 * on each request.
 */
#include "kit/TIconFiles.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

TIconFiles::TIconFiles(Files files) : FFiles(std::move(files))
{
    // Drawing() takes the first file that is large enough and falls back to the last, which is
    // right only in ascending order.
    std::sort(FFiles.begin(), FFiles.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

const std::pair<int, QString>* TIconFiles::Drawing(const QSize& size) const
{
    if (FFiles.isEmpty())
        return nullptr;
    // The longer side decides: with drawings of 16, 32 and 48, a request for 20 by 24 gets 32, and
    // one for 64 gets 48.
    const int wanted = qMax(size.width(), size.height());
    for (const auto& file : FFiles) {
        if (file.first >= wanted)
            return &file;
    }
    return &FFiles.last();
}

QPixmap TIconFiles::Read(const QString& file)
{
    auto found = FRead.constFind(file);
    // A file that cannot be loaded is kept as a null pixmap, so it is not tried again.
    if (found == FRead.cend())
        found = FRead.insert(file, QPixmap(file));
    return *found;
}

QSize TIconFiles::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    const auto* drawing = Drawing(size);
    if (!drawing)
        return QSize();
    // Never larger than asked, never larger than drawn.
    return QSize(drawing->first, drawing->first).scaled(size.boundedTo(QSize(drawing->first, drawing->first)),
                                                         Qt::KeepAspectRatio);
}

QPixmap TIconFiles::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    const auto* drawing = Drawing(size);
    if (!drawing)
        return QPixmap();
    QPixmap image = Read(drawing->second);
    const QSize fits = actualSize(size, mode, state);
    if (!image.isNull() && image.size() != fits)
        image = image.scaled(fits, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The disabled and other special looks come from the widget style, which needs a QApplication;
    // under a plainer application object the normal image is returned.
    if (mode != QIcon::Normal && !image.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyleOption option;
        option.palette = QApplication::palette();
        image = QApplication::style()->generatedIconPixmap(mode, image, &option);
    }
    return image;
}

void TIconFiles::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const QPixmap image = pixmap(rect.size(), mode, state);
    if (image.isNull())
        return;
    // The image can be smaller than rect, as it is square and not enlarged past its drawing size,
    // so it is centred.
    QRect at(QPoint(), image.size());
    at.moveCenter(rect.center());
    painter->drawPixmap(at, image);
}

QList<QSize> TIconFiles::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const auto& file : FFiles)
        sizes.append(QSize(file.first, file.first));
    return sizes;
}

QIconEngine* TIconFiles::clone() const
{
    // The copy starts with no pixmaps read and loads its own when asked.
    return new TIconFiles(FFiles);
}

QString TIconFiles::key() const
{
    return QStringLiteral("TIconFiles");
}
