#include <QtTest>

class tst_citiespage : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(tst_citiespage)
#include "tst_citiespage.moc"
