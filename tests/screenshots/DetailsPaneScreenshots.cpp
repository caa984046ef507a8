#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/RecordPrint.h"
#include "editors/TKDetailsView.h"
#include "editors/TKTextTable.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>

namespace {

// The fixture's record with this title, showing its type's icon.
QVariantMap paneFixtureRecord(const QString& title)
{
    TessarinDataBaseWrapper& wrapper = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    for (std::uint32_t index = 0; index < 16; ++index) {
        QVariantMap record;
        if (wrapper.propertiesofItem(index, &record) != FacadeResult::Success
            || record.value(fieldKey(0)).toString() != title)
            continue;
        QVariantMap type;
        if (wrapper.propertiesForType(record.value(kRecordTypeUID).toString(), &type) == FacadeResult::Success)
            record.insert(kItemIconID, type.value(kItemIconID));
        return record;
    }
    return {};
}

QImage blankPane()
{
    TKDetailsView pane;
    pane.resize(480, 420);
    return grabShown(pane);
}

// A record shown on screen, as the main window's pane would if it were given one; with the pointer over the
// second row's value when asked.
QImage cardOnScreen(bool masked, bool pointerOnValue = false)
{
    const QVariantMap record = paneFixtureRecord(QStringLiteral("Home insurance"));
    TKDetailsView pane;
    pane.resize(480, 420);
    pane.setShouldMask(masked);
    pane.setHeaderTitle(record.value(fieldKey(0)).toString());
    pane.setHeaderImage(TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getImageFromIconIndex(
        record.value(kItemIconID).toInt()));
    pane.setDetailInfo(record);
    grabShown(pane);
    if (pointerOnValue) {
        TKTextTable& card = pane.infoView();
        pane.show();
        settleEvents(50);
        const int rowTop = card.heightOfSlot(0);
        const QPointF onValue(card.width() * 0.3 + 50, rowTop + card.heightOfSlot(1) / 2);
        QMouseEvent move(
            QEvent::MouseMove, onValue, card.mapToGlobal(onValue), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &move);
    }
    return grabShown(pane);
}

// One printed page of an A4 sheet with half-inch margins, at one pixel per point.
QImage printedPage(const QVariantMap& record, int page)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36));
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    const RecordPrint::PrintedRecord printed(record, printable.size());
    QImage image(layout.fullRect(QPageLayout::Point).size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(printable.topLeft());
    printed.paintPage(painter, std::min(page, printed.pageCount() - 1));
    painter.end();
    return image;
}

QVariantMap withLongNotes(QVariantMap record)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines.append(QStringLiteral("Line %1 of the notes, long enough to show how a note runs on.").arg(i));
    record.insert(kRecordNote, lines.join(QLatin1Char('\n')));
    return record;
}

} // namespace

void registerDetailsPaneScreenshots(ScreenshotList& list)
{
    list.push_back({QStringLiteral("DetailsPane"), QStringLiteral("blank"), blankPane});
    list.push_back({QStringLiteral("DetailsPane"), QStringLiteral("record-masked"), [] { return cardOnScreen(true); }});
    list.push_back(
        {QStringLiteral("DetailsPane"), QStringLiteral("record-unmasked"), [] { return cardOnScreen(false); }});
    list.push_back(
        {QStringLiteral("DetailsPane"), QStringLiteral("copy-badge"), [] { return cardOnScreen(true, true); }});
    list.push_back({QStringLiteral("RecordPrint"), QStringLiteral("record"),
        [] { return printedPage(paneFixtureRecord(QStringLiteral("Home insurance")), 0); }});
    list.push_back({QStringLiteral("RecordPrint"), QStringLiteral("long-notes-page1"),
        [] { return printedPage(withLongNotes(paneFixtureRecord(QStringLiteral("Bank portal"))), 0); }});
    list.push_back({QStringLiteral("RecordPrint"), QStringLiteral("long-notes-page2"),
        [] { return printedPage(withLongNotes(paneFixtureRecord(QStringLiteral("Bank portal"))), 1); }});
}
