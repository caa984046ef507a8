#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class TKUserDefaults;

// The device-synchronisation direction both settings screens show ("selected sync mode": 0 desktop overrides
// device, 1 device overrides desktop, 2 two-way) as the tags of their option cells.
namespace SyncModeSetting {

inline constexpr int kDeviceOverridesDesktopTag = 1;
inline constexpr int kTwoWayTag = 2;
inline constexpr int kDesktopOverridesDeviceTag = 3;

// The tag of the stored mode; an absent mode becomes two-way and is stored so.
int resetSyncSetting(TKUserDefaults& store);
// Stores the mode of a chosen tag and writes the store to its file.
void syncDefaultChanged(TKUserDefaults& store, int tag);
// The stored mode; 0 while none is stored (nothing is stored here).
int syncMode(const TKUserDefaults& store);
// "Desktop IP Address - <address>" with the desktop's current address.
QString desktopAddressText();

} // namespace SyncModeSetting

// Three option cells tagged 1 to 3 ("tag" property): device overrides desktop, two-way, desktop overrides device.
// A click stores the mode at once (syncDefaultChanged) and tells the screen.
class SyncModeMatrix : public QWidget {
    Q_OBJECT

public:
    explicit SyncModeMatrix(const QString& objectName, QWidget* parent = nullptr);

    void selectCellWithTag(int tag);
    // The selected cell's tag; 0 when none is selected.
    int selectedTag() const;
    QAbstractButton* cellWithTag(int tag) const;

Q_SIGNALS:
    // A person chose a cell; the mode is stored already.
    void syncDefaultChanged(int tag);

private:
    QButtonGroup* m_cells;
};
