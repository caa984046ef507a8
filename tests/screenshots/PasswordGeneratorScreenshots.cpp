#include "ScreenshotGrab.h"
#include "ScreenshotRegistry.h"

#include "facade/TessarinDataBaseWrapper.h"
#include "lock/TKPasswordWindowController.h"
#include "lock/TSNPasswordGeneratorViewController.h"
#include "support/SeededPasswordMaker.h"
#include "widgets/Popover.h"

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

namespace {

QImage sheet(int preset)
{
    TessarinDataBaseWrapper& facade = TessarinDataBaseWrapper::SharedTessarinDataBaseWrapper();
    const std::uint8_t stored = facade.passwordGeneratorFlags(nullptr);
    TKPasswordWindowController window;
    window.setPasswordMaker(seededPasswordMaker(2024));
    window.configureUI();
    window.presetPopup()->setCurrentIndex(preset);
    window.strengthChange();
    window.lengthField()->setValue(14);
    window.generatePassword();
    window.passwordList()->setCurrentRow(2);
    const QImage image = grabShown(window);
    // Generate stored the preset's bits; the fixture keeps its own.
    (void)facade.setPasswordGeneratorFlags(stored);
    return image;
}

QImage popover()
{
    QWidget field;
    field.setGeometry(200, 200, 300, 40);
    field.show();
    Popover panel;
    TSNPasswordGeneratorViewController controller;
    controller.setPasswordMaker(seededPasswordMaker(2024));
    controller.setPopover(&panel);
    controller.showPopoverRelativeToRect(QRect(0, 0, 300, 40), field, [](const QString&) {});
    controller.tableView()->setCurrentRow(0);
    settleEvents(100);
    const QImage image = panel.grab().toImage();
    panel.hide();
    controller.setParent(nullptr);
    return image;
}

} // namespace

void registerPasswordGeneratorSheetScreenshots(ScreenshotList& list)
{
    list.push_back({"generator-sheet", "strongest", [] { return sheet(0); }});
    list.push_back({"generator-sheet", "pronounceable-with-symbols", [] { return sheet(1); }});
    list.push_back({"generator-sheet", "memorable", [] { return sheet(2); }});
}

void registerPasswordGeneratorPopoverScreenshots(ScreenshotList& list)
{
    list.push_back({"generator-popover", "open", [] { return popover(); }});
}
