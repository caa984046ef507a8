#pragma once

// Pieces shared by the benchmark programs that drive the facade.

#include "BenchSupport.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace bench {

inline const std::string kBenchPassword = "correct horse battery staple";

// A facade with the protected database at `path` open and unlocked, and (unless told otherwise) every record read
// as a dictionary: one after another, as the record list reads them, or all at once as one list.
struct UnlockedFacade {
    enum class Read { EachDictionary, AllDictionaries, Nothing };
    std::unique_ptr<TessarinDataBaseWrapper> facade;
    QVariantList items;
    bool complete = false; // unlocked, and every record read with its fields (or, reading nothing, every record listed)

    UnlockedFacade(const std::string& path, int records, Read read = Read::EachDictionary)
        : facade(std::make_unique<TessarinDataBaseWrapper>())
    {
        facade->reloadDataFromDB(QFile::decodeName(path.c_str()));
        if (!facade->decryptWrapperWithPassword(QString::fromStdString(kBenchPassword)))
            return;
        if (read == Read::Nothing) {
            QVariantMap last;
            complete = facade->propertiesofItem(std::uint32_t(records - 1), &last) == FacadeResult::Success
                && last.size() >= 10
                && facade->propertiesofItem(std::uint32_t(records), &last) != FacadeResult::Success;
            return;
        }
        if (read == Read::EachDictionary) {
            qsizetype entries = 0;
            qsizetype withText = 0;
            QVariantMap record;
            for (std::uint32_t index = 0; facade->propertiesofItem(index, &record) == FacadeResult::Success; ++index) {
                entries += record.size();
                withText += record.value(fieldKey(0)).toString().isEmpty() ? 0 : 1;
            }
            benchmark::DoNotOptimize(entries);
            complete = withText == records && entries >= qsizetype(records) * 10;
            return;
        }
        items = facade->mItems();
        qsizetype entries = 0;
        for (const QVariant& item : std::as_const(items))
            entries += item.toMap().size();
        benchmark::DoNotOptimize(entries);
        complete = items.size() == records && entries >= qsizetype(records) * 10;
    }

    // Lets go of the dictionaries read: they are the caller's, not the facade's.
    void dropItems() { items.clear(); }
    // Lets go of the dictionaries read, and closes the facade (its lists and the database).
    void close()
    {
        dropItems();
        facade.reset();
    }
};

// Runs the registered benchmarks with HOME inside `folder`, then `finish` (where the program lets go of what it
// kept between benchmarks), then removes the folder. A benchmark of widgets passes QApplication.
template <class Application = QCoreApplication>
int runFacadeBenchmarks(int argc, char** argv, const std::string& folder, void (*finish)() = nullptr)
{
    useTemporaryHome(folder);
    int result = 0;
    {
        // The facade's fixed names go through the translation system, which wants an application object.
        Application application(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            result = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        if (finish)
            finish();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

} // namespace bench
