#pragma once

#include <QString>

#include <optional>

// Which computer signs in to the cloud service. No state of its own: every value is read from the system when asked.
class TSNDeviceInfo {
public:
    // Where the values come from; tests point them at folders of their own.
    struct Sources {
        QString dmiFolder = QStringLiteral("/sys/class/dmi/id");
        QString machineIdPath = QStringLiteral("/etc/machine-id");
    };
    static inline const QString kUnknownModel = QStringLiteral("Unknown model");
    static inline const QString kOSName = QStringLiteral("MacOSX");

    static TSNDeviceInfo& sharedInstance();

    // The device identifier (DeviceIdentity); a null text when the machine has none.
    QString serialNumber() const;
    // The host name.
    QString name() const;
    // The product name the firmware gives; "Unknown model" when it cannot be read.
    QString model() const;
    QString OSVersion() const;
    // Always "MacOSX", the name the service knows desktop installations by.
    QString OSName() const { return kOSName; }

    // The firmware's product name, trimmed; empty when it cannot be read.
    static QString productName();
    static Sources sources();
    static void setSourcesForTesting(const std::optional<Sources>& sources);
};
