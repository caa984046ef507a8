#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The qRF mail panel, a sheet on the main window: which records go (row 0 all, rows 1 and 2 the records chosen in
// the list), the name of the file and the attachments box. Only controls; CloudAccount/MailExport.cpp answers them.
class QRFEmailPanel : public QDialog {
    Q_OBJECT

public:
    // The panel takes the attachments box into its layout (and so owns it).
    QRFEmailPanel(QWidget* parent, QCheckBox* attachments);

    QButtonGroup* mqRFEmailOptionMatrix() const { return m_options; }
    QRadioButton* row(int index) const;
    QLineEdit* mqRFFileNameField() const { return m_name; }
    QCheckBox* mqRFEmailAttachment() const { return m_attachments; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Row 1 offered only when records are chosen (and then selected, else row 0), titled with their number.
    void prepareForChosenRecords(qsizetype chosen);

Q_SIGNALS:
    void selectionChanged();
    void okClicked();
    void cancelClicked();

private:
    QButtonGroup* m_options;
    QLineEdit* m_name;
    QCheckBox* m_attachments;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// The mail panel, run modally for one file: "To", "From" (always the default user), subject, message and the
// attached file's name. Only controls.
class SingleRecordEmailPanel : public QDialog {
    Q_OBJECT

public:
    explicit SingleRecordEmailPanel(QWidget* parent);

    QLineEdit* toField() const { return m_to; }
    QLineEdit* fromField() const { return m_from; }
    QLineEdit* subjectField() const { return m_subject; }
    QPlainTextEdit* messageView() const { return m_message; }
    QLabel* attachmentLabel() const { return m_attachment; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void sendClicked();
    void cancelClicked();

private:
    QLineEdit* m_to;
    QLineEdit* m_from;
    QLineEdit* m_subject;
    QPlainTextEdit* m_message;
    QLabel* m_attachment;
    QPushButton* m_send;
    QPushButton* m_cancel;
};
