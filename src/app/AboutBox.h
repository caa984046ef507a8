#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About window "mAboutBoxWindow": the application's picture and name ("mAppNameField"), its version and platform
// ("buildDateField"; the older "versionField" stays hidden) and a Close button, which Return and Escape press.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    QLabel* nameField() const { return m_name; }
    QLabel* buildField() const { return m_build; }
    QPushButton* closeButton() const { return m_close; }

private:
    QLabel* m_name = nullptr;
    QLabel* m_build = nullptr;
    QPushButton* m_close = nullptr;
};
