// The protagonist panel: the three name parts, the force name and the
// force's gold, with the level and the overall force value shown.

#include "Mv4Edit/TDataCtrl.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TByteEdit.h"
#include "kit/TSpinEdit.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "text/Printable.h"
#include "text/StoredText.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <cstring>

namespace {
// A field whose shown text the user did not change is left alone, so stored
// bytes that do not decode cleanly survive untouched.
bool TextChanged(const TByteEdit* edit, const QByteArray& stored)
{
    return edit->text() != StoredText::Decode(stored);
}

// The bytes of an edit's text for a field of width bytes: with its
// terminator, or the whole width when the text fills it (a name the game
// stored at full width, edited: the edit never lets it grow beyond that).
QByteArray FieldBytes(const TByteEdit* edit, std::size_t width)
{
    return StoredText::EncodeWithin(edit->text(), static_cast<qsizetype>(width));
}

// The copy of a name part holds what fits with its terminator.
QByteArray CopyBytes(const TByteEdit* edit, std::size_t width)
{
    return StoredText::EncodeWithin(edit->text(), static_cast<qsizetype>(width) - 1);
}
}  // namespace

void TDataCtrl::ShowFileName()
{
    if (!Form1)
        return;
    QPushButton* button = Form1->FileNameBtn;
    // The name as a terminal would show it: a direction override cannot turn
    // it round, and a byte that is no UTF-8 shows as its code.
    // A '&' in the name is shown as itself, not taken for an access key.
    button->setText(Printable::Name(QFileInfo(FFileName).fileName()).replace(QLatin1Char('&'), QLatin1String("&&")));
    // A name too long for the button is cut, and a save found in the virtual
    // store is not where it was chosen: the whole path is then its tooltip.
    button->setToolTip(FFromVirtualStore || button->sizeHint().width() > button->width()
                           ? Printable::Path(QFileInfo(FFileName).absoluteFilePath())
                           : QString());
}

void TDataCtrl::ShowPlayer()
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    f.GoldSpinEdit->SetValue(Gold());
    f.PlayerLevelSpinEdit->SetValue(Level());
    ShowFileName();
    f.PlayerFirstNameEdit->SetText(StoredText::Decode(NamePart(0)));
    f.PlayerLastNameEdit->SetText(StoredText::Decode(NamePart(1)));
    f.PlayerFamilyNameEdit->SetText(StoredText::Decode(NamePart(2)));
    f.ForceLevelLabel->setText(QString::number(ForceValue()));
    f.ForceLevelLabel->adjustSize();
    f.ForceNameEdit->SetText(StoredText::Decode(Bytes::FieldText(FForceName, Layout::ForceNameWidth)));
}

void TDataCtrl::StorePlayer()
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    // Put in range here, not only by the field when the focus leaves it: a
    // store may come while a typed value is still out of range.
    const qint64 gold = f.GoldSpinEdit->Clamped(f.GoldSpinEdit->Value());
    // Stored: what was typed is no longer the fields' own to undo.
    f.GoldSpinEdit->EndTyping();
    for (TByteEdit* edit : {f.PlayerFirstNameEdit, f.PlayerLastNameEdit, f.PlayerFamilyNameEdit, f.ForceNameEdit})
        edit->EndTyping();
    if (gold != Gold()) {
        Bytes::SetI32(FGold, static_cast<std::int32_t>(gold));
        FModified = true;
    }
    // The level field only shows the level: a stored level beyond what it can
    // show is left as it is, and only a value other than the one shown counts
    // as a change.
    const qint64 level = f.PlayerLevelSpinEdit->Value();
    if (level != f.PlayerLevelSpinEdit->Clamped(Level())) {
        Bytes::SetU8(FHeader + Layout::LevelOffset, static_cast<std::uint32_t>(level));
        FModified = true;
    }
    // Each name part has a copy of 18 bytes; the third copy ends on the first
    // byte of the force name, which is therefore written last. An unchanged
    // force name gets its own bytes back, so a name that does not decode
    // cleanly survives a change of the family name.
    const QByteArray forceBytes(reinterpret_cast<const char*>(FForceName), Layout::ForceNameWidth);
    const QByteArray forceText = Bytes::FieldText(FForceName, Layout::ForceNameWidth);
    const TByteEdit* const parts[Layout::NamePartCount] = {f.PlayerFirstNameEdit, f.PlayerLastNameEdit,
                                                           f.PlayerFamilyNameEdit};
    bool renamed = false;
    for (std::size_t i = 0; i < Layout::NamePartCount; ++i) {
        if (!TextChanged(parts[i], NamePart(static_cast<int>(i))))
            continue;
        Bytes::StoreField(FHeader + Layout::NamePartOffsets[i], Layout::NamePartWidth,
                          FieldBytes(parts[i], Layout::NamePartWidth), true);
        Bytes::StoreField(FNameCopy + i * Layout::NameCopyWidth, Layout::NameCopyWidth,
                          CopyBytes(parts[i], Layout::NameCopyWidth));
        FModified = true;
        renamed = true;
    }
    if (TextChanged(f.ForceNameEdit, forceText)) {
        Bytes::StoreField(FForceName, Layout::ForceNameWidth, FieldBytes(f.ForceNameEdit, Layout::ForceNameWidth),
                          true);
        FModified = true;
        renamed = true;
    } else if (std::memcmp(FForceName, forceBytes.constData(), Layout::ForceNameWidth) != 0) {
        std::memcpy(FForceName, forceBytes.constData(), Layout::ForceNameWidth);
        FModified = true;
    }
    // The pages show these names too.
    if (renamed)
        ShowNames();
}
