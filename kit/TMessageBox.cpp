#include "kit/TMessageBox.h"

#include "kit/TFixedTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {
struct ButtonSpec {
    TMessageService::Button Button;
    QMessageBox::StandardButton Standard;
    const char* Text;
    const char* QtText;  // Qt's own text for the button, as it is translated
};

const ButtonSpec Specs[] = {
    {TMessageService::Yes, QMessageBox::Yes, "예", "&Yes"},
    {TMessageService::No, QMessageBox::No, "아니오", "&No"},
    {TMessageService::Ok, QMessageBox::Ok, "확인", "OK"},
    {TMessageService::Cancel, QMessageBox::Cancel, "취소", "Cancel"},
};
void InstallDetailButtonTexts()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    // The box's own button that opens its details area speaks Korean too,
    // and the standard buttons keep the program's texts should Qt ever name
    // them anew (it does on every change of the installed translations).
    std::vector<TFixedTexts::Text> texts{{"QMessageBox", "Show Details...", "자세히 보기..."},
                                         {"QMessageBox", "Hide Details...", "자세히 숨기기..."}};
    for (const ButtonSpec& spec : Specs)
        texts.push_back({"QPlatformTheme", spec.QtText, spec.Text});
    QCoreApplication::installTranslator(new TFixedTexts(std::move(texts), QCoreApplication::instance()));
}
}  // namespace

TMessageService::Button TMessageBox::Run(const QString& text, TMessageService::Type type,
                                         TMessageService::Buttons buttons)
{
    // No parent: the box centres itself on the screen.
    QMessageBox box(type == TMessageService::Type::Error ? QMessageBox::Critical : QMessageBox::Information,
                    type == TMessageService::Type::Error ? QStringLiteral("오류") : QStringLiteral("정보"),
                    text);
    box.setWindowModality(Qt::ApplicationModal);
    const QString detail = TMessageService::Detail();
    if (!detail.isEmpty()) {
        // Only a program that runs boxes without Install() gets here first.
        InstallDetailButtonTexts();
        box.setDetailedText(detail);
    }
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
    InstallDetailButtonTexts();
    TMessageService::SetHandler(&TMessageBox::Run);
}
