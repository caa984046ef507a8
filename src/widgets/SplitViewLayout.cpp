#include "widgets/SplitViewLayout.h"

#include <QRegularExpression>
#include <QSplitter>

#include <cmath>

namespace SplitViewLayout {

QString textFromRect(const QRectF& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(QString::number(rect.x()), QString::number(rect.y()), QString::number(rect.width()),
            QString::number(rect.height()));
}

std::optional<QRectF> rectFromText(const QString& text)
{
    static const QString number = QStringLiteral(R"(\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*)");
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\{\s*\{%1,%1\}\s*,\s*\{%1,%1\}\s*\}\s*$)").arg(number));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = match.captured(i + 1).toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

void saveLayoutPreferenceWithName(const QSplitter& splitter, const QString& name, TKUserDefaults& store)
{
    const QList<int> sizes = splitter.sizes();
    QVariantList texts;
    for (int i = 0; i < splitter.count(); ++i) {
        const QWidget* subview = splitter.widget(i);
        const bool collapsed = sizes.value(i) == 0 || subview->isHidden();
        texts.append(textFromRect(collapsed ? QRectF() : QRectF(subview->geometry())));
    }
    store.setObject(texts, name);
}

void restoreLayoutPreferenceFromName(QSplitter& splitter, const QString& name, TKUserDefaults& store)
{
    const QVariant stored = store.objectForKey(name);
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return;
    const QVariantList entries = stored.toList();
    const bool sideBySide = splitter.orientation() == Qt::Horizontal;
    QList<int> sizes = splitter.sizes();
    const qsizetype count = std::min<qsizetype>(entries.size(), sizes.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (entries[i].typeId() != QMetaType::QString)
            continue;
        const std::optional<QRectF> rect = rectFromText(entries[i].toString());
        if (!rect)
            continue; // a garbage entry would read as the zero rectangle and collapse its subview
        if (rect->width() <= 0 || rect->height() <= 0) {
            sizes[i] = 0;
            continue;
        }
        sizes[i] = int(std::lround(std::min(sideBySide ? rect->width() : rect->height(), double(QWIDGETSIZE_MAX))));
    }
    splitter.setSizes(sizes);
}

} // namespace SplitViewLayout
