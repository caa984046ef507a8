#include "portable/PortableFolderSource.h"

#include <memory>
#include <mutex>

namespace {

std::mutex& sourceLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const PortableFolderSource>& installedSource()
{
    static std::shared_ptr<const PortableFolderSource> source;
    return source;
}

std::shared_ptr<const PortableFolderSource> currentSource()
{
    std::lock_guard guard(sourceLock());
    return installedSource();
}

} // namespace

void SetPortableFolderSource(PortableFolderSource source)
{
    auto next = std::make_shared<const PortableFolderSource>(std::move(source));
    std::lock_guard guard(sourceLock());
    installedSource() = std::move(next);
}

// The source is called outside the lock, so that it may itself use the file layer.
std::string PortableDesktopFolder()
{
    const auto source = currentSource();
    return source && source->desktopFolder ? source->desktopFolder() : std::string();
}

std::string PortableTemporaryFolder()
{
    const auto source = currentSource();
    return source && source->temporaryFolder ? source->temporaryFolder() : std::string();
}
