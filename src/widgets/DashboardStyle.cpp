#include "widgets/DashboardStyle.h"

#include "widgets/TSNButton.h"
#include "widgets/TSNButtonCell.h"
#include "widgets/TSNUtility.h"

#include <QPalette>
#include <QWidget>

#include <memory>

namespace DashboardStyle {

QColor blue()
{
    return QColor(3, 122, 255);
}

QColor titleStripColor()
{
    return QColor(247, 247, 247);
}

std::optional<QFont> bundleFont(const QString& name, double size)
{
    return TSNUtility::fontFromBundle(name, size);
}

void configureField(QWidget& field, const std::optional<QFont>& font, const QColor& color)
{
    if (font)
        field.setFont(*font);
    QPalette palette = field.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    field.setPalette(palette);
}

void configureField(QWidget& field, const QString& fontName, double size, const QColor& color)
{
    configureField(field, bundleFont(fontName, size), color);
}

void configureButton(TSNButton& button)
{
    auto cell = std::make_unique<TSNButtonCell>();
    cell->setBackgroundColor(blue());
    button.setCell(std::move(cell));
    button.setFontName(kRegularFont);
    button.setFontSize(13);
    button.setTitleColor(Qt::white);
    button.configureUI();
}

} // namespace DashboardStyle
