#include "ScreenshotRegistry.h"

#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "widgets/ImageAndTextCell.h"
#include "widgets/TSNRecordListCellView.h"
#include "widgets/TSNSettingsTableCellView.h"
#include "widgets/TSNTextField.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>

namespace {

const QColor kCellPanelGrey(239, 239, 239);

// The stored record with this title, from the fixture's database.
QVariantMap fixtureRecord(const QString& title)
{
    TessarinDataBaseWrapper& wrapper = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    for (std::uint32_t index = 0; index < 16; ++index) {
        QVariantMap properties;
        if (wrapper.propertiesofItem(index, &properties) == FacadeResult::Success
            && properties.value(fieldKey(0)).toString() == title)
            return properties;
    }
    return {};
}

// A row as the list shows it: on white, or on the selection colour when selected.
QImage row(const QString& title, bool selected, bool selectionMode)
{
    TSNRecordListCellView view;
    view.resize(340, int(TSNRecordListCellView::requiredHeihtOfCell()));
    // The fixture's records carry no icon of their own: show their type's.
    QVariantMap record = fixtureRecord(title);
    QVariantMap type;
    if (TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper().propertiesForType(
            record.value(kRecordTypeUID).toString(), &type)
        == FacadeResult::Success)
        record.insert(kItemIconID, type.value(kItemIconID));
    view.setRecordDictionary(record, 0);
    view.setIsInSelectionMode(selectionMode, selectionMode, false);
    view.setBackgroundStyle(selected);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, selected ? QColor(0, 99, 225) : QColor(Qt::white));
    view.setPalette(palette);
    view.setAutoFillBackground(true);
    view.show();
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    view.hide();
    return image;
}

// A picture of the item painted in a list view by the delegate.
QImage listOf(QAbstractItemDelegate& delegate, QStandardItemModel& model, QSize size, int selectedRow)
{
    QListView view;
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    view.resize(size);
    view.setFrameShape(QFrame::NoFrame);
    if (selectedRow >= 0)
        view.setCurrentIndex(model.index(selectedRow, 0));
    view.show();
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    view.hide();
    view.setItemDelegate(nullptr);
    return image;
}

QImage imageAndTextCells(bool highlighted)
{
    TessarinDataBaseWrapper& wrapper = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    QStandardItemModel model;
    const struct {
        const char* name;
        int icon;
        int count;
    } rows[] = {{"Business", 1, 12}, {"Personal", 2, 3}, {"Unfiled", 3, 0}};
    for (const auto& entry : rows) {
        auto* item = new QStandardItem(QString::fromUtf8(entry.name));
        item->setData(wrapper.getSmallImageFromIconIndex(entry.icon)
                          .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation),
            Qt::DecorationRole);
        item->setData(entry.count, ImageAndTextCell::kCountRole);
        item->setSizeHint(QSize(220, 22));
        model.appendRow(item);
    }
    ImageAndTextCell cell;
    return listOf(cell, model, QSize(220, 3 * 22), highlighted ? 0 : -1);
}

// Stand-in settings icons: a gear-like disc in blue, or white for the selected row.
QImage settingsIcon(const QString& name)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = name.endsWith(QStringLiteral("-white")) ? QColor(Qt::white) : QColor(0, 122, 251);
    painter.setPen(QPen(colour, 3));
    painter.drawEllipse(QRectF(5, 5, 22, 22));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(12, 12, 8, 8));
    return image;
}

QImage settingsRows(int selectedRow)
{
    QStandardItemModel model;
    const char* const rows[][3] = {{"General", "general", "Fonts, clipboard and locking"},
        {"Sync", "sync", "How your records reach your other devices"},
        {"Account", "account", "Your cloud account and password"}};
    for (const auto& entry : rows) {
        auto* item = new QStandardItem(QString::fromUtf8(entry[0]));
        item->setData(QVariantMap{{QStringLiteral("IMAGE"), QString::fromUtf8(entry[1])}},
            TSNSettingsTableCellView::kObjectValueRole);
        item->setData(QString::fromUtf8(entry[2]), TSNSettingsTableCellView::kDescriptionRole);
        model.appendRow(item);
    }
    TSNSettingsTableCellView cell;
    cell.setImageProvider(&settingsIcon);
    return listOf(cell, model, QSize(300, 3 * TSNSettingsTableCellView::kRowHeight), selectedRow);
}

} // namespace

void registerRecordRowScreenshots(ScreenshotList& list)
{
    list.push_back({"record-row", "plain", [] { return row(QStringLiteral("Car insurance"), false, false); }});
    list.push_back({"record-row", "selected", [] { return row(QStringLiteral("Car insurance"), true, false); }});
    list.push_back(
        {"record-row", "selection-mode-ticked", [] { return row(QStringLiteral("Mail account"), false, true); }});
    list.push_back({"record-row", "masked-lines", [] { return row(QStringLiteral("Home insurance"), false, false); }});
    list.push_back({"record-row", "star-on", [] { return row(QStringLiteral("Bank portal"), false, false); }});
}

void registerTextFieldScreenshots(ScreenshotList& list)
{
    list.push_back(
        {"text-field", "two-links", [] {
             QWidget window;
             window.setAutoFillBackground(true);
             QPalette palette = window.palette();
             palette.setColor(QPalette::Window, Qt::white);
             window.setPalette(palette);
             TSNTextField field(&window);
             field.setStringValue(
                 QStringLiteral("Portal www.example.com, help at https://help.example.org/start today"), true, true);
             field.setGeometry(10, 8, field.sizeHint().width() + 20, field.sizeHint().height());
             window.resize(field.width() + 20, field.height() + 16);
             window.show();
             QApplication::processEvents();
             const QImage image = window.grab().toImage();
             window.hide();
             return image;
         }});
}

void registerImageAndTextCellScreenshots(ScreenshotList& list)
{
    list.push_back({"image-and-text-cell", "badge", [] { return imageAndTextCells(false); }});
    list.push_back({"image-and-text-cell", "badge-highlighted", [] { return imageAndTextCells(true); }});
}

void registerSettingsRowScreenshots(ScreenshotList& list)
{
    list.push_back({"settings-row", "normal", [] { return settingsRows(-1); }});
    list.push_back({"settings-row", "selected", [] { return settingsRows(1); }});
}
