#include "kit/TMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace {
struct ButtonSpec {
    TMessageService::Button Button;
    QMessageBox::StandardButton Standard;
    const char* Text;
};

const ButtonSpec Specs[] = {
    {TMessageService::Yes, QMessageBox::Yes, "예"},
    {TMessageService::No, QMessageBox::No, "아니오"},
    {TMessageService::Ok, QMessageBox::Ok, "확인"},
    {TMessageService::Cancel, QMessageBox::Cancel, "취소"},
};
}  // namespace

TMessageService::Button TMessageBox::Run(const QString& text, TMessageService::Type type,
                                         TMessageService::Buttons buttons)
{
    // No parent: the box centres itself on the screen.
    QMessageBox box(type == TMessageService::Type::Error ? QMessageBox::Critical : QMessageBox::Information,
                    type == TMessageService::Type::Error ? QStringLiteral("오류") : QStringLiteral("정보"),
                    text);
    box.setWindowModality(Qt::ApplicationModal);
    const TMessageService::Button cautious = TMessageService::CautiousAnswer(buttons);
    for (const ButtonSpec& spec : Specs) {
        if (!(buttons & spec.Button))
            continue;
        QPushButton* button = box.addButton(spec.Standard);
        button->setText(QString::fromUtf8(spec.Text));
        if (spec.Button == cautious)
            box.setEscapeButton(button);
    }
    box.exec();
    for (const ButtonSpec& spec : Specs) {
        if (box.clickedButton() && box.clickedButton() == box.button(spec.Standard))
            return spec.Button;
    }
    // Closed without a button (Escape with no escape button, the window's
    // close button): the most cautious answer.
    return cautious;
}

void TMessageBox::Install()
{
    TMessageService::SetHandler(&TMessageBox::Run);
}
