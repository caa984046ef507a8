#include "editors/TSNAttachmentsCellView.h"

#include "editors/DetailsRowSupport.h"
#include "facade/StoredItemKeys.h"
#include "model/CountedText.h"
#include "platform/AlertPresenter.h"
#include "widgets/FileChooser.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kMargin = 10;
constexpr int kCaptionTop = 4;
constexpr int kCaptionHeight = 18;
constexpr int kButtonTop = 24;
constexpr int kButtonHeight = 24;
constexpr int kAttachButtonWidth = 100;
constexpr int kCaptionPixels = 12;
constexpr int kNamePixels = 14;
constexpr qint64 kBytesPerKilobyte = 1000;

} // namespace

TSNAttachmentsCellView::TSNAttachmentsCellView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("attachmentsCellView"));
    m_caption = new QLabel(tr("Attachment"), this);
    m_caption->setObjectName(QStringLiteral("textField"));
    m_caption->setStyleSheet(QStringLiteral("color: grey;"));
    DetailsRowSupport::setPixelSize(m_caption, kCaptionPixels);

    // The pull-down that carries the attachment menu; it is never shown, only its place counts.
    m_popupButton = new QPushButton(this);
    m_popupButton->setObjectName(QStringLiteral("attachmentPopupButton"));
    m_popupButton->setFlat(true);
    m_popupButton->hide();

    m_nameButton = new QPushButton(this);
    m_nameButton->setObjectName(QStringLiteral("attachmentNameButton"));
    m_nameButton->setFlat(true);
    m_nameButton->setCursor(Qt::PointingHandCursor);
    m_nameButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 2px;"));
    DetailsRowSupport::setPixelSize(m_nameButton, kNamePixels);
    connect(m_nameButton, &QPushButton::clicked, this, [this] { openFile(); });

    m_attachDetachButton = new QPushButton(this);
    m_attachDetachButton->setObjectName(QStringLiteral("attachDetachButton"));
    connect(m_attachDetachButton, &QPushButton::clicked, this, [this] { attachOrDelete(); });

    resize(480, kRowHeight);
    setMinimumHeight(kRowHeight);
    fontSetUp();
    DetailsRowSupport::observeFontChanges(this, [this] { fontSetUp(); });
    reloadView();
}

TSNAttachmentsCellView::~TSNAttachmentsCellView()
{
    delete m_menu;
}

void TSNAttachmentsCellView::setAttachmentDictionary(const std::optional<QVariantMap>& attachment)
{
    m_attachment = attachment.value_or(QVariantMap{});
    reloadView();
}

void TSNAttachmentsCellView::reloadView()
{
    m_attachDetachButton->show();
    if (m_attachment.contains(kNameKey)) {
        m_nameText = shownName(m_attachment);
        m_nameButton->setToolTip(m_nameText);
        m_attachDetachButton->setText(tr("Delete"));
        m_nameButton->show();
    } else {
        m_nameText = QStringLiteral("-");
        m_nameButton->setToolTip({});
        m_attachDetachButton->setText(tr("Attach File"));
        m_nameButton->hide();
    }
    layoutRow();
}

void TSNAttachmentsCellView::attachOrDelete()
{
    if (m_attachment.contains(kNameKey))
        deleteAttachment();
    else
        addAttachment();
}

void TSNAttachmentsCellView::addAttachment()
{
    const QPointer<TSNAttachmentsCellView> self(this);
    const QStringList chosen = FileChooser::shared().chooseFiles(this, tr("Add"), {}, {});
    // A download behind the panel may have rebuilt the details and deleted this row; its record is shown anew.
    if (self.isNull() || chosen.isEmpty())
        return;
    const QString path = chosen.first();
    const QFileInfo info(path);
    // A size that cannot be read counts as nothing.
    const qint64 size = info.exists() ? info.size() : 0;
    if (size >= kSizeLimit) {
        TKRunAlertPanel(kProductAlertTitle, tr("The attachment size exceeds 1MB limit."), tr("OK"));
        return;
    }
    m_attachment.insert(kPathKey, path);
    m_attachment.insert(kNameKey, info.fileName());
    m_attachment.insert(kSizeKey, sizeText(size));
    reloadView();
    if (m_delegate)
        m_delegate->attachmentCellViewDidModifyAttachmentWith(this, m_attachment);
}

void TSNAttachmentsCellView::deleteAttachment()
{
    const int answer =
        TKRunAlertPanel(kProductAlertTitle, tr("Are you sure you want to delete attachment?"), tr("No"), tr("Yes"));
    if (answer != kAlertAlternateReturn)
        return;
    m_attachment.clear();
    if (m_delegate)
        m_delegate->attachmentCellViewDidModifyAttachmentWith(this, std::nullopt);
    reloadView();
}

void TSNAttachmentsCellView::openFile()
{
    // There is nothing to open: say why rather than do nothing.
    if (m_attachment.value(kAttachmentFileMissing).toBool()) {
        TKRunAlertPanel(kProductAlertTitle,
            tr("The attachment \"%1\" is not on this computer. It was not in the backup or sync that brought this "
               "record.")
                .arg(m_attachment.value(kNameKey).toString()),
            tr("OK"));
        return;
    }
    if (m_delegate)
        m_delegate->attachmentCellViewShow(this, m_attachment);
}

void TSNAttachmentsCellView::setAttachmentMenu(QMenu* menu)
{
    if (m_menu && m_menu != menu)
        m_menu->deleteLater();
    m_menu = menu;
    m_popupButton->setMenu(menu);
    if (!menu)
        return;
    menu->setParent(this, menu->windowFlags());
    // Opens under the pull-down, whose right edge meets the name's right end.
    menu->popup(mapToGlobal(m_popupButton->geometry().bottomLeft()));
}

QMenu* TSNAttachmentsCellView::attachmentMenu() const
{
    return m_menu;
}

void TSNAttachmentsCellView::fontSetUp()
{
    DetailsRowSupport::applyAppFontFamily({m_caption, m_nameButton});
    layoutRow();
}

QString TSNAttachmentsCellView::shownName(const QVariantMap& attachment)
{
    const QString name = attachment.value(kNameKey).toString();
    if (attachment.value(kAttachmentFileMissing).toBool())
        return QStringLiteral("%1 (%2)").arg(name, tr("not on this computer"));
    const QString size = attachment.value(kSizeKey).toString();
    return size.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, size);
}

QString TSNAttachmentsCellView::sizeText(qint64 bytes)
{
    if (bytes < kBytesPerKilobyte)
        return CountedText::counted(bytes, QStringLiteral("byte"), QStringLiteral("bytes"));
    // Single precision, as the size has always been shown.
    const float kilobytes = static_cast<float>(bytes) / static_cast<float>(kBytesPerKilobyte);
    return QString::asprintf("%f kb", static_cast<double>(kilobytes));
}

int TSNAttachmentsCellView::nameButtonWidth(int measuredTextWidth)
{
    return std::clamp(measuredTextWidth + kNameButtonMargin, kNameButtonMinWidth, kNameButtonMaxWidth);
}

void TSNAttachmentsCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void TSNAttachmentsCellView::layoutRow()
{
    const int attachX = std::max(kMargin, width() - kMargin - kAttachButtonWidth);
    m_caption->setGeometry(kMargin, kCaptionTop, std::max(0, attachX - 2 * kMargin), kCaptionHeight);
    m_attachDetachButton->setGeometry(attachX, kButtonTop, kAttachButtonWidth, kButtonHeight);
    const QFontMetrics metrics = m_nameButton->fontMetrics();
    const int room = std::max(0, attachX - 2 * kMargin);
    const int textWidth = metrics.horizontalAdvance(m_nameText);
    const int nameWidth = std::min(nameButtonWidth(textWidth), room);
    m_nameButton->setGeometry(kMargin, kButtonTop, nameWidth, kButtonHeight);
    // A name longer than its button is shortened in the middle, keeping its end with the size.
    const int textRoom = std::max(0, nameWidth - kNameButtonMargin);
    m_nameButton->setText(
        textWidth <= textRoom ? m_nameText : metrics.elidedText(m_nameText, Qt::ElideMiddle, textRoom));
    m_popupButton->setGeometry(kMargin + nameWidth - kPopupButtonWidth, kButtonTop, kPopupButtonWidth, kButtonHeight);
}
