#include "kit/TStringGrid.h"

#include <QtTest>

class TstTStringGrid : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TstTStringGrid)
#include "tst_stringgrid.moc"
