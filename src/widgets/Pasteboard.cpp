#include "widgets/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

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
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_changeCount;
    });
}

QString ClipboardPasteboard::string() const
{
    return QGuiApplication::clipboard()->text();
}

void ClipboardPasteboard::setString(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void ClipboardPasteboard::clearContents()
{
    QGuiApplication::clipboard()->clear();
}
