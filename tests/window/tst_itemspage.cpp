#include <QtTest>

class tst_itemspage : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_itemspage)
#include "tst_itemspage.moc"
