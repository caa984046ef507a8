#include "app/TSNCustomToolBar.h"

#include "model/TKUserDefaults.h"

TSNCustomToolBar::TSNCustomToolBar(QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("mainToolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonFollowStyle);
}

std::optional<Qt::ToolButtonStyle> TSNCustomToolBar::buttonStyleOfDisplayMode(int mode)
{
    switch (mode) {
    case kDisplayModeDefault:
        return Qt::ToolButtonFollowStyle;
    case kDisplayModeIconAndLabel:
        return Qt::ToolButtonTextUnderIcon;
    case kDisplayModeIconOnly:
        return Qt::ToolButtonIconOnly;
    default:
        // Label only, and numbers that name no mode.
        return std::nullopt;
    }
}

bool TSNCustomToolBar::setDisplayMode(int mode)
{
    const auto style = buttonStyleOfDisplayMode(mode);
    if (!style)
        return false;
    if (m_store != nullptr)
        m_store->setValue(mode, kToolbarDisplayModeKey);
    m_displayMode = mode;
    setToolButtonStyle(*style);
    return true;
}

void TSNCustomToolBar::applyStoredDisplayMode()
{
    if (m_store == nullptr)
        return;
    bool isNumber = false;
    const int mode = m_store->objectForKey(kToolbarDisplayModeKey).toInt(&isNumber);
    if (const auto style = buttonStyleOfDisplayMode(mode); isNumber && style) {
        m_displayMode = mode;
        setToolButtonStyle(*style);
    }
}
