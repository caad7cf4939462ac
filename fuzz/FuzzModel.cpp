// Fuzz target: the save model alone, no window. The input is a list of
// operations, each with its own arbitrary indices, codes, texts and bytes:
// the name lookups and their reverse, the item, share and ship rules, code
// page 949 both ways, the byte helpers, the records read from and written to
// bytes, the table of named fields, the checks that tell a save from other
// files, the name data file's parser, and a TDataCtrl on a loaded fixture
// save with its records read and put at any index and its image changed at
// any offset, then its pending changes listed, and the command line's
// comparison and dump run on its images.
//
// Besides what the sanitizers catch, each operation checks the rules the
// program relies on (FUZZ_CHECK): a lookup's reverse gives the index back, a
// rule's result lies where its callers expect it, a record survives its
// bytes, a put outside a table changes nothing.

#include "FuzzInput.h"
#include "FuzzSaves.h"

#include "Mv4Edit/TDataCtrl.h"
#include "cli/TCommandLine.h"
#include "kit/TMessageService.h"
#include "save/Bytes.h"
#include "save/ItemRules.h"
#include "save/Records.h"
#include "save/SaveImage.h"
#include "save/SaveLayout.h"
#include "save/ShareRules.h"
#include "save/ShipRules.h"
#include "save/TNameTables.h"
#include "save/TSaveFields.h"
#include "text/Cp949.h"

#include "support/DemoSave.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct TSession {
    QTemporaryDir Dir;
    std::vector<QString> Saves;  // the fixture saves a TDataCtrl loads
    // What one input may still do of the whole-save work: a dump, a build
    // of the name tables from text, a list of the pending changes. Each
    // costs as much as hundreds of the other steps; without a bound the
    // corpus learns to repeat them and the search slows to a crawl.
    int DumpsLeft = 0;
    int TablesLeft = 0;
    int ListingsLeft = 0;
};


TSession* Session = nullptr;

// Resets the bounds of one input.
void NewInput()
{
    Session->DumpsLeft = 1;
    Session->TablesLeft = 1;
    Session->ListingsLeft = 4;
}

template <class R>
R RecordFrom(TFuzzInput& in)
{
    R record;
    in.Fill(record.Data(), R::Size);
    return record;
}

template <class R>
void CheckRoundTrip(const R& record)
{
    std::vector<std::uint8_t> bytes(R::Size);
    record.WriteTo(bytes.data());
    FUZZ_CHECK(R::FromBytes(bytes.data()) == record);
    FUZZ_CHECK(std::memcmp(bytes.data(), record.Data(), R::Size) == 0);
}

void Names(TFuzzInput& in, const TDataCtrl& data)
{
    const int i = in.Index();
    const int flags = in.Byte() & 7;
    data.ForceName(i);
    TDataCtrl::CityName(i);
    TDataCtrl::ItemName(i);
    TDataCtrl::ItemKindName(i);
    data.PersonName(i, flags);
    TDataCtrl::RoomName(i);
    TDataCtrl::SailListName(i);
    // Every name the ships page offers leads back to its own entry: a store
    // of an unchanged ship keeps its type, gun and sails.
    if (i >= 0 && i < Layout::ShipTypeCount)
        FUZZ_CHECK(TDataCtrl::ShipTypeIndexOf(TDataCtrl::ShipTypeName(i)) == i);
    else
        TDataCtrl::ShipTypeName(i);
    if (i >= 0 && i < Layout::GunCount)
        FUZZ_CHECK(TDataCtrl::GunIndexOf(TDataCtrl::GunName(i)) == i);
    else
        TDataCtrl::GunName(i);
    const QByteArray sail = TDataCtrl::SailNameOfCode(i);
    if (!sail.isEmpty())
        FUZZ_CHECK(TDataCtrl::SailCodeOf(sail) == i);
    const QByteArray listed = TDataCtrl::SailListName(i);
    if (!listed.isEmpty())
        FUZZ_CHECK(TDataCtrl::SailNameOfCode(TDataCtrl::SailCodeOf(listed)) == listed);
    const int kind = TNameTables::KindOfItemBlock(i);
    FUZZ_CHECK(kind >= -1);
    FUZZ_CHECK((i >= 0 && i < Layout::ItemCount) == (kind >= 0));
}

void NamesByText(TFuzzInput& in)
{
    const QByteArray text = in.Bytes(40);
    const int type = TDataCtrl::ShipTypeIndexOf(text);
    FUZZ_CHECK(type >= 0 && type <= Layout::FirstEmptyShipType);
    const int gun = TDataCtrl::GunIndexOf(text);
    FUZZ_CHECK(gun >= 0 && gun <= Layout::GunCount);
    TDataCtrl::SailCodeOf(text);
}

void NameData(TFuzzInput& in)
{
    const QByteArray raw = in.Bytes(255);
    QStringList problems;
    const QString text = in.Bool() ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
    if (Session->TablesLeft-- <= 0)
        return;
    const TNameTables tables = TNameTables::FromDataText(text, &problems);
    FUZZ_CHECK(tables.Items.size() == std::size_t(TNameTables::ItemRowCount));
    FUZZ_CHECK(tables.Persons.size() == std::size_t(TNameTables::PersonRowCount));
    // A name part always fits the header's field with its terminator.
    for (const auto& person : tables.Persons) {
        for (const QByteArray& part : person.Parts)
            FUZZ_CHECK(part.size() <= TNameTables::PersonPartMaxBytes);
    }
}

void Items(TFuzzInput& in)
{
    const int state = static_cast<std::int8_t>(in.Byte());
    const int next = ItemRules::NextState(state);
    // A state stays a signed byte, and the game has no state 5.
    FUZZ_CHECK(next >= -128 && next <= 127);
    FUZZ_CHECK(next != 5);
    const int item = in.Index();
    const int kind = ItemRules::KindOf(item);
    FUZZ_CHECK((kind >= 0) == (item >= 0 && item < Layout::ItemCount));
    FUZZ_CHECK(!(ItemRules::IsCarriedByPersons(item) && ItemRules::IsFigurehead(item)));
}

void Shares(TFuzzInput& in)
{
    const CityRecord city = RecordFrom<CityRecord>(in);
    ShareRules::ShareTotal(city);
    const int force = in.Index();
    const int held = ShareRules::SlotHeldBy(city, force);
    FUZZ_CHECK(held >= -1 && held < Layout::City::SlotCount);
    if (held >= 0)
        FUZZ_CHECK(city.SlotForce(held) == force);
    const int take = ShareRules::SlotToTake(city);
    FUZZ_CHECK(take >= -1 && take < Layout::City::SlotCount);
    const int limited = ShareRules::LimitedShare(in.Int32());
    FUZZ_CHECK(limited >= 0 && limited <= ShareRules::FullShare);
    const qint64 a = in.Int64(), b = in.Int64(), c = in.Int64();
    ShareRules::ExceedsFull(a, b, c);
    if (a >= 0 && a <= 100 && b >= 0 && b <= 100 && c >= 0 && c <= 100)
        FUZZ_CHECK(ShareRules::ExceedsFull(a, b, c) == (a + b + c > ShareRules::FullShare));
}

void Ships(TFuzzInput& in)
{
    ShipRecord ship = RecordFrom<ShipRecord>(in);
    const int room = ShipRules::PickHoldRoom(ship);
    FUZZ_CHECK(room >= 7 && room <= 10);
    const ShipRules::Sails named{in.Index(), in.Index(), in.Index()};
    const ShipRules::Sails stored{ship.ForeSail(), ship.MainSail(), ship.AftSail()};
    const ShipRules::Sails sails = ShipRules::SailsToStore(named, stored);
    // A ship built without an aft mast never gets one.
    if (stored.Aft == 0)
        FUZZ_CHECK(sails.Aft == 0);
    const int type = ShipRules::TypeToStore(in.Index(), ship.Type());
    FUZZ_CHECK(type == ship.Type() || (type >= 0 && type < Layout::ShipTypeCount));
    const int gun = ShipRules::GunToStore(in.Index(), ship.Gun());
    FUZZ_CHECK(gun == ship.Gun() || (gun >= 0 && gun < Layout::GunCount));

    const QByteArray before = ship.Name();
    std::optional<QByteArray> typed;
    if (in.Bool())
        typed = in.Bytes(30);
    ShipRules::StoreName(ship, typed);
    const QByteArray after = ship.Name();
    FUZZ_CHECK(after.size() <= qsizetype(Layout::Ship::NameWidth));
    if (!typed) {
        // Left as it was, the name keeps its bytes.
        FUZZ_CHECK(after == before);
    } else {
        // A typed name as wide as the field is stored whole, without a
        // terminator; a longer one is cut between characters and terminated.
        FUZZ_CHECK(typed->startsWith(after));
        if (typed->size() == qsizetype(Layout::Ship::NameWidth) && !typed->contains('\0'))
            FUZZ_CHECK(after == *typed);
        else
            FUZZ_CHECK(after.size() < qsizetype(Layout::Ship::NameWidth));
    }
    CheckRoundTrip(ship);
}

void Text(TFuzzInput& in)
{
    const QByteArray bytes = in.Bytes(64);
    const QString decoded = Cp949::Decode(bytes);
    // Nothing stored vanishes from what is shown.
    FUZZ_CHECK(decoded.isEmpty() == bytes.isEmpty());
    FUZZ_CHECK(Cp949::Decode(bytes) == decoded);

    const QString text = in.Text(32);
    bool ok = false;
    const QByteArray encoded = Cp949::Encode(text, &ok);
    FUZZ_CHECK(Cp949::CanEncode(text) == ok);
    FUZZ_CHECK(Cp949::ByteLength(text) == encoded.size());
    if (ok) {
        // A text that can be stored reads back as it was typed.
        FUZZ_CHECK(Cp949::Decode(encoded) == text);
    }
    Cp949::Encode(decoded);

    const std::size_t limit = in.Byte();
    const std::size_t prefix = Bytes::Cp949Prefix(bytes, limit);
    FUZZ_CHECK(prefix <= limit && prefix <= std::size_t(bytes.size()));
    const std::size_t width = in.Byte() % 40;
    // Exactly width bytes (never a null pointer), so a write past the field shows.
    const std::unique_ptr<std::uint8_t[]> field(new std::uint8_t[width]);
    Bytes::StoreField(field.get(), width, bytes);
    if (width > 0) {
        const QByteArray back = Bytes::FieldText(field.get(), width);
        FUZZ_CHECK(back.size() < qsizetype(width));
        FUZZ_CHECK(bytes.startsWith(back));
    }
}

void Records(TFuzzInput& in)
{
    const int i = in.Index();
    const int v = in.Int32();
    switch (in.Byte() % 4) {
    case 0: {
        ItemEntry item = RecordFrom<ItemEntry>(in);
        CheckRoundTrip(item);
        item.SetPlace(v);
        item.SetState(i);
        FUZZ_CHECK(item.Place() == static_cast<std::int8_t>(v));
        CheckRoundTrip(item);
        break;
    }
    case 1: {
        PersonRecord person = RecordFrom<PersonRecord>(in);
        CheckRoundTrip(person);
        person.Attribute(i);
        person.Belonging(i);
        person.Byte(static_cast<std::size_t>(i));
        const PersonRecord kept = person;
        person.SetAttribute(i, v);
        person.SetBelonging(i, v);
        person.SetByte(static_cast<std::size_t>(i), static_cast<std::uint8_t>(v));
        // An index outside the record stores nothing.
        if (i < 0 || i >= int(PersonRecord::Size))
            FUZZ_CHECK(person == kept);
        CheckRoundTrip(person);
        break;
    }
    case 2: {
        CityRecord city = RecordFrom<CityRecord>(in);
        CheckRoundTrip(city);
        const CityRecord kept = city;
        city.SlotForce(i);
        city.SlotShare(i);
        city.SetSlotForce(i, v);
        city.SetSlotShare(i, v);
        if (i < 0 || i >= Layout::City::SlotCount)
            FUZZ_CHECK(city == kept);
        city.SetCommerceFund(v);
        city.SetMilitaryLevel(v);
        FUZZ_CHECK(city.CommerceFund() == v);
        CheckRoundTrip(city);
        break;
    }
    default: {
        ShipRecord ship = RecordFrom<ShipRecord>(in);
        CheckRoundTrip(ship);
        const ShipRecord kept = ship;
        ship.Room(i);
        ship.SetRoom(i, v);
        if (i < 0 || i >= Layout::RoomPositions)
            FUZZ_CHECK(ship == kept);
        ship.SetFittingWord(static_cast<std::uint16_t>(v));
        FUZZ_CHECK(ship.FittingWord() == static_cast<std::uint16_t>(v));
        // A name as wide as the field is stored whole, without a
        // terminator; a longer one is cut before the field's last byte.
        const QByteArray name = in.Bytes(30);
        ship.SetName(name);
        const qsizetype width = qsizetype(Layout::Ship::NameWidth);
        FUZZ_CHECK(ship.Name().size() <= width);
        if (ship.Name().size() == width)
            FUZZ_CHECK(name == ship.Name());
        FUZZ_CHECK(name.startsWith(ship.Name()));
        CheckRoundTrip(ship);
        break;
    }
    }
}

void Fields(TFuzzInput& in)
{
    const std::size_t offset = in.Bool() ? static_cast<std::size_t>(in.Bits(8)) : in.Bits(2);
    const TSaveFields::Field* field = TSaveFields::Instance().FieldAt(offset);
    if (field) {
        FUZZ_CHECK(field->Offset <= offset && offset < field->End());
        FUZZ_CHECK(field->End() <= Layout::LayoutEnd);
        FUZZ_CHECK(field->Name != nullptr);
    }
    // The magic opens the save; nothing lies past the ship table.
    if (offset < Layout::MagicLength)
        FUZZ_CHECK(field != nullptr);
    if (offset >= Layout::LayoutEnd)
        FUZZ_CHECK(field == nullptr);
}

void Probe(TFuzzInput& in)
{
    std::vector<std::uint8_t> head(in.Byte() % (Layout::HeaderProbeLength + 8));
    in.Fill(head.data(), head.size());
    if (in.Bool() && head.size() >= Layout::MagicLength)
        std::memcpy(head.data(), Layout::Magic, Layout::MagicLength);
    const std::uint64_t fileSize = in.Bool() ? in.Bits(8) : Layout::MinFileSize + in.Byte();
    if (in.Bool() && head.size() >= Layout::HeaderProbeLength)
        Bytes::SetU32(head.data() + Layout::FileSizeOffset, static_cast<std::uint32_t>(fileSize));
    const bool valid = SaveImage::ProbeLooksValid(head.empty() ? nullptr : head.data(), head.size(), fileSize);
    if (valid) {
        FUZZ_CHECK(head.size() >= Layout::HeaderProbeLength);
        FUZZ_CHECK(fileSize >= Layout::MinFileSize);
        FUZZ_CHECK(Bytes::U32(head.data() + Layout::FileSizeOffset) == fileSize);
    }
    if (!head.empty())
        FUZZ_CHECK(!SaveImage::ImageIsValid(head.data(), head.size()));
}

// The command line on two images of the save: the file as loaded against
// the image as changed (either way round, either of them cut short or
// lengthened), or now and then the image dumped (a dump lists every field
// of the save: done on every input it would take most of the time). Equal
// images give no line and status 0; different ones one line or more and
// status 1. A dump of any image is JSON.
void CommandLine(TFuzzInput& in, const TDataCtrl& data)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const std::uint8_t how = in.Byte();
    if (how % 32 >= 30 && Session->DumpsLeft-- > 0) {
        const bool text = how % 32 == 31;
        // Any name: quotes, place markers, control characters.
        const QString name = in.Text(12);
        FUZZ_CHECK(TCommandLine::Dump(name, data.FImage, text, out) == TCommandLine::Success);
        if (!text) {
            QJsonParseError error;
            QJsonDocument::fromJson(out.data(), &error);
            FUZZ_CHECK(error.error == QJsonParseError::NoError);
        }
        return;
    }
    std::vector<std::uint8_t> before = data.FSaved;
    std::vector<std::uint8_t> after = data.FImage;
    if (how & 32)
        std::swap(before, after);
    if (how % 3 == 1) {
        // Cut short, never below the tables.
        after.resize(after.size() - std::min<std::size_t>(in.Byte(), after.size() - Layout::LayoutEnd));
    } else if (how % 3 == 2) {
        const QByteArray more = in.Bytes(64);
        after.insert(after.end(), more.begin(), more.end());
    }
    const int status = TCommandLine::Changes(before, after, out);
    const QByteArray lines = out.data();
    if (before == after) {
        FUZZ_CHECK(status == TCommandLine::Success);
        FUZZ_CHECK(lines.isEmpty());
    } else {
        FUZZ_CHECK(status == TCommandLine::Failed);
        FUZZ_CHECK(lines.endsWith('\n'));
        // Each line tells an old value and a new one.
        for (const QByteArray& line : lines.chopped(1).split('\n'))
            FUZZ_CHECK(line.contains("\xE2\x86\x92"));  // "→"
    }
}

// Reads and puts a record at an index; outside its table nothing changes.
template <class R, class Get, class Put>
void RecordAt(TFuzzInput& in, TDataCtrl& data, int count, Get get, Put put)
{
    const int index = in.Index();
    const R stored = get(index);
    R record = in.Bool() ? stored : RecordFrom<R>(in);
    if (in.Bool())
        record.SetByte(in.Byte() % R::Size, in.Byte());
    const std::vector<std::uint8_t> before = data.FImage;
    const bool modified = data.FModified;
    const bool wrote = put(index, record);
    if (index < 0 || index >= count) {
        FUZZ_CHECK(!wrote);
        FUZZ_CHECK(stored == R());
        FUZZ_CHECK(data.FImage == before);
        FUZZ_CHECK(data.FModified == modified);
    } else {
        FUZZ_CHECK(wrote == (record != stored));
        FUZZ_CHECK(get(index) == record);
        if (wrote)
            FUZZ_CHECK(data.FModified);
    }
}

void Model(TFuzzInput& in, TDataCtrl& data)
{
    switch (in.Byte() % 8) {
    case 0:
        RecordAt<PersonRecord>(in, data, Layout::PersonCount, [&](int i) { return data.Person(i); },
                               [&](int i, const PersonRecord& r) { return data.PutPerson(i, r); });
        break;
    case 1:
        RecordAt<CityRecord>(in, data, Layout::CityCount, [&](int i) { return data.City(i); },
                             [&](int i, const CityRecord& r) { return data.PutCity(i, r); });
        break;
    case 2:
        RecordAt<ItemEntry>(in, data, Layout::ItemCount, [&](int i) { return data.Item(i); },
                            [&](int i, const ItemEntry& r) { return data.PutItem(i, r); });
        break;
    case 3:
        RecordAt<ShipRecord>(in, data, Layout::ShipCount, [&](int i) { return data.Ship(i); },
                             [&](int i, const ShipRecord& r) { return data.PutShip(i, r); });
        break;
    case 4: {
        // Any byte of the image takes any value, as a save of the game may hold.
        const std::size_t at = static_cast<std::size_t>(in.Bits(2)) % data.FImage.size();
        data.FImage[at] = in.Byte();
        break;
    }
    case 5: {
        // A run of bytes, across the fields' bounds.
        const std::size_t at = static_cast<std::size_t>(in.Bits(2)) % data.FImage.size();
        const QByteArray run = in.Bytes(64);
        for (qsizetype k = 0; k < run.size() && at + std::size_t(k) < data.FImage.size(); ++k)
            data.FImage[at + std::size_t(k)] = static_cast<std::uint8_t>(run[k]);
        break;
    }
    case 6:
        data.NamePart(in.Index());
        data.Level();
        data.ForceValue();
        data.Gold();
        data.ProtagonistIndex();
        break;
    default: {
        if (Session->ListingsLeft-- <= 0)
            break;
        const QStringList changes = data.PendingChanges();
        FUZZ_CHECK(changes.isEmpty() == (data.FImage == data.FSaved));
        TDataCtrl::PendingTooltip(changes);
        CommandLine(in, data);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    Session = new TSession;
    TMessageService::SetHandler([](const QString&, TMessageService::Type, TMessageService::Buttons buttons) {
        return TMessageService::CautiousAnswer(buttons);
    });
    const QByteArray saves[] = {TSaveFixture().Bytes(), DemoSave().Bytes(), FullWorldSave(0).Bytes(),
                                FullWorldSave(3).Bytes()};
    for (const QByteArray& bytes : saves) {
        const QString path = Session->Dir.filePath(QStringLiteral("Savedat%1.KRV").arg(Session->Saves.size()));
        if (!WriteFileBytes(path, bytes))
            FuzzFail("a fixture save could not be written", __FILE__, __LINE__);
        Session->Saves.push_back(path);
    }
    std::atexit([] {
        delete Session;
        Session = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    TFuzzInput in(bytes, size);
    NewInput();
    TDataCtrl data;
    const QString& save = Session->Saves[in.Byte() % Session->Saves.size()];
    FUZZ_CHECK(data.LoadFile(save));
    FUZZ_CHECK(data.PendingChanges().isEmpty());

    for (int n = 0; n < 64 && !in.Empty(); ++n) {
        switch (in.Byte() % 12) {
        case 0: Names(in, data); break;
        case 1: NamesByText(in); break;
        case 2: NameData(in); break;
        case 3: Items(in); break;
        case 4: Shares(in); break;
        case 5: Ships(in); break;
        case 6: Text(in); break;
        case 7: Records(in); break;
        case 8: Fields(in); break;
        case 9: Probe(in); break;
        default: Model(in, data); break;
        }
    }
    const QStringList changes = data.PendingChanges();
    FUZZ_CHECK(changes.isEmpty() == (data.FImage == data.FSaved));
    return 0;
}
