#pragma once

#include "platform/WorkFolder.h"
#include "platform/ZipArchive.h"

#include <QString>

// A zipped qRF export unpacked for its import into a private work folder of its own (it may hold a plain qRF file),
// which goes with this object, whether the import was done or cancelled.
class UnpackedQRFArchive {
public:
    explicit UnpackedQRFArchive(const QString& archivePath);

    // Whether the work folder could be made at all.
    bool hasFolder() const { return m_work.isValid(); }
    // Ok, or why the archive could not be unpacked.
    ZipArchive::Result result() const { return m_result; }
    // The unpacked qRF folder, named after the archive; empty unless unpacked.
    QString qrfFolder() const { return m_result == ZipArchive::Result::Ok ? m_folder : QString(); }

private:
    WorkFolder m_work;
    QString m_folder;
    ZipArchive::Result m_result = ZipArchive::Result::WriteFailed;
};
