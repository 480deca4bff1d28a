#include "data/phoneticipa.h"

#include <QtTest>

// Stored transcriptions (phonetic-font codes) and Unicode IPA, both ways.
class TestPhoneticIpa final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codesToIpa_data();
    void codesToIpa();
    void ipaToCodes_data();
    void ipaToCodes();
    void roundTripFromCodes_data();
    void roundTripFromCodes();
    void synonymsBecomeCanonical_data();
    void synonymsBecomeCanonical();
    void ipaSideIsStableForEveryAsciiCode();
    void ipaSymbols_data();
    void ipaSymbols();
};

void TestPhoneticIpa::codesToIpa_data()
{
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("ipa");

    QTest::newRow("survey") << QStringLiteral("5s\\:veI") << QStringLiteral("ˈsɜːveɪ");
    QTest::newRow("official") << QStringLiteral("E5fIFl") << QStringLiteral("əˈfɪʃl");
    QTest::newRow("think") << QStringLiteral("PINk") << QStringLiteral("θɪŋk");
    QTest::newRow("judge") << QStringLiteral("dVQdV") << QStringLiteral("dʒʌdʒ");
    QTest::newRow("measure") << QStringLiteral("5meVE") << QStringLiteral("ˈmeʒə");
    QTest::newRow("stored frame") << QStringLiteral("/ 5s\\:veI/") << QStringLiteral("/ ˈsɜːveɪ/");
    QTest::newRow("car") << QStringLiteral("ka:") << QStringLiteral("kɑː");
    QTest::newRow("bad") << QStringLiteral("bAd") << QStringLiteral("bæd");
    QTest::newRow("hot, law") << QStringLiteral("hCt lC:") << QStringLiteral("hɔt lɔː");
    QTest::newRow("chair") << QStringLiteral("tFZE") << QStringLiteral("tʃɛə");
    QTest::newRow("here") << QStringLiteral("hIE") << QStringLiteral("hɪə");
    QTest::newRow("good, go") << QStringLiteral("gJd gEJ") << QStringLiteral("ɡʊd ɡəʊ");
    QTest::newRow("cup, this") << QStringLiteral("kQp TIs") << QStringLiteral("kʌp ðɪs");
    QTest::newRow("r-coloured") << QStringLiteral("L") << QStringLiteral("ɚ");
    QTest::newRow("secondary stress") << QStringLiteral("7ekwI5zIFn") << QStringLiteral("ˌekwɪˈzɪʃn");
    // The pairs the font's users type with lower-case i and u.
    QTest::newRow("my") << QStringLiteral("maI") << QStringLiteral("maɪ");
    QTest::newRow("now") << QStringLiteral("nau") << QStringLiteral("naʊ");
    QTest::newRow("boy") << QStringLiteral("bCi") << QStringLiteral("bɔɪ");
    QTest::newRow("tour") << QStringLiteral("tuE") << QStringLiteral("tʊə");
    QTest::newRow("fire") << QStringLiteral("5faIE") << QStringLiteral("ˈfaɪə");
    QTest::newRow("food keeps u") << QStringLiteral("fu:d") << QStringLiteral("fuːd");
    // Without a mapping: kept as they are.
    QTest::newRow("upper case without symbol") << QStringLiteral("DGHKMOSXY") << QStringLiteral("DGHKMOSXY");
    QTest::newRow("digits") << QStringLiteral("0123468") << QStringLiteral("0123468");
    QTest::newRow("punctuation") << QStringLiteral("( ) , - / ; ' . [ ]") << QStringLiteral("( ) , - / ; ' . [ ]");
    QTest::newRow("chinese") << QStringLiteral("音标 5meVE") << QStringLiteral("音标 ˈmeʒə");
    QTest::newRow("empty") << QString() << QString();
}

void TestPhoneticIpa::codesToIpa()
{
    QFETCH(QString, codes);
    QFETCH(QString, ipa);
    QCOMPARE(PhoneticIpa::toIpa(codes), ipa);
}

void TestPhoneticIpa::ipaToCodes_data()
{
    QTest::addColumn<QString>("ipa");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QList<int>>("unmappedAt");

    const QList<int> none;
    QTest::newRow("survey") << QStringLiteral("ˈsɜːveɪ") << QStringLiteral("5s\\:veI") << none;
    QTest::newRow("framed") << QStringLiteral("/ əˈfɪʃl/") << QStringLiteral("/ E5fIFl/") << none;
    // The codes written back draw exactly the IPA: ʊ is J, ɪ is I.
    QTest::newRow("diphthongs") << QStringLiteral("maɪ naʊ bɔɪ tʊə") << QStringLiteral("maI naJ bCI tJE") << none;
    QTest::newRow("lower") << QStringLiteral("ˈləʊə") << QStringLiteral("5lEJE") << none;
    QTest::newRow("judge") << QStringLiteral("dʒʌdʒ") << QStringLiteral("dVQdV") << none;
    QTest::newRow("secondary stress") << QStringLiteral("ˌekwɪˈzɪʃn") << QStringLiteral("7ekwI5zIFn") << none;
    QTest::newRow("typed g and colon") << QStringLiteral("gəʊ kɑ:") << QStringLiteral("gEJ ka:") << none;
    // Kept, but listed for the importer.
    QTest::newRow("British hot") << QStringLiteral("ˈhɒt") << QStringLiteral("5hɒt") << QList<int>{2};
    QTest::newRow("turned r") << QStringLiteral("ɹed") << QStringLiteral("ɹed") << QList<int>{0};
    QTest::newRow("upper case would draw a symbol") << QStringLiteral("Tom") << QStringLiteral("Tom") << QList<int>{0};
    QTest::newRow("code digits") << QStringLiteral("b5d") << QStringLiteral("b5d") << QList<int>{1};
    QTest::newRow("lone a draws as ɑ") << QStringLiteral("bat") << QStringLiteral("bat") << QList<int>{1};
    QTest::newRow("chinese") << QStringLiteral("音") << QStringLiteral("音") << QList<int>{0};
    QTest::newRow("outside the BMP") << QStringLiteral("x𝑎y") << QStringLiteral("x𝑎y") << QList<int>{1};
}

void TestPhoneticIpa::ipaToCodes()
{
    QFETCH(QString, ipa);
    QFETCH(QString, codes);
    QFETCH(QList<int>, unmappedAt);
    const PhoneticIpa::Codes result = PhoneticIpa::toCodes(ipa);
    QCOMPARE(result.text, codes);
    QList<int> positions;
    for (const PhoneticIpa::Unmapped &u : result.unmapped) {
        positions << int(u.position);
        // Each listed character is exactly what stands at its position.
        QCOMPARE(ipa.mid(u.position, u.character.size()), u.character);
    }
    QCOMPARE(positions, unmappedAt);
    QCOMPARE(result.isComplete(), unmappedAt.isEmpty());
}

void TestPhoneticIpa::roundTripFromCodes_data()
{
    QTest::addColumn<QString>("codes");
    for (const QString &codes :
         {QStringLiteral("5s\\:veI"), QStringLiteral("E5fIFl"), QStringLiteral("PINk"), QStringLiteral("dVQdV"),
          QStringLiteral("5meVE"), QStringLiteral("/ 5s\\:veI/"), QStringLiteral("maI naJ bCI tJE"),
          QStringLiteral("7ekwI5zIFn"), QStringLiteral("5lEJE"), QStringLiteral("hZE tFZE gEJ"),
          QStringLiteral("bAd kQp TIs L")})
        QTest::newRow(qPrintable(codes)) << codes;
}

void TestPhoneticIpa::roundTripFromCodes()
{
    QFETCH(QString, codes);
    const QString ipa = PhoneticIpa::toIpa(codes);
    const PhoneticIpa::Codes back = PhoneticIpa::toCodes(ipa);
    QVERIFY(back.isComplete());
    QCOMPARE(back.text, codes);
    QCOMPARE(PhoneticIpa::toIpa(back.text), ipa);
}

void TestPhoneticIpa::synonymsBecomeCanonical_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("B") << QStringLiteral("B") << QStringLiteral("a");
    QTest::newRow("R") << QStringLiteral("R") << QStringLiteral("C");
    QTest::newRow("U") << QStringLiteral("U") << QStringLiteral("J");
    QTest::newRow("W") << QStringLiteral("W") << QStringLiteral("P");
    QTest::newRow("^") << QStringLiteral("^") << QStringLiteral("g");
    QTest::newRow("9") << QStringLiteral("9") << QStringLiteral("7");
    // The typed diphthongs come back in the codes that draw them as IPA.
    QTest::newRow("au") << QStringLiteral("nau") << QStringLiteral("naJ");
    QTest::newRow("Ci") << QStringLiteral("bCi") << QStringLiteral("bCI");
    QTest::newRow("uE") << QStringLiteral("tuE") << QStringLiteral("tJE");
    QTest::newRow("ai") << QStringLiteral("mai") << QStringLiteral("maI");
}

void TestPhoneticIpa::synonymsBecomeCanonical()
{
    QFETCH(QString, code);
    QFETCH(QString, canonical);
    const QString ipa = PhoneticIpa::toIpa(code);
    QCOMPARE(ipa, PhoneticIpa::toIpa(canonical));
    QCOMPARE(PhoneticIpa::toCodes(ipa).text, canonical);
}

void TestPhoneticIpa::ipaSideIsStableForEveryAsciiCode()
{
    // Whatever a stored character is, its IPA survives a trip through the codes.
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        const QString ipa = PhoneticIpa::toIpa(QString(QChar(c)));
        QCOMPARE(PhoneticIpa::toIpa(PhoneticIpa::toCodes(ipa).text), ipa);
    }
}

void TestPhoneticIpa::ipaSymbols_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<bool>("symbol");
    QTest::newRow("ɪ") << 0x026Au << true;
    QTest::newRow("ˈ") << 0x02C8u << true;
    QTest::newRow("θ") << 0x03B8u << true;
    QTest::newRow("æ") << 0x00E6u << true;
    QTest::newRow("ŋ") << 0x014Bu << true;
    QTest::newRow("a") << uint('a') << false;
    QTest::newRow("汉") << 0x6C49u << false;
    QTest::newRow("é") << 0x00E9u << false;
}

void TestPhoneticIpa::ipaSymbols()
{
    QFETCH(uint, codePoint);
    QFETCH(bool, symbol);
    QCOMPARE(PhoneticIpa::isIpaSymbol(char32_t(codePoint)), symbol);
}

QTEST_APPLESS_MAIN(TestPhoneticIpa)
#include "tst_phoneticipa.moc"
