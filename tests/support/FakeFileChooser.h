#pragma once

#include "widgets/FileChooser.h"

#include <QList>

#include <deque>
#include <functional>

// An open panel for tests: answers from a queue (nothing, as a cancel, once it is empty) and records each request.
// Installed as the shared one while it lives.
class FakeFileChooser : public FileChooser {
public:
    struct Request {
        QString title;
        QString folder;
        QStringList mimeTypeFilters;
    };

    FakeFileChooser() { setSharedForTesting(this); }
    ~FakeFileChooser() override { setSharedForTesting(nullptr); }
    FakeFileChooser(const FakeFileChooser&) = delete;
    FakeFileChooser& operator=(const FakeFileChooser&) = delete;

    void answerNext(const QStringList& paths) { answers.push_back(paths); }

    QStringList chooseFiles(
        QWidget*, const QString& title, const QString& folder, const QStringList& mimeTypeFilters) override
    {
        requests.append({title, folder, mimeTypeFilters});
        if (whilePanelIsUp)
            whilePanelIsUp();
        if (answers.empty())
            return {};
        QStringList next = answers.front();
        answers.pop_front();
        return next;
    }

    struct SaveRequest {
        QString title;
        QString folder;
        QString proposedName;
        bool withAccessory = false;
    };

    // The save panel answers the next of these (a cancel once they are empty).
    void answerNextSave(const QString& path) { saveAnswers.push_back(path); }

    QString chooseSaveFile(
        QWidget*, const QString& title, const QString& folder, const QString& proposedName, QWidget* accessory) override
    {
        saveRequests.append({title, folder, proposedName, accessory != nullptr});
        if (saveAnswers.empty())
            return {};
        QString next = saveAnswers.front();
        saveAnswers.pop_front();
        return next;
    }

    // The save panel of one file type answers from the same queue.
    struct TypedSaveRequest {
        QString title;
        QString fileType;
    };
    QString chooseSaveFileOfType(QWidget*, const QString& title, const QString& fileType) override
    {
        typedSaveRequests.append({title, fileType});
        if (saveAnswers.empty())
            return {};
        QString next = saveAnswers.front();
        saveAnswers.pop_front();
        return next;
    }

    // Runs while the open panel is up, as the event loop would run a download behind it.
    std::function<void()> whilePanelIsUp;

    std::deque<QStringList> answers;
    QList<Request> requests;
    std::deque<QString> saveAnswers;
    QList<SaveRequest> saveRequests;
    QList<TypedSaveRequest> typedSaveRequests;
};
