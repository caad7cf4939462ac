#include "kit/TSpinEdit.h"

#include <QtTest>

class TstTSpinEdit : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TstTSpinEdit)
#include "tst_spinedit.moc"
