#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class MainWindow;

// Drives the real windows of an application started by runApplication(), from inside its process: one step after
// another, each waiting, turn after turn of the event loop (modal sessions included), for what it acts on. What happens
// is printed on standard output, line by line, for the test that started the process: "STEP <name>" for each step done,
// "ALERT <message>" for each alert panel seen, "JOURNEY DONE" at the end, and "STUCK <name>" with the windows on screen
// when a step found nothing to act on for too long (the process then ends with status 3).
namespace Journey {

struct Step {
    std::string name;
    // Whether what the step waits for is on screen; asked on every turn until it is.
    std::function<bool()> ready;
    // Then done once. It may run a modal session (a button that opens an alert): the later steps are tried inside it.
    std::function<void()> act;
};

// Installs the driver for the application object about to be made (call before runApplication()).
void installDriver(std::vector<Step> steps);

// Prints one line for the test.
void report(const std::string& line);

// --- What the steps look for and do ---

// The visible top-level window with that object name, or none.
QWidget* shownWindow(const QString& objectName);
// The application's main window, shown or not.
MainWindow* mainWindow();
// A child of the window by object name (none when absent).
template <class T> T* part(QWidget* window, const QString& objectName)
{
    return window ? window->findChild<T*>(objectName) : nullptr;
}
// Types the text into the field as a person would (the field's old text replaced).
void typeInto(QWidget* field, const QString& text);
void pressReturn(QWidget* widget);
void click(QAbstractButton* button);
// The message of the alert panel on screen, or an empty text.
QString shownAlertMessage();

} // namespace Journey
