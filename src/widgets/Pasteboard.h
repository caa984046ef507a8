#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// The general pasteboard: the text on the system clipboard and a count that grows with every change of it, ours or
// another program's, so a watcher can tell whether the contents changed since it last looked. Reading never changes
// the count. The shared one is the system clipboard; tests install a fake.
class Pasteboard : public QObject {
    Q_OBJECT

public:
    static Pasteboard& generalPasteboard();
    // Tests: makes generalPasteboard() answer this one until called again with none. Not owned.
    static void setGeneralPasteboardForTesting(Pasteboard* pasteboard);

    virtual std::int32_t changeCount() const = 0;
    // Whether the pasteboard holds text at all (an image alone is no text); string() is empty without it.
    virtual bool hasString() const = 0;
    virtual QString string() const = 0;
    virtual void setString(const QString& text) = 0;
    // Drops the previous contents before new text is put there (the pasteboard is empty until then).
    virtual void claim() = 0;
    void clearContents() { claim(); }

Q_SIGNALS:
    // After every change of the contents.
    void changed();

protected:
    using QObject::QObject;
};

// The system clipboard; our own counter follows its change notifications (every one counts, our own writes too).
class ClipboardPasteboard : public Pasteboard {
    Q_OBJECT

public:
    ClipboardPasteboard();

    std::int32_t changeCount() const override { return m_changeCount; }
    bool hasString() const override;
    QString string() const override;
    void setString(const QString& text) override;
    void claim() override;

private:
    std::int32_t m_changeCount = 0;
};
