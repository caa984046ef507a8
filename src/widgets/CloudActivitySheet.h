#pragma once

#include <QDialog>
#include <QPointer>

class QProgressBar;

// The small sheet a blocking cloud request shows over the password window that asked for it: an indeterminate
// progress bar and nothing to press. It is shown without a modal loop of its own, so the caller goes on with its
// request at once; the sheet blocks input to its parent window only.
class CloudActivitySheet : public QDialog {
    Q_OBJECT

public:
    CloudActivitySheet();

    // Shows the sheet on the window, the bar moving; none shows nothing. Showing it on another window moves it there.
    void showOn(QWidget* parent);
    // Stops the bar and takes the sheet away (nothing when it is not shown).
    void dismiss();

    // The window it is shown on (none while dismissed) and whether the bar moves.
    QWidget* shownOn() const { return m_parent.data(); }
    bool isAnimating() const;
    QProgressBar* progressBar() const { return m_progressBar; }

private:
    QProgressBar* m_progressBar;
    QPointer<QWidget> m_parent;
};
