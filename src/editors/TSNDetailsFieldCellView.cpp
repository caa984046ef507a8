#include "editors/TSNDetailsFieldCellView.h"

#include "editors/DetailsRowGeometry.h"
#include "editors/DetailsRowSupport.h"
#include "editors/DetailsTextField.h"
#include "widgets/Pasteboard.h"
#include "widgets/STToast.h"
#include "widgets/Workspace.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kFieldMargin = 10;
constexpr int kLabelTop = 4;
constexpr int kLabelHeight = 18;
constexpr int kValueTop = 24;
constexpr int kValueHeight = 24;
constexpr int kButtonWidth = 72;
constexpr int kRowHeight = 54;
constexpr int kLabelPixels = 12;
constexpr int kValuePixels = 14;

QPushButton* actionButton(const QString& name, const QString& title, QWidget* bar)
{
    auto* button = new QPushButton(title, bar);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TSNDetailsFieldCellView::TSNDetailsFieldCellView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("detailsFieldCell"));
    m_labelField = new DetailsTextField(this);
    m_labelField->setObjectName(QStringLiteral("labelField"));
    m_labelField->setStyleSheet(QStringLiteral("color: grey;"));
    DetailsRowSupport::setPixelSize(m_labelField, kLabelPixels);
    m_valueField = new DetailsTextField(this);
    m_valueField->setObjectName(QStringLiteral("valueField"));
    DetailsRowSupport::setPixelSize(m_valueField, kValuePixels);

    m_actionBar = new QWidget(this);
    m_actionBar->setObjectName(QStringLiteral("detailsActionBarView"));
    m_actionBar->hide();
    m_openButton = actionButton(QStringLiteral("openButton"), tr("Open"), m_actionBar);
    m_copyButton = actionButton(QStringLiteral("valueCopyButton"), tr("Copy"), m_actionBar);
    m_generateButton = actionButton(QStringLiteral("generateButton"), tr("Generate"), m_actionBar);
    m_maskButton = actionButton(QStringLiteral("maskButton"), tr("Mask"), m_actionBar);
    connect(m_copyButton, &QPushButton::clicked, this, &TSNDetailsFieldCellView::copyOptionSelected);
    connect(m_generateButton, &QPushButton::clicked, this, &TSNDetailsFieldCellView::generateOptionSelected);
    connect(m_maskButton, &QPushButton::clicked, this, &TSNDetailsFieldCellView::maskOptionSelected);
    connect(m_openButton, &QPushButton::clicked, this, &TSNDetailsFieldCellView::openUrlAction);

    for (DetailsTextField* field : {m_labelField, m_valueField}) {
        field->setMyDelegate(this);
        connect(field, &DetailsTextField::editingBegan, this, [this, field] { beginEditing(field); });
        connect(field, &DetailsTextField::textEdited, this, [this, field] { changed(field); });
        connect(field, &DetailsTextField::editingEnded, this, [this, field](bool typed) { endEditing(field, typed); });
    }
    setTabOrder(m_labelField, m_valueField);
    resize(480, kRowHeight);
    setMinimumHeight(kRowHeight);
    fontSetUp();
    DetailsRowSupport::observeFontChanges(this, [this] { fontSetUp(); });
    reloadValue();
    reloadMaskButtonTitle();
}

void TSNDetailsFieldCellView::setValue(const QString& value, const QString& label, bool mask)
{
    m_labelField->showText(label);
    const bool same = value == m_value;
    m_value = value;
    m_isMasked = mask;
    reloadValue();
    // A reload while typing keeps the caret where it was.
    if (same)
        m_valueField->setSelectedRange(m_selectedTextRange);
    reloadMaskButtonTitle();
}

void TSNDetailsFieldCellView::setIsInEditMode(bool editMode)
{
    m_isInEditMode = editMode;
    m_valueField->setFieldLook(editMode);
    layoutRow();
}

QString TSNDetailsFieldCellView::getLabel() const
{
    return m_labelField->currentText();
}

void TSNDetailsFieldCellView::reloadValue()
{
    const bool shownMasked = m_isMasked && !m_isActive && !m_valueField->isEditing();
    if (shownMasked)
        m_valueField->showText(m_value.isEmpty() ? QString() : kMaskedText);
    else if (!m_isInEditMode)
        m_valueField->showText(m_value, true, false);
    else
        m_valueField->showText(m_value);
    m_copyButton->setHidden(m_value.isEmpty());
    layoutRow();
}

void TSNDetailsFieldCellView::showActionButtons(bool show)
{
    m_showActionButtons = show;
    m_actionBar->show();
    m_generateButton->setVisible(show);
    m_maskButton->setVisible(show);
    layoutRow();
}

void TSNDetailsFieldCellView::fontSetUp()
{
    DetailsRowSupport::applyAppFontFamily({m_labelField, m_valueField});
    if (QWidget* editor = m_valueField->editor())
        editor->setFont(m_valueField->font());
    if (QWidget* editor = m_labelField->editor())
        editor->setFont(m_labelField->font());
    layoutRow();
}

void TSNDetailsFieldCellView::copyOptionSelected()
{
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    pasteboard.clearContents();
    if (!m_value.isEmpty())
        pasteboard.putOwnString(m_value);
    STToast::show(tr("Copied to clipboard"));
}

void TSNDetailsFieldCellView::generateOptionSelected()
{
    GeneratorPopover* popover = GeneratorPopover::slot().get();
    if (!popover)
        return;
    QPointer<TSNDetailsFieldCellView> row(this);
    popover->showRelativeToRect(m_generateButton->geometry(), *m_actionBar, [row](const QString& password) {
        if (!row || password.isEmpty())
            return;
        row->m_value = password;
        // Shown as any value of the row is: in clear while edited or active.
        row->reloadValue();
        if (row->m_delegate) {
            row->m_delegate->detailsFieldCellViewDidStartEditing(row, kValuePart);
            row->m_delegate->detailsFieldCellViewDidChangeValue(row, kValuePart);
        }
        STToast::show(tr("Password generated and inserted"));
    });
}

void TSNDetailsFieldCellView::maskOptionSelected()
{
    m_isMasked = !m_isMasked;
    if (m_delegate)
        m_delegate->detailsFieldCellViewDidMask(this, m_isMasked);
    if (QWidget* editor = m_valueField->editor(); editor && editor->hasFocus())
        editor->clearFocus();
    reloadValue();
    reloadMaskButtonTitle();
    STToast::show(m_isMasked ? tr("Field masked") : tr("Field unmasked"));
}

void TSNDetailsFieldCellView::openUrlAction()
{
    const QStringList urls = m_valueField->urls();
    if (urls.isEmpty())
        return;
    QString address = urls.first();
    if (!address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        && !address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        Workspace::sharedWorkspace().openURL(url);
}

void TSNDetailsFieldCellView::textFieldDidReceiveFocus(TSNTextField* field)
{
    m_selectedTextRange = m_valueField->selectedRange();
    if (m_delegate)
        m_delegate->detailsFieldCellViewDidFocus(this, partOf(field));
    if (m_isMasked)
        showTrueValue();
}

void TSNDetailsFieldCellView::textField(TSNTextField* field, bool didBecomeFirstResponder)
{
    (void)field;
    (void)didBecomeFirstResponder;
    if (m_isMasked)
        showTrueValue();
    if (m_delegate)
        m_delegate->detailsFieldCellViewDidAutoFocus(this, kValuePart);
}

void TSNDetailsFieldCellView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (m_delegate)
        m_delegate->didTapOnDetailsFieldCellView(this);
}

void TSNDetailsFieldCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

QString TSNDetailsFieldCellView::partOf(const TSNTextField* field) const
{
    return field == m_labelField ? kLabelPart : kValuePart;
}

void TSNDetailsFieldCellView::beginEditing(DetailsTextField* field)
{
    m_editing = true;
    if (m_delegate)
        m_delegate->detailsFieldCellViewDidStartEditing(this, partOf(field));
}

void TSNDetailsFieldCellView::changed(DetailsTextField* field)
{
    if (field == m_valueField) {
        m_value = field->currentText();
        m_copyButton->setHidden(m_value.isEmpty());
        layoutRow();
    }
    if (m_delegate)
        m_delegate->detailsFieldCellViewDidChangeValue(this, partOf(field));
}

void TSNDetailsFieldCellView::endEditing(DetailsTextField* field, bool typed)
{
    if (typed && m_editing) {
        m_editing = false;
        if (m_delegate)
            m_delegate->detailsFieldCellViewDidEndEditing(this, partOf(field));
    }
    // Leaving either field shows the value as the row's state says (hidden again unless the row is active).
    reloadValue();
}

void TSNDetailsFieldCellView::showTrueValue()
{
    m_valueField->showText(m_value);
}

void TSNDetailsFieldCellView::reloadMaskButtonTitle()
{
    m_maskButton->setText(m_isMasked ? tr("Unmask") : tr("Mask"));
}

void TSNDetailsFieldCellView::layoutRow()
{
    using namespace DetailsRowGeometry;
    const int barWidth = 4 * kButtonWidth;
    const int barX = std::max(kFieldMargin, width() - kFieldMargin - barWidth);
    m_actionBar->setGeometry(barX, kValueTop, barWidth, kValueHeight);
    const bool showOpen = !m_valueField->urls().isEmpty();
    const ActionBarLayout bar = actionBarLayout({barWidth, kButtonWidth, m_showActionButtons, showOpen});
    m_openButton->setVisible(showOpen);
    if (bar.openX)
        m_openButton->setGeometry(*bar.openX, 0, kButtonWidth, kValueHeight);
    m_copyButton->setGeometry(bar.copyX, 0, kButtonWidth, kValueHeight);
    if (bar.generateX)
        m_generateButton->setGeometry(*bar.generateX, 0, kButtonWidth, kValueHeight);
    if (bar.maskX)
        m_maskButton->setGeometry(*bar.maskX, 0, kButtonWidth, kValueHeight);
    // The value ends before the leftmost shown button.
    const int leftmost = m_copyButton->isHidden() && !showOpen ? barWidth : bar.leftmostX;
    m_valueField->setGeometry(kFieldMargin, kValueTop, std::max(0, barX + leftmost - 5 - kFieldMargin), kValueHeight);
    const int textWidth = QFontMetrics(m_labelField->font()).horizontalAdvance(m_labelField->stringValue());
    m_labelField->setGeometry(
        kFieldMargin, kLabelTop, labelWidth(m_isInEditMode, textWidth, kFieldMargin, barX), kLabelHeight);
}
