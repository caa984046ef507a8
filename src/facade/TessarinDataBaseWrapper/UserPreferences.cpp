#include "facade/PreferenceArchive.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "facade/UserPreferenceKeys.h"

#include <QDateTime>

namespace {

constexpr qint64 kSecondsPerDay = 86400;

void setCode(FacadeResult* returnCode, FacadeResult code)
{
    if (returnCode)
        *returnCode = code;
}

// The code of a getter: Success with an entry, NoSuchUser without.
void setFoundCode(FacadeResult* returnCode, const QVariantMap* entry)
{
    setCode(returnCode, entry ? FacadeResult::Success : FacadeResult::NoSuchUser);
}

// Where the user keeps the recent searches: under the name, unless the name is itself a key of the entry, whose
// value the searches would replace.
QString recentSearchKey(const QVariantMap& entry)
{
    const QString name = userNameOf(entry);
    return isUserEntryKey(name) ? kRecentSearches : name;
}

} // namespace

QVariantMap* TessarinDataBaseWrapper::currentUserEntry()
{
    const qsizetype index = currentUserIndex();
    return index < m_usersArray.size() ? &m_usersArray[index] : nullptr;
}

const QVariantMap* TessarinDataBaseWrapper::currentUserEntry() const
{
    const qsizetype index = currentUserIndex();
    return index < m_usersArray.size() ? &m_usersArray.at(index) : nullptr;
}

FacadeResult TessarinDataBaseWrapper::setCurrentUserValue(const QString& key, const QVariant& value)
{
    const Guard hold = lockFacade();
    QVariantMap* entry = currentUserEntry();
    if (!entry)
        return FacadeResult::NoSuchUser;
    if (value.isValid())
        entry->insert(key, value);
    else
        entry->remove(key);
    savePreference();
    return FacadeResult::Success;
}

// --- Setters ---

FacadeResult TessarinDataBaseWrapper::setFont(const QFont& font)
{
    // An archive that could not be made (logged by the archiver) must not replace the stored font.
    const QByteArray archive = PreferenceArchive::archiveFont(font);
    return archive.isEmpty() ? FacadeResult::BadInput : setCurrentUserValue(kFont, archive);
}

FacadeResult TessarinDataBaseWrapper::setColor(const QColor& color)
{
    const QByteArray archive = PreferenceArchive::archiveColor(color);
    return archive.isEmpty() ? FacadeResult::BadInput : setCurrentUserValue(kBackGroundColor, archive);
}

FacadeResult TessarinDataBaseWrapper::setAutoLock(bool flag, std::int32_t minutes)
{
    const Guard hold = lockFacade();
    QVariantMap* entry = currentUserEntry();
    if (!entry)
        return FacadeResult::NoSuchUser;
    entry->insert(kAutoLock, flag);
    entry->insert(kLockTime, minutes);
    savePreference();
    return FacadeResult::Success;
}

FacadeResult TessarinDataBaseWrapper::setAutoSubmit(bool flag)
{
    return setCurrentUserValue(kAutoSubmit, flag);
}

FacadeResult TessarinDataBaseWrapper::setAutoFill(bool flag)
{
    return setCurrentUserValue(kAutoFill, flag);
}

FacadeResult TessarinDataBaseWrapper::setShowColumnsInListView(std::uint16_t columns, const QString& typeName)
{
    return setCurrentUserValue(kColumnListInView + typeName, int(columns));
}

FacadeResult TessarinDataBaseWrapper::setPasswordGeneratorFlags(std::uint8_t flags)
{
    return setCurrentUserValue(kPasswordGeneratorFlags, int(flags));
}

FacadeResult TessarinDataBaseWrapper::setPasswordGeneratorLength(std::int32_t length)
{
    return setCurrentUserValue(kPasswordGeneratorLength, length);
}

FacadeResult TessarinDataBaseWrapper::setDatasynchDetails(const QVariantList& details)
{
    return setCurrentUserValue(kDataSynchDetails, details);
}

FacadeResult TessarinDataBaseWrapper::setColumnWidthDetails(const QVariantList& widths)
{
    return setCurrentUserValue(kColumnWidthDetails, widths);
}

FacadeResult TessarinDataBaseWrapper::setSortDescriptor(const SortDescriptor& descriptor)
{
    const QByteArray archive = PreferenceArchive::archiveSortDescriptor(descriptor);
    return archive.isEmpty() ? FacadeResult::BadInput : setCurrentUserValue(kColumnDescriptor, archive);
}

FacadeResult TessarinDataBaseWrapper::setSelectedCategory(const QString& uid)
{
    return setCurrentUserValue(kSelectedCategory, uid.isNull() ? QVariant() : QVariant(uid));
}

FacadeResult TessarinDataBaseWrapper::setSelectedType(const QString& uid)
{
    return setCurrentUserValue(kSelectedType, uid.isNull() ? QVariant() : QVariant(uid));
}

FacadeResult TessarinDataBaseWrapper::setSelectedSort(const QString& sort)
{
    return setCurrentUserValue(kSelectedSort, sort.isNull() ? QVariant() : QVariant(sort));
}

FacadeResult TessarinDataBaseWrapper::setSelectedSearchText(const QString& text)
{
    return setCurrentUserValue(kSelectedSearchText, text.isNull() ? QVariant() : QVariant(text));
}

FacadeResult TessarinDataBaseWrapper::setFavoriteCategory(bool flag)
{
    return setCurrentUserValue(kSelectedShowOnlyFavorite, flag ? QStringLiteral("1") : QStringLiteral("0"));
}

FacadeResult TessarinDataBaseWrapper::setRecentSearchArray(const QVariantList& searches)
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    return entry ? setCurrentUserValue(recentSearchKey(*entry), searches) : FacadeResult::NoSuchUser;
}

FacadeResult TessarinDataBaseWrapper::setAutoBackup(bool flag, std::int32_t days)
{
    const Guard hold = lockFacade();
    QVariantMap* entry = currentUserEntry();
    if (!entry)
        return FacadeResult::NoSuchUser;
    const int storedDays = entry->value(kBackDataDays).toInt();
    entry->insert(kBackUpData, flag);
    if (days != storedDays) {
        // The interval of the new days counts from today, unless an earlier backup date is kept.
        if (!entry->contains(kLastAutoBackUpDate))
            entry->insert(kLastAutoBackUpDate, QDateTime::currentDateTimeUtc());
        entry->insert(kBackDataDays, days);
    }
    savePreference();
    return FacadeResult::Success;
}

// --- Getters ---

std::optional<QFont> TessarinDataBaseWrapper::font(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry)
        return std::nullopt;
    if (const auto stored = PreferenceArchive::unarchiveFont(entry->value(kFont).toByteArray()))
        return stored;
    return PreferenceArchive::unarchiveFont(createDefaultUserDictionary().value(kFont).toByteArray()).value_or(QFont());
}

std::optional<QColor> TessarinDataBaseWrapper::color(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry)
        return std::nullopt;
    if (const auto stored = PreferenceArchive::unarchiveColor(entry->value(kBackGroundColor).toByteArray()))
        return stored;
    return PreferenceArchive::unarchiveColor(createDefaultUserDictionary().value(kBackGroundColor).toByteArray())
        .value_or(QColor());
}

bool TessarinDataBaseWrapper::autoLockEnabledWithInactiveTime(std::int32_t* minutes, FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry)
        return false;
    if (minutes)
        *minutes = entry->value(kLockTime).toInt();
    return entry->value(kAutoLock).toBool();
}

std::int32_t TessarinDataBaseWrapper::getLockTime() const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    return entry ? entry->value(kLockTime).toInt() : 0;
}

bool TessarinDataBaseWrapper::autoSubmitWithReturnCode(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    const bool present = entry && entry->contains(kAutoSubmit);
    setCode(returnCode, present ? FacadeResult::Success : FacadeResult::NoSuchUser);
    return present && entry->value(kAutoSubmit).toBool();
}

bool TessarinDataBaseWrapper::autoFillWithReturnCode(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    const bool present = entry && entry->contains(kAutoFill);
    setCode(returnCode, present ? FacadeResult::Success : FacadeResult::NoSuchUser);
    return present ? entry->value(kAutoFill).toBool() : true;
}

std::uint16_t TessarinDataBaseWrapper::showColumnsInListViewReturnCode(
    FacadeResult* returnCode, const QString& typeName) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry)
        return 0;
    const QString typeKey = kColumnListInView + typeName;
    const QVariant columns = entry->contains(typeKey) ? entry->value(typeKey) : entry->value(kColumnListInView);
    return static_cast<std::uint16_t>(columns.toInt());
}

std::uint8_t TessarinDataBaseWrapper::passwordGeneratorFlags(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    return entry ? static_cast<std::uint8_t>(entry->value(kPasswordGeneratorFlags).toInt()) : 0;
}

std::int32_t TessarinDataBaseWrapper::passwordGeneratorLength(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    const bool present = entry && entry->contains(kPasswordGeneratorLength);
    setCode(returnCode, present ? FacadeResult::Success : FacadeResult::NoSuchUser);
    return present ? entry->value(kPasswordGeneratorLength).toInt() : kDefaultPasswordGeneratorLength;
}

std::optional<QVariantList> TessarinDataBaseWrapper::datasynchDetails(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry || !entry->contains(kDataSynchDetails))
        return std::nullopt;
    return entry->value(kDataSynchDetails).toList();
}

std::optional<QVariantList> TessarinDataBaseWrapper::columnWidthDetails(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry || !entry->contains(kColumnWidthDetails))
        return std::nullopt;
    return entry->value(kColumnWidthDetails).toList();
}

std::optional<SortDescriptor> TessarinDataBaseWrapper::sortDescriptor(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry)
        return std::nullopt;
    return PreferenceArchive::unarchiveSortDescriptor(entry->value(kColumnDescriptor).toByteArray())
        .value_or(SortDescriptor{kDefaultSortKey, true});
}

QString TessarinDataBaseWrapper::selectedCategory(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    return entry ? entry->value(kSelectedCategory).toString() : QString();
}

QString TessarinDataBaseWrapper::selectedType(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    return entry ? entry->value(kSelectedType).toString() : QString();
}

QString TessarinDataBaseWrapper::selectedSort(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry)
        return QString();
    return entry->contains(kSelectedSort) ? entry->value(kSelectedSort).toString() : QStringLiteral("0");
}

QString TessarinDataBaseWrapper::selectedSearchText(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry)
        return QString();
    return entry->contains(kSelectedSearchText) ? entry->value(kSelectedSearchText).toString() : QStringLiteral("");
}

bool TessarinDataBaseWrapper::isFavoriteCategory(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    return entry && entry->value(kSelectedShowOnlyFavorite).toString() == QStringLiteral("1");
}

std::optional<QVariantList> TessarinDataBaseWrapper::recentSearchHistory(FacadeResult* returnCode) const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    setFoundCode(returnCode, entry);
    if (!entry)
        return std::nullopt;
    const QString key = recentSearchKey(*entry);
    if (!entry->contains(key))
        return std::nullopt;
    return entry->value(key).toList();
}

std::int32_t TessarinDataBaseWrapper::backupRepeatationDays() const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    return entry ? entry->value(kBackDataDays).toInt() : 0;
}

bool TessarinDataBaseWrapper::autoBackupEnabled()
{
    const Guard hold = lockFacade();
    QVariantMap* entry = currentUserEntry();
    if (!entry)
        return false;
    if (!entry->contains(kBackUpData))
        entry->insert(kBackUpData, false);
    return entry->value(kBackUpData).toBool();
}

bool TessarinDataBaseWrapper::shouldSendBackupData()
{
    const Guard hold = lockFacade();
    QVariantMap* entry = currentUserEntry();
    if (!entry)
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QVariant stored = entry->value(kLastAutoBackUpDate);
    // Without a date of the last backup (or with one that is no date) a backup is due.
    if (stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid()) {
        const qint64 seconds = stored.toDateTime().secsTo(now);
        const qint64 elapsedDays = seconds > 0 ? seconds / kSecondsPerDay : 0;
        if (elapsedDays < entry->value(kBackDataDays).toInt())
            return false;
    }
    // In memory only: the next save of the preferences writes it.
    entry->insert(kLastAutoBackUpDate, now);
    return true;
}

QVariant TessarinDataBaseWrapper::autoBackupDate() const
{
    const Guard hold = lockFacade();
    const QVariantMap* entry = currentUserEntry();
    return entry ? entry->value(kLastAutoBackUpDate) : QVariant();
}

void TessarinDataBaseWrapper::putBackAutoBackupDate(const QVariant& date)
{
    const Guard hold = lockFacade();
    QVariantMap* entry = currentUserEntry();
    if (!entry)
        return;
    if (date.isValid())
        entry->insert(kLastAutoBackUpDate, date);
    else
        entry->remove(kLastAutoBackUpDate);
    savePreference();
}
