#include "app/RecordBrowser/ListViewColumns.h"

namespace ListViewColumns {

QString identifier(int column)
{
    return QString::number(column);
}

std::optional<int> columnOfIdentifier(const QString& text)
{
    bool ok = false;
    const int column = text.toInt(&ok);
    if (!ok || column < 0 || column >= kColumnCount || identifier(column) != text)
        return std::nullopt;
    return column;
}

QList<SortDescriptor> sortDescriptors(const SortDescriptor& primary)
{
    QList<SortDescriptor> result{primary};
    for (int column = 0; column < kColumnCount; ++column) {
        if (identifier(column) != primary.key)
            result.append(SortDescriptor{identifier(column), true});
    }
    return result;
}

std::optional<QList<double>> restoredWidths(const std::optional<QVariantList>& stored)
{
    if (!stored)
        return std::nullopt;
    QList<double> widths;
    for (int column = 0; column < kStoredWidthCount; ++column) {
        bool ok = false;
        const double width = column < stored->size() ? stored->at(column).toDouble(&ok) : 0;
        widths.append(ok && width > 0 ? width : kDefaultWidth);
    }
    return widths;
}

int facadeSortColumn(int sortType)
{
    switch (sortType) {
    case 1:
        return 2; // category name
    case 2:
        return 1; // type name
    case 4:
        return 12; // date modified ("Field 10")
    case 5:
        return 15; // recently added
    case 6:
        return 16; // recently viewed
    default:
        return 3; // title ("Field 1")
    }
}

const QList<MaskColumn>& maskColumns()
{
    static const QList<MaskColumn> columns{{0x400, 1}, {0x800, 2}, {0x001, 3}, {0x002, 4}, {0x004, 5}, {0x008, 6},
        {0x010, 7}, {0x020, 8}, {0x040, 9}, {0x080, 10}, {0x100, 11}, {0x200, 12}, {0x1000, 13}, {0x2000, 14}};
    return columns;
}

int columnCompare(const QString& first, const QString& second)
{
    const int a = first.toInt();
    const int b = second.toInt();
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString countedTitle(const QString& name, int count)
{
    return count >= 1 ? QStringLiteral("%1 (%2)").arg(name).arg(count) : name;
}

} // namespace ListViewColumns
