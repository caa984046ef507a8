#pragma once

#include "widgets/TSNTextField.h"

#include <QString>
#include <QWidget>

class DetailsTextField;
class QLabel;
class TSNDetailsNoteCellView;

// What the notes row tells the details view. Every call does nothing unless overridden; part is "VALUE" for the
// notes and "LABEL" for any other field.
class TSNDetailsNoteCellViewDelegate {
public:
    virtual ~TSNDetailsNoteCellViewDelegate() = default;
    virtual void detailsNoteCellViewDidFocus(TSNDetailsNoteCellView* row, const QString& part)
    {
        (void)row;
        (void)part;
    }
    virtual void detailsNoteCellViewDidChangeValue(TSNDetailsNoteCellView* row, const QString& part)
    {
        (void)row;
        (void)part;
    }
};

// The last row of the record details view: the record's notes ("NoteColumn") in a multi-line field under a grey
// caption, with a placeholder while they are empty. Outside edit mode web addresses in the notes are links.
//
// Children carry the outlet names: notesTextField, placeholderTextField, textField (the caption).
class TSNDetailsNoteCellView : public QWidget, public TSNTextFieldDelegate {
    Q_OBJECT

public:
    explicit TSNDetailsNoteCellView(QWidget* parent = nullptr);

    void setDelegate(TSNDetailsNoteCellViewDelegate* delegate) { m_delegate = delegate; }
    void setIsInEditMode(bool editMode);
    bool isInEditMode() const { return m_isInEditMode; }
    void setContentString(const QString& text);
    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }
    QString getValue() const;
    void fontSetUp();

    DetailsTextField* notesTextField() const { return m_notesField; }
    QLabel* placeholderTextField() const { return m_placeholder; }
    QLabel* textField() const { return m_caption; }

    // TSNTextFieldDelegate (its focus call keeps its name beside the caption's accessor)
    using TSNTextFieldDelegate::textField;
    void textFieldDidReceiveFocus(TSNTextField* field) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRow();

    DetailsTextField* m_notesField = nullptr;
    QLabel* m_placeholder = nullptr;
    QLabel* m_caption = nullptr;
    TSNDetailsNoteCellViewDelegate* m_delegate = nullptr;
    QString m_key = QStringLiteral("NoteColumn");
    bool m_isInEditMode = false;
};
