#include "widgets/Bundle.h"
#include "widgets/PrintFooter.h"
#include "widgets/TKAttachmentDownloadPanelDelgeate.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* entered;
    bool confirmed;
    const char* saved;
};

TEST(TKAttachmentDownloadPanelDelgeate, AConfirmedNameKeepsTheRequiredExtension)
{
    TKAttachmentDownloadPanelDelgeate& panel =
        TKAttachmentDownloadPanelDelgeate::sharedTKAttachmentDownloadPanelDelgeate();
    panel.setRequiredFileExtension("pdf");
    const NameCase cases[] = {
        {"report", true, "report.pdf"},
        {"report.PDF", true, "report.PDF.pdf"},
        {"report.pdf", true, "report.pdf"},
        {"report", false, "report"},
        {"report.txt", false, "report.txt"},
        {"archive.pdf.zip", true, "archive.pdf.zip.pdf"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(panel.userEnteredFilename(c.entered, c.confirmed), c.saved) << c.entered;
    // With no extension required nothing is appended, not even a dot.
    EXPECT_EQ(TKAttachmentDownloadPanelDelgeate::nameWithRequiredExtension("report", QString(), true), "report");
}

TEST(Bundle, FindsImagesAndPropertyListsByName)
{
    const QImage image = Bundle::imageNamed("BundleSample");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(Bundle::imageNamed("BundleSample.ppm").size(), QSize(2, 2));
    EXPECT_EQ(Bundle::propertyListNamed("BundleSample").toMap().value("Name").toString(), "sample");
    EXPECT_TRUE(Bundle::imageNamed("no such image").isNull());
    EXPECT_FALSE(Bundle::propertyListNamed("no such list").isValid());
    EXPECT_TRUE(Bundle::pathForResource("", "plist").isEmpty());
}

TEST(PrintFooter, NamesTheReportAndTheUser)
{
    EXPECT_EQ(pageFooterText("Anna"), "Tessarin Desktop Print Report for Anna");
}

} // namespace
