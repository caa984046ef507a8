#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "editors/IconPanel.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNDetailsNoteCellView.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QPainter>

namespace {

constexpr int kRowWidth = 520;

// Shows the row as the details view holds it: inside a window whose focus is elsewhere, so no field is being edited.
template <typename Row> QImage grabRow(Row& row)
{
    QWidget window;
    window.setFocusPolicy(Qt::StrongFocus);
    row.setParent(&window);
    row.move(0, 0);
    window.resize(row.size());
    window.setFocus();
    QImage image = grabShown(window);
    row.setParent(nullptr);
    return image;
}

QImage fieldRow(const QString& value, bool masked, bool editMode)
{
    TSNDetailsFieldCellView row;
    row.resize(kRowWidth, row.minimumHeight());
    row.setIsInEditMode(editMode);
    row.setValue(value, QStringLiteral("Password"), masked);
    // The details view shows the buttons of the row being edited.
    row.showActionButtons(editMode);
    return grabRow(row);
}

QImage headerRow(const QString& title, bool webLogin, bool favourite)
{
    TSNDetailsHeaderCellView row;
    row.resize(kRowWidth, 80);
    row.setValue(title, QStringLiteral("Date Modified: May 14, 2026"),
        TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getImageFromIconIndex(12), webLogin);
    row.setFavoriteSelected(favourite);
    return grabRow(row);
}

QImage notesRow(const QString& notes, bool editMode)
{
    TSNDetailsNoteCellView row;
    row.resize(kRowWidth, row.minimumHeight());
    row.setIsInEditMode(editMode);
    row.setContentString(notes);
    return grabRow(row);
}

// The facade's standard icons and three custom pictures drawn here, so the fixture's folder stays as it is.
class ThreeCustomIcons : public IconSource {
public:
    QImage standardIcon(int number) override
    {
        return TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().getImageFromIconIndex(number);
    }
    QList<NamedIcon> customIcons() override
    {
        QList<NamedIcon> icons;
        const QColor colours[] = {QColor(220, 80, 60), QColor(60, 160, 90), QColor(70, 110, 210)};
        for (int at = 0; at < 3; ++at)
            icons.append({QStringLiteral("Icon%1").arg(10001 + at), disc(colours[at])});
        return icons;
    }
    std::optional<NamedIcon> customIcon(int) override { return std::nullopt; }

private:
    static QImage disc(const QColor& colour)
    {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(4, 4, 40, 40));
        return image;
    }
};

QImage iconPanel()
{
    ThreeCustomIcons source;
    IconPanel panel(nullptr, nullptr, &source);
    panel.imageMatrix()->reloadMatrixData();
    panel.imageMatrix()->setSelectedImage(10002);
    return grabShown(panel);
}

} // namespace

void registerDetailsFieldRowScreenshots(ScreenshotList& list)
{
    list.push_back({"details-field-row", "clear", [] { return fieldRow("s3cret-Pa55", false, false); }});
    list.push_back({"details-field-row", "masked", [] { return fieldRow("s3cret-Pa55", true, false); }});
    list.push_back({"details-field-row", "with-open", [] { return fieldRow("see www.example.com", false, false); }});
    list.push_back(
        {"details-field-row", "edit-mode-with-buttons", [] { return fieldRow("see www.example.com", false, true); }});
}

void registerDetailsHeaderRowScreenshots(ScreenshotList& list)
{
    list.push_back({"details-header-row", "one-line", [] { return headerRow("Home insurance", false, false); }});
    list.push_back({"details-header-row", "three-lines", [] {
                        return headerRow("Home insurance for the house by the lake, the garage, the boat shed and "
                                         "the garden with all its tools and furniture",
                            false, false);
                    }});
    list.push_back({"details-header-row", "login-and-star", [] { return headerRow("Web mail", true, true); }});
}

void registerDetailsNoteRowScreenshots(ScreenshotList& list)
{
    list.push_back({"details-note-row", "empty", [] { return notesRow(QString(), true); }});
    list.push_back({"details-note-row", "with-link",
        [] { return notesRow("Call before June.\nThe renewal papers are at www.example.com/renewal", false); }});
    list.push_back({"details-note-row", "edit-mode",
        [] { return notesRow("Call before June.\nThe renewal papers are at www.example.com/renewal", true); }});
}

void registerIconPanelScreenshots(ScreenshotList& list)
{
    list.push_back({"icon-panel", "three-custom-icons", [] { return iconPanel(); }});
}
