#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The sync progress panel: a line of status and a busy indicator while a synchronisation runs. Children carry the
// outlet names mIPhoneSyncPanel (the panel), mIphoneSyncProgress and mSyncStatusLabel.
class SyncProgressPanel : public QDialog {
    Q_OBJECT

public:
    explicit SyncProgressPanel(QWidget* parent = nullptr);

    QLabel* statusLabel() const { return m_status; }
    QProgressBar* progressIndicator() const { return m_progress; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

private:
    QLabel* m_status;
    QProgressBar* m_progress;
};
