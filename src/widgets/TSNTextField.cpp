#include "widgets/TSNTextField.h"

#include "widgets/AddressDetection.h"
#include "widgets/BundleFont.h"
#include "widgets/Hyperlink.h"
#include "widgets/Workspace.h"

#include <QMouseEvent>
#include <QTextDocument>

TSNTextField::TSNTextField(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Links are opened here, and only those the field made itself.
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this, &TSNTextField::openLink);
}

void TSNTextField::updateFont()
{
    applyBundleFont(*this, m_fontName, m_fontSize);
}

void TSNTextField::setStringValue(const QString& text)
{
    m_urls.clear();
    showPlain(text);
}

void TSNTextField::setStringValue(const QString& text, bool enableUrl, bool launchOnClick)
{
    m_urls.clear();
    if (enableUrl)
        loadURLSandTextWith(text, launchOnClick);
    else
        showPlain(text);
}

bool TSNTextField::isSelectable() const
{
    return textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

void TSNTextField::setSelectable(bool selectable)
{
    Qt::TextInteractionFlags flags = textInteractionFlags();
    flags.setFlag(Qt::TextSelectableByMouse, selectable);
    flags.setFlag(Qt::TextSelectableByKeyboard, selectable);
    setTextInteractionFlags(flags | Qt::LinksAccessibleByMouse);
}

void TSNTextField::makeFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
    if (isSelectable()) {
        // The shown text's length: a linked value is shown as rich text.
        QTextDocument shown;
        if (textFormat() == Qt::RichText)
            shown.setHtml(text());
        else
            shown.setPlainText(text());
        setSelection(int(shown.characterCount() - 1), 0);
    }
    if (m_delegate)
        m_delegate->textField(this, true);
}

void TSNTextField::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (m_delegate && !hasSelectedText())
        m_delegate->textFieldDidReceiveFocus(this);
}

void TSNTextField::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    if (m_delegate)
        m_delegate->textField(this, true);
}

void TSNTextField::showPlain(const QString& text)
{
    m_stringValue = text;
    m_linkTargets.clear();
    setTextFormat(Qt::PlainText);
    setText(text);
}

void TSNTextField::loadURLSandTextWith(const QString& text, bool launchOnClick)
{
    m_urls = AddressDetection::addressesIn(text);
    if (m_urls.isEmpty()) {
        showPlain(text);
        return;
    }
    m_stringValue = text;
    m_linkTargets.clear();
    setSelectable(true);

    // Plain pieces take the field's own font and colour; every piece is escaped.
    const auto plain = [](const QString& piece) { return piece.toHtmlEscaped(); };
    QString html;
    qsizetype cursor = 0;
    for (const QString& address : std::as_const(m_urls)) {
        const qsizetype found = text.indexOf(address, cursor, Qt::CaseInsensitive);
        if (found < 0)
            continue;
        html += plain(text.mid(cursor, found - cursor));
        const QUrl target = AddressDetection::linkTargetFor(address);
        if (!target.isValid()) {
            html += plain(address);
        } else if (launchOnClick) {
            m_linkTargets.append(target);
            html += blueTextHtml(address, target);
        } else {
            html += blueTextHtml(address, QUrl());
        }
        cursor = found + address.size();
    }
    html += plain(text.mid(cursor));
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<span style=\"white-space:pre-wrap;\">%1</span>").arg(html));
}

void TSNTextField::openLink(const QString& target)
{
    for (const QUrl& url : std::as_const(m_linkTargets)) {
        if (url.toString(QUrl::FullyEncoded) == target) {
            Workspace::sharedWorkspace().openURL(url);
            return;
        }
    }
}

TSNHyperLinkTextField::TSNHyperLinkTextField(QWidget* parent)
    : TSNTextField(parent)
{
    setCursor(Qt::PointingHandCursor);
}
