#include "model/BlowfishWrapper.h"

#include "model/TessarExtendedString.h"
#include "portable/MacRoman.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

using BlockRoutine = void (*)(const BLOWFISH_CTX*, const std::uint8_t*, std::uint8_t*, std::uint16_t);

// The block routines take 16-bit lengths; longer data goes through them piece by piece.
void runInPieces(BlockRoutine routine, const BLOWFISH_CTX* ctx, const char* source, char* destination, qsizetype length)
{
    for (qsizetype offset = 0; offset < length; offset += kBlowfishPieceSize) {
        const auto piece = static_cast<std::uint16_t>(std::min<qsizetype>(kBlowfishPieceSize, length - offset));
        routine(ctx, reinterpret_cast<const std::uint8_t*>(source + offset),
            reinterpret_cast<std::uint8_t*>(destination + offset), piece);
    }
}

// The text in the system's C-string encoding, or UTF-8 when it cannot be represented there.
QByteArray cStringBytes(const QString& text)
{
    const auto bytes = MacRoman::encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    if (!bytes)
        return text.toUtf8();
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

// Zero fill to the next multiple of 8, at least one byte, so the text always ends in a zero byte.
qsizetype blowfishPaddedLength(qsizetype length)
{
    return (length / qsizetype(kBlowfishBlockSize) + 1) * qsizetype(kBlowfishBlockSize);
}

} // namespace

void BlowfishWrapper::ScheduleDeleter::operator()(BLOWFISH_CTX* ctx) const
{
    Blowfish_Clear(ctx);
    delete ctx;
}

BlowfishWrapper::BlowfishWrapper(const QString& password)
{
    setPassword(password);
}

BlowfishWrapper::~BlowfishWrapper() = default;
BlowfishWrapper::BlowfishWrapper(BlowfishWrapper&&) noexcept = default;
BlowfishWrapper& BlowfishWrapper::operator=(BlowfishWrapper&&) noexcept = default;

void BlowfishWrapper::setPassword(const QString& password)
{
    QByteArray key = cStringBytes(password);
    const qsizetype terminator = key.indexOf('\0');
    if (terminator >= 0)
        key.truncate(terminator);
    // No key bytes means no encipherment; such a key never reaches the schedule.
    if (key.isEmpty()) {
        mpBlowfishCTX.reset();
        return;
    }
    if (!mpBlowfishCTX)
        mpBlowfishCTX.reset(new BLOWFISH_CTX);
    Blowfish_Init(mpBlowfishCTX.get(), reinterpret_cast<const std::uint8_t*>(key.constData()),
        static_cast<std::size_t>(key.size()));
    key.fill('\0');
}

QByteArray BlowfishWrapper::encryptString(const QString& text) const
{
    QByteArray bytes = m_defaultEncoding ? cStringBytes(text) : text.toUtf8();
    if (bytes.isEmpty() || !mpBlowfishCTX)
        return bytes;
    QByteArray output = encryptUTF8(bytes);
    bytes.fill('\0');
    return output;
}

void BlowfishWrapper::textBytes(const QString& text, std::string& bytes) const
{
    const auto copyOf = [&bytes](QByteArray encoded) {
        bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        encoded.fill('\0');
    };
    if (m_defaultEncoding) {
        copyOf(cStringBytes(text));
        return;
    }
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    bytes.resize(static_cast<std::size_t>(utf8.requiredSpace(text.size())));
    const char* end = utf8.appendToBuffer(bytes.data(), text);
    bytes.resize(static_cast<std::size_t>(end - bytes.data()));
    // The encoder writes U+FFFD for a lone surrogate where toUtf8 writes "?": such text takes toUtf8's bytes.
    if (utf8.hasError())
        copyOf(text.toUtf8());
}

QByteArray BlowfishWrapper::encryptUTF8(QByteArrayView utf8) const
{
    QByteArray output;
    // Room for the zero fill from the start: the bytes are copied once.
    output.reserve(mpBlowfishCTX && !utf8.isEmpty() ? blowfishPaddedLength(utf8.size()) : utf8.size());
    output.append(utf8);
    encryptUTF8InPlace(output);
    return output;
}

void BlowfishWrapper::encryptUTF8InPlace(QByteArray& utf8) const
{
    if (utf8.isEmpty() || !mpBlowfishCTX)
        return;
    const qsizetype length = utf8.size();
    const qsizetype padded = blowfishPaddedLength(length);
    utf8.resize(padded);
    std::memset(utf8.data() + length, 0, static_cast<std::size_t>(padded - length));
    runInPieces(BlowfishEncryptToBuffer, mpBlowfishCTX.get(), utf8.constData(), utf8.data(), padded);
}

QString BlowfishWrapper::decryptString(const QByteArray& data) const
{
    QByteArray plain;
    if (mpBlowfishCTX) {
        // A trailing part of fewer than 8 bytes was never enciphered and is not part of the text.
        const qsizetype whole = data.size() - data.size() % qsizetype(kBlowfishBlockSize);
        plain.resize(whole);
        runInPieces(BlowfishDecryptToBuffer, mpBlowfishCTX.get(), data.constData(), plain.data(), whole);
    } else {
        plain = data;
    }
    // The text ends at the first zero byte; bytes that are not UTF-8 read as Mac OS Roman.
    QString text = TessarExtendedString::stringWithCCharacters(plain.constData(), static_cast<unsigned>(plain.size()));
    if (mpBlowfishCTX)
        plain.fill('\0');
    return text;
}
