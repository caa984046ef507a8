#pragma once

#include <QByteArray>
#include <QVariant>

#include <vector>

// Request bodies and the exact JSON text the client writes for them; also the seeds of the answer fuzz target.
struct GoldenBody {
    const char* name;
    QVariant value;
    QByteArray text;
};

inline std::vector<GoldenBody> goldenBodies()
{
    return {
        {"NonAscii", QVariantMap{{QStringLiteral("name"), QStringLiteral(u"Zoë 日本 😀")}},
            QByteArray(R"({"name":"Zoë 日本 😀"})")},
        {"Escapes", QVariantMap{{QStringLiteral("t"), QStringLiteral("q\"b\\s/\x1f\x01\x7f\n\t\b\f\r")}},
            QByteArray(R"({"t":"q\"b\\s/\u001f\u0001)"
                       "\x7f"
                       R"(\n\t\b\f\r"})")},
        {"Booleans", QVariantMap{{QStringLiteral("no"), false}, {QStringLiteral("yes"), true}},
            QByteArray(R"({"no":false,"yes":true})")},
        {"Null", QVariantMap{{QStringLiteral("a"), QVariant()}, {QStringLiteral("b"), QVariant::fromValue(nullptr)}},
            QByteArray(R"({"a":null,"b":null})")},
        {"Numbers",
            QVariantMap{{QStringLiteral("i"), -7}, {QStringLiteral("l"), qlonglong(1) << 40},
                {QStringLiteral("d"), 2.5}, {QStringLiteral("u"), 3u}},
            QByteArray(R"({"d":2.5,"i":-7,"l":1099511627776,"u":3})")},
        {"Nested",
            QVariantMap{{QStringLiteral("auth"), 1},
                {QStringLiteral("rows"), QVariantList{QVariantList{QStringLiteral("x"), 2}, QVariantMap{}}}},
            QByteArray(R"({"auth":1,"rows":[["x",2],{}]})")},
    };
}
