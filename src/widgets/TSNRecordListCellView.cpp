#include "widgets/TSNRecordListCellView.h"

#include "facade/RecordFieldDefinitions.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "model/TKUserDefaults.h"
#include "widgets/RecordListRowLayout.h"
#include "widgets/TSNTextField.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace {

const QString kMaskedText = QStringLiteral("******");

// Where the parts sit in the content container before the first layout; the labels and the favourite button are
// then placed by RecordListRowLayout.
constexpr int kCheckBoxX = 8;
constexpr int kListIconX = 36;
constexpr int kListIconSide = 24;
constexpr int kLabelX = 68;
constexpr int kFavoriteSide = 20;
constexpr int kFilledViewSide = 16;
constexpr int kSmallLinePixels = 12;
constexpr int kInitialRowWidth = 320;

// A star: outlined when off, filled when on.
class FavoriteStarButton : public QAbstractButton {
public:
    explicit FavoriteStarButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        const QPointF centre = box.center();
        const qreal outer = std::min(box.width(), box.height()) / 2;
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 == 0 ? outer : outer * 0.45;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        const QColor gold(247, 181, 0);
        if (isChecked())
            painter.fillPath(star, gold);
        painter.strokePath(star, QPen(isChecked() ? gold : QColor(150, 150, 150), 1.2));
    }
};

QFont applicationFont()
{
    return TKUserDefaults::standardUserDefaults().fontForApp();
}

// A masked value never shows its length; an empty one shows nothing.
QString shownValue(const QVariantMap& record, const QVariantMap& definitions, const QString& key)
{
    const QString value = record.value(key).toString();
    const bool masked = definitions.value(key).toMap().value(kFieldMask).toBool();
    if (!masked)
        return value;
    return value.isEmpty() ? QString() : kMaskedText;
}

void setTextColour(QWidget* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

TSNRecordListCellView::TSNRecordListCellView(QWidget* parent)
    : QWidget(parent)
    , m_customView(new QWidget(this))
    , m_checkBox(new QCheckBox(m_customView))
    , m_imageView(new QLabel(m_customView))
    , m_title(new TSNTextField(m_customView))
    , m_field2(new TSNTextField(m_customView))
    , m_field3(new TSNTextField(m_customView))
    , m_favoriteButton(new FavoriteStarButton(m_customView))
    , m_filledView(new QLabel(m_customView))
    , m_animation(new QPropertyAnimation(m_customView, "geometry", this))
{
    m_customView->setObjectName(QStringLiteral("customView"));
    m_checkBox->setObjectName(QStringLiteral("checkBoxButton"));
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_title->setObjectName(QStringLiteral("textField"));
    m_field2->setObjectName(QStringLiteral("field2TextField"));
    m_field3->setObjectName(QStringLiteral("field3TextField"));
    m_favoriteButton->setObjectName(QStringLiteral("favoriteButton"));
    m_filledView->setProperty("tag", kFilledViewTag);
    m_animation->setDuration(kContainerAnimationMs);

    const int height = int(RecordListRowLayout::kMinimumRowHeight);
    resize(kInitialRowWidth, height);
    m_customView->setGeometry(RecordListRowLayout::containerFrame(false, kInitialRowWidth, height).toRect());
    const QSize box = m_checkBox->sizeHint();
    m_checkBox->setGeometry(kCheckBoxX, (height - box.height()) / 2, box.width(), box.height());
    m_imageView->setGeometry(kListIconX, (height - kListIconSide) / 2, kListIconSide, kListIconSide);
    m_imageView->setAlignment(Qt::AlignCenter);
    for (TSNTextField* label : {m_title, m_field2, m_field3})
        label->move(kLabelX, 0);
    for (TSNTextField* line : {m_field2, m_field3}) {
        QFont font = line->font();
        font.setPixelSize(kSmallLinePixels);
        line->setFont(font);
    }
    m_favoriteButton->setGeometry(
        m_customView->width() - 50, (height - kFavoriteSide) / 2, kFavoriteSide, kFavoriteSide);
    setBackgroundStyle(false);

    connect(m_checkBox, &QCheckBox::clicked, this, &TSNRecordListCellView::cellSelectAction);
    connect(m_favoriteButton, &QAbstractButton::clicked, this, &TSNRecordListCellView::favoriteButtonTapped);
    fontSetUp();
    resizeContentLabels();
}

TSNRecordListCellView::~TSNRecordListCellView() = default;

void TSNRecordListCellView::setRecordDictionary(const QVariantMap& record, std::int64_t index)
{
    fontSetUp();
    if (m_showsRecord && !record.isEmpty() && record == m_recordDictionary)
        showFavorite(record);
    else
        fill(record, index);
    resizeContentLabels();
}

void TSNRecordListCellView::fill(const QVariantMap& record, std::int64_t index)
{
    m_recordDictionary = record;
    m_showsRecord = true;

    QImage icon;
    if (record.contains(kItemIconID))
        icon = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getSmallImageFromIconIndex(
            record.value(kItemIconID).toInt());
    if (icon.isNull())
        m_imageView->clear();
    else
        m_imageView->setPixmap(QPixmap::fromImage(icon));

    m_title->setStringValue(record.value(fieldKey(0)).toString());
    const QVariantMap definitions = recordFieldDefinitions(record);
    m_field2->setStringValue(shownValue(record, definitions, fieldKey(1)));
    m_field3->setStringValue(shownValue(record, definitions, fieldKey(2)));
    m_checkBox->setChecked(false);
    m_recordIndex = index;
    showFavorite(record);
}

void TSNRecordListCellView::showFavorite(const QVariantMap& record)
{
    setIsFavorite(record.contains(kRecordFavourite) && record.value(kRecordFavourite).toInt() != 0);
}

void TSNRecordListCellView::setIsFavorite(bool favorite)
{
    m_isFavorite = favorite;
    m_favoriteButton->setChecked(favorite);
}

void TSNRecordListCellView::setIsInSelectionMode(bool inSelectionMode, bool state, bool animated)
{
    setIsRecordSelected(state);
    m_isInSelectionMode = inSelectionMode;
    const QRect target = RecordListRowLayout::containerFrame(inSelectionMode, width(), m_customView->height()).toRect();
    m_animation->stop();
    if (animated) {
        m_animation->setStartValue(m_customView->geometry());
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        m_customView->setGeometry(target);
    }
    fontSetUp();
}

void TSNRecordListCellView::setIsRecordSelected(bool selected)
{
    m_isRecordSelected = selected;
    m_checkBox->setChecked(selected);
}

void TSNRecordListCellView::setBackgroundStyle(bool rowIsSelected)
{
    setTextColour(m_title, rowIsSelected ? Qt::white : Qt::black);
    for (TSNTextField* line : {m_field2, m_field3})
        setTextColour(line, rowIsSelected ? Qt::white : Qt::gray);
}

void TSNRecordListCellView::fontSetUp()
{
    const QFont application = applicationFont();
    for (TSNTextField* line : {m_field2, m_field3}) {
        QFont font(application.family());
        font.setPixelSize(std::max(1, line->font().pixelSize()));
        line->setFont(font);
    }
    QFont title(application.family());
    title.setPixelSize(std::max(1, application.pixelSize()));
    m_title->setFont(title);
}

void TSNRecordListCellView::resizeContentLabels()
{
    const QFont application = applicationFont();
    RecordListRowLayout::LabelInput input;
    input.containerWidth = m_customView->width();
    input.containerHeight = m_customView->height();
    input.titleX = m_title->x();
    input.firstLineX = m_field2->x();
    input.secondLineX = m_field3->x();
    input.favoriteX = m_favoriteButton->x();
    input.titleHeight = RecordListRowLayout::sampleHeight(application);
    input.lineHeight = RecordListRowLayout::sampleHeight(RecordListRowLayout::smallLineFont(application)) + 2;
    const RecordListRowLayout::LabelFrames frames = RecordListRowLayout::resizeContentLabels(input);
    m_title->setGeometry(frames.title.toRect());
    m_field2->setGeometry(frames.firstLine.toRect());
    m_field3->setGeometry(frames.secondLine.toRect());
    m_favoriteButton->move(int(frames.favoriteX), m_favoriteButton->y());
}

bool TSNRecordListCellView::isMaskedField(const QVariantMap& record, const QString& key)
{
    return recordFieldDefinitions(record).value(key).toMap().value(kFieldMask).toBool();
}

qreal TSNRecordListCellView::requiredHeihtOfCell()
{
    return RecordListRowLayout::requiredHeight(applicationFont());
}

QPropertyAnimation* TSNRecordListCellView::containerAnimation() const
{
    return m_animation->state() == QAbstractAnimation::Running ? m_animation : nullptr;
}

void TSNRecordListCellView::cellSelectAction()
{
    m_isRecordSelected = m_checkBox->isChecked();
    if (m_delegate)
        m_delegate->recordListCellView(this, m_isRecordSelected);
}

void TSNRecordListCellView::favoriteButtonTapped()
{
    setIsFavorite(!m_isFavorite);
    if (m_delegate)
        m_delegate->recordListCellViewDidToggleFavorite(this);
}

void TSNRecordListCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The content follows the row's size, its right edge on the row's.
    m_animation->stop();
    m_customView->setGeometry(RecordListRowLayout::containerFrame(m_isInSelectionMode, width(), height()).toRect());
    const int containerHeight = m_customView->height();
    m_checkBox->move(kCheckBoxX, (containerHeight - m_checkBox->height()) / 2);
    m_imageView->move(kListIconX, (containerHeight - kListIconSide) / 2);
    m_favoriteButton->move(m_favoriteButton->x(), (containerHeight - kFavoriteSide) / 2);
    m_filledView->setGeometry(
        m_customView->width() - 28, containerHeight - kFilledViewSide - 4, kFilledViewSide, kFilledViewSide);
    resizeContentLabels();
}
