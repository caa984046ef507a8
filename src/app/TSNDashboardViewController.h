#pragma once

#include "app/TSNDashboardFeedbackView.h"
#include "model/TKIndexSet.h"
#include "widgets/TSNView.h"

#include <QDateTime>
#include <QThreadPool>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>

class QLabel;
class TSNDashboardBackupView;
class TSNDashboardGraphView;

// The dashboard: the cloud's records-per-month graph, the numbers of categories, types and records, and the backups'
// summary (cloud users only), beside the password-health panel. Its two requests run one after
// the other on a worker; their answers are shown on the main thread.
class TSNDashboardViewController : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // The backup panel's view button: the left pane's screen of that row (2: the backups screen).
        std::function<void(int row)> showScreenForType;
        // The synchronisation method (1 cloud, 2 Wi-Fi, 3 none, 0 not chosen).
        std::function<int()> userCloudSyncStatus;
        // Now; none: the system clock.
        std::function<QDateTime()> now;
        // What the password-health panel reads and asks of the main window; none: the shared facade at now, no list.
        TSNDashboardFeedbackView::Sources feedback;
    };

    static inline const QString kAlertTitle = QStringLiteral("Tessarin");
    static inline const QString kOffline =
        QStringLiteral("You must be connected to the Internet to view this - please check your network connection.");
    static constexpr int kBackupsRow = 2;

    explicit TSNDashboardViewController(Hooks hooks, QWidget* parent = nullptr);
    ~TSNDashboardViewController() override;

    // configureUI, then downloadValues.
    void awakeFromNib();
    // Lays the screen out again and, with a connection, fetches the figures and then the backup list on a worker;
    // without one says so. Each visit after the first sends it.
    void downloadValues();
    void configureUI();
    // The figures of this month and twelve months before; runs on a worker.
    void downloadDashboardContents();
    // Fills the graph and the tiles ("h", "c", "t", "r"); none changes nothing.
    void loadValuesForm(const std::optional<QVariantMap>& figures);
    // Cloud users only: the backup list; runs on a worker.
    void downloadBackupData();
    void loadBackupData(const std::optional<QVariantMap>& list);
    void showBackupScreen();
    // Recomputes the password-health panel and answers its set of the kind (0 repeated, 1 weak, 2 old); none for
    // another kind.
    std::optional<TKIndexSet> computeFeedBackData(int kind);

    TSNDashboardGraphView* graphView() const { return m_graphView; }
    QLabel* midCategoriesCountField() const { return m_midCategoriesCountField; }
    QLabel* midTypesCountField() const { return m_midTypesCountField; }
    QLabel* midRecordsCountField() const { return m_midRecordsCountField; }
    QLabel* midCategoriesLabelField() const { return m_midCategoriesLabelField; }
    QLabel* midTypesLabelField() const { return m_midTypesLabelField; }
    QLabel* midRecordsLabelField() const { return m_midRecordsLabelField; }
    TSNDashboardBackupView* backupContainerView() const { return m_backupContainerView; }
    QWidget* graphHolderBox() const { return m_graphHolderBox; }
    QWidget* midView() const { return m_midView; }
    QWidget* feedbackHolderView() const { return m_feedbackHolderView; }
    TSNDashboardFeedbackView* feedbackContainerView() const { return m_feedbackContainerView; }
    QWidget* backupHolderView() const { return m_backupHolderView; }
    QWidget* content() const { return m_content; }
    // Tests: waits for the requests, then runs what they handed to the main thread.
    bool waitForRequests(int limitMs = 10000);

private:
    void configureMidHorizontalView();
    void configureFeedbackUI();
    void configureBackupUI();
    void layoutBySyncMethod();
    bool showsCloud() const;
    QDateTime now() const;
    void recomputeFeedback();

    Hooks m_hooks;
    // Everything the screen shows, in its scroll area.
    QWidget* m_content = nullptr;
    TSNView* m_graphHolderBox = nullptr;
    TSNDashboardGraphView* m_graphView = nullptr;
    QWidget* m_midView = nullptr;
    TSNView* m_midCategoriesView = nullptr;
    QLabel* m_midCategoriesCountField = nullptr;
    QLabel* m_midCategoriesLabelField = nullptr;
    TSNView* m_midTypesView = nullptr;
    QLabel* m_midTypesCountField = nullptr;
    QLabel* m_midTypesLabelField = nullptr;
    TSNView* m_midRecordsView = nullptr;
    QLabel* m_midRecordsCountField = nullptr;
    QLabel* m_midRecordsLabelField = nullptr;
    QWidget* m_feedbackHolderView = nullptr;
    TSNDashboardFeedbackView* m_feedbackContainerView = nullptr;
    QLabel* m_feedbackTitleField = nullptr;
    QWidget* m_backupHolderView = nullptr;
    TSNDashboardBackupView* m_backupContainerView = nullptr;
    QLabel* m_backupTitleField = nullptr;
    std::atomic<bool> m_cloudShown{false};
    QThreadPool m_requests;
};
