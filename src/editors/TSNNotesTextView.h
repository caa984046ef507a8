#pragma once

#include <QPlainTextEdit>

// The record editor window's notes: paste inserts the clipboard's plain text only, whatever else it offers.
class TSNNotesTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TSNNotesTextView(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
