#pragma once

#include "widgets/FilePanels.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>

// File panels for tests: each answers the next scripted path (a cancel once none is left) and records what it was
// asked. `whileShown` runs while a panel would be up, with its accessory (for a look at the boxes the caller set).
// Installed as the shared one while it lives.
class FakeFilePanels : public FilePanels {
public:
    struct Request {
        bool save = false;
        QStringList extensions; // the save panel's one extension, if any
        QPointer<QWidget> accessory;
    };

    FakeFilePanels() { setSharedForTesting(this); }
    ~FakeFilePanels() override { setSharedForTesting(nullptr); }
    FakeFilePanels(const FakeFilePanels&) = delete;
    FakeFilePanels& operator=(const FakeFilePanels&) = delete;

    void answerNext(const QString& path) { answers.push_back(path); }

    std::optional<QString> chooseFileToOpen(QWidget*, const QStringList& extensions) override
    {
        requests.append({false, extensions, nullptr});
        return next(nullptr);
    }

    std::optional<QString> chooseFileToSave(QWidget*, const QString& extension, QWidget* accessory) override
    {
        requests.append({true, extension.isEmpty() ? QStringList() : QStringList{extension}, accessory});
        return next(accessory);
    }

    std::deque<QString> answers;
    QList<Request> requests;
    std::function<void(QWidget* accessory)> whileShown;

private:
    std::optional<QString> next(QWidget* accessory)
    {
        if (whileShown)
            whileShown(accessory);
        if (answers.empty())
            return std::nullopt;
        QString path = answers.front();
        answers.pop_front();
        return path;
    }
};
