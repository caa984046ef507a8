#include "platform/UpdateDocumentSource.h"

#include "support/StandInHttpsServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

enum class Trust { Authority, SystemOnly, MissingFile };

struct FetchCase {
    const char* name;
    StandInHttpsServer::Reply reply;
    Trust trust = Trust::Authority;
    bool plainHttp = false;
    std::optional<QVariantMap> expected;
};

class UpdateDocumentSourceTest : public ::testing::TestWithParam<FetchCase> {
protected:
    static void SetUpTestSuite() { s_certificates = TestCertificates::make(); }
    static void TearDownTestSuite() { s_certificates.reset(); }
    // Made once the application object exists: a certificate made during static start-up warns from the TLS backend.
    static inline std::optional<TestCertificates> s_certificates;
};

TEST_P(UpdateDocumentSourceTest, OnlyASmallJsonObjectFromAServerWithATrustedCertificateIsAnswered)
{
    const FetchCase& row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    StandInHttpsServer server(*s_certificates);
    server.setReply(row.reply);
    UpdateDocumentSource::Options options;
    options.timeoutMs = 1500;
    if (row.trust == Trust::Authority) {
        options.certificateAuthorityFile = folder.filePath(QStringLiteral("ca.pem"));
        ASSERT_TRUE(s_certificates->writeAuthority(options.certificateAuthorityFile));
    } else if (row.trust == Trust::MissingFile) {
        options.certificateAuthorityFile = folder.filePath(QStringLiteral("missing.pem"));
    }
    QUrl url = server.url();
    if (row.plainHttp)
        url.setScheme(QStringLiteral("http"));

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(UpdateDocumentSource::fetch(url, options), row.expected);
    EXPECT_LT(waited.elapsed(), 6000);
    if (row.plainHttp || row.trust == Trust::MissingFile) {
        EXPECT_EQ(server.requests(), 0);
    }
}

StandInHttpsServer::Reply answer(const QByteArray& body, bool withLength = true)
{
    StandInHttpsServer::Reply reply;
    reply.body = body;
    reply.withLength = withLength;
    return reply;
}

const QByteArray kDocument = R"({"version": "6.10", "notes": "x"})";

INSTANTIATE_TEST_SUITE_P(Answers, UpdateDocumentSourceTest,
    ::testing::Values(FetchCase{"Document", answer(kDocument), Trust::Authority, false,
                          QVariantMap{{QStringLiteral("version"), QStringLiteral("6.10")},
                              {QStringLiteral("notes"), QStringLiteral("x")}}},
        FetchCase{"DocumentWithoutLength", answer(kDocument, false), Trust::Authority, false,
            QVariantMap{
                {QStringLiteral("version"), QStringLiteral("6.10")}, {QStringLiteral("notes"), QStringLiteral("x")}}},
        FetchCase{"NotJson", answer("version=6.10"), Trust::Authority, false, std::nullopt},
        FetchCase{"JsonArray", answer(R"(["6.10"])"), Trust::Authority, false, std::nullopt},
        FetchCase{
            "OneMebibyte", answer(QByteArray(1024 * 1024, ' ') + kDocument), Trust::Authority, false, std::nullopt},
        FetchCase{"OneMebibyteWithoutLength", answer(QByteArray(1024 * 1024, ' ') + kDocument, false), Trust::Authority,
            false, std::nullopt},
        FetchCase{"ServerError", StandInHttpsServer::Reply{500, kDocument, true, false}, Trust::Authority, false,
            std::nullopt},
        FetchCase{"AuthorityNotConfigured", answer(kDocument), Trust::SystemOnly, false, std::nullopt},
        FetchCase{"AuthorityFileMissing", answer(kDocument), Trust::MissingFile, false, std::nullopt},
        FetchCase{"PlainHttp", answer(kDocument), Trust::Authority, true, std::nullopt},
        FetchCase{"NoAnswer", StandInHttpsServer::Reply{200, {}, true, true}, Trust::Authority, false, std::nullopt}),
    [](const ::testing::TestParamInfo<FetchCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
