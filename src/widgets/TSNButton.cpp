#include "widgets/TSNButton.h"

#include "widgets/TSNUtility.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

TSNButton::TSNButton(QWidget* parent)
    : QPushButton(parent)
{
}

TSNButton::TSNButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
}

TSNButton::~TSNButton() = default;

void TSNButton::setCell(std::unique_ptr<ButtonCell> cell)
{
    m_cell = std::move(cell);
    if (m_cell)
        m_cell->setSelected(m_selected);
    update();
}

void TSNButton::setImage(const QImage& image)
{
    if (m_cell)
        m_cell->setImage(image);
    else
        setIcon(QIcon(QPixmap::fromImage(image)));
    update();
}

void TSNButton::setTitle(const QString& title)
{
    setText(title);
    configureUI();
}

TSNButton::StyledTitle TSNButton::styled(const QColor& color, bool underline) const
{
    QFont titleFont = TSNUtility::fontFromBundle(m_fontName, m_fontSize).value_or(font());
    titleFont.setUnderline(underline);
    return {text(), titleFont, color, m_alignment, underline};
}

void TSNButton::configureUI()
{
    if (m_fontName.isEmpty())
        return;
    if (!m_titleColor.isValid())
        m_titleColor = Qt::black;
    m_title = styled(m_titleColor, false);
    if (m_alternateTitleColor.isValid())
        m_alternateTitle = styled(m_alternateTitleColor, false);
    else
        m_alternateTitle.reset();
    if (m_hyperlink)
        m_title = styled(palette().color(QPalette::Highlight), true);
    update();
}

void TSNButton::setSelected(bool selected)
{
    m_selected = selected;
    setDown(selected);
    if (m_cell && m_cell->acceptsSelected())
        m_cell->setSelected(selected);
    update();
}

void TSNButton::setHyperlink(bool hyperlink)
{
    m_hyperlink = hyperlink;
    if (hyperlink)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TSNButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    // A selected button stays down after a click.
    if (m_selected)
        setDown(true);
}

void TSNButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintButton(painter);
}

void TSNButton::paintButton(QPainter& painter)
{
    const bool pressed = isDown() || m_selected;
    painter.save();
    // The style dims a disabled button itself; a cell does not.
    if (!isEnabled() && m_cell)
        painter.setOpacity(0.5);
    const std::optional<StyledTitle>& shown = (pressed || isChecked()) && m_alternateTitle ? m_alternateTitle : m_title;

    if (!m_cell) {
        QStyleOptionButton option;
        initStyleOption(&option);
        if (shown)
            option.text.clear();
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    } else {
        m_cell->drawBezel(painter, QRectF(rect()), pressed);
    }
    const QFont titleFont = shown ? shown->font : font();
    const QSizeF titleSize = QFontMetricsF(titleFont).size(Qt::TextSingleLine, text());
    if (m_cell)
        m_cell->drawImage(painter, size(), titleSize.width());
    if (!shown && !m_cell) {
        painter.restore();
        return;
    }

    painter.save();
    painter.setFont(titleFont);
    painter.setPen(shown ? shown->color : palette().color(QPalette::ButtonText));
    if (m_cell) {
        const QRectF area = m_cell->titleRect(QRectF(rect()), titleSize);
        const Qt::Alignment alignment = shown ? shown->alignment : Qt::AlignHCenter;
        painter.drawText(area, int(alignment | Qt::AlignVCenter), text());
    } else {
        painter.drawText(rect(), int(shown->alignment | Qt::AlignVCenter), text());
    }
    painter.restore();
    painter.restore();
}
