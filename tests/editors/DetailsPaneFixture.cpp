#include "DetailsPaneFixture.h"

#include "facade/StoredItemKeys.h"

#include <QApplication>
#include <QPainter>

#include <cstdlib>
#include <ctime>

void DetailsPaneFixture::SetUp()
{
    TempHomeFixture::SetUp();
    m_hadTimeZone = qEnvironmentVariableIsSet("TZ");
    m_savedTimeZone = qgetenv("TZ");
    qputenv("TZ", "UTC");
    tzset();
    m_fixture = std::make_unique<GuiFixture>();
    m_pasteboard = std::make_unique<FakePasteboard>();
    m_workspace = std::make_unique<FakeWorkspace>();
}

void DetailsPaneFixture::TearDown()
{
    m_workspace.reset();
    m_pasteboard.reset();
    m_fixture.reset();
    if (m_hadTimeZone)
        qputenv("TZ", m_savedTimeZone);
    else
        qunsetenv("TZ");
    tzset();
    TempHomeFixture::TearDown();
}

QVariantMap DetailsPaneFixture::storedRecord(const QString& title) const
{
    const QVariantMap record = m_fixture->storedRecord(title);
    EXPECT_FALSE(record.isEmpty()) << "no record " << title.toStdString();
    return record;
}

QVariantMap DetailsPaneFixture::recordWith(const QVariantMap& values)
{
    QVariantMap record{{kRecordTypeUID, QStringLiteral("00000000000FFFFF")}, {fieldKey(0), QStringLiteral("Title")}};
    record.insert(values);
    return record;
}

QVariantMap DetailsPaneFixture::customFields(const QVariantMap& labels, const QStringList& masked)
{
    QVariantMap fields;
    for (auto it = labels.begin(); it != labels.end(); ++it)
        fields.insert(it.key(), QVariantMap{{kFieldName, it.value()}, {kFieldMask, masked.contains(it.key()) ? 1 : 0}});
    for (const QString& key : masked)
        if (!labels.contains(key))
            fields.insert(key, QVariantMap{{kFieldName, QString()}, {kFieldMask, 1}});
    return fields;
}

QImage DetailsPaneFixture::printedImage(TKDetailsView& pane, const QVariantMap& record, int width)
{
    pane.setHeaderTitle(record.value(fieldKey(0)).toString());
    pane.setDetailInfo(record);
    pane.resize(width, 100);
    pane.setFrames();
    QImage image(pane.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    pane.renderForPrint(painter);
    painter.end();
    return image;
}

QImage DetailsPaneFixture::screenImage(TKDetailsView& pane)
{
    // The first drawing places the card; the second shows it where it stays.
    (void)pane.grab();
    QApplication::processEvents();
    return pane.grab().toImage();
}

bool isGrey(QRgb pixel)
{
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

bool isNearlyBlack(QRgb pixel)
{
    return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) < 8;
}
