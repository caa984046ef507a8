#pragma once

#include <QWidgetAction>

class QLabel;

// A toolbar item wrapping a view of the main window, with its label under it. Validation gives the enabled state to
// both the item and the view. The view may be swapped for a stand-in (an empty view of the same size) and back.
class ValidatedViewToolbarItem : public QWidgetAction {
    Q_OBJECT

public:
    ValidatedViewToolbarItem(const QString& identifier, QWidget* view, QObject* parent);

    QString identifier() const { return m_identifier; }
    QWidget* view() const { return m_view; }
    // Shows `view` in the item in place of the one shown; both stay owned by the item.
    void setView(QWidget* view);

    QString label() const;
    void setLabel(const QString& label);
    // The toolbar's display mode: labels are shown with icons and labels, hidden with icons only.
    void setLabelShown(bool shown);
    bool isLabelShown() const;

    // The tool tip shown over the item's view (none: the view's own).
    QString itemToolTip() const;
    void setItemToolTip(const QString& toolTip);

    void validate(bool enabled);

private:
    QString m_identifier;
    QWidget* m_container;
    QWidget* m_view;
    QLabel* m_label;
};
