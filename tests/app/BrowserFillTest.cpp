#include "app/BrowserFill.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace BrowserFill;

struct Literal {
    QString value;
    qsizetype end; // just past the closing quote
};

// Reads the JavaScript string literal whose opening quote stands at `start`, as a browser would.
std::optional<Literal> readJavaScriptLiteral(const QString& text, qsizetype start)
{
    const QChar quote = text.at(start);
    QString value;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == quote)
            return Literal{value, i + 1};
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
            return std::nullopt; // a raw line terminator ends the literal with an error
        if (c != QLatin1Char('\\')) {
            value += c;
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        const QChar e = text.at(i);
        if (e == QLatin1Char('n'))
            value += QLatin1Char('\n');
        else if (e == QLatin1Char('r'))
            value += QLatin1Char('\r');
        else if (e == QLatin1Char('u')) {
            bool ok = false;
            value += QChar(text.mid(i + 1, 4).toUShort(&ok, 16));
            if (!ok)
                return std::nullopt;
            i += 4;
        } else
            value += e;
    }
    return std::nullopt;
}

// Reads the AppleScript string literal whose opening double quote stands at `start`.
std::optional<Literal> readAppleScriptLiteral(const QString& text, qsizetype start)
{
    QString value;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            return Literal{value, i + 1};
        if (c == QLatin1Char('\\')) {
            if (++i >= text.size())
                return std::nullopt;
            value += text.at(i);
        } else
            value += c;
    }
    return std::nullopt;
}

// Small templates whose literals are easy to find again; each literal is followed by a known text.
const Templates kTemplates{
    QStringLiteral("login(\"[LOGIN_ID]\"); pass('[PASSWORD]'); submit(\"[AUTO_SUBMIT]\");"),
    QStringLiteral("safari \"[TARGET_URL]\" run \"[AUTO_FILL_JAVA_SCRIPT]\" end"),
    QStringLiteral("chrome \"[TARGET_URL]\" run \"[AUTO_FILL_JAVA_SCRIPT]\" end"),
};

struct Filled {
    QString address;
    QString javaScript;
    QString login;
    QString password;
    QString submit;
};

// Takes the finished script apart with the literal readers, checking that each literal ends where the template's
// does.
Filled takeApart(const QString& source, const QString& browserWord)
{
    Filled out;
    const QString prefix = browserWord + QStringLiteral(" ");
    EXPECT_TRUE(source.startsWith(prefix)) << source.toStdString();
    const auto address = readAppleScriptLiteral(source, prefix.size());
    EXPECT_TRUE(address.has_value());
    if (!address)
        return out;
    out.address = address->value;
    const QString between = QStringLiteral(" run ");
    EXPECT_EQ(source.mid(address->end, between.size()), between);
    const auto javaScript = readAppleScriptLiteral(source, address->end + between.size());
    EXPECT_TRUE(javaScript.has_value());
    if (!javaScript)
        return out;
    EXPECT_EQ(source.mid(javaScript->end), QStringLiteral(" end"));
    out.javaScript = javaScript->value;

    const QString& js = out.javaScript;
    const auto login = readJavaScriptLiteral(js, QStringLiteral("login(").size());
    EXPECT_TRUE(login.has_value()) << js.toStdString();
    if (!login)
        return out;
    out.login = login->value;
    const QString afterLogin = QStringLiteral("); pass(");
    EXPECT_EQ(js.mid(login->end, afterLogin.size()), afterLogin);
    const auto password = readJavaScriptLiteral(js, login->end + afterLogin.size());
    EXPECT_TRUE(password.has_value()) << js.toStdString();
    if (!password)
        return out;
    out.password = password->value;
    const QString afterPassword = QStringLiteral("); submit(");
    EXPECT_EQ(js.mid(password->end, afterPassword.size()), afterPassword);
    const auto submit = readJavaScriptLiteral(js, password->end + afterPassword.size());
    EXPECT_TRUE(submit.has_value());
    if (!submit)
        return out;
    out.submit = submit->value;
    EXPECT_EQ(js.mid(submit->end), QStringLiteral(");"));
    return out;
}

QVariantMap webLogin(const QString& login, const QString& password, const QString& address)
{
    return {{QStringLiteral("Field 2"), login}, {QStringLiteral("Field 3"), password},
        {QStringLiteral("Field 4"), address}};
}

struct ValueCase {
    const char* name;
    QString value;
};

class BrowserFillValueTest : public ::testing::TestWithParam<ValueCase> { };

TEST_P(BrowserFillValueTest, ValueReachesThePageUnchangedInBothLanguages)
{
    const QString value = GetParam().value;
    for (const QString& browser : {QStringLiteral("firefox.desktop"), QStringLiteral("google-chrome.desktop")}) {
        const FilledScript script =
            fillScript(webLogin(value, value + QStringLiteral("!"), QStringLiteral("https://a.example/") + value), true,
                true, browser, kTemplates);
        const Filled filled = takeApart(script.source,
            browser.startsWith(QStringLiteral("google")) ? QStringLiteral("chrome") : QStringLiteral("safari"));
        EXPECT_EQ(filled.login, value);
        EXPECT_EQ(filled.password, value + QStringLiteral("!"));
        EXPECT_EQ(filled.address, QStringLiteral("https://a.example/") + value);
        EXPECT_EQ(script.address, QStringLiteral("https://a.example/") + value);
        EXPECT_EQ(filled.submit, QStringLiteral("true"));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, BrowserFillValueTest,
    ::testing::Values(ValueCase{"DoubleQuote", QStringLiteral("a\"b")}, ValueCase{"SingleQuote", QStringLiteral("a'b")},
        ValueCase{"Backslash", QStringLiteral("a\\b\\")}, ValueCase{"CarriageReturn", QStringLiteral("a\rb")},
        ValueCase{"LineFeed", QStringLiteral("a\nb")}, ValueCase{"LineSeparator", QString(QChar(0x2028))},
        ValueCase{"ParagraphSeparator", QStringLiteral("x") + QChar(0x2029)},
        ValueCase{"ClosingScriptTag", QStringLiteral("</script><script>alert(1)</script>")},
        ValueCase{"LoginPlaceholder", QStringLiteral("[LOGIN_ID]")},
        ValueCase{"PasswordPlaceholder", QStringLiteral("[PASSWORD]")},
        ValueCase{"AutoSubmitPlaceholder", QStringLiteral("[AUTO_SUBMIT]")},
        ValueCase{"JavaScriptPlaceholder", QStringLiteral("[AUTO_FILL_JAVA_SCRIPT]")},
        ValueCase{"AddressPlaceholder", QStringLiteral("[TARGET_URL]")},
        ValueCase{"Mixed", QStringLiteral("\\\"'\r\n[PASSWORD]</")}),
    [](const ::testing::TestParamInfo<ValueCase>& testCase) { return std::string(testCase.param.name); });

TEST(BrowserFillTest, ClosingTagNeverAppearsInTheFilledJavaScript)
{
    const FilledScript script = fillScript(
        webLogin(QString(), QStringLiteral("</script>"), QStringLiteral("a")), true, false, QString(), kTemplates);
    EXPECT_FALSE(takeApart(script.source, QStringLiteral("safari")).javaScript.contains(QStringLiteral("</")));
}

struct AddressCase {
    const char* name;
    const char* typed;
    const char* opened;
};

class BrowserFillAddressTest : public ::testing::TestWithParam<AddressCase> { };

TEST_P(BrowserFillAddressTest, OnlyALowerCaseWwwBeginningGetsHttp)
{
    EXPECT_EQ(targetAddress(QString::fromUtf8(GetParam().typed)), QString::fromUtf8(GetParam().opened));
}

INSTANTIATE_TEST_SUITE_P(Addresses, BrowserFillAddressTest,
    ::testing::Values(AddressCase{"Www", "www.a.com", "http://www.a.com"},
        AddressCase{"UpperCaseWww", "WWW.a.com", "WWW.a.com"}, AddressCase{"NoWww", "a.com", "a.com"},
        AddressCase{"WithScheme", "https://a.com", "https://a.com"}, AddressCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<AddressCase>& testCase) { return std::string(testCase.param.name); });

TEST(BrowserFillTest, AutoFillOffSendsEmptyLoginAndPasswordButStillOpensThePage)
{
    const FilledScript script =
        fillScript(webLogin(QStringLiteral("me"), QStringLiteral("secret"), QStringLiteral("www.a.com")), false, false,
            QString(), kTemplates);
    const Filled filled = takeApart(script.source, QStringLiteral("safari"));
    EXPECT_EQ(filled.login, QString());
    EXPECT_EQ(filled.password, QString());
    EXPECT_EQ(filled.address, QStringLiteral("http://www.a.com"));
    EXPECT_EQ(filled.submit, QStringLiteral("false"));
    EXPECT_FALSE(script.source.contains(QStringLiteral("secret")));
}

TEST(BrowserFillTest, TemplateFollowsTheDefaultBrowsersDesktopName)
{
    EXPECT_TRUE(usesChromeTemplate(QStringLiteral("google-chrome.desktop")));
    EXPECT_TRUE(usesChromeTemplate(QStringLiteral("google-chrome-beta.desktop")));
    EXPECT_FALSE(usesChromeTemplate(QStringLiteral("chromium.desktop")));
    EXPECT_FALSE(usesChromeTemplate(QStringLiteral("firefox-esr.desktop")));
    EXPECT_FALSE(usesChromeTemplate(QString()));
}

TEST(BrowserFillTest, SubstitutionIsOnePassAndLeavesUnknownBracketsAlone)
{
    EXPECT_EQ(substitute(QStringLiteral("[A][B][C]"),
                  {{QStringLiteral("[A]"), QStringLiteral("[B]")}, {QStringLiteral("[B]"), QStringLiteral("b")}}),
        QStringLiteral("[B]b[C]"));
    EXPECT_EQ(substitute(QStringLiteral("x[A"), {{QStringLiteral("[A]"), QStringLiteral("y")}}), QStringLiteral("x[A"));
}

} // namespace
