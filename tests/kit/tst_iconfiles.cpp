// The icon of several image files: the drawing of the size asked for, or
// the nearest larger one scaled down, read only when it is asked for.

#include "kit/TIconFiles.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TstTIconFiles : public QObject
{
    Q_OBJECT
private slots:
    void readsTheDrawingAskedFor_data();
    void readsTheDrawingAskedFor();
    void knowsItsSizes();

private:
    // Writes a square image of size filled with colour; its file name.
    QString Drawing(int size, Qt::GlobalColor colour)
    {
        const QString file = FDir.filePath(QStringLiteral("icon-%1.png").arg(size));
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(file);
        return file;
    }

    QTemporaryDir FDir;
};

void TstTIconFiles::readsTheDrawingAskedFor_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("colour");
    QTest::newRow("a size drawn") << 16 << 16 << int(Qt::red);
    QTest::newRow("between: the larger, scaled down") << 20 << 20 << int(Qt::green);
    QTest::newRow("beyond the largest: the largest") << 64 << 32 << int(Qt::green);
}

void TstTIconFiles::readsTheDrawingAskedFor()
{
    QFETCH(int, asked);
    QFETCH(int, shown);
    QFETCH(int, colour);
    const QString small = FDir.filePath(QStringLiteral("icon-16.png"));
    const QString large = FDir.filePath(QStringLiteral("icon-32.png"));
    QFile::remove(small);
    QFile::remove(large);
    // Made before its files exist: nothing is read until a size is asked for.
    const QIcon icon = TIconFiles::Icon({{32, large}, {16, small}});
    Drawing(16, Qt::red);
    Drawing(32, Qt::green);

    const QImage image = icon.pixmap(QSize(asked, asked)).toImage();
    QCOMPARE(image.size(), QSize(shown, shown));
    QCOMPARE(QColor(image.pixel(shown / 2, shown / 2)), QColor(Qt::GlobalColor(colour)));
}

void TstTIconFiles::knowsItsSizes()
{
    const QIcon icon = TIconFiles::Icon({{48, Drawing(48, Qt::blue)}, {16, Drawing(16, Qt::red)}});
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(48, 48)}));
    QVERIFY(TIconFiles::Icon({}).isNull());
}

QTEST_MAIN(TstTIconFiles)
#include "tst_iconfiles.moc"
