// A phone's mobile database file as the Wi-Fi sync receives it: the first byte chooses the iPhone or Android
// edition, the rest is the file, written into a fresh folder. It is opened, checked and, when its password is the
// seeds' one, loaded, then every change-tracking reader runs, and its snapshot is written back into it and taken
// again. Only result codes and the SQL layer's faults may come back, no transaction may stay open, and nothing but
// the file (and SQLite's journal beside it) may appear in the folder.

#include "FuzzSupport.h"

#include "sync/TSNDataBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <filesystem>

namespace {

void exerciseMobileDb(const QString& path, bool android)
{
    TSNDataBase db;
    db.setIsAndroidDB(android);
    const int opened = db.initDataBase(path);
    FUZZ_REQUIRE(opened == 0 || opened == 1 || opened == 6);
    if (opened != 0)
        return;
    if (db.isPassworEnabled()) {
        const int decrypted = db.decryptUsingPassword(QString::fromLatin1(fuzz::kPassword));
        FUZZ_REQUIRE(decrypted == 0 || decrypted == 1 || decrypted == 4);
    }
    try {
        db.iPhoneUserName();
        db.iPhoneUserID();
        db.viewCountes();
        db.getViewdDeatils();
        db.readAllEditedCategoriesFromDB();
        db.readAllEditedTypesFromDB();
        db.readAllEditedRecordsFromDB();
        db.readAllDeletedCategoriesFromDB();
        db.readAllDeletedTypesFromDB();
        db.readAllDeletedRecordsFromDB();
        db.readFullDeletedCategoriesFromDB();
        db.readFullDeletedTypesFromDB();
        db.readAllAndroidLocalRecordsFromDB();
        for (const auto& record : db.mRecords())
            db.dictionaryFromRecord(*record);
    } catch (const SqlFault&) {
    }
    FUZZ_REQUIRE(!db.sql().inTransaction());
    // The desktop-overrides mode: the content written back into the file, and read out again.
    try {
        const int rewritten = db.writeNewDatabase(db.databaseContentCopy());
        FUZZ_REQUIRE(rewritten == 0 || rewritten == 1 || rewritten == 3);
        FUZZ_REQUIRE(!db.sql().inTransaction());
        db.databaseContentCopy();
    } catch (const SqlFault&) {
    }
    FUZZ_REQUIRE(!db.sql().inTransaction());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const std::string home = fuzz::PathFor("home");
    setenv("HOME", home.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(name, (home + "/" + name).c_str(), 1);
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string folder = fuzz::PathFor("received");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/TessarinDataBase.db";
    fuzz::WriteFile(file, data + 1, size - 1);
    exerciseMobileDb(QString::fromStdString(file), (data[0] & 1) != 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        FUZZ_REQUIRE(name == "TessarinDataBase.db" || name == "TessarinDataBase.db-journal");
    }
    return 0;
}
