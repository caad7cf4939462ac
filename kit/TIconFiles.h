#pragma once
// An icon drawn in several sizes, one image file for each, that reads a file
// only when a size of it is asked for. A window icon is asked for in every
// size on X11, in two sizes on Windows, and not at all offscreen or on
// Wayland (Qt 6.4): there the images are never decoded nor kept.

#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <utility>

class TIconFiles : public QIconEngine
{
public:
    // Files of square images, each with the size it is drawn in.
    using Files = QList<std::pair<int, QString>>;
    explicit TIconFiles(Files files);

    static QIcon Icon(Files files) { return QIcon(new TIconFiles(std::move(files))); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override { return FFiles.isEmpty(); }

private:
    // The smallest drawing at least as large as size, or else the largest.
    const std::pair<int, QString>* Drawing(const QSize& size) const;
    QPixmap Read(const QString& file);

    Files FFiles;  // by size, smallest first
    QHash<QString, QPixmap> FRead;
};
