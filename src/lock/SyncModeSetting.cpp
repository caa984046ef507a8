#include "lock/SyncModeSetting.h"

#include "model/SettingsKeys.h"
#include "model/TKUserDefaults.h"
#include "platform/InterfaceAddresses.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QRadioButton>
#include <QVBoxLayout>

namespace SyncModeSetting {

namespace {

constexpr int kTwoWayMode = 2;
constexpr int kDesktopOverridesDeviceMode = 0;

} // namespace

int resetSyncSetting(TKUserDefaults& store)
{
    const QVariant stored = store.objectForKey(SettingsKeys::kSelectedSyncMode);
    if (!stored.isValid()) {
        store.setValue(kTwoWayMode, SettingsKeys::kSelectedSyncMode);
        return kTwoWayTag;
    }
    const int mode = stored.toInt();
    return mode == kDesktopOverridesDeviceMode ? kDesktopOverridesDeviceTag : mode;
}

void syncDefaultChanged(TKUserDefaults& store, int tag)
{
    store.setValue(
        tag == kDesktopOverridesDeviceTag ? kDesktopOverridesDeviceMode : tag, SettingsKeys::kSelectedSyncMode);
    store.synchronize();
}

int syncMode(const TKUserDefaults& store)
{
    return store.objectForKey(SettingsKeys::kSelectedSyncMode).toInt();
}

QString desktopAddressText()
{
    return QCoreApplication::translate("SyncModeSetting", "Desktop IP Address - %1")
        .arg(InterfaceAddresses::currentIPAddress());
}

} // namespace SyncModeSetting

SyncModeMatrix::SyncModeMatrix(const QString& objectName, QWidget* parent)
    : QWidget(parent)
    , m_cells(new QButtonGroup(this))
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const struct {
        int tag;
        const char* title;
    } cells[] = {{SyncModeSetting::kDeviceOverridesDesktopTag, QT_TR_NOOP("Device overrides Desktop")},
        {SyncModeSetting::kTwoWayTag, QT_TR_NOOP("Two-way sync")},
        {SyncModeSetting::kDesktopOverridesDeviceTag, QT_TR_NOOP("Desktop overrides Device")}};
    for (const auto& cell : cells) {
        auto* button = new QRadioButton(tr(cell.title), this);
        button->setProperty("tag", cell.tag);
        m_cells->addButton(button, cell.tag);
        layout->addWidget(button);
    }
    connect(m_cells, &QButtonGroup::idClicked, this, [this](int tag) {
        SyncModeSetting::syncDefaultChanged(TKUserDefaults::standardUserDefaults(), tag);
        Q_EMIT syncDefaultChanged(tag);
    });
}

void SyncModeMatrix::selectCellWithTag(int tag)
{
    if (QAbstractButton* cell = m_cells->button(tag))
        cell->setChecked(true);
}

int SyncModeMatrix::selectedTag() const
{
    const int tag = m_cells->checkedId();
    return tag < 0 ? 0 : tag;
}

QAbstractButton* SyncModeMatrix::cellWithTag(int tag) const
{
    return m_cells->button(tag);
}
