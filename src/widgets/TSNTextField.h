#pragma once

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QUrl>

class TSNTextField;

// Told when a text field takes the keyboard focus. Both calls do nothing unless overridden.
class TSNTextFieldDelegate {
public:
    virtual ~TSNTextFieldDelegate() = default;
    // A click left a bare insertion point (nothing selected) in the field.
    virtual void textFieldDidReceiveFocus(TSNTextField* field) { (void)field; }
    // The field took the focus; the flag is always true.
    virtual void textField(TSNTextField* field, bool didBecomeFirstResponder)
    {
        (void)field;
        (void)didBecomeFirstResponder;
    }
};

// A text field showing one value, with a font from the application's resources and, on request, the web
// addresses of its value in blue, opening through the Workspace when clicked. The value is always shown as it
// stands: no part of it is read as markup.
class TSNTextField : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool selectable READ isSelectable WRITE setSelectable)

public:
    explicit TSNTextField(QWidget* parent = nullptr);

    TSNTextFieldDelegate* myDelegate() const { return m_delegate; }
    void setMyDelegate(TSNTextFieldDelegate* delegate) { m_delegate = delegate; }
    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    // Only stored: updateFont applies them.
    void setFontName(const QString& name) { m_fontName = name; }
    void setFontSize(double size) { m_fontSize = size; }
    // The addresses found by the last setStringValue with detection on, in text order; empty after any other text.
    QStringList urls() const { return m_urls; }

    // The resource font named by fontName at fontSize, when both are set and the file exists.
    void updateFont();
    // Runs once the field is placed and its properties are set.
    void configureUI() { updateFont(); }

    QString stringValue() const { return m_stringValue; }
    // Shows the text plain and forgets the addresses.
    void setStringValue(const QString& text);
    // With enableUrl, shows the text's addresses in blue; with launchOnClick they are also links that open.
    void setStringValue(const QString& text, bool enableUrl, bool launchOnClick);

    bool isSelectable() const;
    void setSelectable(bool selectable);

    // Takes the keyboard focus with the insertion point at the end of the text, and tells the delegate.
    void makeFirstResponder();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void showPlain(const QString& text);
    void loadURLSandTextWith(const QString& text, bool launchOnClick);
    void openLink(const QString& target);

    TSNTextFieldDelegate* m_delegate = nullptr;
    QString m_fontName;
    double m_fontSize = 0;
    QStringList m_urls;
    QString m_stringValue;
    QList<QUrl> m_linkTargets; // the addresses the shown links may open
};

// The same field showing the pointing hand over its whole area.
class TSNHyperLinkTextField : public TSNTextField {
    Q_OBJECT

public:
    explicit TSNHyperLinkTextField(QWidget* parent = nullptr);
};
