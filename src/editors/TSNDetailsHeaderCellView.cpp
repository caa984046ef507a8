#include "editors/TSNDetailsHeaderCellView.h"

#include "editors/DetailsRowGeometry.h"
#include "editors/DetailsRowSupport.h"
#include "editors/DetailsTextField.h"
#include "model/TKUserDefaults.h"
#include "widgets/TSNView.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int kHeaderMargin = 10;
constexpr int kHeaderIconSide = 48;
constexpr int kTitleGap = 8; // between the icon and the title's text
constexpr int kStarSide = 30;
constexpr int kLoginWidth = 56;
constexpr int kDateHeight = 16;
constexpr int kDatePixels = 11;
constexpr int kTitlePixels = 18;

QToolButton* flatButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TSNDetailsHeaderCellView::TSNDetailsHeaderCellView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("detailsHeaderCell"));
    m_iconButton = flatButton(QStringLiteral("iconButton"), this);
    m_iconButton->setIconSize(QSize(kHeaderIconSide, kHeaderIconSide));
    m_favoriteButton = flatButton(QStringLiteral("favoriteButton"), this);
    m_favoriteButton->setCheckable(true);
    DetailsRowSupport::setPixelSize(m_favoriteButton, 20);
    m_favoriteButton->setText(QString(QChar(0x2606)));
    m_favoriteButton->setToolTip(tr("Favorite"));
    m_loginButton = flatButton(QStringLiteral("loginButton"), this);
    m_loginButton->setText(tr("Login"));
    m_loginButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_loginButton->setAutoRaise(false);
    m_loginButton->hide();

    m_valueField = new DetailsTextField(this);
    m_valueField->setObjectName(QStringLiteral("valueField"));
    m_valueField->setWordWrap(true);
    m_valueField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_valueField->setMyDelegate(this);
    DetailsRowSupport::setPixelSize(m_valueField, kTitlePixels);

    m_dateField = new QLabel(this);
    m_dateField->setObjectName(QStringLiteral("dateModifiedField"));
    m_dateField->setTextFormat(Qt::PlainText);
    m_dateField->setStyleSheet(QStringLiteral("color: grey;"));
    DetailsRowSupport::setPixelSize(m_dateField, kDatePixels);

    m_separator = new TSNView(this);
    m_separator->setObjectName(QStringLiteral("separator"));
    m_separator->setBackgroundColor(QColor(220, 220, 220));

    connect(m_iconButton, &QToolButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->didTapOnIconIndetailsHeaderCellView(this);
    });
    connect(m_favoriteButton, &QToolButton::clicked, this, [this] {
        m_favoriteButton->setText(QString(QChar(m_favoriteButton->isChecked() ? 0x2605 : 0x2606)));
        if (m_delegate)
            m_delegate->detailsHeaderCellViewDidTappedOnFavorite(this);
    });
    connect(m_loginButton, &QToolButton::clicked, this, [this] {
        if (m_webLogin)
            m_webLogin(*this);
    });
    connect(m_valueField, &DetailsTextField::editingBegan, this, [this] {
        if (m_delegate)
            m_delegate->detailsHeaderCellViewDidStartEditing(this);
    });
    connect(m_valueField, &DetailsTextField::textEdited, this, [this] {
        if (m_delegate)
            m_delegate->detailsHeaderCellViewDidChangeValue(this, QStringLiteral("VALUE"));
    });
    connect(m_valueField, &DetailsTextField::editingEnded, this, [this](bool typed) {
        if (typed && m_delegate)
            m_delegate->detailsHeaderCellViewDidEndEditing(this);
        setFramesForTextField();
    });

    resize(480, 80);
    fontSetUp();
    DetailsRowSupport::observeFontChanges(this, [this] { fontSetUp(); });
}

void TSNDetailsHeaderCellView::setValue(
    const QString& title, const QString& modifiedDate, const QImage& image, bool webLogin)
{
    m_valueField->showText(title);
    m_dateField->setText(modifiedDate);
    m_iconButton->setIcon(QIcon(QPixmap::fromImage(image)));
    m_loginButton->setVisible(webLogin);
    setFramesForTextField();
}

void TSNDetailsHeaderCellView::setFavoriteSelected(bool selected)
{
    m_favoriteButton->setChecked(selected);
    m_favoriteButton->setText(QString(QChar(selected ? 0x2605 : 0x2606)));
}

void TSNDetailsHeaderCellView::setIsInEditMode(bool editMode)
{
    m_isInEditMode = editMode;
    m_valueField->setFieldLook(editMode);
    setFramesForTextField();
}

void TSNDetailsHeaderCellView::fontSetUp()
{
    DetailsRowSupport::applyAppFontFamily({m_valueField, m_dateField});
    // The title also takes the application font's size.
    QFont title = m_valueField->font();
    const QFont app = TKUserDefaults::standardUserDefaults().fontForApp();
    if (app.pixelSize() > 0)
        title.setPixelSize(app.pixelSize());
    m_valueField->setFont(title);
    if (QWidget* editor = m_valueField->editor())
        editor->setFont(title);
    setFramesForTextField();
}

int TSNDetailsHeaderCellView::calculateHeightForTitle() const
{
    const int width = m_valueField->width();
    const QRect laidOut =
        QFontMetrics(m_valueField->font())
            .boundingRect(QRect(0, 0, std::max(1, width), 30000), Qt::TextWordWrap, m_valueField->currentText());
    return DetailsRowGeometry::titleHeight(laidOut.height());
}

void TSNDetailsHeaderCellView::setFramesForTextField()
{
    placeButtons();
    const int titleX = m_iconButton->geometry().right() + 1 + kTitleGap;
    const int wrap =
        DetailsRowGeometry::titleWrapWidth(m_iconButton->x(), m_iconButton->width(), m_favoriteButton->x());
    m_valueField->setGeometry(titleX, m_valueField->y(), std::max(1, wrap - kTitleGap - 4), m_valueField->height());
    const DetailsRowGeometry::TitleFrames frames = DetailsRowGeometry::titleFrames(m_iconButton->geometry(),
        m_valueField->geometry(), calculateHeightForTitle(), QRect(titleX, 0, m_valueField->width(), kDateHeight));
    m_valueField->setGeometry(frames.title);
    m_dateField->setGeometry(frames.date);
    const int contentBottom = std::max(frames.date.bottom(), m_iconButton->geometry().bottom()) + 1;
    const int rowHeight = contentBottom + kHeaderMargin + 1;
    m_separator->setGeometry(0, rowHeight - 1, width(), 1);
    setMinimumHeight(rowHeight);
    if (height() != rowHeight)
        resize(width(), rowHeight);
}

QString TSNDetailsHeaderCellView::getValue() const
{
    return m_valueField->currentText();
}

void TSNDetailsHeaderCellView::textFieldDidReceiveFocus(TSNTextField* field)
{
    (void)field;
    if (m_delegate)
        m_delegate->detailsHeaderCellViewDidFocus(this);
}

void TSNDetailsHeaderCellView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (m_delegate)
        m_delegate->didTapOnDetailsHeaderCellView(this);
}

void TSNDetailsHeaderCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setFramesForTextField();
}

void TSNDetailsHeaderCellView::placeButtons()
{
    m_iconButton->setGeometry(kHeaderMargin, kHeaderMargin, kHeaderIconSide, kHeaderIconSide);
    const int loginX = width() - kHeaderMargin - kLoginWidth;
    m_loginButton->setGeometry(loginX, kHeaderMargin, kLoginWidth, kStarSide);
    m_favoriteButton->setGeometry(loginX - 4 - kStarSide, kHeaderMargin, kStarSide, kStarSide);
}
