#include "widgets/Hyperlink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace {

constexpr int kLinkFontPixels = 13;
const QString kLinkColour = QStringLiteral("#0000ff");

} // namespace

QString blueTextHtml(const QString& text, const QUrl& url, const QString& extraStyle)
{
    const QString style = QStringLiteral("%1color:%2;").arg(extraStyle, kLinkColour);
    const QString target = url.toString(QUrl::FullyEncoded);
    if (target.isEmpty())
        return QStringLiteral("<span style=\"%1\">%2</span>").arg(style.toHtmlEscaped(), text.toHtmlEscaped());
    return QStringLiteral("<a href=\"%1\" style=\"%2 text-decoration:underline;\">%3</a>")
        .arg(target.toHtmlEscaped(), style.toHtmlEscaped(), text.toHtmlEscaped());
}

QString hyperlinkFromString(const QString& text, const QUrl& url)
{
    return blueTextHtml(text, url, QStringLiteral("font-size:%1px; ").arg(kLinkFontPixels));
}

void setHyperlinkWithTextField(QLabel* field, const QString& address, const QString& linkText)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!field || !application)
        return;
    // The label may be deleted before the queued work runs; the guard then reads as null.
    QPointer<QLabel> guard(field);
    QMetaObject::invokeMethod(
        application,
        [guard, address, linkText] {
            if (!guard)
                return;
            const QUrl url(address, QUrl::StrictMode);
            guard->setTextFormat(Qt::RichText);
            guard->setTextInteractionFlags(Qt::TextBrowserInteraction);
            guard->setOpenExternalLinks(true);
            guard->setText(hyperlinkFromString(linkText, url.isValid() ? url : QUrl()));
        },
        Qt::QueuedConnection);
}
