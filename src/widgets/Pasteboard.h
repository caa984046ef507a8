#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// The general pasteboard: the text on the system clipboard and a count that grows with every change of it, so a
// watcher can tell whether the contents changed since it last looked. The shared one is the system clipboard;
// tests install a fake.
class Pasteboard : public QObject {
    Q_OBJECT

public:
    static Pasteboard& generalPasteboard();
    // Tests: makes generalPasteboard() answer this one until called again with none. Not owned.
    static void setGeneralPasteboardForTesting(Pasteboard* pasteboard);

    virtual std::int32_t changeCount() const = 0;
    virtual QString string() const = 0;
    virtual void setString(const QString& text) = 0;
    virtual void clearContents() = 0;

protected:
    using QObject::QObject;
};

// The system clipboard; our own counter follows its change notifications (every one counts, our own writes too).
class ClipboardPasteboard : public Pasteboard {
    Q_OBJECT

public:
    ClipboardPasteboard();

    std::int32_t changeCount() const override { return m_changeCount; }
    QString string() const override;
    void setString(const QString& text) override;
    void clearContents() override;

private:
    std::int32_t m_changeCount = 0;
};
