#pragma once

#include "widgets/Pasteboard.h"

// A pasteboard held in memory, installed as the general one while it lives.
class FakePasteboard : public Pasteboard {
public:
    FakePasteboard() { setGeneralPasteboardForTesting(this); }
    ~FakePasteboard() override { setGeneralPasteboardForTesting(nullptr); }

    std::int32_t changeCount() const override { return count; }
    QString string() const override { return text; }
    void setString(const QString& newText) override
    {
        text = newText;
        ++count;
    }
    void clearContents() override { setString(QString()); }

    QString text;
    std::int32_t count = 7;
};
