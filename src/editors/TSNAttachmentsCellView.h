#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class TSNAttachmentsCellView;

// What the attachment row tells the details view.
class TSNAttachmentsCellViewDelegate {
public:
    virtual ~TSNAttachmentsCellViewDelegate() = default;
    // The person chose a new file (the row's new attachment info) or deleted the attachment (none).
    virtual void attachmentCellViewDidModifyAttachmentWith(
        TSNAttachmentsCellView* row, const std::optional<QVariantMap>& attachment) = 0;
    // The person clicked the name: the delegate builds the attachment menu and hands it back with
    // setAttachmentMenu().
    virtual void attachmentCellViewShow(TSNAttachmentsCellView* row, const QVariantMap& attachment) = 0;
};

// The attachment row of the record details view: a grey caption, the attachment's name and size on a button that
// opens the attachment menu, and "Attach File" or "Delete". It keeps its own copy of the record's attachment info
// ("AttacmentName", "AttacmentPath", "AttachmentFileSize", "Passkey", "DUPRecID"); nothing is stored until the
// record is saved.
//
// Children carry the outlet names: textField (the caption), attachmentNameButton, attachDetachButton,
// attachmentPopupButton.
class TSNAttachmentsCellView : public QWidget {
    Q_OBJECT

public:
    static inline const QString kNameKey = QStringLiteral("AttacmentName");
    static inline const QString kPathKey = QStringLiteral("AttacmentPath");
    static inline const QString kSizeKey = QStringLiteral("AttachmentFileSize");
    // Files of this many bytes or more are refused.
    static constexpr qint64 kSizeLimit = 1048576;
    // The name button's width: the measured name plus a margin, kept within these bounds.
    static constexpr int kNameButtonMargin = 10;
    static constexpr int kNameButtonMinWidth = 150;
    static constexpr int kNameButtonMaxWidth = 400;
    static constexpr int kPopupButtonWidth = 150;
    static constexpr int kRowHeight = 54;

    explicit TSNAttachmentsCellView(QWidget* parent = nullptr);
    ~TSNAttachmentsCellView() override;

    void setDelegate(TSNAttachmentsCellViewDelegate* delegate) { m_delegate = delegate; }
    TSNAttachmentsCellViewDelegate* delegate() const { return m_delegate; }

    // Keeps a copy of the attachment info (none: an empty one) and redraws.
    void setAttachmentDictionary(const std::optional<QVariantMap>& attachment);
    QVariantMap attachmentDictionary() const { return m_attachment; }
    // Redraws the row from the attachment info.
    void reloadView();
    // "Attach File" chooses a file; "Delete" asks, then drops the attachment.
    void attachOrDelete();
    void addAttachment();
    void deleteAttachment();
    // The name's action: asks the delegate for the attachment menu, or says that the file is not on this computer.
    void openFile();
    // Takes the menu (owned from now on) and opens it under the right end of the name.
    void setAttachmentMenu(QMenu* menu);
    QMenu* attachmentMenu() const;
    void fontSetUp();

    QLabel* textField() const { return m_caption; }
    QPushButton* attachmentNameButton() const { return m_nameButton; }
    QPushButton* attachDetachButton() const { return m_attachDetachButton; }
    QPushButton* attachmentPopupButton() const { return m_popupButton; }

    // What the name button shows of the attachment info: the name with its size, or with "not on this computer"
    // when its file is missing here.
    static QString shownName(const QVariantMap& attachment);
    // The size text of a file just chosen: "1 byte", "999 bytes", "2.500000 kb" (kilobytes of 1,000 bytes, single
    // precision).
    static QString sizeText(qint64 bytes);
    // The name button's width for a measured name width (a narrow row gives it less, ending before the button).
    static int nameButtonWidth(int measuredTextWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRow();

    QLabel* m_caption = nullptr;
    QPushButton* m_nameButton = nullptr;
    QPushButton* m_attachDetachButton = nullptr;
    QPushButton* m_popupButton = nullptr;
    QPointer<QMenu> m_menu;
    TSNAttachmentsCellViewDelegate* m_delegate = nullptr;
    QVariantMap m_attachment;
    QString m_nameText; // in full; the button may show it shortened
};
