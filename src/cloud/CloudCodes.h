#pragma once

// The cloud service's codes, one home for each. Their numbers are the service's wire values (and those of the
// reports stored in "kOperationType"), so they never change; int(code) is what goes out or is compared with an
// answer.

// What a report of the request manager ("kCloudSyncStatusChanges") is about.
enum class CloudOperation : int {
    Login = 1,
    SignUp = 2,
    Download = 3,
    Upload = 4,
    Attachments = 5,
    PasswordChange = 7,
    PasswordChangedElsewhere = 8,
    AccountAnswer = 9,
    IconsDownloaded = 10,
    IconsUploaded = 11,
    TransportFailed = 13,
    SessionClosed = 14,
};

// The account status of an answer ("auth"), as the service sends it and the store keeps it.
enum class CloudAuth : int {
    Active = 1,
    WrongCredentials = 2,
    // The account is blocked.
    Refused = 3,
    // A sign-up of an account the service had already: its data is there to download.
    AlreadyRegistered = 5,
    SessionExpired = 6,
    NoSuchUser = 7,
    PasswordChangedElsewhere = 8,
    ActivationPending = 10,
};
