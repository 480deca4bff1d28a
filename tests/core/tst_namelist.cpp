// The name list: a list box over one listing. Inserting, renaming and removing rows keep
// every other row's name and record, and the current row follows its entry as in a list box.
#include "core/namelist.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {

NameListing listingOf(const QStringList &names)
{
    NameListing listing;
    for (qsizetype i = 0; i < names.size(); ++i)
        listing.append(100 + i, names.at(i));
    return listing;
}

QStringList shown(const NameList &list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.model()->index(i, 0).data().toString();
    return names;
}

} // namespace

class TestNameList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesKeepTheOtherRows_data()
    {
        QTest::addColumn<QString>("change"); // i: insert, r: rename, d: remove
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("records");
        QTest::addColumn<int>("current"); // row 1 ("beta") was current
        QTest::newRow("insert before the current row")
            << "i" << 0 << QStringList{"new", "alpha", "beta", "gamma"} << QList<qint64>{7, 100, 101, 102} << 2;
        QTest::newRow("insert at the end")
            << "i" << 3 << QStringList{"alpha", "beta", "gamma", "new"} << QList<qint64>{100, 101, 102, 7} << 1;
        QTest::newRow("rename the current row, longer")
            << "r" << 1 << QStringList{"alpha", "new", "gamma"} << QList<qint64>{100, 101, 102} << 1;
        QTest::newRow("remove before the current row")
            << "d" << 0 << QStringList{"beta", "gamma"} << QList<qint64>{101, 102} << 0;
        QTest::newRow("remove after the current row")
            << "d" << 2 << QStringList{"alpha", "beta"} << QList<qint64>{100, 101} << 1;
    }
    void changesKeepTheOtherRows()
    {
        QFETCH(QString, change);
        QFETCH(int, row);
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, records);
        QFETCH(int, current);

        NameList list;
        list.setListing(listingOf({"alpha", "beta", "gamma"}));
        list.setCurrentRow(1);
        const QString added = QStringLiteral("new");
        if (change == u"i")
            list.insertRow(row, added, 7);
        else if (change == u"r")
            list.renameRow(row, added);
        else
            list.removeRow(row);

        QCOMPARE(shown(list), names);
        QList<qint64> actual;
        for (int i = 0; i < list.count(); ++i) {
            actual << list.listing().rowid(i);
            QCOMPARE(list.text(i), names.at(i));
        }
        QCOMPARE(actual, records);
        QCOMPARE(list.currentRow(), current);
        QCOMPARE(list.currentText(), names.at(current));
    }

    void sortByRecordPutsNamesInRecordOrder_data()
    {
        QTest::addColumn<QList<qint64>>("records");
        // Each record's name is "r<record>"; names of a record listed twice keep their order.
        QTest::newRow("numbered without gaps, reversed") << QList<qint64>{5, 4, 3, 2, 1};
        QTest::newRow("few gaps") << QList<qint64>{9, 2, 7, 1, 4};
        QTest::newRow("wide gaps") << QList<qint64>{1000000, 3, 70000, 1};
        QTest::newRow("a record listed twice") << QList<qint64>{3, 2, 3, 1};
        QTest::newRow("negative and the largest records")
            << QList<qint64>{std::numeric_limits<qint64>::max(), -5, 0, std::numeric_limits<qint64>::min()};
        QTest::newRow("already in order") << QList<qint64>{1, 2, 8};
    }
    void sortByRecordPutsNamesInRecordOrder()
    {
        QFETCH(QList<qint64>, records);
        NameListing listing;
        QList<std::pair<qint64, QString>> expected;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QString name = QStringLiteral("r%1.%2").arg(records.at(i)).arg(i);
            listing.append(records.at(i), name);
            expected.append({records.at(i), name});
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        listing.sortByRecord();
        QCOMPARE(listing.size(), expected.size());
        for (qsizetype i = 0; i < listing.size(); ++i) {
            QCOMPARE(listing.rowid(i), expected.at(i).first);
            QCOMPARE(listing.name(i).toString(), expected.at(i).second);
        }
    }

    void currentRowIsTold()
    {
        NameList list;
        list.setListing(listingOf({"alpha", "beta"}));
        QSignalSpy changed(&list, &NameList::currentRowChanged);
        list.setCurrentRow(1);
        list.setCurrentRow(-1);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(changed.at(1).at(0).toInt(), -1);
        QCOMPARE(list.currentText(), QString());
        // A new listing leaves no row current.
        list.setCurrentRow(0);
        list.setListing(listingOf({"gamma"}));
        QCOMPARE(list.currentRow(), -1);
    }

    // List-box rows: every row the set height, whatever its font, and an extent wider than
    // the box scrolls sideways; changing one rule keeps the other.
    void rowRulesGiveHeightAndSidewaysScroll()
    {
        NameList list;
        list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list.resize(120, 200);
        list.setListing(listingOf({"alpha", "beta", "gamma"}));
        list.setRowRules(17, 0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int row = 0; row < list.count(); ++row)
            QCOMPARE(list.visualRowRect(row).height(), 17);
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);

        list.setExtent(400);
        QCoreApplication::processEvents();
        QVERIFY(list.horizontalScrollBar()->maximum() > 0);
        list.setRowHeight(24);
        list.doItemsLayout();
        QCoreApplication::processEvents();
        QCOMPARE(list.visualRowRect(2).height(), 24);
        QVERIFY(list.horizontalScrollBar()->maximum() > 0);
    }
};

QTEST_MAIN(TestNameList)
#include "tst_namelist.moc"
