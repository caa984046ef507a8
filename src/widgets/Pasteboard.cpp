#include "widgets/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageAuthenticationCode>
#include <QMimeData>
#include <QRandomGenerator>

#include <atomic>

namespace {

std::atomic<Pasteboard*> gGeneralForTesting{nullptr};

} // namespace

Pasteboard& Pasteboard::generalPasteboard()
{
    if (Pasteboard* pasteboard = gGeneralForTesting.load())
        return *pasteboard;
    static ClipboardPasteboard* const pasteboard = new ClipboardPasteboard();
    return *pasteboard;
}

void Pasteboard::setGeneralPasteboardForTesting(Pasteboard* pasteboard)
{
    gGeneralForTesting.store(pasteboard);
}

QByteArray Pasteboard::ownHashOf(const QString& text)
{
    // Keyed with bytes of this process alone, so the hash of a short password cannot be looked up.
    static const QByteArray key = [] {
        QByteArray bytes(32, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    return QMessageAuthenticationCode::hash(text.toUtf8(), key, QCryptographicHash::Sha256);
}

void Pasteboard::putOwnString(const QString& text, OwnCopy kind)
{
    // Known before the text arrives: a watcher told of the change already sees it as ours.
    m_ownHash = ownHashOf(text);
    m_ownKind = kind;
    setMarkedString(text);
}

void Pasteboard::adoptString()
{
    m_ownHash = ownHashOf(string());
    m_ownKind = OwnCopy::Clearable;
}

bool Pasteboard::holdsOwnString() const
{
    return !m_ownHash.isEmpty() && hasString() && ownHashOf(string()) == m_ownHash;
}

bool Pasteboard::holdsClearableOwnString() const
{
    return m_ownKind == OwnCopy::Clearable && holdsOwnString();
}

void Pasteboard::releaseKeptString()
{
    m_ownKind = OwnCopy::Clearable;
}

ClipboardPasteboard::ClipboardPasteboard()
{
    // dataChanged is the clipboard's own signal (never the selection's): one per change, whoever made it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        ++m_changeCount;
        Q_EMIT changed();
    });
}

bool ClipboardPasteboard::hasString() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    return data != nullptr && data->hasText();
}

QString ClipboardPasteboard::string() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void ClipboardPasteboard::setString(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void ClipboardPasteboard::setMarkedString(const QString& text)
{
    auto* data = new QMimeData();
    data->setText(text);
    data->setData(QString::fromLatin1(kPasswordManagerHint), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void ClipboardPasteboard::claim()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
