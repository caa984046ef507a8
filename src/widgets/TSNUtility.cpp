#include "widgets/TSNUtility.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

std::atomic<bool> g_universallyMasked{true};

struct LoadedFont {
    QString family;
    QString style;
};

// The family and style name of each resource added so far, or none for one that could not be added.
std::optional<LoadedFont> loadFont(const QString& name)
{
    static std::mutex lock;
    static QHash<QString, std::optional<LoadedFont>> loaded;
    const std::lock_guard guard(lock);
    if (const auto known = loaded.constFind(name); known != loaded.constEnd())
        return *known;

    std::optional<LoadedFont> font;
    QFile file(QStringLiteral(":/fonts/%1.ttf").arg(name));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id >= 0 && !families.isEmpty()) {
            // One family holds several of these files, told apart by their style names.
            font = LoadedFont{families.first(), QRawFont(data, 12).styleName()};
        }
    }
    loaded.insert(name, font);
    return font;
}

} // namespace

std::optional<QFont> TSNUtility::fontFromBundle(const QString& name, qreal height)
{
    // Names are single resource file names.
    if (name.isEmpty() || name.contains(u'/') || !std::isfinite(height) || height <= 0)
        return std::nullopt;
    const std::optional<LoadedFont> loaded = loadFont(name);
    if (!loaded)
        return std::nullopt;
    QFont font = QFontDatabase::font(loaded->family, loaded->style, 12);
    font.setPixelSize(std::max(1, int(std::lround(std::min<qreal>(height, 4096)))));
    return font;
}

bool TSNUtility::universallyMasked()
{
    return g_universallyMasked.load();
}

void TSNUtility::setUniversallyMasked(bool masked)
{
    g_universallyMasked.store(masked);
}
