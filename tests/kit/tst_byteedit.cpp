#include "kit/TByteEdit.h"

#include <QtTest>

class TstTByteEdit : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TstTByteEdit)
#include "tst_byteedit.moc"
