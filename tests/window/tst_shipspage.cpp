#include <QtTest>

class tst_shipspage : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_shipspage)
#include "tst_shipspage.moc"
