#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QKeyEvent;

// Selecting a row of a table by typing the beginning of its text. Keys typed less than a second apart (by the key
// events' own time stamps) make one search text; the first row whose text in the search column begins with it,
// whatever the case, is selected alone and scrolled into view. Without a match the row selected before stays
// (alone), or none. Up, Down, Return, Enter and Backspace keep their usual meaning and leave the search text as it
// is; so do keys that type no character (Page Down, Home, modifier keys, Ctrl combinations). Tab moves the focus on.
// With `leftMovesFocusBack`, Left moves the focus to the previous widget.
class TypeSelect : public QObject {
    Q_OBJECT

public:
    // How long a pause may be, in milliseconds, before typing starts a new search text.
    static constexpr unsigned long kPauseMs = 1000;

    // `searchColumn` answers the column whose texts are searched, or -1 when there is none to search.
    // `leftMovesFocusBack` answers whether Left moves the focus back instead.
    TypeSelect(QAbstractItemView& view, std::function<int()> searchColumn, std::function<bool()> leftMovesFocusBack);

    const QString& typedString() const { return m_typedString; }
    unsigned long timeStamp() const { return m_timeStamp; }

    // Whether the key keeps the view's usual handling and is not part of a search text.
    static bool isStandardKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void type(const QKeyEvent& event);
    int matchingRow(int column) const;
    void focusPreviousWidget();

    QAbstractItemView& m_view;
    std::function<int()> m_searchColumn;
    std::function<bool()> m_leftMovesFocusBack;
    QString m_typedString;
    unsigned long m_timeStamp = 0;
};
