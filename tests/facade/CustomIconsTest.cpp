#include "TypeCategoryFixture.h"

#include "facade/IconRegistry.h"
#include "platform/NotificationCenter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>

#include <mutex>

namespace {

// Keeps the icons handed over for upload.
class IconUploadRecorder : public RecordingCloud {
public:
    void uploadCustomIconToTheCloudPathFromPath(const QString& folder, int iconID) override
    {
        const std::lock_guard<std::mutex> hold(lock);
        uploaded.append({folder, iconID});
    }

    std::mutex lock;
    QList<QPair<QString, int>> uploaded;
};

class CustomIconsTest : public TypeCategoryFixture {
protected:
    void SetUp() override
    {
        TypeCategoryFixture::SetUp();
        CloudHooks::setCloudServiceHooks(&m_uploads);
    }
    void TearDown() override
    {
        // The icon table is the process's: a picture of this test's icons folder, kept under its number, would show
        // in place of a later test's (or a repeated run's) picture or fallback of that number.
        for (const QFileInfo& file : QDir(iconsFolder()).entryInfoList(QDir::Files))
            IconRegistry::drop(QStringLiteral("Icon") + file.completeBaseName());
        TypeCategoryFixture::TearDown();
    }

    QString iconsFolder()
    {
        FacadeResult found = kCodeNotSet;
        const QString database = wrapper().databaseFilePathForUser(wrapper().getDefaultUser(), &found);
        return QFileInfo(database).dir().filePath(QStringLiteral("Icons"));
    }
    QString iconFile(int number) { return QDir(iconsFolder()).filePath(QStringLiteral("%1.png").arg(number)); }

    // An opaque picture of one colour.
    static QImage picture(int width, int height, QColor colour = Qt::red)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    static QByteArray png(const QImage& image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    QString pictureFile(const QString& name, const QImage& image)
    {
        const QString path = homePath(QStringLiteral("pictures/") + name);
        writeFile(path, png(image));
        return path;
    }

    IconUploadRecorder m_uploads;
};

// Which rows (or columns) of the icon are opaque, as the first and last opaque line.
QPair<int, int> opaqueSpan(const QImage& icon, bool rows)
{
    int first = -1, last = -1;
    for (int line = 0; line < icon.height(); ++line) {
        const QRgb pixel = rows ? icon.pixel(icon.width() / 2, line) : icon.pixel(line, icon.height() / 2);
        if (qAlpha(pixel) == 255) {
            if (first < 0)
                first = line;
            last = line;
        } else {
            EXPECT_EQ(qAlpha(pixel), 0) << "line " << line;
        }
    }
    return {first, last};
}

TEST_F(CustomIconsTest, PicturesFillTheSquareAlongTheirLongerSideCentredAlongTheOther)
{
    const struct {
        int width;
        int height;
        bool rows; // which lines are partly transparent
    } cases[] = {{100, 50, true}, {50, 100, false}};
    int number = TessarinDataBaseWrapper::kFirstCustomIcon;
    for (const auto& c : cases) {
        wrapper().addCustomIconsFromImages({pictureFile(QStringLiteral("p.png"), picture(c.width, c.height))});
        const QImage icon(iconFile(number++));
        ASSERT_EQ(icon.size(), QSize(48, 48));
        EXPECT_EQ(opaqueSpan(icon, c.rows), qMakePair(12, 35));
        EXPECT_EQ(opaqueSpan(icon, !c.rows), qMakePair(0, 47));
    }
}

TEST_F(CustomIconsTest, NewIconsTakeTheLowestFreeNumbers)
{
    // No Icons folder yet: it is made, and the first number taken.
    ASSERT_FALSE(QFileInfo::exists(iconsFolder()));
    QSignalSpy created(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);
    wrapper().addCustomIconsFromImages({pictureFile(QStringLiteral("a.png"), picture(10, 10))});
    EXPECT_TRUE(QFileInfo::exists(iconFile(10001)));
    QFile::remove(iconFile(10001));

    writeFile(iconFile(10001), png(picture(48, 48)));
    writeFile(iconFile(10003), png(picture(48, 48)));
    m_uploads.uploaded.clear();
    created.clear();
    wrapper().addCustomIconsFromImages(
        {pictureFile(QStringLiteral("b.png"), picture(10, 10)), homePath(QStringLiteral("pictures/missing.png")),
            pictureFile(QStringLiteral("c.txt"), QImage()), pictureFile(QStringLiteral("d.png"), picture(20, 10))});
    EXPECT_TRUE(QFileInfo::exists(iconFile(10002)));
    EXPECT_TRUE(QFileInfo::exists(iconFile(10004)));
    EXPECT_FALSE(QFileInfo::exists(iconFile(10005))) << "unreadable files add nothing";
    EXPECT_EQ(m_uploads.uploaded, (QList<QPair<QString, int>>{{iconsFolder(), 10002}, {iconsFolder(), 10004}}));
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created.at(0), (QVariantList{QStringLiteral("ExternalIconCreated"), 10002}));
    EXPECT_EQ(created.at(1), (QVariantList{QStringLiteral("ExternalIconCreated"), 10004}));
}

TEST_F(CustomIconsTest, IconsFromTheServiceGoUnderTheirOwnNumberOnly)
{
    QSignalSpy created(&NotificationCenter::defaultCenter(), &NotificationCenter::posted);
    EXPECT_TRUE(wrapper().addCustomIconsFromImage(png(picture(30, 30)), 10007));
    EXPECT_TRUE(wrapper().addCustomIconsFromImage(png(picture(30, 30)), QStringLiteral("10008")));
    EXPECT_EQ(QImage(iconFile(10007)).size(), QSize(48, 48));
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created.at(0), (QVariantList{QStringLiteral("ExternalIconCreated"), 10007}));
    EXPECT_TRUE(m_uploads.uploaded.isEmpty()) << "icons from the service are not sent back";

    const QByteArray before = readFile(iconFile(10007));
    const struct {
        const char* why;
        QByteArray data;
        QVariant number;
    } refused[] = {
        {"existing number", png(picture(30, 30, Qt::blue)), 10007},
        {"text", png(picture(30, 30)), QStringLiteral("icon")},
        {"built-in number", png(picture(30, 30)), 5},
        {"negative", png(picture(30, 30)), -1},
        {"not an image", QByteArray("no picture here"), 10009},
        {"too large", png(picture(8193, 1)), 10010},
    };
    created.clear();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(wrapper().addCustomIconsFromImage(c.data, c.number));
    }
    EXPECT_EQ(readFile(iconFile(10007)), before);
    EXPECT_EQ(QDir(iconsFolder()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(CustomIconsTest, LookUpsShowTheNewestPictureAndFallBackToIcon24)
{
    const QImage fallback = wrapper().getImageFromIconIndex(10050);
    EXPECT_EQ(fallback.deviceIndependentSize().toSize(), QSize(48, 48));
    EXPECT_EQ(fallback.convertToFormat(QImage::Format_ARGB32),
        QImage(QStringLiteral(":/icons/Icon24.png")).convertToFormat(QImage::Format_ARGB32));

    ASSERT_TRUE(wrapper().addCustomIconsFromImage(png(picture(48, 48, Qt::red)), 10050));
    EXPECT_EQ(wrapper().getImageFromIconIndex(10050).pixelColor(24, 24), QColor(Qt::red));
    // A new file for the number: the next look-up loads it.
    ASSERT_TRUE(QFile::remove(iconFile(10050)));
    ASSERT_TRUE(wrapper().addCustomIconsFromImage(png(picture(48, 48, Qt::green)), 10050));
    EXPECT_EQ(wrapper().getImageFromIconIndex(10050).pixelColor(24, 24), QColor(Qt::green));
    EXPECT_EQ(wrapper().getExternalIcons().size(), 1);
}

TEST_F(CustomIconsTest, SmallIconsBelow328AreShownAt24AndLargerNumbersAsTheyAre)
{
    const struct {
        int number;
        QSize shown;
    } cases[] = {{327, {24, 24}}, {328, {40, 40}}, {999, {40, 40}}, {1000, {40, 40}}};
    for (const auto& c : cases) {
        IconRegistry::enter(IconRegistry::iconName(c.number), picture(40, 40));
        EXPECT_EQ(wrapper().getSmallImageFromIconIndex(c.number).deviceIndependentSize().toSize(), c.shown) << c.number;
        IconRegistry::drop(IconRegistry::iconName(c.number));
    }
    EXPECT_EQ(wrapper().getSmallImageFromIconIndex(24).deviceIndependentSize().toSize(), QSize(24, 24));
    // A custom number without file or entry shows icon 24 at its own size.
    EXPECT_EQ(wrapper().getSmallImageFromIconIndex(1001).size(), QSize(48, 48));
    EXPECT_EQ(TessarinDataBaseWrapper::imageFromCGImageRef(picture(7, 3)).size(), QSize(7, 3));
}

// A number no resource has a picture for (records read from a file often show icon 0) is looked up at every paint
// of the list: it shows none each time, and a picture entered for it later shows from then on.
TEST_F(CustomIconsTest, ANumberWithoutAPictureShowsNoneUntilOneIsEnteredForIt)
{
    const QString name = IconRegistry::iconName(0);
    ASSERT_TRUE(QImage(QStringLiteral(":/icons/%1.png").arg(name)).isNull());
    EXPECT_TRUE(wrapper().getSmallImageFromIconIndex(0).isNull());
    EXPECT_TRUE(wrapper().getSmallImageFromIconIndex(0).isNull());
    IconRegistry::enter(name, picture(40, 40, Qt::blue));
    const QImage entered = wrapper().getSmallImageFromIconIndex(0);
    EXPECT_EQ(entered.deviceIndependentSize().toSize(), QSize(24, 24));
    EXPECT_EQ(entered.pixelColor(20, 20), QColor(Qt::blue));
    IconRegistry::drop(name);
    EXPECT_TRUE(wrapper().getSmallImageFromIconIndex(0).isNull());
}

} // namespace
