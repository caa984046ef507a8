#pragma once

#include <QListView>

// The type editor's list: Right Arrow moves the keyboard focus on to the next field instead of moving in the list;
// every other key goes to the list as usual.
class TSNTypesTableView : public QListView {
    Q_OBJECT

public:
    explicit TSNTypesTableView(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
