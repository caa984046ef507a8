#include "DetailsPaneFixture.h"

#include "editors/RecordPrint.h"
#include "facade/StoredItemKeys.h"
#include "widgets/PrintFooter.h"

#include <QDirIterator>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every file below the folders, with its path.
QSet<QString> filesBelow(const QStringList& folders)
{
    QSet<QString> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.insert(it.next());
    }
    return files;
}

// The text of each page of a PDF file.
QStringList pdfPages(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed (scripts/setup installs poppler-utils)";
        return {};
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Prints to a PDF file in a folder of its own, with a private TMPDIR, and checks that nothing else was written.
class RecordPrintTest : public DetailsPaneFixture {
protected:
    void SetUp() override
    {
        DetailsPaneFixture::SetUp();
        m_savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("TMPDIR", m_savedTmp);
        DetailsPaneFixture::TearDown();
    }

    QStringList printed(const QVariantMap& record)
    {
        const QStringList watched{home(), m_tmp.path()};
        const QSet<QString> before = filesBelow(watched);
        const QString path = m_out.filePath(QStringLiteral("record.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A4));
            EXPECT_TRUE(RecordPrint::printRecord(printer, record));
        }
        EXPECT_EQ(filesBelow(watched), before);
        EXPECT_EQ(filesBelow({m_out.path()}), QSet<QString>{path});
        return pdfPages(path);
    }

    QString footer() const { return pageFooterText(m_fixture->wrapper().getDefaultUser()); }

private:
    QTemporaryDir m_out;
    QTemporaryDir m_tmp;
    QByteArray m_savedTmp;
};

TEST_F(RecordPrintTest, FixtureRecordPrintsOnOnePageInClearWithTheFooter)
{
    const QVariantMap record = storedRecord(QStringLiteral("Home insurance"));
    const QStringList pages = printed(record);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages.first();
    for (const char* expected : {"Home insurance", "Policy 9001", "PIN 4321", "Notes:", "Note of Home insurance"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("******")));
    EXPECT_TRUE(page.contains(footer())) << page.toStdString();
}

TEST_F(RecordPrintTest, LongNotesContinueOnFurtherPagesWithEveryLineOnce)
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines.append(QStringLiteral("line %1 end").arg(i));
    QVariantMap record = storedRecord(QStringLiteral("Mail account"));
    record.insert(kRecordNote, lines.join(QLatin1Char('\n')));
    const QStringList pages = printed(record);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("anna@example.org")));
    const QString all = pages.join(QLatin1Char('\n'));
    for (int i = 1; i <= 300; ++i)
        EXPECT_EQ(all.count(QStringLiteral("line %1 end").arg(i)), 1) << i;
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(footer())) << page.toStdString();
}

} // namespace
