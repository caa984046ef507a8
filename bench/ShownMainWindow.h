#pragma once

// The installation under the bench's HOME with the real controller and its main window shown on the offscreen
// platform; the current user's database file is a bench database of the size asked for. Shared by the benchmarks
// of the window and of the menu commands.

#include <QString>

#include <memory>
#include <string>

#include <Qt>

class MainWindow;
class TKController;
class TessarinDataBaseWrapper;

namespace bench {

// A protected bench database of `records` records in `folder`, written on first use.
const std::string& mainWindowDatabase(const std::string& folder, int records);

// Bytes resident in memory now.
double residentBytes();

class ShownMainWindow {
public:
    explicit ShownMainWindow(std::string folder);
    ~ShownMainWindow();
    ShownMainWindow(const ShownMainWindow&) = delete;
    ShownMainWindow& operator=(const ShownMainWindow&) = delete;

    MainWindow& window();
    TKController& controller() { return *m_controller; }
    TessarinDataBaseWrapper& facade() { return *m_facade; }
    // The current user's database file.
    const QString& databasePath() const { return m_path; }

    // Opens the bench database of `records` records, locked: the lists are empty and so is the window's. The file
    // is copied again when `fresh` is set or another size was open.
    void openLocked(int records, bool fresh = false);
    // What follows the lock panel's accepted password, to the list painted; false when the database stays locked.
    bool unlockAndPaint();
    // One key typed into the search field, as a person types it, and the window painted again.
    void type(Qt::Key key, const QString& text);
    void setSearchText(const QString& text);

    int listedRows() const;
    // Bytes resident with the window shown over the empty database, before any other was opened.
    double emptyResident() const { return m_emptyResident; }

    // Runs what the event loop holds, then paints the whole window once.
    void paint();

private:
    std::string m_folder;
    std::unique_ptr<TessarinDataBaseWrapper> m_facade;
    std::unique_ptr<TKController> m_controller;
    QString m_path;
    int m_openRecords = 0;
    double m_emptyResident = 0;
};

} // namespace bench
