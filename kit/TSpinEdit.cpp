#include "kit/TSpinEdit.h"

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {}
void TSpinEdit::SetRange(qint64 min, qint64 max) { FMin = min; FMax = max; }
qint64 TSpinEdit::Value() const { return 0; }
void TSpinEdit::SetValue(qint64) {}
qint64 TSpinEdit::Clamped(qint64 value) const { return value; }
QString TSpinEdit::Text() const { return text(); }
void TSpinEdit::stepBy(int) {}
QValidator::State TSpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }
void TSpinEdit::fixup(QString&) const {}
QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const { return StepNone; }
void TSpinEdit::focusOutEvent(QFocusEvent* event) { QAbstractSpinBox::focusOutEvent(event); }
