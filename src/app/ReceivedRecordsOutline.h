#pragma once

#include <QAbstractItemModel>
#include <QTreeView>
#include <QVariantList>

// The records other cloud accounts shared with the user, per sender: a sender summary ({"strSenderEmail",
// "intNumRecords", "decryptedArrayOfTitles"}) at the top level reads "<address> shared <count> records with you"
// ("1 record" for one), with the titles of the shared records under it. A summary lists the titles it has, at most
// its count of them; a count that is not a number, or titles that are not a list, give no titles. A title selected
// stands for its sender's package (the service hands a package out and deletes it whole).
class ReceivedRecordsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static inline const QString kSenderEmail = QStringLiteral("strSenderEmail");
    static inline const QString kNumRecords = QStringLiteral("intNumRecords");
    static inline const QString kTitles = QStringLiteral("decryptedArrayOfTitles");

    using QAbstractItemModel::QAbstractItemModel;

    void setSummaries(const QVariantList& summaries);
    QVariantList summaries() const { return m_summaries; }
    // The titles a summary shows.
    static QStringList titlesOf(const QVariant& summary);
    static QString summaryText(const QVariant& summary);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariantList m_summaries;
    QList<QStringList> m_titles;
};

// The outline of the records-received panel (`mRecordsReceivedOutlineView`) over its own model; nothing in it can
// be edited.
class ReceivedRecordsOutline : public QTreeView {
    Q_OBJECT

public:
    explicit ReceivedRecordsOutline(QWidget* parent = nullptr);

    ReceivedRecordsModel& receivedModel() const { return *m_model; }
    // Shows the summaries with every sender opened.
    void setSummaries(const QVariantList& summaries);

private:
    ReceivedRecordsModel* m_model;
};
