// The first message box of a run, in a process of its own: its buttons speak
// Korean beside the details button from the first moment, with Qt's own
// translation loaded as the program loads it.

#include "kit/TApplication.h"
#include "kit/TMessageBox.h"
#include "kit/TMessageService.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TstFirstBox : public QObject
{
    Q_OBJECT

private slots:
    void firstBoxWithDetailsShowsKoreanButtons()
    {
        // As the program starts.
        TApplication::InstallKoreanTranslation();
        TMessageBox::Install();

        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowExposed(box));
            // Whatever Qt does once the box runs has been done by now.
            QTest::qWait(300);
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            box->button(QMessageBox::Cancel)->click();
        });
        const auto answer = TMessageService::Show(QStringLiteral("변경된 데이터를 저장하고 종료하시겟습니까?."),
                                                  TMessageService::Type::Information,
                                                  TMessageService::Yes | TMessageService::No | TMessageService::Cancel,
                                                  QStringLiteral("인물 12 (이름) 체력: 50 → 200"));
        QCOMPARE(answer, TMessageService::Cancel);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"아니오", "예", "자세히 보기...", "취소"}));
    }
};

QTEST_MAIN(TstFirstBox)
#include "tst_firstbox.moc"
