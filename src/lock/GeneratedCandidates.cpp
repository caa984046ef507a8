#include "lock/GeneratedCandidates.h"

#include "facade/TessarinDataBaseWrapper.h"

#include <QFontDatabase>
#include <QListWidget>

PasswordMaker defaultPasswordMaker()
{
    return [](unsigned flags, int length) { return TessarinDataBaseWrapper::generatePasswordWith(flags, length); };
}

QStringList makeCandidates(const PasswordMaker& maker, unsigned flags, int length)
{
    QStringList candidates;
    candidates.reserve(kCandidateCount);
    for (int attempt = 0; attempt < kCandidateCount; ++attempt) {
        std::optional<QString> password = maker(flags, length);
        if (password && !password->isEmpty())
            candidates.append(*password);
    }
    return candidates;
}

QListWidget* makeCandidateList(const QString& objectName, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumHeight(190);
    // Letters such as l, 1 and I must be told apart.
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return list;
}

void showCandidates(QListWidget& list, const QStringList& candidates)
{
    list.clear();
    list.addItems(candidates);
}

std::optional<QString> selectedCandidate(const QListWidget& list, const QStringList& candidates)
{
    const int row = list.currentRow();
    if (row < 0 || row >= candidates.size() || !list.item(row)->isSelected())
        return std::nullopt;
    return QString(candidates.at(row));
}
