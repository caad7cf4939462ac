// The history of steps on its own: what a step keeps, undo and redo in
// order, a new step dropping what could be redone, and what a long history
// costs.

#include "save/SaveLayout.h"
#include "save/TEditHistory.h"

#include <QtTest>

#include <cstring>

namespace {
using Image = std::vector<std::uint8_t>;

Image Blank()
{
    Image image(Layout::MinFileSize);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 7);
    return image;
}

// A player's edit: a run of width bytes at offset set to value.
Image Changed(Image image, std::size_t offset, std::size_t width, std::uint8_t value)
{
    std::memset(image.data() + offset, value, width);
    return image;
}
}  // namespace

class TstEditHistory : public QObject
{
    Q_OBJECT

private slots:
    void aStepKeepsOnlyTheBytesChanged_data()
    {
        QTest::addColumn<std::size_t>("offset");
        QTest::addColumn<std::size_t>("width");
        QTest::newRow("one byte at the start") << std::size_t(0) << std::size_t(1);
        QTest::newRow("a record in the middle") << std::size_t(Layout::PersonTableOffset + 25) << std::size_t(25);
        QTest::newRow("the last byte") << std::size_t(Layout::MinFileSize - 1) << std::size_t(1);
        // Equal stretches are passed over 64 bytes at a time: a change at
        // either edge of such a block, and one across it, are found whole.
        QTest::newRow("the last byte of a block") << std::size_t(63) << std::size_t(1);
        QTest::newRow("the first byte of a block") << std::size_t(128) << std::size_t(1);
        QTest::newRow("across a block's edge") << std::size_t(190) << std::size_t(5);
    }

    void aStepKeepsOnlyTheBytesChanged()
    {
        QFETCH(std::size_t, offset);
        QFETCH(std::size_t, width);
        const Image before = Blank();
        const Image after = Changed(before, offset, width, 0xEE);
        TEditHistory history;
        QVERIFY(history.Record(before, after));
        const TEditHistory::Step* step = history.NextUndo();
        QVERIFY(step);
        std::size_t kept = 0;
        for (const TEditHistory::Run& run : *step) {
            kept += run.After.size();
            for (std::size_t i = 0; i < run.After.size(); ++i)
                QVERIFY(before[run.Offset + i] != after[run.Offset + i]);
        }
        QCOMPARE(kept, width);
        Image image = after;
        QVERIFY(history.Undo(image));
        QVERIFY(image == before);
        QVERIFY(history.Redo(image));
        QVERIFY(image == after);
        // Nothing changed is no step.
        QVERIFY(!history.Record(after, after));
        QCOMPARE(history.Count(), std::size_t(1));
    }

    void undoAndRedoGoInOrder()
    {
        TEditHistory history;
        std::vector<Image> images{Blank()};
        for (int i = 1; i <= 5; ++i) {
            images.push_back(Changed(images.back(), std::size_t(i * 100), std::size_t(i), std::uint8_t(i)));
            QVERIFY(history.Record(images[images.size() - 2], images.back()));
        }
        Image image = images.back();
        for (int i = 4; i >= 0; --i) {
            QVERIFY(history.Undo(image));
            QVERIFY(image == images[std::size_t(i)]);
        }
        QVERIFY(!history.Undo(image));
        QVERIFY(image == images.front());
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(history.Redo(image));
            QVERIFY(image == images[std::size_t(i)]);
        }
        QVERIFY(!history.Redo(image));
    }

    void aNewStepDropsWhatCouldBeRedone()
    {
        TEditHistory history;
        const Image a = Blank();
        const Image b = Changed(a, 10, 2, 1);
        const Image c = Changed(b, 20, 2, 2);
        history.Record(a, b);
        history.Record(b, c);
        Image image = c;
        history.Undo(image);
        const Image d = Changed(image, 30, 2, 3);
        history.Record(image, d);
        QCOMPARE(history.Count(), std::size_t(2));
        QVERIFY(!history.CanRedo());
        image = d;
        history.Undo(image);
        QVERIFY(image == b);
    }

    void aThousandStepsFitInAFewMiB()
    {
        // Edits as the pages make them: a person's record, a city's, a ship's
        // name and the gold, over and over.
        TEditHistory history;
        Image image = Blank();
        for (int i = 0; i < 1000; ++i) {
            Image next = image;
            switch (i % 4) {
            case 0:
                next = Changed(image, Layout::PersonTableOffset + std::size_t(i % 200) * 25, 7, std::uint8_t(i));
                break;
            case 1:
                next = Changed(image, Layout::CityTableOffset + std::size_t(i % 80) * 93 + 2, 12, std::uint8_t(i));
                break;
            case 2:
                next = Changed(image, Layout::ShipTableOffset + std::size_t(i % 60) * 78, 16, std::uint8_t(i));
                break;
            default:
                next = Changed(image, Layout::GoldOffsets[1], 4, std::uint8_t(i));
                break;
            }
            if (next == image)
                next[0] ^= 1;
            QVERIFY(history.Record(image, next));
            image = next;
        }
        QCOMPARE(history.Count(), std::size_t(1000));
        const std::size_t bytes = history.MemoryBytes();
        qInfo("1000 steps hold %zu bytes (%.1f KiB)", bytes, bytes / 1024.0);
        QVERIFY(bytes < 2 * 1024 * 1024);
        // A whole image per step would take 30 MB.
        QVERIFY(bytes < 1000 * image.size() / 50);
    }
};

QTEST_GUILESS_MAIN(TstEditHistory)
#include "tst_edithistory.moc"
