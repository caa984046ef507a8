#pragma once

#include "widgets/TSNTextField.h"

#include <QPair>
#include <QString>
#include <QWidget>

class DetailsTextField;
class QPushButton;
class TSNDetailsFieldCellView;

// What a field row tells the details view. Every call does nothing unless overridden; part is "LABEL" or "VALUE".
class TSNDetailsFieldCellViewDelegate {
public:
    virtual ~TSNDetailsFieldCellViewDelegate() = default;
    // A click on the row outside its fields.
    virtual void didTapOnDetailsFieldCellView(TSNDetailsFieldCellView* row) { (void)row; }
    // A field was clicked.
    virtual void detailsFieldCellViewDidFocus(TSNDetailsFieldCellView* row, const QString& part)
    {
        (void)row;
        (void)part;
    }
    // A field took the keyboard focus; part is always "VALUE".
    virtual void detailsFieldCellViewDidAutoFocus(TSNDetailsFieldCellView* row, const QString& part)
    {
        (void)row;
        (void)part;
    }
    virtual void detailsFieldCellViewDidStartEditing(TSNDetailsFieldCellView* row, const QString& part)
    {
        (void)row;
        (void)part;
    }
    virtual void detailsFieldCellViewDidEndEditing(TSNDetailsFieldCellView* row, const QString& part)
    {
        (void)row;
        (void)part;
    }
    virtual void detailsFieldCellViewDidChangeValue(TSNDetailsFieldCellView* row, const QString& part)
    {
        (void)row;
        (void)part;
    }
    // The Mask button flipped the row's mask to the state.
    virtual void detailsFieldCellViewDidMask(TSNDetailsFieldCellView* row, bool masked)
    {
        (void)row;
        (void)masked;
    }
};

// The row of one record field ("Field 2" to "Field 9") in the record details view: an editable label, an editable
// value and an action bar with Open, Copy, Generate and Mask. It keeps the true value and the mask state, shows a
// masked value as eight asterisks, and reports focus, typing and mask changes to its delegate.
//
// Children carry the outlet names: labelField, valueField, detailsActionBarView, valueCopyButton, generateButton,
// maskButton, openButton.
class TSNDetailsFieldCellView : public QWidget, public TSNTextFieldDelegate {
    Q_OBJECT

public:
    static inline const QString kLabelPart = QStringLiteral("LABEL");
    static inline const QString kValuePart = QStringLiteral("VALUE");
    static inline const QString kMaskedText = QStringLiteral("********");

    explicit TSNDetailsFieldCellView(QWidget* parent = nullptr);

    void setValue(const QString& value, const QString& label, bool mask);
    void setIsInEditMode(bool editMode);
    bool isInEditMode() const { return m_isInEditMode; }
    void setIsActive(bool active) { m_isActive = active; }
    bool isActive() const { return m_isActive; }
    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }
    void setDelegate(TSNDetailsFieldCellViewDelegate* delegate) { m_delegate = delegate; }
    void showActionButtons(bool show);
    void fontSetUp();
    void reloadValue();

    // The true value (also while it is shown masked), with whatever was typed.
    QString getValue() const { return m_value; }
    // The label field's current text.
    QString getLabel() const;
    bool isMasked() const { return m_isMasked; }

    DetailsTextField* labelField() const { return m_labelField; }
    DetailsTextField* valueField() const { return m_valueField; }
    QWidget* detailsActionBarView() const { return m_actionBar; }
    QPushButton* valueCopyButton() const { return m_copyButton; }
    QPushButton* generateButton() const { return m_generateButton; }
    QPushButton* maskButton() const { return m_maskButton; }
    QPushButton* openButton() const { return m_openButton; }

    // The buttons' actions.
    void copyOptionSelected();
    void generateOptionSelected();
    void maskOptionSelected();
    void openUrlAction();

    // TSNTextFieldDelegate
    void textFieldDidReceiveFocus(TSNTextField* field) override;
    void textField(TSNTextField* field, bool didBecomeFirstResponder) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString partOf(const TSNTextField* field) const;
    void beginEditing(DetailsTextField* field);
    void changed(DetailsTextField* field);
    void endEditing(DetailsTextField* field, bool typed);
    void showTrueValue();
    void reloadMaskButtonTitle();
    void layoutRow();

    DetailsTextField* m_labelField = nullptr;
    DetailsTextField* m_valueField = nullptr;
    QWidget* m_actionBar = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_generateButton = nullptr;
    QPushButton* m_maskButton = nullptr;
    QPushButton* m_openButton = nullptr;
    TSNDetailsFieldCellViewDelegate* m_delegate = nullptr;
    bool m_editing = false;
    QString m_key;
    bool m_isMasked = false;
    QString m_value;
    QPair<int, int> m_selectedTextRange{0, 0};
    bool m_isActive = false;
    bool m_isInEditMode = false;
    bool m_showActionButtons = false;
};
