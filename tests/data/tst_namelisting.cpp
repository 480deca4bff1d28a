#include "data/namelisting.h"

#include <QTest>

// Names read from the library's UTF-8 go into the listing's one text as QString would
// read them, each at its own place, whatever came before it.
class TestNameListing final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void utf8NamesReadAsQStringReadsThem()
    {
        const QList<QByteArray> names{
            "make, do",
            QStringLiteral("借, borrow").toUtf8(),
            "",
            QStringLiteral("𝑥 and 𝑦, 辨析").toUtf8(),
            QByteArray("caf\xc3\xa9"),
            QByteArray("broken \xff\xfe here"),
            QByteArray("cut off \xe8\xbe"), // a sequence ended early: the next name is its own
            QByteArray("\xa8 stray continuation"),
            "plain again",
        };
        NameListing listing;
        QList<bool> ascii;
        for (int i = 0; i < names.size(); ++i)
            ascii << listing.appendUtf8(100 + i, names[i]);
        QCOMPARE(listing.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(listing.name(i).toString(), QString::fromUtf8(names[i]));
            QCOMPARE(listing.rowid(i), qint64(100 + i));
            bool plain = true;
            for (const char c : names[i])
                plain = plain && uchar(c) < 0x80;
            QCOMPARE(ascii[i], plain);
        }
        // Later changes keep the names read before them.
        listing.insert(1, 7, QStringLiteral("look, see"));
        listing.rename(0, QStringLiteral("make, do, 做"));
        QCOMPARE(listing.name(0).toString(), QStringLiteral("make, do, 做"));
        QCOMPARE(listing.name(1).toString(), QStringLiteral("look, see"));
        QCOMPARE(listing.name(2).toString(), QStringLiteral("借, borrow"));
        QCOMPARE(listing.name(names.size()).toString(), QStringLiteral("plain again"));
    }
};

QTEST_GUILESS_MAIN(TestNameListing)
#include "tst_namelisting.moc"
