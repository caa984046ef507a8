#pragma once

#include "editors/TKDetailsView.h"
#include "editors/TKTextTable.h"

#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QByteArray>
#include <QImage>
#include <QVariantMap>

#include <memory>

// A details pane over the GUI fixture's database in a temporary HOME, with the pasteboard and the workspace faked
// and local time in UTC.
class DetailsPaneFixture : public TempHomeFixture {
public:
    // A record of an unknown type with "Field 1" "Title" and the given values.
    static QVariantMap recordWith(const QVariantMap& values);
    // Labels (and masks) of the record's own for the given fields.
    static QVariantMap customFields(const QVariantMap& labels, const QStringList& masked = {});

protected:
    void SetUp() override;
    void TearDown() override;

    // The stored fixture record with this title.
    QVariantMap storedRecord(const QString& title) const;

    // The pane as printed at the width, laid out with setFrames.
    QImage printedImage(TKDetailsView& pane, const QVariantMap& record, int width = 500);
    // The pane's screen drawing with the card over it.
    static QImage screenImage(TKDetailsView& pane);

    std::unique_ptr<GuiFixture> m_fixture;
    std::unique_ptr<FakePasteboard> m_pasteboard;
    std::unique_ptr<FakeWorkspace> m_workspace;

private:
    QByteArray m_savedTimeZone;
    bool m_hadTimeZone = false;
};

// Colour checks on rendered pictures.
bool isGrey(QRgb pixel);
bool isNearlyBlack(QRgb pixel);
