#include <QtTest>

class tst_shiprules : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_shiprules)
#include "tst_shiprules.moc"
