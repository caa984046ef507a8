#pragma once

#include "widgets/Pasteboard.h"

#include <optional>

// A pasteboard held in memory, installed as the general one while it lives. It also plays what other programs do:
// copy text, or copy an image (no text at all).
class FakePasteboard : public Pasteboard {
public:
    FakePasteboard() { setGeneralPasteboardForTesting(this); }
    ~FakePasteboard() override { setGeneralPasteboardForTesting(nullptr); }

    std::int32_t changeCount() const override { return count; }
    bool hasString() const override { return text.has_value(); }
    QString string() const override { return text.value_or(QString()); }
    void setString(const QString& newText) override
    {
        ++writes;
        changeTo(newText);
    }
    void claim() override { changeTo(std::nullopt); }
    void setMarkedString(const QString& newText) override
    {
        ++writes;
        changeTo(newText);
        marked = true;
    }

    void otherProgramCopied(const QString& newText) { changeTo(newText); }
    void imageCopied() { changeTo(std::nullopt); }

    std::optional<QString> text;
    std::int32_t count = 7;
    // How often the application itself put text there.
    int writes = 0;
    // Whether the text there carries the password-manager hint (put by putOwnString).
    bool marked = false;

private:
    void changeTo(const std::optional<QString>& newText)
    {
        text = newText;
        marked = false;
        ++count;
        Q_EMIT changed();
    }
};
