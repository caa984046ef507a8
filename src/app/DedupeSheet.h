#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The duplicates sheet: how many duplicates were found, the titles of those that would go, and Yes / No. Yes ends
// its modal session with the stop response, No (or closing) with the abort response.
class DedupeSheet : public QDialog {
    Q_OBJECT

public:
    explicit DedupeSheet(QWidget* parent = nullptr);

    // Shows the count's question and the titles, scrolled to the top.
    void setDuplicates(int count, const QStringList& titles);

    QLabel* mNumberOfDedupesText;
    QListWidget* mDedupelistTable;
    QPushButton* yesButton;
    QPushButton* noButton;
};
