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

    // --- Our own copies ---
    // What the application itself puts there (a field's value, a record's title, records) goes with the MIME entry
    // kPasswordManagerHint = "secret", so clipboard managers keep no history of it, and is remembered by a keyed
    // hash of the text (never the text), so the clearing can tell our copy from another program's whatever the
    // change count says. Records that were cut are kept until pasted: their only copy is there.
    static constexpr char kPasswordManagerHint[] = "x-kde-passwordManagerHint";
    enum class OwnCopy { Clearable, KeptUntilPasted };
    void putOwnString(const QString& text, OwnCopy kind = OwnCopy::Clearable);
    // Takes the text there now as our own clearable copy (one of our text fields copied it).
    void adoptString();
    // Whether the pasteboard still holds our last own copy, and whether that copy may be cleared.
    bool holdsOwnString() const;
    bool holdsClearableOwnString() const;
    // Our kept copy was pasted back: from now on it may be cleared.
    void releaseKeptString();

Q_SIGNALS:
    // After every change of the contents.
    void changed();

protected:
    using QObject::QObject;
    // Puts the text with the password-manager hint.
    virtual void setMarkedString(const QString& text) = 0;

private:
    static QByteArray ownHashOf(const QString& text);

    QByteArray m_ownHash;
    OwnCopy m_ownKind = OwnCopy::Clearable;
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

protected:
    void setMarkedString(const QString& text) override;

private:
    std::int32_t m_changeCount = 0;
};
