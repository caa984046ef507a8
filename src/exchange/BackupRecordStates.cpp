#include "exchange/BackupRecordStates.h"

#include "facade/StoredItemKeys.h"
#include "platform/AtomicFile.h"
#include "platform/SafePath.h"
#include "portable/ItemUID.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <cstring>

const QString BackupRecordStates::kFileName = QStringLiteral("RecordStates.json");
const QString BackupRecordStates::kIconsFolderName = QStringLiteral("Icons");

namespace {

constexpr int kStatesVersion = 1;
// A custom icon file is a small picture; anything larger is no icon of ours.
constexpr qint64 kLargestIconFile = qint64(4) * 1024 * 1024;

// The regular files directly in the folder, links left out.
QFileInfoList plainFilesIn(const QString& folder)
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

const QString kVersionKey = QStringLiteral("version");
const QString kRecordsKey = QStringLiteral("records");
const QString kUIDKey = QStringLiteral("uid");
const QString kIdKey = QStringLiteral("id");
const QString kPalmKey = QStringLiteral("palm");
const QString kLocalOnlyKey = QStringLiteral("localOnly");
const QString kFavouriteKey = QStringLiteral("favourite");
const QString kIconKey = QStringLiteral("icon");
const QString kViewsKey = QStringLiteral("views");
const QString kFlagsKey = QStringLiteral("flags");
const QString kTypeKey = QStringLiteral("type");
const QString kCategoryKey = QStringLiteral("category");

using UIDBytes = std::array<std::uint8_t, 8>;

// The eight bytes a UID text of sixteen hexadecimal digits stands for; none for anything else.
std::optional<UIDBytes> uidOfText(const QString& text)
{
    if (text.size() != 16)
        return std::nullopt;
    for (const QChar c : text) {
        if (!std::isxdigit(c.toLatin1()) || c.unicode() > 127)
            return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    UIDBytes uid{};
    std::memcpy(uid.data(), bytes.constData(), uid.size());
    return uid;
}

QString textOfUID(const UIDBytes& uid)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(uid.data()), qsizetype(uid.size())).toHex());
}

std::uint32_t numberOf(const std::optional<QVariant>& value)
{
    return value ? std::uint32_t(value->toULongLong()) : 0;
}

// A number of the entry within the bounds of its field; none when it is no such number.
std::optional<std::uint32_t> boundedNumber(const QJsonValue& value, double largest)
{
    if (value.isUndefined())
        return 0;
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > largest || number != double(std::uint64_t(number)))
        return std::nullopt;
    return std::uint32_t(number);
}

std::optional<BackupRecordState> stateOf(const QJsonObject& entry)
{
    BackupRecordState state;
    const std::optional<UIDBytes> uid = uidOfText(entry.value(kUIDKey).toString());
    if (!uid)
        return std::nullopt;
    state.uid = *uid;
    const QJsonArray flags = entry.value(kFlagsKey).toArray();
    const std::optional<std::uint32_t> numbers[] = {boundedNumber(entry.value(kIdKey), 4294967295.0),
        boundedNumber(entry.value(kPalmKey), 4294967295.0), boundedNumber(entry.value(kIconKey), 65535.0),
        boundedNumber(entry.value(kViewsKey), 65535.0), boundedNumber(flags.at(0), 65535.0),
        boundedNumber(flags.at(1), 65535.0), boundedNumber(flags.at(2), 4294967295.0)};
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
    state.localOnly = entry.value(kLocalOnlyKey).toBool(false);
    state.favourite = entry.value(kFavouriteKey).toBool(false);
    state.typeUID = uidOfText(entry.value(kTypeKey).toString());
    state.categoryUID = uidOfText(entry.value(kCategoryKey).toString());
    return state;
}

} // namespace

void BackupRecordStates::append(const TessarinDataBaseWrapper::RecordValues& values)
{
    BackupRecordState state;
    // A record without a UID text of its own is given a new one, as the import would.
    if (const std::optional<UIDBytes> uid = uidOfText(values(kItemUID).value_or(QVariant()).toString()))
        state.uid = *uid;
    else
        UID_Create(state.uid.data());
    state.recordNumber = numberOf(values(kRecordUniqueID));
    state.palmUID = numberOf(values(kRecordPalmUID));
    state.localOnly = numberOf(values(kRecordIsLocalOnly)) != 0;
    state.favourite = numberOf(values(kRecordFavourite)) != 0;
    state.iconNumber = std::uint16_t(numberOf(values(kItemIconID)));
    state.viewCounter = std::uint16_t(numberOf(values(kRecordViewedCounter)));
    state.reserveFlagFirst = std::uint16_t(numberOf(values(kItemReserveFlagFirst)));
    state.reserveFlagSecond = std::uint16_t(numberOf(values(kItemReserveFlagSecond)));
    state.reserveFlagThird = numberOf(values(kItemReserveFlagThird));
    state.typeUID = uidOfText(values(kRecordTypeUID).value_or(QVariant()).toString());
    state.categoryUID = uidOfText(values(kRecordCategoryUID).value_or(QVariant()).toString());
    m_states.push_back(state);
}

QByteArray BackupRecordStates::toJson() const
{
    QJsonArray records;
    for (const BackupRecordState& state : m_states) {
        QJsonObject entry{{kUIDKey, textOfUID(state.uid)}, {kIdKey, double(state.recordNumber)},
            {kPalmKey, double(state.palmUID)}, {kLocalOnlyKey, state.localOnly},
            {kFavouriteKey, state.favourite}, {kIconKey, int(state.iconNumber)},
            {kViewsKey, int(state.viewCounter)},
            {kFlagsKey,
                QJsonArray{int(state.reserveFlagFirst), int(state.reserveFlagSecond), double(state.reserveFlagThird)}}};
        if (state.typeUID)
            entry.insert(kTypeKey, textOfUID(*state.typeUID));
        if (state.categoryUID)
            entry.insert(kCategoryKey, textOfUID(*state.categoryUID));
        records.append(entry);
    }
    return QJsonDocument(QJsonObject{{kVersionKey, kStatesVersion}, {kRecordsKey, records}})
        .toJson(QJsonDocument::Compact);
}

std::optional<BackupRecordStates> BackupRecordStates::read(const QString& path, bool* readable)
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
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kLargestFile));
    const QJsonObject top = document.object();
    if (!document.isObject() || top.value(kVersionKey).toInt() != kStatesVersion)
        return refused();
    const QJsonArray records = top.value(kRecordsKey).toArray();
    if (records.size() > kDBMaxItems)
        return refused();
    for (const QJsonValue& value : records) {
        const std::optional<BackupRecordState> state = stateOf(value.toObject());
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

bool BackupRecordStates::writeBeside(const QDir& work, const QString& iconsFolder) const
{
    if (!AtomicFile::write(work.filePath(kFileName), toJson()))
        return false;
    const QFileInfoList icons = plainFilesIn(iconsFolder);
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
    for (const QFileInfo& icon : plainFilesIn(QDir(besideFolder).filePath(kIconsFolderName))) {
        bool isNumber = false;
        const int number = icon.completeBaseName().toInt(&isNumber);
        if (!isNumber || icon.suffix() != QLatin1String("png") || number < TessarinDataBaseWrapper::kFirstCustomIcon
            || icon.size() > kLargestIconFile || facade.getCustomIcon(number))
            continue;
        QFile file(icon.filePath());
        if (file.open(QIODevice::ReadOnly))
            (void)facade.addCustomIconsFromImage(file.read(kLargestIconFile), number);
    }
}
