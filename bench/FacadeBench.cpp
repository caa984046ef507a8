// Opening and unlocking a password-protected database through the facade and reading every record as a
// dictionary, beside its floor: reading the same file and deciphering every item body with the same key. Run with
// 10,000 and 40,000 records of about 200 bytes: the facade should stay within three times the floor, and the larger
// database within 4.5 times the smaller one's time (no step that grows faster than the record count).

#include "BenchSupport.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "portable/Blowfish.h"
#include "portable/CTessarinDatabase.h"
#include "portable/ItemUID.h"
#include "support/DatabaseImageBuilder.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

const std::string kPassword = "correct horse battery staple";
constexpr int kCategories = 6;
constexpr int kTypes = 9;

using bench::numberedUID;

// A protected database file of `records` records spread over a few categories and types; some records have labels
// of their own, some an attachment.
struct BenchDatabase {
    std::string folder;
    std::string path;
    std::size_t size = 0;

    explicit BenchDatabase(int records)
    {
        folder = bench::makeTemporaryFolder("facade-bench");
        path = folder + "/" + kDBFileName;

        dbimage::Image image;
        for (int c = 0; c < kCategories; ++c) {
            dbimage::Item category = dbimage::Category("Category " + std::to_string(c));
            category.uid = numberedUID(0xC0, c);
            image.items.push_back(category);
        }
        for (int t = 0; t < kTypes; ++t) {
            dbimage::Item type = dbimage::Type("Type " + std::to_string(t),
                {"User Name", "Password", "Address", "E-mail", "Account", "PIN", "Hint", "Phone", "Notes"});
            type.uid = numberedUID(0x70, t);
            type.fieldMask = 0x002;
            image.items.push_back(type);
        }
        for (int i = 0; i < records; ++i) {
            std::vector<std::string> strings{"user" + std::to_string(i) + "@example.org",
                "Xk9!pQ2#vL7m" + std::to_string(i * 7919),
                "https://accounts.example.org/login?site=" + std::to_string(i), "", "", "", "", "", "",
                "2024-03-05 12:34:56 +0100", "Recovery codes are kept in the safe;\rrenew before the end of the year.",
                "", ""};
            if (i % 50 == 0) {
                strings[11] = "scan" + std::to_string(i) + ".pdf";
                strings[12] = "Ab3dEf6hIj9kLm2nOp5q";
            }
            if (i % 20 == 0) {
                for (const char* label : {"", "Master key", "", "", "", "", "", "", "", ""})
                    strings.push_back(label);
            }
            dbimage::Item record = dbimage::Record(static_cast<std::uint32_t>(i + 1), strings);
            record.uid = numberedUID(0x40, i);
            record.uid[5] = static_cast<std::uint8_t>(i >> 16);
            record.typeUID = numberedUID(0x70, i % kTypes);
            record.categoryUID = numberedUID(0xC0, i % kCategories);
            record.fieldMask = 0x002;
            record.timestamp = 1.7e9 + i;
            image.items.push_back(record);
        }
        dbimage::WriteFileBytes(path, dbimage::Build(image));

        // Protected the way the application protects a file.
        {
            CTessarinDatabase database(path);
            if (database.LoadDatabase(true) != kDBNoErr || !database.SetPassword(kPassword.c_str())
                || database.Save() != kDBNoErr) {
                std::fprintf(stderr, "could not protect the bench database\n");
                std::exit(1);
            }
        }
        size = dbimage::ReadFileBytes(path).size();
    }

    ~BenchDatabase()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

BenchDatabase& database(int records)
{
    static std::map<int, std::unique_ptr<BenchDatabase>> made;
    auto& entry = made[records];
    if (!entry)
        entry = std::make_unique<BenchDatabase>(records);
    return *entry;
}

void BM_FacadeOpenUnlockAndReadAll(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const BenchDatabase& bench = database(records);
    const QString path = QFile::decodeName(bench.path.c_str());
    const QString password = QString::fromStdString(kPassword);
    for (auto _ : state) {
        auto facade = std::make_unique<TessarinDataBaseWrapper>();
        facade->reloadDataFromDB(path);
        if (!facade->decryptWrapperWithPassword(password))
            state.SkipWithError("unlock failed");
        QVariantList items = facade->mItems();
        if (items.size() != records)
            state.SkipWithError("records missing");
        benchmark::DoNotOptimize(items.constData());
        // Letting go of the lists and closing the file are not part of opening it, nor is the allocator's tidying
        // up after them (which it would otherwise do during the next opening).
        state.PauseTiming();
        items.clear();
        facade.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_FacadeOpenUnlockAndReadAll)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The floor: one read of the file and every body deciphered once with the password's key.
void BM_ReadAndDecipherFloor(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const BenchDatabase& bench = database(records);
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[bench.size]);
        const int fd = open(bench.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (read(fd, image.get(), bench.size) != static_cast<ssize_t>(bench.size))
            state.SkipWithError("read failed");
        close(fd);
        BLOWFISH_CTX key;
        Blowfish_Init(&key, reinterpret_cast<const std::uint8_t*>(kPassword.data()), kPassword.size());
        int bodies = 0;
        for (std::size_t offset = kDBFirstItemOffset; offset + kDBItemHeaderSize <= bench.size; ++bodies) {
            auto* item = reinterpret_cast<DBRecord*>(image.get() + offset);
            const std::uint16_t length = item->bodyLength;
            Blowfish(&key, DBRecordBody(item), length, 0);
            offset += kDBItemHeaderSize + length;
        }
        Blowfish_Clear(&key);
        if (bodies != records + kCategories + kTypes)
            state.SkipWithError("items missing");
        benchmark::DoNotOptimize(image.get());
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ReadAndDecipherFloor)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The facade's fixed names go through the translation system, which wants an application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
