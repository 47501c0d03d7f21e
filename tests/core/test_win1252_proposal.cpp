#include "core/Win1252.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

struct Case {
    const char *typed;      // UTF-8
    const char *proposal;   // nullptr: no proposal, the writer refuses
    const char *unencodable;
};

const Case kCases[] = {
    {"Łukasz Żółć", "Lukasz Zólc", "ŁŻłć"},            // Polish: ó is in the code page
    {"Ayşe Şahin Yıldız", "Ayse Sahin Yildiz", "şŞı"},  // Turkish dotless i from the table
    {"İlkay Gündoğan", "Ilkay Gündogan", "İğ"},
    {"Dvořák Šťěpán Žůžek", "Dvorák Štepán Žužek", "řťěů"}, // Š Ž š ž are in the code page
    {"Nguyễn Thị Đặng", "Nguyên Thi Dang", "ễịĐặ"},      // a mark stays where its letter fits
    {"Søren Œuvre Straße", "Søren Œuvre Straße", ""},
    {"Rene\u0301 Mu\u0308ller", "René Müller", ""},     // decomposed input composes
    {"Tor \xF0\x9F\x98\x80", nullptr, "\xF0\x9F\x98\x80"},
    {"Иван", nullptr, "Иван"},
};

} // namespace

TEST(Win1252Proposal, NamesOfManyLanguages)
{
    for (const Case &c : kCases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        const auto p = win1252::proposal(typed);
        if (c.proposal) {
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(*p, QString::fromUtf8(c.proposal));
            // What it proposes goes into the file byte for byte.
            EXPECT_EQ(win1252::decode(win1252::encode(*p)), *p);
        } else {
            EXPECT_FALSE(p.has_value());
        }
        QStringList expected;
        for (char32_t u : QString::fromUtf8(c.unencodable).toUcs4())
            expected << QString::fromUcs4(&u, 1);
        EXPECT_EQ(win1252::unencodable(typed), expected);
        EXPECT_EQ(win1252::hint(typed).isEmpty(), expected.isEmpty());
    }
}

TEST(Win1252Proposal, HintNamesCharacterAndReplacement)
{
    EXPECT_EQ(win1252::hint(QStringLiteral("Ayşe")),
              QStringLiteral("„ş“ kann in den Dateien des Verbands nicht stehen; dort steht „s“."));
    EXPECT_TRUE(win1252::hint(QStringLiteral("Tor 😀")).contains(QStringLiteral("keinen Ersatz")));
}

TEST(Win1252Proposal, FileTextsNoteChangesAndRefuseWithoutProposal)
{
    win1252::FileTexts texts;
    EXPECT_EQ(texts.put(QStringLiteral("Name"), QStringLiteral("Müller")), QStringLiteral("Müller"));
    EXPECT_TRUE(texts.note().isEmpty());
    EXPECT_EQ(texts.put(QStringLiteral("Vorname"), QStringLiteral("Ayşe")), QStringLiteral("Ayse"));
    EXPECT_TRUE(texts.status().ok());
    EXPECT_TRUE(texts.note().contains(QStringLiteral("Vorname: „Ayşe“ als „Ayse“")));
    texts.put(QStringLiteral("Bemerkung"), QStringLiteral("Tor 😀"));
    ASSERT_FALSE(texts.status().ok());
    EXPECT_TRUE(texts.status().error().startsWith(QStringLiteral("Bemerkung „Tor 😀“ enthält „😀“")));
}
