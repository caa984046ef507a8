#pragma once

#include "widgets/TSNTextField.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class DetailsTextField;
class QLabel;
class QToolButton;
class TSNDetailsHeaderCellView;
class TSNView;

// What the header row tells the details view. Every call does nothing unless overridden.
class TSNDetailsHeaderCellViewDelegate {
public:
    virtual ~TSNDetailsHeaderCellViewDelegate() = default;
    // A click on the row outside its controls.
    virtual void didTapOnDetailsHeaderCellView(TSNDetailsHeaderCellView* row) { (void)row; }
    // The title was clicked without selecting text.
    virtual void detailsHeaderCellViewDidFocus(TSNDetailsHeaderCellView* row) { (void)row; }
    virtual void detailsHeaderCellViewDidStartEditing(TSNDetailsHeaderCellView* row) { (void)row; }
    virtual void detailsHeaderCellViewDidEndEditing(TSNDetailsHeaderCellView* row) { (void)row; }
    // The title changed; part is "VALUE".
    virtual void detailsHeaderCellViewDidChangeValue(TSNDetailsHeaderCellView* row, const QString& part)
    {
        (void)row;
        (void)part;
    }
    virtual void didTapOnIconIndetailsHeaderCellView(TSNDetailsHeaderCellView* row) { (void)row; }
    virtual void detailsHeaderCellViewDidTappedOnFavorite(TSNDetailsHeaderCellView* row) { (void)row; }
};

// The first row of the record details view: the record's icon as a button, its title ("Field 1") wrapping and
// growing, the line "Date Modified: ..." under it, a favourite star and, for web logins, a login button.
//
// Children carry the outlet names: valueField, dateModifiedField, loginButton, iconButton, separator,
// favoriteButton.
class TSNDetailsHeaderCellView : public QWidget, public TSNTextFieldDelegate {
    Q_OBJECT

public:
    using WebLogin = std::function<void(TSNDetailsHeaderCellView& row)>;

    explicit TSNDetailsHeaderCellView(QWidget* parent = nullptr);

    void setValue(const QString& title, const QString& modifiedDate, const QImage& image, bool webLogin);
    void setWebLogin(WebLogin action) { m_webLogin = std::move(action); }
    void setFavoriteSelected(bool selected);
    void setIsInEditMode(bool editMode);
    bool isInEditMode() const { return m_isInEditMode; }
    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }
    void setDelegate(TSNDetailsHeaderCellViewDelegate* delegate) { m_delegate = delegate; }
    void fontSetUp();

    // The title's height for its text: 30 for one line, else the wrapped text's height.
    int calculateHeightForTitle() const;
    // Places the title at the icon's top and the date line under it, and sizes the row to hold them.
    void setFramesForTextField();

    QString getValue() const;
    DetailsTextField* valueField() const { return m_valueField; }
    QLabel* dateModifiedField() const { return m_dateField; }
    QToolButton* loginButton() const { return m_loginButton; }
    QToolButton* iconButton() const { return m_iconButton; }
    QToolButton* favoriteButton() const { return m_favoriteButton; }

    // TSNTextFieldDelegate
    void textFieldDidReceiveFocus(TSNTextField* field) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    DetailsTextField* m_valueField = nullptr;
    QLabel* m_dateField = nullptr;
    QToolButton* m_loginButton = nullptr;
    QString m_key = QStringLiteral("Field 1");
    QToolButton* m_iconButton = nullptr;
    TSNView* m_separator = nullptr;
    bool m_isInEditMode = false;
    TSNDetailsHeaderCellViewDelegate* m_delegate = nullptr;
    QToolButton* m_favoriteButton = nullptr;
    WebLogin m_webLogin;
};
