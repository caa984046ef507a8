#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "widgets/TSNButton.h"
#include "widgets/TSNButtonCell.h"
#include "widgets/TSNGreyButtonCell.h"
#include "widgets/TSNPopupButton.h"

#include <QPainter>

#include <functional>
#include <memory>

namespace {

const QColor kPanelGrey(239, 239, 239);

// A plain grey panel holding one control at a margin of 12.
QImage onPanel(QWidget& control, QSize size, const std::function<void()>& before = {})
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, kPanelGrey);
    panel.setPalette(palette);
    control.setParent(&panel);
    control.setGeometry(12, 12, size.width(), size.height());
    panel.resize(size + QSize(24, 24));
    panel.show();
    if (before)
        before();
    const QImage image = grabShown(panel);
    control.setParent(nullptr);
    return image;
}

// A small key picture for the buttons' images.
QImage keyPicture(const QColor& colour)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 4));
    painter.drawEllipse(QRectF(3, 3, 13, 13));
    painter.drawLine(QPointF(14, 14), QPointF(28, 28));
    painter.drawLine(QPointF(22, 22), QPointF(26, 18));
    return image;
}

enum class ButtonState { Normal, Pressed, Selected };

QImage colouredButton(ButtonState state)
{
    TSNButton button;
    auto cell = std::make_unique<TSNButtonCell>();
    cell->setBackgroundColor(QColor(0, 122, 251));
    cell->setBorderColor(QColor(0, 98, 201));
    cell->setCornerRadius(5);
    button.setCell(std::move(cell));
    button.setFontName(QStringLiteral("opensans-regular-webfont"));
    button.setFontSize(14);
    button.setTitleColor(Qt::white);
    button.setTitle(QStringLiteral("Add Record"));
    button.setImage(keyPicture(Qt::white).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (state == ButtonState::Selected)
        button.setSelected(true);
    return onPanel(button, QSize(160, 32), [&] {
        if (state == ButtonState::Pressed)
            button.setDown(true);
    });
}

QImage linkButton()
{
    TSNButton button;
    button.setFlat(true);
    button.setFontName(QStringLiteral("opensans-regular-webfont"));
    button.setFontSize(13);
    button.setHyperlink(true);
    button.setTitle(QStringLiteral("Forgot your password?"));
    return onPanel(button, QSize(180, 24));
}

QImage greyButton(ButtonCell::ImagePosition position)
{
    TSNButton button;
    auto cell = std::make_unique<TSNGreyButtonCell>();
    cell->setImagePosition(position);
    button.setCell(std::move(cell));
    button.setFontName(QStringLiteral("opensans-regular-webfont"));
    button.setFontSize(12);
    button.setTitle(QStringLiteral("Backup"));
    button.setImage(keyPicture(QColor(70, 70, 70)));
    const QSize size = position == ButtonCell::ImagePosition::Above ? QSize(90, 40) : QSize(120, 40);
    return onPanel(button, size);
}

QImage popupButton(int width, bool withIcon)
{
    TSNPopupButton popup;
    popup.setBackgroundImageName(QStringLiteral("popup-background"));
    popup.setFontName(QStringLiteral("opensans-regular-webfont"));
    popup.setFontSize(13);
    popup.addItems({QStringLiteral("All Categories"), QStringLiteral("Business")});
    if (withIcon)
        popup.setIconImage(keyPicture(QColor(0, 122, 251)));
    return onPanel(popup, QSize(width, 26));
}

} // namespace

void registerButtonScreenshots(ScreenshotList& list)
{
    list.push_back({"button", "normal", [] { return colouredButton(ButtonState::Normal); }});
    list.push_back({"button", "pressed", [] { return colouredButton(ButtonState::Pressed); }});
    list.push_back({"button", "selected", [] { return colouredButton(ButtonState::Selected); }});
    list.push_back({"button", "hyperlink", [] { return linkButton(); }});
}

void registerGreyButtonScreenshots(ScreenshotList& list)
{
    list.push_back({"grey-button", "image-beside", [] { return greyButton(ButtonCell::ImagePosition::Left); }});
    list.push_back({"grey-button", "image-above", [] { return greyButton(ButtonCell::ImagePosition::Above); }});
}

void registerPopupButtonScreenshots(ScreenshotList& list)
{
    list.push_back({"popup-button", "narrow", [] { return popupButton(150, false); }});
    list.push_back({"popup-button", "wide", [] { return popupButton(260, false); }});
    list.push_back({"popup-button", "narrow-icon", [] { return popupButton(190, true); }});
    list.push_back({"popup-button", "wide-icon", [] { return popupButton(260, true); }});
}
