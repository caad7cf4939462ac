#include <QtTest>

class tst_personspage : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_personspage)
#include "tst_personspage.moc"
