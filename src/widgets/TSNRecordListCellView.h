#pragma once

#include <QVariantMap>
#include <QWidget>

#include <cstdint>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPropertyAnimation;
class TSNRecordListCellView;
class TSNTextField;

// Told about a row's check box and favourite button. Both calls do nothing unless overridden.
class TSNRecordListCellViewDelegate {
public:
    virtual ~TSNRecordListCellViewDelegate() = default;
    virtual void recordListCellView(TSNRecordListCellView* row, bool didSelect)
    {
        (void)row;
        (void)didSelect;
    }
    virtual void recordListCellViewDidToggleFavorite(TSNRecordListCellView* row) { (void)row; }
};

// One row of the record list's card layout: the record's icon, its title ("Field 1"), two smaller lines ("Field 2"
// and "Field 3", masked where the field is a masked one), a favourite button, and a check box that slides into
// view in multi-selection mode. The parts are named children ("customView", "checkBoxButton", "imageView",
// "textField", "field2TextField", "field3TextField", "favoriteButton", and a view with the "tag" 210 that the list
// fills). The row changes nothing stored: its delegate does.
class TSNRecordListCellView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFilledViewTag = 210;
    static constexpr int kContainerAnimationMs = 200;

    explicit TSNRecordListCellView(QWidget* parent = nullptr);
    ~TSNRecordListCellView() override;

    // Fills the row. The dictionary it already shows only refreshes the favourite state (the row number stays).
    void setRecordDictionary(const QVariantMap& record, std::int64_t index);
    // Stores mode and check box state and moves the content, through an animation when asked.
    void setIsInSelectionMode(bool inSelectionMode, bool state, bool animated);
    void setIsRecordSelected(bool selected);
    // Title white or black, the smaller lines white or gray, as the row is selected or not.
    void setBackgroundStyle(bool rowIsSelected);
    // The application font on the three labels: the title at its size, the smaller lines at their own.
    void fontSetUp();
    void resizeContentLabels();

    // Whether the record's field (its key, "Field 2" ..) is a masked one: by the record's own labels, else its type's.
    static bool isMaskedField(const QVariantMap& record, const QString& key);

    // The height of every row for the application font in the preference store.
    static qreal requiredHeihtOfCell();

    QVariantMap recordDictionary() const { return m_recordDictionary; }
    std::int64_t recordIndex() const { return m_recordIndex; }
    void setRecordIndex(std::int64_t index) { m_recordIndex = index; }
    bool isInSelectionMode() const { return m_isInSelectionMode; }
    bool isRecordSelected() const { return m_isRecordSelected; }
    bool isFavorite() const { return m_isFavorite; }
    void setIsFavorite(bool favorite);
    TSNRecordListCellViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSNRecordListCellViewDelegate* delegate) { m_delegate = delegate; }

    TSNTextField* textField() const { return m_title; }
    QLabel* imageView() const { return m_imageView; }
    TSNTextField* field2TextField() const { return m_field2; }
    TSNTextField* field3TextField() const { return m_field3; }
    QWidget* customView() const { return m_customView; }
    QCheckBox* checkBoxButton() const { return m_checkBox; }
    QAbstractButton* favoriteButton() const { return m_favoriteButton; }
    // The running move of the content, or null.
    QPropertyAnimation* containerAnimation() const;

public Q_SLOTS:
    void cellSelectAction();
    void favoriteButtonTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill(const QVariantMap& record, std::int64_t index);
    void showFavorite(const QVariantMap& record);

    QWidget* m_customView;
    QCheckBox* m_checkBox;
    QLabel* m_imageView;
    TSNTextField* m_title;
    TSNTextField* m_field2;
    TSNTextField* m_field3;
    QAbstractButton* m_favoriteButton;
    QWidget* m_filledView;
    QPropertyAnimation* m_animation;
    TSNRecordListCellViewDelegate* m_delegate = nullptr;
    QVariantMap m_recordDictionary;
    bool m_showsRecord = false;
    std::int64_t m_recordIndex = 0;
    bool m_isInSelectionMode = false;
    bool m_isRecordSelected = false;
    bool m_isFavorite = false;
};
