#pragma once

#include "widgets/FileChooser.h"

#include <QList>

#include <deque>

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
        if (answers.empty())
            return {};
        QStringList next = answers.front();
        answers.pop_front();
        return next;
    }

    std::deque<QStringList> answers;
    QList<Request> requests;
};
