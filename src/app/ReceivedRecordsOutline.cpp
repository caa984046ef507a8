#include "app/ReceivedRecordsOutline.h"

#include "model/CountedText.h"

#include <algorithm>

namespace {

// Summaries have the id 0; a title has its summary's row + 1.
constexpr quintptr kSummaryId = 0;

} // namespace

QStringList ReceivedRecordsModel::titlesOf(const QVariant& summary)
{
    const QVariantMap map = summary.toMap();
    const QVariant titles = map.value(kTitles);
    if (titles.typeId() != QMetaType::QVariantList && titles.typeId() != QMetaType::QStringList)
        return {};
    bool isNumber = false;
    const qlonglong count = map.value(kNumRecords).toLongLong(&isNumber);
    if (!isNumber || count <= 0)
        return {};
    const QVariantList list = titles.toList();
    QStringList shown;
    const qsizetype take = std::min<qlonglong>(count, list.size());
    for (qsizetype i = 0; i < take; ++i)
        shown << list.at(i).toString();
    return shown;
}

QString ReceivedRecordsModel::summaryText(const QVariant& summary)
{
    const QVariantMap map = summary.toMap();
    return tr("%1 shared %2 with you")
        .arg(map.value(kSenderEmail).toString(),
            CountedText::counted(map.value(kNumRecords).toString(), tr("record"), tr("records")));
}

void ReceivedRecordsModel::setSummaries(const QVariantList& summaries)
{
    beginResetModel();
    m_summaries = summaries;
    m_titles.clear();
    for (const QVariant& summary : summaries)
        m_titles << titlesOf(summary);
    endResetModel();
}

QModelIndex ReceivedRecordsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return row < m_summaries.size() ? createIndex(row, 0, kSummaryId) : QModelIndex();
    if (parent.internalId() != kSummaryId || row >= m_titles.at(parent.row()).size())
        return {};
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex ReceivedRecordsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kSummaryId)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kSummaryId);
}

int ReceivedRecordsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_summaries.size());
    return parent.internalId() == kSummaryId ? int(m_titles.at(parent.row()).size()) : 0;
}

int ReceivedRecordsModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool ReceivedRecordsModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() ? !m_summaries.isEmpty() : parent.internalId() == kSummaryId;
}

QVariant ReceivedRecordsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (index.internalId() == kSummaryId)
        return summaryText(m_summaries.at(index.row()));
    return m_titles.at(int(index.internalId() - 1)).at(index.row());
}

Qt::ItemFlags ReceivedRecordsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A title row can be chosen too: it stands for the package that holds it.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

ReceivedRecordsOutline::ReceivedRecordsOutline(QWidget* parent)
    : QTreeView(parent)
    , m_model(new ReceivedRecordsModel(this))
{
    setObjectName(QStringLiteral("mRecordsReceivedOutlineView"));
    setModel(m_model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ReceivedRecordsOutline::setSummaries(const QVariantList& summaries)
{
    m_model->setSummaries(summaries);
    expandAll();
}
