#pragma once

#include <QVariantMap>

// A backup list as the service answers it: `entries` backups dated January to May 2020, the entry `lockedKey` the
// master (none for -1).
QVariantMap cloudBackupShotList(int entries, int lockedKey);
