#include "widgets/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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

void ClipboardPasteboard::claim()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
