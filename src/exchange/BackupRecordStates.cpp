#include "exchange/BackupRecordStates.h"

#include "facade/StoredItemDictionaries.h"
#include "facade/StoredItemKeys.h"
#include "platform/AtomicFile.h"
#include "platform/SafePath.h"
#include "portable/ItemUID.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>

const QString BackupRecordStates::kFileName = QStringLiteral("RecordStates.dat");
const QString BackupRecordStates::kIconsFolderName = QStringLiteral("Icons");

namespace {

constexpr int kStatesVersion = 1;
// A custom icon file is a small picture; anything larger is no icon of ours.
constexpr qint64 kStatesLargestIconFile = qint64(4) * 1024 * 1024;

// The regular files directly in the folder, links left out.
QFileInfoList statesPlainFilesIn(const QString& folder)
{
    QFileInfoList files;
    const QFileInfo info(folder);
    if (folder.isEmpty() || info.isSymLink() || !info.isDir())
        return files;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!entry.isSymLink() && entry.isFile() && SafePath::isSafeName(entry.fileName()))
            files.append(entry);
    }
    return files;
}

const QString kStatesVersionKey = QStringLiteral("version");
const QString kStatesRecordsKey = QStringLiteral("records");
const QString kStatesUIDKey = QStringLiteral("uid");
const QString kStatesIdKey = QStringLiteral("id");
const QString kStatesPalmKey = QStringLiteral("palm");
const QString kStatesLocalOnlyKey = QStringLiteral("localOnly");
const QString kStatesFavouriteKey = QStringLiteral("favourite");
const QString kStatesIconKey = QStringLiteral("icon");
const QString kStatesViewsKey = QStringLiteral("views");
const QString kStatesFlagsKey = QStringLiteral("flags");
const QString kStatesTypeKey = QStringLiteral("type");
const QString kStatesCategoryKey = QStringLiteral("category");

using StatesUID = std::array<std::uint8_t, 8>;

// The eight bytes a UID text of sixteen hexadecimal digits stands for; none for anything else.
std::optional<StatesUID> statesUIDOfText(const QString& text)
{
    if (!StoredItemDictionaries::isUIDText(text))
        return std::nullopt;
    StatesUID uid{};
    StoredItemDictionaries::uidFromText(text, uid.data());
    return uid;
}

QString statesTextOfUID(const StatesUID& uid)
{
    return StoredItemDictionaries::uidText(uid.data());
}

std::uint32_t statesNumberOf(const std::optional<QVariant>& value)
{
    return value ? std::uint32_t(value->toULongLong()) : 0;
}

// A number of the entry within the bounds of its field; none when it is no such number.
std::optional<std::uint32_t> statesBoundedNumber(const QJsonValue& value, double largest)
{
    if (value.isUndefined())
        return 0;
    const double number = value.toDouble(-1);
    if (!value.isDouble() || !std::isfinite(number) || number < 0 || number > largest
        || number != double(std::uint64_t(number)))
        return std::nullopt;
    return std::uint32_t(number);
}

std::optional<BackupRecordState> statesEntryOf(const QJsonObject& entry)
{
    BackupRecordState state;
    const std::optional<StatesUID> uid = statesUIDOfText(entry.value(kStatesUIDKey).toString());
    if (!uid)
        return std::nullopt;
    state.uid = *uid;
    const QJsonArray flags = entry.value(kStatesFlagsKey).toArray();
    const std::optional<std::uint32_t> numbers[] = {statesBoundedNumber(entry.value(kStatesIdKey), 4294967295.0),
        statesBoundedNumber(entry.value(kStatesPalmKey), 4294967295.0),
        statesBoundedNumber(entry.value(kStatesIconKey), 65535.0),
        statesBoundedNumber(entry.value(kStatesViewsKey), 65535.0), statesBoundedNumber(flags.at(0), 65535.0),
        statesBoundedNumber(flags.at(1), 65535.0), statesBoundedNumber(flags.at(2), 4294967295.0)};
    for (const std::optional<std::uint32_t>& number : numbers) {
        if (!number)
            return std::nullopt;
    }
    state.recordNumber = *numbers[0];
    state.palmUID = *numbers[1];
    state.iconNumber = std::uint16_t(*numbers[2]);
    state.viewCounter = std::uint16_t(*numbers[3]);
    state.reserveFlagFirst = std::uint16_t(*numbers[4]);
    state.reserveFlagSecond = std::uint16_t(*numbers[5]);
    state.reserveFlagThird = *numbers[6];
    state.localOnly = entry.value(kStatesLocalOnlyKey).toBool(false);
    state.favourite = entry.value(kStatesFavouriteKey).toBool(false);
    state.typeUID = statesUIDOfText(entry.value(kStatesTypeKey).toString());
    state.categoryUID = statesUIDOfText(entry.value(kStatesCategoryKey).toString());
    return state;
}

} // namespace

void BackupRecordStates::append(const TessarinDataBaseWrapper::RecordValues& values)
{
    BackupRecordState state;
    // A record without a UID text of its own is given a new one, as the import would.
    if (const std::optional<StatesUID> uid = statesUIDOfText(values(kItemUID).value_or(QVariant()).toString()))
        state.uid = *uid;
    else
        UID_Create(state.uid.data());
    state.recordNumber = statesNumberOf(values(kRecordUniqueID));
    state.palmUID = statesNumberOf(values(kRecordPalmUID));
    state.localOnly = statesNumberOf(values(kRecordIsLocalOnly)) != 0;
    state.favourite = statesNumberOf(values(kRecordFavourite)) != 0;
    state.iconNumber = std::uint16_t(statesNumberOf(values(kItemIconID)));
    state.viewCounter = std::uint16_t(statesNumberOf(values(kRecordViewedCounter)));
    state.reserveFlagFirst = std::uint16_t(statesNumberOf(values(kItemReserveFlagFirst)));
    state.reserveFlagSecond = std::uint16_t(statesNumberOf(values(kItemReserveFlagSecond)));
    state.reserveFlagThird = statesNumberOf(values(kItemReserveFlagThird));
    state.typeUID = statesUIDOfText(values(kRecordTypeUID).value_or(QVariant()).toString());
    state.categoryUID = statesUIDOfText(values(kRecordCategoryUID).value_or(QVariant()).toString());
    m_states.push_back(state);
}

QByteArray BackupRecordStates::toJson() const
{
    QJsonArray records;
    for (const BackupRecordState& state : m_states) {
        QJsonObject entry{{kStatesUIDKey, statesTextOfUID(state.uid)}, {kStatesIdKey, double(state.recordNumber)},
            {kStatesPalmKey, double(state.palmUID)}, {kStatesLocalOnlyKey, state.localOnly},
            {kStatesFavouriteKey, state.favourite}, {kStatesIconKey, int(state.iconNumber)},
            {kStatesViewsKey, int(state.viewCounter)},
            {kStatesFlagsKey,
                QJsonArray{int(state.reserveFlagFirst), int(state.reserveFlagSecond), double(state.reserveFlagThird)}}};
        if (state.typeUID)
            entry.insert(kStatesTypeKey, statesTextOfUID(*state.typeUID));
        if (state.categoryUID)
            entry.insert(kStatesCategoryKey, statesTextOfUID(*state.categoryUID));
        records.append(entry);
    }
    return QJsonDocument(QJsonObject{{kStatesVersionKey, kStatesVersion}, {kStatesRecordsKey, records}})
        .toJson(QJsonDocument::Compact);
}

std::optional<BackupRecordStates> BackupRecordStates::read(
    const QString& path, const BlowfishWrapper& cipher, bool* readable)
{
    if (readable)
        *readable = true;
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    BackupRecordStates states;
    const auto refused = [&] {
        if (readable)
            *readable = false;
        return BackupRecordStates();
    };
    if (file.size() > kLargestFile || !file.open(QIODevice::ReadOnly))
        return refused();
    // Under another password the bytes decipher to no text of ours, which the checks below refuse.
    const QJsonDocument document = QJsonDocument::fromJson(cipher.decryptString(file.read(kLargestFile)).toUtf8());
    const QJsonObject top = document.object();
    if (!document.isObject() || top.value(kStatesVersionKey).toInt() != kStatesVersion)
        return refused();
    const QJsonArray records = top.value(kStatesRecordsKey).toArray();
    if (records.size() > kDBMaxItems)
        return refused();
    for (const QJsonValue& value : records) {
        const std::optional<BackupRecordState> state = statesEntryOf(value.toObject());
        if (!state)
            return refused();
        states.m_states.push_back(*state);
    }
    return states;
}

void BackupRecordStates::applyTo(std::size_t ordinal, DBRecord& item) const
{
    const BackupRecordState* state = at(ordinal);
    if (!state)
        return;
    std::memcpy(item.uid, state->uid.data(), sizeof item.uid);
    item.recordNumber = state->recordNumber;
    item.palmUID = state->palmUID;
    item.record.iconNumber = state->iconNumber;
    item.record.viewCounter = state->viewCounter;
    item.ReserveFlagFirst = state->reserveFlagFirst;
    item.ReserveFlagSecond = state->reserveFlagSecond;
    item.ReserveFlagThird = state->reserveFlagThird;
    if (state->favourite)
        item.attributes |= kDBAttrFavourite;
    if (state->localOnly) {
        item.kind = kDBKindLocalOnlyRecord;
        item.attributes |= kDBAttrLocalOnly;
        item.cloudSync = 0;
    }
}

bool BackupRecordStates::writeBeside(const QDir& work, const QString& iconsFolder, const BlowfishWrapper& cipher) const
{
    if (!AtomicFile::write(work.filePath(kFileName), cipher.encryptUTF8(toJson())))
        return false;
    const QFileInfoList icons = statesPlainFilesIn(iconsFolder);
    if (icons.isEmpty())
        return true;
    const QString copies = work.filePath(kIconsFolderName);
    if (!QDir().mkdir(copies))
        return false;
    for (const QFileInfo& icon : icons) {
        if (!QFile::copy(icon.filePath(), QDir(copies).filePath(icon.fileName())))
            return false;
    }
    return true;
}

void BackupRecordStates::restoreIcons(const QString& besideFolder, TessarinDataBaseWrapper& facade)
{
    for (const QFileInfo& icon : statesPlainFilesIn(QDir(besideFolder).filePath(kIconsFolderName))) {
        bool isNumber = false;
        const int number = icon.completeBaseName().toInt(&isNumber);
        if (!isNumber || icon.suffix() != QLatin1String("png") || number < TessarinDataBaseWrapper::kFirstCustomIcon
            || icon.size() > kStatesLargestIconFile || facade.getCustomIcon(number))
            continue;
        QFile file(icon.filePath());
        if (file.open(QIODevice::ReadOnly))
            (void)facade.addCustomIconsFromImage(file.read(kStatesLargestIconFile), number);
    }
}
