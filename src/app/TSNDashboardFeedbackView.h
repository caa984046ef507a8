#pragma once

#include "app/PasswordHealth.h"
#include "widgets/TSNView.h"

#include <QDateTime>

#include <array>
#include <functional>

class TessarinDataBaseWrapper;
class TKController;
class TSNButton;
class TSNCircularProgressView;
class TSNTextField;

// The dashboard's password-health panel: for the repeated, weak and old passwords of the web logins a ring, the
// count "n out of total web logins" and a button listing those records in the main window. Computed from the open
// database alone, on the main thread, each time it is asked.
class TSNDashboardFeedbackView : public TSNView {
    Q_OBJECT

public:
    // Where the panel reads and what it asks of the main window.
    struct Sources {
        std::function<TessarinDataBaseWrapper&()> facade;
        std::function<QDateTime()> now;
        // Shows the records view with the set under the banner of its kind.
        std::function<void(const TKIndexSet& items, int kind)> showList;
    };
    // The shared facade (the controller's), the controller's wall clock, and its records view.
    static Sources sourcesFor(TKController& controller);

    static inline const QString kNoRecords = QStringLiteral("No records");

    explicit TSNDashboardFeedbackView(Sources sources, QWidget* parent = nullptr);

    // Styles the parts, then loadFeedbackData.
    void configureUI();
    // Recomputes the three sets and shows them.
    void loadFeedbackData();
    // The empty panel: buttons off, rings and counts 0, "No records" in each block.
    void reset();
    // Recomputes the panel and answers the set of the kind (0 repeated, 1 weak, 2 old); none for any other kind.
    std::optional<TKIndexSet> computeFeedBackData(int kind);

    void showRepeatedPasswords();
    void showWeakPasswords();
    void showOldPasswords();

    const TKIndexSet& repeatedPasswordRecords() const { return m_sets.repeated; }
    const TKIndexSet& weakPasswordRecords() const { return m_sets.weak; }
    const TKIndexSet& oldPasswordRecords() const { return m_sets.old; }

    // One block's parts, by kind.
    struct Block {
        TSNView* background = nullptr;
        TSNCircularProgressView* status = nullptr;
        TSNTextField* label = nullptr;
        TSNTextField* value = nullptr;
        TSNButton* viewButton = nullptr;
    };
    const Block& block(int kind) const { return m_blocks.at(std::size_t(kind)); }
    TSNTextField* titleField() const { return m_titleField; }
    TSNView* titleView() const { return m_titleView; }

    static constexpr int kTitleHeight = 44;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Block makeBlock(const char* name, const QString& caption, int kind);
    void showBlock(Block& block, const TKIndexSet& set);
    void showSet(int kind);

    Sources m_sources;
    TSNView* m_titleView;
    TSNTextField* m_titleField;
    std::array<Block, 3> m_blocks;
    PasswordHealth::Sets m_sets;
};
