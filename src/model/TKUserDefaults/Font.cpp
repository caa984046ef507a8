#include "model/TKUserDefaults.h"

#include "platform/SystemDefaults.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <cmath>

namespace {

// Sizes are device-independent pixels, as every size of the interface is.
constexpr int kDefaultSystemFontSize = 14;
constexpr int kDefaultNamedFontSize = 16;
constexpr double kLargestFontSize = 512;

} // namespace

void TKUserDefaults::setAppFont(const QFont& font)
{
    const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    SystemDefaults::setValue(kFontKey, font.family());
    SystemDefaults::setValue(kFontSizeKey, double(size));
}

QFont TKUserDefaults::fontForApp() const
{
    const QString name = SystemDefaults::stringForKey(kFontKey);
    if (name.isEmpty()) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPixelSize(kDefaultSystemFontSize);
        return font;
    }
    QFont font(name);
    font.setPixelSize(int(std::lround(fontSizeForApp())));
    return font;
}

double TKUserDefaults::fontSizeForApp() const
{
    if (SystemDefaults::stringForKey(kFontKey).isEmpty())
        return kDefaultSystemFontSize;
    bool ok = false;
    const double stored = SystemDefaults::value(kFontSizeKey).toDouble(&ok);
    // A size that is missing or makes no sense falls back to the default.
    const bool usable = ok && std::isfinite(stored) && stored >= 1 && stored <= kLargestFontSize;
    return usable ? stored : kDefaultNamedFontSize;
}
