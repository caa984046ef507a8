#pragma once

#include <QString>

// Where the application finds its update information, the cloud service's web site and its support site:
// installation settings in the system defaults, empty by default. No address is built in, so an installation
// without them fetches nothing, offers no update check and opens no web site.
namespace SiteAddresses {

// The stored keys (system defaults).
inline constexpr char kUpdateDocumentKey[] = "UpdateDocumentAddress";
inline constexpr char kDownloadPageKey[] = "DownloadPageAddress";
inline constexpr char kCertificateAuthorityFileKey[] = "UpdateCertificateAuthorityFile";
inline constexpr char kCloudWebSiteKey[] = "CloudWebSiteAddress";
inline constexpr char kSupportAddressKey[] = "SupportAddress";
inline constexpr char kSyncGuideKey[] = "SyncGuideAddress";
inline constexpr char kHomePageKey[] = "HomePageAddress";
inline constexpr char kUserGuideKey[] = "UserGuideAddress";
inline constexpr char kFeedbackMailboxKey[] = "FeedbackMailbox";

// The version document: an https address answering a JSON object with a string "version".
QString updateDocumentAddress();
// The page that offers the newer version for download.
QString downloadPageAddress();
// A PEM file of certificate authorities trusted besides the system's for the version document; empty: none.
QString certificateAuthorityFile();
// The cloud service's web site (an https address without the trailing "/"), where the account is managed.
QString cloudWebSiteAddress();
// The support web site the left pane's Help Center row opens; empty: the row opens nothing.
QString supportAddress();
// The user guide's page on synchronisation and the maker's home page, linked from the sync settings.
QString syncGuideAddress();
QString homePageAddress();
// The user guide's web page (Help menu) and the mailbox feedback messages go to (a bare e-mail address).
QString userGuideAddress();
QString feedbackMailbox();

} // namespace SiteAddresses
