#pragma once

#include "app/OlderRecordEditor.h"
#include "app/QRFPasteboardExchange.h"

#include <QList>
#include <QStringList>

#include <functional>

// A qRF exchange that notes what it is asked: exports answer a text naming the item indexes (or fail when told to),
// imports are counted.
class FakeQRFExchange : public QRFPasteboardExchange {
public:
    int exportQRFRecords(const TKIndexSet& items, QString* text, int withType) override
    {
        exports.append(items);
        exportTypes.append(withType);
        if (failExports)
            return QRFPasteboardExchange::exportQRFRecords(items, text, withType);
        QStringList numbers;
        for (const std::uint32_t item : items.indeces())
            numbers << QString::number(item);
        *text = kHeader + QStringLiteral("\n") + numbers.join(QLatin1Char(','));
        return kSuccess;
    }
    int importQRFRecordsFromClipBoarrd(const QString& text) override
    {
        imports.append(text);
        return kSuccess;
    }

    bool failExports = false;
    QList<TKIndexSet> exports;
    QList<int> exportTypes;
    QStringList imports;
};

// An older record editor whose answers the test gives: the editor answers `edit` of what it got (none: cancelled),
// the label sheet `labels` of the labels it got.
class FakeOlderEditor : public OlderRecordEditor {
public:
    std::optional<Edited> orderFrontDetailsWindowWithInfo(const QVariantMap& info, int operation) override
    {
        editorRuns.append({info, operation});
        return edit ? edit(info) : std::nullopt;
    }
    std::optional<QVariantMap> runCustomSettingsPanelForWindow(QWidget*, const QVariantMap& info) override
    {
        sheetInputs.append(info);
        return labels ? labels(info) : std::nullopt;
    }
    void setResetInfo(const QVariantMap& info) override { resetInfo = info; }

    std::function<std::optional<Edited>(const QVariantMap&)> edit;
    std::function<std::optional<QVariantMap>(const QVariantMap&)> labels;
    QList<QPair<QVariantMap, int>> editorRuns;
    QList<QVariantMap> sheetInputs;
    QVariantMap resetInfo;
};
