#pragma once

#include <QString>

#include <mutex>

// Makes sure a saved attachment keeps its file extension: the attachment save commands set the extension the file
// needs before asking for a name, and pass the name the person entered through here. (The class name is kept as
// published: "Delgeate" stands for delegate.)
class TKAttachmentDownloadPanelDelgeate {
public:
    static TKAttachmentDownloadPanelDelgeate& sharedTKAttachmentDownloadPanelDelgeate();

    void setRequiredFileExtension(const QString& extension);
    QString requiredFileExtension() const;

    // The name to save under: a confirmed name whose extension is not exactly the required one gets it appended
    // ("report" and "report.PDF" become "report.pdf" and "report.PDF.pdf"); an unconfirmed name, or any name while
    // no extension is required, comes back unchanged.
    QString userEnteredFilename(const QString& fileName, bool confirmed) const;

    static QString nameWithRequiredExtension(const QString& fileName, const QString& extension, bool confirmed);

private:
    mutable std::mutex m_lock;
    QString m_requiredFileExtension;
};
