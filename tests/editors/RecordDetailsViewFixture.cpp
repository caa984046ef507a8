#include "RecordDetailsViewFixture.h"

#include "editors/DetailsTextField.h"
#include "facade/StoredItemKeys.h"
#include "widgets/TSNUtility.h"

#include <QApplication>
#include <QVBoxLayout>

void RecordDetailsViewFixture::SetUp()
{
    DetailsRowsFixture::SetUp();
    TSNUtility::setUniversallyMasked(true);
    m_alerts = std::make_unique<FakeAlertPresenter>();
    m_scheduler = std::make_unique<FakeClockScheduler>();
    m_host = std::make_unique<RecordingDetailsHost>(m_fixture->wrapper());
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 900);
    m_view = new TSNRecordDetailsViewController(*m_host, m_window.get());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setWallClock([] { return QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC); });
    showActive(*m_window);
}

void RecordDetailsViewFixture::TearDown()
{
    m_window.reset();
    m_host.reset();
    m_scheduler.reset();
    m_alerts.reset();
    TSNUtility::setUniversallyMasked(true);
    DetailsRowsFixture::TearDown();
}

QVariantMap RecordDetailsViewFixture::storedRecordAt(std::uint32_t index)
{
    QVariantMap record;
    EXPECT_EQ(m_fixture->wrapper().propertiesofItem(index, &record), FacadeResult::Success);
    return record;
}

void RecordDetailsViewFixture::showRecordAt(std::uint32_t index)
{
    m_view->setRecordDictionary(storedRecordAt(index), index);
    QApplication::processEvents();
}

std::uint32_t RecordDetailsViewFixture::indexOf(const QString& title)
{
    const qsizetype at = GuiFixture::recordTitles().indexOf(title);
    EXPECT_GE(at, 0) << title.toStdString();
    return std::uint32_t(std::max<qsizetype>(at, 0));
}

TSNDetailsFieldCellView* RecordDetailsViewFixture::fieldRow(const QString& key) const
{
    for (int row = 0; row < m_view->rowCount(); ++row) {
        auto* field = qobject_cast<TSNDetailsFieldCellView*>(m_view->rowView(row));
        if (field && field->key() == key)
            return field;
    }
    ADD_FAILURE() << "no row for " << key.toStdString();
    return nullptr;
}

TSNDetailsHeaderCellView* RecordDetailsViewFixture::headerRow() const
{
    return qobject_cast<TSNDetailsHeaderCellView*>(m_view->rowView(0));
}

QVariantMap RecordDetailsViewFixture::recordWith(const QString& typeUID, const QVariantMap& values)
{
    QVariantMap record{
        {kRecordTypeUID, typeUID}, {kRecordCategoryUID, GuiFixture::kPersonalUID}, {kRecordNote, QString()}};
    for (int i = 0; i < kFieldCount - 1; ++i)
        record.insert(fieldKey(i), QString());
    record.insert(values);
    return record;
}

void RecordDetailsViewFixture::clickIntoValue(TSNDetailsFieldCellView& row)
{
    clickInto(*row.valueField());
    m_scheduler->advance(TSNRecordDetailsViewController::kFocusAfterClickMs);
    QApplication::processEvents();
}
