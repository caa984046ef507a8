#pragma once

#include <QToolBar>

#include <optional>

class TKUserDefaults;

// The main window's toolbar. It remembers the display mode the user picks under "ToolbarDisplayMode": 0 the
// desktop's default, 1 icon and label, 2 icon only. Label only (3) is refused.
class TSNCustomToolBar : public QToolBar {
    Q_OBJECT

public:
    static inline const QString kToolbarDisplayModeKey = QStringLiteral("ToolbarDisplayMode");
    enum DisplayMode {
        kDisplayModeDefault = 0,
        kDisplayModeIconAndLabel = 1,
        kDisplayModeIconOnly = 2,
        kDisplayModeLabelOnly = 3
    };

    explicit TSNCustomToolBar(QWidget* parent = nullptr);

    // Where the mode is kept (the application's preference store); none: the mode is applied but not kept.
    void setPreferenceStore(TKUserDefaults* store) { m_store = store; }

    // Stores and applies modes 0, 1 and 2; any other changes nothing and stores nothing. Answers whether it did.
    bool setDisplayMode(int mode);
    int displayMode() const { return m_displayMode; }
    // Applies the stored mode, when one is stored and allowed.
    void applyStoredDisplayMode();

    static std::optional<Qt::ToolButtonStyle> buttonStyleOfDisplayMode(int mode);

private:
    TKUserDefaults* m_store = nullptr;
    int m_displayMode = kDisplayModeDefault;
};
