#include "exchange/Import.h"

#include "exchange/CSVRecordReader.h"
#include "exchange/ImportReadAhead.h"
#include "exchange/ImportedRecordBatches.h"
#include "exchange/OtherExportReaders.h"
#include "exchange/QRFFormat.h"
#include "exchange/TextTokenizer.h"
#include "model/TessarExtendedString.h"

#include "portable/LargeBlock.h"
#include "portable/MacRoman.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A key schedule wiped when it goes.
struct ImportKey {
    BLOWFISH_CTX ctx{};
    explicit ImportKey(const std::string& bytes)
    {
        Blowfish_Init(&ctx, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    ~ImportKey() { Blowfish_Clear(&ctx); }
    ImportKey(const ImportKey&) = delete;
    ImportKey& operator=(const ImportKey&) = delete;
};

// The byte forms a password is tried in: UTF-8, then Mac OS Roman when that differs.
std::vector<std::string> keyBytesOf(const QString& password)
{
    std::vector<std::string> forms{password.toStdString()};
    const auto roman = MacRoman::encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(password.utf16()), std::size_t(password.size())));
    if (roman && *roman != forms.front())
        forms.push_back(*roman);
    return forms;
}

void wipe(std::vector<std::string>& texts)
{
    for (std::string& text : texts)
        OPENSSL_cleanse(text.data(), text.size());
}

// The key whose check passes, or nothing (a plain file needs none and answers true with no key).
bool findQRFKey(
    const char* text, const char* end, const std::optional<QString>& password, std::optional<ImportKey>* key)
{
    const int plain = ProcessQRFInfo(text, end, nullptr);
    if (plain == 0)
        return true;
    if (plain < 0 || !password || password->isEmpty())
        return false;
    std::vector<std::string> forms = keyBytesOf(*password);
    bool found = false;
    for (const std::string& form : forms) {
        key->emplace(form);
        if (ProcessQRFInfo(text, end, &(*key)->ctx) == 0) {
            found = true;
            break;
        }
        key->reset();
    }
    wipe(forms);
    return found;
}

bool isQRFKind(int kind)
{
    return kind >= kQRF1FileType && kind <= kQRF4FileType;
}

// The text's end: its first zero byte, else the end given.
const char* textEnd(const char* text, const char* end)
{
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(end - text));
    return zero ? static_cast<const char*>(zero) : end;
}

// Enough of a qRF file for its header and password lines (whose check value is a few dozen digits).
constexpr qint64 kQRFHeadSize = 64 * 1024;

// The bytes of an import file, wiped when they go. A large file is read into a LargeBlock, whose pages come in huge
// pages and are kept for the next file of about its size: faulting in a fresh block 4 KiB at a time took longer than
// reading the file.
class ImportFileText {
public:
    ImportFileText() = default;
    ~ImportFileText() { release(); }
    ImportFileText(const ImportFileText&) = delete;
    ImportFileText& operator=(const ImportFileText&) = delete;

    // Reads up to `length` bytes of the open file; false on a read error or when there is no room for them.
    bool readFrom(QFile& file, qint64 length)
    {
        release();
        const auto wanted = static_cast<std::size_t>(length);
        if (wanted >= LargeBlock::kMinimumSize) {
            m_large = static_cast<char*>(LargeBlock::allocate(wanted, &m_granted));
            if (!m_large)
                return false;
        } else {
            m_small.resize(wanted);
        }
        const qint64 read = file.read(room(), length);
        m_size = read > 0 ? static_cast<std::size_t>(read) : 0;
        return read >= 0 && file.error() == QFileDevice::NoError;
    }
    const char* data() const { return m_large ? m_large : m_small.data(); }
    std::size_t size() const { return m_size; }

private:
    char* room() { return m_large ? m_large : m_small.data(); }
    void release()
    {
        // A LargeBlock is given back holding zeros only; the rest of it was never written.
        OPENSSL_cleanse(room(), m_size);
        if (m_large)
            LargeBlock::release(m_large, m_granted);
        m_large = nullptr;
        m_granted = 0;
        m_small.clear();
        m_size = 0;
    }

    char* m_large = nullptr;
    std::size_t m_granted = 0;
    std::string m_small;
    std::size_t m_size = 0;
};

// Reads the file whole, or only its first `head` bytes when given; the size limit applies to the whole file either
// way, so both give the same answer for a file over it.
OSErr readFile(const QString& path, ImportFileText* text, std::optional<qint64> head = std::nullopt)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return kFileNotFoundErr;
    if (info.size() > kMaxImportFileSize)
        return kDBMemFullErr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.error() == QFileDevice::PermissionsError ? kFilePermErr : kFileIOErr;
    if (head)
        return text->readFrom(file, std::min(file.size(), *head)) ? kDBNoErr : kFileIOErr;
    // Read through a bounded size (one byte more than measured shows a file that grew past the limit meanwhile).
    if (!text->readFrom(file, std::min(file.size(), kMaxImportFileSize) + 1))
        return kFileIOErr;
    if (text->size() > static_cast<std::size_t>(kMaxImportFileSize))
        return kDBMemFullErr;
    return kDBNoErr;
}

// The name a record adds to the name list: the first value of qRF 2.0 to 4.0, else the second (the first being the
// type name); none when there is no such value or it is no valid UTF-8.
void addName(int kind, const ImportEntry& entry, QStringList* names)
{
    const std::size_t index = (kind == kQRF2FileType || kind == kQRF3FileType || kind == kQRF4FileType) ? 0 : 1;
    if (index >= entry.values.size())
        return;
    bool valid = false;
    const QString name = TessarExtendedString::utf8Text(
        QByteArrayView(entry.values[index].data(), static_cast<qsizetype>(entry.values[index].size())), &valid);
    if (valid)
        names->append(name);
}

} // namespace

int GetFileType(const char* text, std::size_t length)
{
    if (HasHeader(text, length, kTessarinqRFPreHeader)) {
        const int version = QRFVersionKind(text, text + length);
        return version != 0 ? version : kQRFUnknownVersionFileType;
    }
    if (HasHeader(text, length, kTessarinHeader))
        return kTessarinExportFileType;
    if (HasHeader(text, length, kCryptinfoHeader))
        return kCryptInfoFileType;
    if (HasHeader(text, length, kYAPSHeader))
        return kYAPSFileType;
    if (HasHeader(text, length, kMobileSafeHeader))
        return kMobileSafeFileType;
    return kUnrecognisedFileType;
}

const char* GetNextRecord(
    int kind, const char* position, const char* end, const BLOWFISH_CTX* cipher, ImportEntry* entry)
{
    switch (kind) {
    case kTessarinExportFileType:
    case kUnrecognisedFileType: {
        entry->clear();
        TessarinRecordLine line;
        position = ProcessTessarinRecord(position, end, &line);
        entry->values = std::move(line.values);
        if (line.category)
            entry->category = std::move(*line.category);
        return position;
    }
    case kQRF1FileType:
        return GetNextQRFRecord(position, end, cipher, entry);
    case kQRF2FileType:
        return GetNextQRFRecordV2(position, end, cipher, entry);
    case kQRF3FileType:
        return GetNextQRFRecordV3(position, end, cipher, entry);
    case kQRF4FileType:
        return GetNextQRFRecordV4(position, end, cipher, entry);
    case kCryptInfoFileType:
        return ProcessCryptinfoRecord(position, end, entry);
    case kTopSecretFileType:
        return ProcessTopSecretRecord(position, end, entry);
    case kYAPSFileType:
        return ProcessYAPSRecord(position, end, entry);
    case kMobileSafeFileType:
        return ProcessMobileSafeRecord(position, end, entry);
    case kEWalletFileType:
        return ProcessEWalletRecord(position, end, entry);
    case k1PasswordFileType:
        return Process1Password(position, end, entry);
    default:
        return nullptr;
    }
}

namespace {

// Each entry of the text in turn: a type line found or made, a record built and handed on.
OSErr importEntries(CTessarinDatabase& database, const char* text, const char* end, int kind,
    const BLOWFISH_CTX* cipher, QStringList* names, ImportNames& found)
{
    UID currentType;
    UID_Copy(currentType, kAllCategories);
    ImportEntry entry;
    ImportReadAhead records(kind, text, end, cipher);
    for (const char* position = text;;) {
        const char* after = records.next(position, &entry);
        if (!after)
            return kDBNoErr;
        const bool stalled = after <= position;
        position = after;
        if (entry.values.size() <= 1 && IsEndOfText(position, end))
            return kDBNoErr;
        if (entry.isType) {
            if (const OSErr status = FindOrAddType(
                    database, entry.values, entry.icon, entry.mask, entry.values.size(), currentType, &found);
                status != kDBNoErr)
                return status;
        } else {
            if (kind == k1PasswordFileType)
                entry.category = k1PasswordCategoryName;
            if (names)
                addName(kind, entry, names);
            if (const OSErr status = AddRecord(database, entry, currentType, found); status != kDBNoErr)
                return status;
        }
        if (stalled || IsEndOfText(position, end))
            return kDBNoErr;
    }
}

} // namespace

OSErr DoImport(CTessarinDatabase& database, const char* text, const char* end, int kind,
    const std::optional<QString>& password, AttachmentMap* attachmentMap, QStringList* names,
    const BackupRecordStates* states)
{
    end = textEnd(text, end);
    if (kind == kQRFUnknownVersionFileType)
        return kImportVersionErr;
    if (kind == kPasteboardFileType)
        kind = kQRF3FileType;
    std::optional<ImportKey> key;
    if (isQRFKind(kind) && !findQRFKey(text, end, password, &key))
        return kImportPasswordErr;
    const BLOWFISH_CTX* cipher = key ? &key->ctx : nullptr;

    ImportedRecordBatches batches(database, attachmentMap);
    ImportNames found;
    found.batches = &batches;
    found.states = states;
    const OSErr status = importEntries(database, text, end, kind, cipher, names, found);
    // What was built before a failure is stored, as it would have been one record at a time.
    const OSErr stored = batches.flush();
    return status != kDBNoErr ? status : stored;
}

namespace {

// The text of the bytes read: after a UTF-8 byte-order mark, up to the first zero byte.
std::pair<const char*, const char*> textOf(const ImportFileText& bytes)
{
    const char* end = textEnd(bytes.data(), bytes.data() + bytes.size());
    return {SkipByteOrderMark(bytes.data(), end), end};
}

} // namespace

OSErr ImportFile(CTessarinDatabase& database, const QString& path, int chosenKind,
    const std::optional<QString>& password, AttachmentMap* attachmentMap, QStringList* names,
    const BackupRecordStates* states)
{
    ImportFileText bytes;
    if (const OSErr status = readFile(path, &bytes); status != kDBNoErr)
        return status;
    const auto [text, end] = textOf(bytes);
    int kind = chosenKind;
    if (chosenKind != kTopSecretFileType) {
        const int own = GetFileType(text, static_cast<std::size_t>(end - text));
        if (own != kUnrecognisedFileType)
            kind = own;
    }
    return DoImport(database, text, end, kind, password, attachmentMap, names, states);
}

OSErr GetFileTypeOfFile(const QString& path, int* kind)
{
    ImportFileText bytes;
    if (const OSErr status = readFile(path, &bytes, kQRFHeadSize); status != kDBNoErr)
        return status;
    const auto [text, end] = textOf(bytes);
    *kind = GetFileType(text, static_cast<std::size_t>(end - text));
    return kDBNoErr;
}

OSErr ImportQRFClipboard(CTessarinDatabase& database, const std::string& text)
{
    const char* end = textEnd(text.data(), text.data() + text.size());
    const char* begin = SkipByteOrderMark(text.data(), end);
    if (GetFileType(begin, static_cast<std::size_t>(end - begin)) != kQRF3FileType)
        return kPastedTextNotQRFErr;
    return DoImport(database, begin, end, kPasteboardFileType, std::nullopt, nullptr, nullptr);
}

OSErr IsQRFFilePasswordProtected(const QString& path, int /*kind*/, bool* isProtected)
{
    ImportFileText bytes;
    if (const OSErr status = readFile(path, &bytes, kQRFHeadSize); status != kDBNoErr)
        return status;
    const char* end = textEnd(bytes.data(), bytes.data() + bytes.size());
    *isProtected = ProcessQRFInfo(SkipByteOrderMark(bytes.data(), end), end, nullptr) != 0;
    return kDBNoErr;
}

OSErr IsValidPasswordForQRFFile(const QString& path, int /*kind*/, const QString& password, bool* isValid)
{
    ImportFileText bytes;
    if (const OSErr status = readFile(path, &bytes, kQRFHeadSize); status != kDBNoErr)
        return status;
    const char* end = textEnd(bytes.data(), bytes.data() + bytes.size());
    const char* text = SkipByteOrderMark(bytes.data(), end);
    std::optional<ImportKey> key;
    *isValid = findQRFKey(text, end, password, &key);
    return kDBNoErr;
}
