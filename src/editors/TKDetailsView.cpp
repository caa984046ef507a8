#include "editors/TKDetailsView.h"

#include "editors/CopyBadgePainting.h"
#include "editors/DetailsPaneGeometry.h"
#include "editors/DetailsRecordEditor.h"
#include "editors/DetailsWindowHost.h"
#include "editors/FailedChangeMessage.h"
#include "editors/RecordCardLayout.h"
#include "editors/TKDetailsViewDelegate.h"
#include "editors/TKTextTable.h"
#include "editors/TSNAttachmentsCellView.h"
#include "facade/RecordFieldDefinitions.h"
#include "facade/RecordSortColumns.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/DateAdditions.h"
#include "model/LocalizedNames.h"
#include "platform/AlertPresenter.h"
#include "widgets/Pasteboard.h"
#include "widgets/Workspace.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

using namespace DetailsPaneGeometry;

namespace {

TessarinDataBaseWrapper& facade()
{
    return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
}

bool isMasked(const QVariantMap& definitions, const QString& key)
{
    return definitions.value(key).toMap().value(kFieldMask).toInt() != 0;
}

QString labelFor(const QVariantMap& definitions, const QString& key)
{
    const QString name = definitions.value(key).toMap().value(kFieldName).toString().trimmed();
    return (name.isEmpty() ? key : name) + QLatin1Char(':');
}

// A modification date as the records store it, shown as "March 05, 2024" in local time; any other text as it is.
QString shownModificationDate(const QString& value)
{
    const std::optional<qint64> time = RecordSortColumns::recordDateTime(value);
    if (!time)
        return value;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(*time);
    return QStringLiteral("%1 %2, %3")
        .arg(DateAdditions::monthName(date))
        .arg(DateAdditions::dayOfMonth(date), 2, 10, QLatin1Char('0'))
        .arg(DateAdditions::yearOfCommonEra(date), 4, 10, QLatin1Char('0'));
}

QFont recordFont()
{
    FacadeResult result = FacadeResult::Success;
    return inPixels(facade().font(&result).value_or(QFont()));
}

} // namespace

TKDetailsView::TKDetailsView(QWidget* parent)
    : QWidget(parent)
    , m_infoView(new TKTextTable(this))
{
    m_infoView->setGeometry(QRect());
    setMouseTracking(true);
}

void TKDetailsView::setDetailInfo(const QVariantMap& record)
{
    m_detailInfo = record;
    update();
    if (!record.isEmpty())
        scrollToOrigin();
}

void TKDetailsView::setShouldMask(bool mask)
{
    m_shouldMask = mask;
    update();
}

void TKDetailsView::resetDetailInfo()
{
    m_headerTitle.clear();
    m_itemIndex = -1;
    m_detailInfo.clear();
    m_headerImage = QImage();
    update();
}

void TKDetailsView::drawDetailInfo(const QVariantMap& record, const QRect&)
{
    TKTextTable& card = *m_infoView;
    const QFont font = recordFont();
    const CardTextStyle labelStyle{font, Qt::black, false};
    card.setAttributes(labelStyle);
    card.setNoteAttributes(CardTextStyle{font, Qt::black, true});
    card.setAttributesForGradientNotes(CardTextStyle{font, Qt::white, true});

    const QVariantMap definitions = recordFieldDefinitions(record);
    if (record.contains(kRecordCategoryUID)) {
        const QString category = facade().categoryNameWithUID(record.value(kRecordCategoryUID).toString());
        card.setKey(LocalizedNames::localizedString("Category") + QLatin1Char(':'), RecordCardLayout::kCategorySlot);
        card.setValue(category, RecordCardLayout::kCategorySlot);
        card.setPasteboardString(category, RecordCardLayout::kCategorySlot);
    }

    int slot = RecordCardLayout::kFirstFieldSlot;
    for (int field = 1; field < kFieldCount; ++field) {
        const QString& key = fieldKey(field);
        const QString value = record.value(key).toString();
        if (value.isEmpty())
            continue;
        card.setKey(labelFor(definitions, key), slot);
        if (m_shouldMask && isMasked(definitions, key)) {
            card.setValue(kMaskText, slot);
            card.setPasteboardString(value, slot);
        } else {
            const QString shown = field == kFieldCount - 1 ? shownModificationDate(value) : value;
            card.setValue(shown, slot);
            card.setPasteboardString(shown, slot);
        }
        ++slot;
    }

    const QVariantMap attachment = record.value(kKeyAttachment).toMap();
    if (const QString name = attachment.value(kAttachmentName).toString(); !name.isEmpty()) {
        card.setKey(
            LocalizedNames::localizedString("Attachment") + QLatin1Char(':'), RecordCardLayout::kAttachmentSlot);
        card.setValue(TSNAttachmentsCellView::shownName(attachment), RecordCardLayout::kAttachmentSlot);
    }

    if (const QString notes = record.value(kRecordNote).toString(); !notes.isEmpty())
        card.setValue(notes, RecordCardLayout::kNotesSlot);

    prepareInfoviewForPrint();
}

void TKDetailsView::prepareInfoviewForPrint()
{
    const QRect frame = m_infoView->frame();
    m_infoView->setFrame(
        QRect(frame.x() + int(kCardLeft), frame.y() + int(kCardTop), frame.width(), m_infoView->totalHeight()));
}

void TKDetailsView::setFrames()
{
    const int width = this->width();
    m_infoView->setFrame(QRect(0, 0, int(cardWidthForPane(width)), m_infoView->frame().height()));
    m_infoView->setIsPrintingView();
    m_infoView->setDrawingToScreen(false);
    drawDetailInfo(m_detailInfo);
    resize(width, printPaneHeight(m_infoView->printedHeight()));
}

void TKDetailsView::scrollToOrigin()
{
    if (m_infoView->heightOfDetailsCard() == 0)
        return;
    QScrollArea* scrollArea = nullptr;
    for (QWidget* above = parentWidget(); above && !scrollArea; above = above->parentWidget())
        scrollArea = qobject_cast<QScrollArea*>(above);
    if (!scrollArea)
        return;
    resize(std::max(width(), scrollArea->width() - 17),
        std::max(m_infoView->totalHeight() + 104, scrollArea->height() - 2));
    scrollArea->update();
}

void TKDetailsView::renderForPrint(QPainter& painter)
{
    painter.save();
    paintPane(painter, false);
    painter.translate(m_infoView->frame().topLeft());
    m_infoView->drawForRecordPrint(painter);
    painter.restore();
}

QList<int> TKDetailsView::printLineTops() const
{
    const int cardTop = m_infoView->frame().top();
    QList<int> tops;
    for (int top : m_infoView->printLineTops())
        tops.append(cardTop + top);
    return tops;
}

void TKDetailsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPane(painter, true);
}

void TKDetailsView::paintPane(QPainter& painter, bool toScreen)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The card measures its rows at the width it had when it was filled; the first drawing gives it one.
    if (toScreen && m_infoView->frame().isEmpty())
        QTimer::singleShot(0, this, qOverload<>(&QWidget::update));
    const QRectF bounds = QRectF(rect());
    const QRectF band = headerBand(bounds);

    painter.fillRect(bounds, Qt::black);
    m_infoView->setFrame(QRect(0, 0, int(cardWidthForPane(bounds.width())), m_infoView->frame().height()));
    drawPanels(painter, bounds);
    drawHeader(painter, band, toScreen);
    drawImage(painter, band);
    m_infoView->setDrawingToScreen(toScreen);
    drawDetailInfo(m_detailInfo);
    if (toScreen) {
        m_infoView->setFrame(screenCardFrame(bounds).toRect());
        if (m_infoView->geometry() != m_infoView->frame())
            m_infoView->setGeometry(m_infoView->frame());
    }
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
}

void TKDetailsView::drawPanels(QPainter& painter, const QRectF& bounds)
{
    const bool hasNotes = !m_infoView->value(RecordCardLayout::kNotesSlot).isEmpty();
    const qreal height = cardPanelHeight(m_infoView->heightOfDetailsCard(), hasNotes);
    fillRoundedPanel(painter, cardPanelRect(bounds, height), kPanelCornerRadius, greyOf(0.643), greyOf(0.965));
    fillRoundedPanel(painter, notesPanelRect(bounds, height), kPanelCornerRadius, Qt::black, greyOf(0.235));
}

bool TKDetailsView::hasTitle() const
{
    return !m_detailInfo.value(fieldKey(0)).toString().isEmpty();
}

bool TKDetailsView::isTitleMasked() const
{
    return m_shouldMask && isMasked(recordFieldDefinitions(m_detailInfo), fieldKey(0));
}

bool TKDetailsView::isTextHyperLink() const
{
    return hasTitle() && !isTitleMasked() && isLinkTitle(m_headerTitle);
}

CardTextStyle TKDetailsView::titleStyle() const
{
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(16);
    return CardTextStyle{font, Qt::black, false};
}

void TKDetailsView::drawHeader(QPainter& painter, const QRectF& band, bool toScreen)
{
    m_titleRect = DetailsPaneGeometry::titleRect(band);
    if (!hasTitle())
        return;
    const CardTextStyle style = titleStyle();
    if (isTitleMasked()) {
        style.draw(painter, m_titleRect, kMaskText);
    } else if (isTextHyperLink()) {
        style.asLink().draw(painter, m_titleRect, m_headerTitle);
    } else if (toScreen && m_isTextArea) {
        const RecordCardLayout::CopyBadge badge = RecordCardLayout::headerCopyBadge(
            band, m_titleRect, style.widthOf(m_headerTitle), style.widthOf(copyTagText()));
        paintCopyBadge(painter, badge, m_headerTitle, style,
            CopyBadgeLook{greyOf(0.71), greyOf(0.831), m_changeCopyRectColor, band.y() + band.height() / 2 - 7});
    } else {
        style.draw(painter, m_titleRect, m_headerTitle);
    }
}

void TKDetailsView::drawImage(QPainter& painter, const QRectF& band)
{
    if (m_headerImage.isNull())
        return;
    painter.drawImage(iconRect(band), m_headerImage);
}

bool TKDetailsView::isInTitleArea(const QPointF& point) const
{
    return kTitleHoverArea.contains(point) || (isTextHyperLink() && m_titleRect.contains(point));
}

void TKDetailsView::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = isInTitleArea(event->position());
    if (inside == m_pointerInTitleArea)
        return;
    m_pointerInTitleArea = inside;
    if (isTextHyperLink()) {
        setCursor(inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    m_isTextArea = inside;
    update();
}

void TKDetailsView::leaveEvent(QEvent*)
{
    m_pointerInTitleArea = false;
    setCursor(Qt::ArrowCursor);
    if (m_isTextArea) {
        m_isTextArea = false;
        update();
    }
}

void TKDetailsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const bool link = isTextHyperLink();
    if (!link) {
        m_changeCopyRectColor = true;
        update();
    }
    if (link && m_titleRect.contains(event->position())) {
        if (const QUrl url = titleLinkTarget(m_headerTitle); url.isValid())
            Workspace::sharedWorkspace().openURL(url);
    }
}

void TKDetailsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (!m_headerTitle.isEmpty())
        Pasteboard::generalPasteboard().putOwnString(m_headerTitle);
    if (!isTextHyperLink()) {
        m_changeCopyRectColor = false;
        update();
    }
}

void TKDetailsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_itemIndex != -1)
        openRecordEditor();
}

void TKDetailsView::openRecordEditor()
{
    DetailsRecordEditor* editor = DetailsRecordEditor::slot().get();
    if (!editor)
        return;
    const auto index = std::uint32_t(m_itemIndex);
    QVariantMap record;
    if (facade().propertiesofItem(index, &record) != FacadeResult::Success)
        return;
    const DetailsRecordEditor::Outcome outcome =
        editor->orderFrontDetailsWindowWithInfo(record, DetailsRecordEditor::kOperationEdit);
    if (outcome.result == DetailsRecordEditor::kResultDeleted) {
        if (m_delegate)
            m_delegate->deleteSelected();
    } else if (outcome.result == DetailsRecordEditor::kResultDuplicated && outcome.record) {
        // Duplicate then OK: the copy is a new record and the one shown stays as stored.
        if (facade().addNewItem(*outcome.record) != FacadeResult::Success) {
            TKRunAlertPanel(kProductAlertTitle, tr("The copy could not be saved to the database."), tr("OK"));
        } else if (DetailsWindowHost* host = DetailsWindowHost::slot().get()) {
            host->recordDuplicated(*outcome.record);
        }
    } else if (outcome.record) {
        QVariantMap edited = *outcome.record;
        // A record the facade refuses or cannot save stays as it was, and the person is told.
        if (const FacadeResult result = facade().replaceItem(edited, index); result != FacadeResult::Success)
            TKRunAlertPanel(kProductAlertTitle, failedChangeMessage(result), tr("OK"));
    }
    if (QWidget* top = window())
        top->update();
    if (m_delegate)
        m_delegate->updateTables();
}

void TKDetailsView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (!m_delegate || m_itemIndex == -1)
        return;
    if (QMenu* menu = m_delegate->extendMenu(event->globalPos(), this))
        menu->popup(event->globalPos());
}
