#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

// A private folder (0700) of this process for work that must not outlive it: an archive being unpacked or built,
// attachments deciphered on their way into the database, mail attachments. It lives in the temporary folder as
// "<kind>-XXXXXX", marked as this program's by an empty file in it (`kOwnMark`), and the process holds a lock on it
// for as long as the folder exists. A start after a crash can so tell the folders of a process that ended (nobody
// holds their lock) from those of one still running, and removes only the former; a folder without the mark is
// nobody's work folder, whatever its name.
class WorkFolder {
public:
    // The kinds of work folder; each begins its folders' names.
    static inline const QString kSQRFImport = QStringLiteral("sqrf-import");
    static inline const QString kSQRFAttachment = QStringLiteral("sqrf-attachment");
    static inline const QString kQRFImport = QStringLiteral("qrf-import");
    static inline const QString kSQRFExport = QStringLiteral("sqrf-export");
    static inline const QString kQRFExport = QStringLiteral("qrf-export");
    static inline const QString kMailExport = QStringLiteral("mail-export");
    static inline const QString kBackupMail = QStringLiteral("backup-mail");
    static QStringList kinds();
    // The mark of a folder this program made: a regular file of the user with one link.
    static constexpr const char* kOwnMark = ".td-work-folder";

    // Makes a new folder of the kind in the temporary folder (or in `parent`), creating that when needed. Check
    // isValid(): false when it could not be made.
    explicit WorkFolder(const QString& kind);
    WorkFolder(const QString& kind, const QString& parent);
    // Removes the folder with everything in it.
    ~WorkFolder();

    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return m_lock >= 0; }
    // Empty when not valid.
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;

    // Whether a name is that of a work folder: one of the kinds, a hyphen and six letters or digits.
    static bool isWorkFolderName(const QString& name);

    // Removes every work folder directly in the temporary folder (or in `parent`) that bears the mark and that no
    // running process holds. Files up to `wipeLimit` bytes with no other name are overwritten with zeros first
    // (they may be deciphered attachments). Never follows a link. Answers how many went. Folders named alike
    // without the mark (older versions made theirs so) are left alone: their files may be anyone's.
    static int removeLeftBehind(std::size_t wipeLimit);
    static int removeLeftBehind(const QString& parent, std::size_t wipeLimit);

private:
    QString m_path;
    int m_lock = -1;
};
