#include "editors/TKTextTable.h"

#include "editors/CopyBadgePainting.h"
#include "editors/TKImageView.h"
#include "editors/WebLinks.h"
#include "model/LocalizedNames.h"
#include "platform/NotificationCenter.h"
#include "widgets/Bundle.h"
#include "widgets/Pasteboard.h"
#include "widgets/Workspace.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace RecordCardLayout;

namespace {

QString notesLabel()
{
    return QStringLiteral("%1:").arg(LocalizedNames::localizedString("Notes"));
}

} // namespace

TKTextTable::TKTextTable(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    const QImage paste = Bundle::imageNamed(QStringLiteral("16x16_Paste"));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        auto* button = new TKImageView(this);
        button->setImage(slot == kAttachmentSlot ? Bundle::imageNamed(QStringLiteral("ViewAttachment")) : paste);
        button->setGeometry(QRect());
        button->hide();
        m_slots[size_t(slot)].button = button;
    }
}

void TKTextTable::setAttributes(const CardTextStyle& labelStyle)
{
    m_labelStyle = labelStyle;
    for (Slot& slot : m_slots) {
        slot.label.clear();
        slot.value.clear();
        slot.height = 0;
    }
}

void TKTextTable::setKey(const QString& label, int slot)
{
    m_slots.at(size_t(slot)).label = label;
}

void TKTextTable::setValue(const QString& value, int slot)
{
    Slot& entry = m_slots.at(size_t(slot));
    entry.value = value;
    const int width = measuringWidth(slot, m_frame.width(), m_drawingToScreen);
    entry.height = grownHeight(entry.height, m_valueStyle.heightOf(value, width));
}

void TKTextTable::setPasteboardString(const QString& text, int slot)
{
    Q_ASSERT(slot >= 0 && slot < kSlotCount);
    if (slot < 0 || slot >= kSlotCount || text.isNull())
        return;
    m_slots[size_t(slot)].copyText = text;
}

RecordCardLayout::Slots TKTextTable::layoutSlots() const
{
    Slots slots;
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        slots.heights[slot] = m_slots[slot].height;
        slots.hasValue[slot] = !m_slots[slot].value.isEmpty();
    }
    return slots;
}

int TKTextTable::rowHeight() const
{
    return RecordCardLayout::rowHeight(m_labelStyle.fontTextHeight());
}

int TKTextTable::totalHeight() const
{
    return RecordCardLayout::totalHeight(layoutSlots(), m_isPrintingView, m_labelStyle.fontTextHeight());
}

int TKTextTable::printedHeight() const
{
    const PrintLayout layout = printLayout(layoutSlots(), m_frame.width(), rowHeight());
    const int total = totalHeight();
    return layout.notes ? std::max(total, int(std::ceil(layout.notes->text.bottom()))) : total;
}

qreal TKTextTable::heightOfDetailsCard() const
{
    return RecordCardLayout::heightOfDetailsCard(layoutSlots(), rowHeight());
}

bool TKTextTable::isHyperLink(const QString& value, int slot) const
{
    return m_slots.at(size_t(slot)).label == LocalizedNames::localizedString("URL:") || WebLinks::hasWebPrefix(value);
}

void TKTextTable::extractAttachment(TKImageView* sender)
{
    if (sender && sender == m_slots[kAttachmentSlot].button)
        NotificationCenter::defaultCenter().post(
            QStringLiteral("AddExtractAttachmentMenu"), QVariant::fromValue<QObject*>(sender));
}

std::optional<int> TKTextTable::hoveredSlot() const
{
    if (!m_isTextArea)
        return std::nullopt;
    return m_trackingTextIndex;
}

void TKTextTable::drawForRecordPrint(QPainter& painter)
{
    const qreal width = m_frame.width();
    const int line = rowHeight();
    const PrintLayout layout = printLayout(layoutSlots(), width, line);
    for (const Row& row : layout.rows) {
        const Slot& slot = m_slots[size_t(row.slot)];
        m_labelStyle.draw(painter, row.label, slot.label);
        if (slot.value.isEmpty())
            continue;
        const CardTextStyle& style = isHyperLink(slot.value, row.slot) ? m_valueStyle.asLink() : m_valueStyle;
        style.draw(painter, row.value, slot.value);
    }
    Slot& notes = m_slots[kNotesSlot];
    if (layout.notes) {
        m_notesStyle.draw(painter, layout.notes->label, notesLabel());
        m_notesStyle.draw(painter, layout.notes->text, notes.value);
        notes.button->setTitle(notes.value);
    }
}

QList<int> TKTextTable::printLineTops() const
{
    const PrintLayout layout = printLayout(layoutSlots(), m_frame.width(), rowHeight());
    QList<int> tops;
    const auto addLines = [&tops](const QRectF& rect, qreal lineSpacing) {
        for (qreal y = rect.top(); y < rect.bottom(); y += lineSpacing)
            tops.append(int(y));
    };
    for (const Row& row : layout.rows)
        addLines(row.label, std::max<qreal>(m_valueStyle.lineSpacing(), 1));
    if (layout.notes) {
        tops.append(int(layout.notes->label.top()));
        addLines(layout.notes->text, std::max<qreal>(m_notesStyle.lineSpacing(), 1));
    }
    return tops;
}

void TKTextTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = this->width();
    const int line = rowHeight();
    const ScreenLayout layout = screenLayout(layoutSlots(), width, line);

    m_areas.clear();
    for (const Row& row : layout.rows) {
        m_labelStyle.draw(painter, row.label, m_slots[size_t(row.slot)].label);
        drawValue(painter, row.slot, row.value);
    }
    placeButtons(layout);

    if (layout.notes) {
        const QString label = notesLabel();
        if (m_isTextArea && m_trackingTextIndex == kNotesSlot)
            paintCopyBadge(painter,
                copyBadge(layout.notes->label, m_notesStyle.widthOf(label), m_notesStyle.widthOf(copyTagText())), label,
                m_notesStyle, cardBadgeLook(m_changeCopyRectColor));
        else
            m_notesStyle.draw(painter, layout.notes->label, label);
        m_areas.push_back(HoverArea{layout.notes->label, kNotesSlot, false, m_slots[kNotesSlot].value});
        m_notesStyle.draw(painter, layout.notes->text, m_slots[kNotesSlot].value);
    }
}

void TKTextTable::drawValue(QPainter& painter, int slot, const QRectF& rect)
{
    const QString& value = m_slots[size_t(slot)].value;
    if (isHyperLink(value, slot)) {
        m_valueStyle.asLink().draw(painter, rect, value);
        m_areas.push_back(HoverArea{linkHoverArea(rect), slot, true, value});
        return;
    }
    if (m_isTextArea && m_trackingTextIndex == slot) {
        const QString text = QStringLiteral(" %1").arg(value);
        const CopyBadge badge =
            copyBadge(rect.translated(-2, 0), m_valueStyle.widthOf(text), m_valueStyle.widthOf(copyTagText()));
        paintCopyBadge(painter, badge, text, m_valueStyle, cardBadgeLook(m_changeCopyRectColor));
    } else {
        m_valueStyle.draw(painter, rect, value);
    }
    m_areas.push_back(HoverArea{textHoverArea(rect), slot, false, value});
}

void TKTextTable::placeButtons(const ScreenLayout& layout)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        Slot& entry = m_slots[size_t(slot)];
        const bool shown = slot == kAttachmentSlot && layout.attachmentButton && !entry.value.isEmpty();
        const QRect frame = shown ? layout.attachmentButton->toRect() : QRect();
        if (entry.button->geometry() != frame)
            entry.button->setGeometry(frame);
        if (entry.button->isVisible() != shown)
            entry.button->setVisible(shown);
        if (!entry.value.isEmpty())
            entry.button->setTitle(entry.copyText);
    }
    m_slots[kNotesSlot].button->setTitle(m_slots[kNotesSlot].value);
}

std::optional<size_t> TKTextTable::areaAt(const QPointF& point) const
{
    for (size_t index = 0; index < m_areas.size(); ++index)
        if (m_areas[index].rect.contains(point))
            return index;
    return std::nullopt;
}

void TKTextTable::enterArea(size_t index)
{
    const HoverArea& area = m_areas[index];
    m_currentArea = area;
    if (area.isLink) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    if (area.slot == kAttachmentSlot)
        return;
    m_isTextArea = true;
    m_trackingTextIndex = area.slot;
    update();
}

void TKTextTable::leaveArea()
{
    m_currentArea.reset();
    setCursor(Qt::ArrowCursor);
    m_isTextArea = false;
    update();
}

void TKTextTable::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<size_t> index = areaAt(event->position());
    const bool same = index && m_currentArea && m_areas[*index].slot == m_currentArea->slot
        && m_areas[*index].isLink == m_currentArea->isLink && m_areas[*index].rect == m_currentArea->rect;
    if (same || (!index && !m_currentArea))
        return;
    if (m_currentArea)
        leaveArea();
    if (index)
        enterArea(*index);
}

void TKTextTable::leaveEvent(QEvent*)
{
    if (m_currentArea)
        leaveArea();
}

void TKTextTable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (m_currentArea && !m_currentArea->isLink) {
        m_changeCopyRectColor = true;
        update();
    }
    for (const HoverArea& area : m_areas) {
        if (!area.isLink || !area.rect.contains(event->position()))
            continue;
        if (const QUrl url = WebLinks::webAddress(area.text); url.isValid())
            Workspace::sharedWorkspace().openURL(url);
    }
    QWidget::mousePressEvent(event);
}

void TKTextTable::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_currentArea || m_currentArea->isLink)
        return;
    m_changeCopyRectColor = false;
    update();
    if (rect().contains(event->position().toPoint())) {
        const int slot = m_currentArea->slot;
        const QString text = slot == kNotesSlot ? m_slots[kNotesSlot].value : m_slots[size_t(slot)].copyText;
        if (!text.isEmpty())
            Pasteboard::generalPasteboard().putOwnString(text);
    }
    redrawAround();
}

// The card has no menu of its own and, never sitting in a scroll view, hands the request to no one.
void TKTextTable::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void TKTextTable::redrawAround()
{
    if (QWidget* pane = parentWidget())
        pane->update();
}
