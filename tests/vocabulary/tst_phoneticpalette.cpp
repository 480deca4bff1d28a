#include "core/clicklabel.h"
#include "data/phoneticipa.h"
#include "vocabulary/phoneticpalette.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QRawFont>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// The phonetic symbol palette: its labels by index, drawn in the phonetic font, and a
// click inserting the symbol's characters into the transcription box.
class TestPhoneticPalette final : public QObject
{
    Q_OBJECT

private:
    static const QString &family()
    {
        static const QString name = QStringLiteral("Tessaly Phonetic");
        return name;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString font = QFINDTESTDATA("../../assets/Phonetra.ttf");
        QVERIFY2(!font.isEmpty(), "Phonetra.ttf not found");
        QVERIFY(QFontDatabase::addApplicationFont(font) != -1);
    }

    void labelsByIndex()
    {
        QWidget editor;
        PhoneticPalette palette(&editor);
        const QList<int> indices = PhoneticPalette::indices();
        QCOMPARE(indices.size(), 52);
        QSet<int> shown;
        for (const QList<int> &row : PhoneticPalette::rows()) {
            for (const int i : row)
                shown.insert(i);
        }
        QCOMPARE(shown, QSet<int>(indices.cbegin(), indices.cend()));

        for (int i = 0; i < PhoneticPalette::kIndexCount; ++i) {
            auto *label = editor.findChild<ClickLabel *>(QStringLiteral("lblSound(%1)").arg(i));
            const bool missing = i == 19 || i == 30 || i == 38 || i == 39;
            QCOMPARE(label == nullptr, missing);
            QCOMPARE(palette.lblSound(i), label);
            if (missing)
                continue;
            QCOMPARE(label->text(), PhoneticPalette::caption(i));
            // The symbols are drawn by the phonetic font, not by a fallback.
            QCOMPARE(QFontInfo(label->font()).family(), family());
            QCOMPARE(label->font().pointSizeF(), i == 8 ? 14.25 : 12.0);
            QVERIFY(palette.rect().contains(label->geometry()));
        }
        QCOMPARE(PhoneticPalette::caption(19), QString());
        QCOMPARE(palette.lblSound(56), nullptr);
        QCOMPARE(palette.lblSound(-1), nullptr);
    }

    void captions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        const struct
        {
            int index;
            const char *caption;
        } table[] = {{0, "a:"},  {3, "A"},   {16, "e"},  {4, "C"},   {2, "E"},   {18, "\\:"}, {5, "F"},   {6, "N"},
                     {7, "P"},   {11, "T"},  {9, "Q"},   {12, "C"},  {8, "5"},   {13, "7"},   {14, "V"},  {15, "tF"},
                     {41, "dr"}, {53, "tr"}, {43, "aI"}, {49, "eI"}, {50, "au"}, {44, "Ci"},  {40, "IE"}, {46, "ZE"},
                     {45, "uE"}, {51, "EJ"}, {47, "i:"}, {52, "u:"}, {48, "C:"}, {55, "a:"},  {26, "dz"}, {54, "ds"},
                     {17, "dV"}, {1, "b"},   {20, "d"},  {21, "f"},  {22, "g"},  {23, "h"},   {10, "I"},  {25, "j"},
                     {27, "k"},  {28, "l"},  {24, "m"},  {29, "n"},  {31, "p"},  {34, "r"},   {33, "s"},  {35, "t"},
                     {36, "J"},  {32, "v"},  {37, "w"},  {42, "z"}};
        for (const auto &row : table)
            QTest::addRow("%d", row.index) << row.index << QString::fromLatin1(row.caption);
    }

    void captions()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QCOMPARE(PhoneticPalette::caption(index), caption);
    }

    // A symbol glyph of the font, not the letter, is what the label draws.
    void symbolsDrawAsIpa()
    {
        QWidget editor;
        PhoneticPalette palette(&editor);
        const QRawFont raw = QRawFont::fromFont(palette.lblSound(7)->font()); // "P"
        QCOMPARE(raw.familyName(), family());
        QCOMPARE(raw.glyphIndexesForString(QStringLiteral("P")),
                 raw.glyphIndexesForString(QString(QChar(0x03B8)))); // θ
        QCOMPARE(raw.glyphIndexesForString(QStringLiteral("N")),
                 raw.glyphIndexesForString(QString(QChar(0x014B)))); // ŋ
        QCOMPARE(palette.lblSound(7)->toolTip(), QStringLiteral("/θ/"));
        QCOMPARE(palette.lblSound(43)->toolTip(), QStringLiteral("/aɪ/"));
    }

    void insertsAtCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");

        QTest::newRow("into an empty box") << "" << 0 << 0 << 8 << "5" << 1;
        QTest::newRow("at the end") << "5s" << 2 << 0 << 18 << "5s\\:" << 4;
        QTest::newRow("in the middle") << "5sveI" << 2 << 0 << 18 << "5s\\:veI" << 4;
        QTest::newRow("at the start") << "sveI" << 0 << 0 << 8 << "5sveI" << 1;
        QTest::newRow("replaces a selection") << "5sxxveI" << 2 << 2 << 18 << "5s\\:veI" << 4;
        QTest::newRow("selection made backwards") << "5sxxveI" << 4 << -2 << 18 << "5s\\:veI" << 4;
        QTest::newRow("two characters") << "" << 0 << 0 << 15 << "tF" << 2;
    }

    void insertsAtCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(int, index);
        QFETCH(QString, result);
        QFETCH(int, caret);

        QWidget editor;
        auto *txtSound = new QLineEdit(&editor);
        txtSound->setObjectName(QStringLiteral("txtSound"));
        PhoneticPalette palette(&editor);
        palette.setTarget(txtSound);
        txtSound->setText(text);
        if (selLength != 0)
            txtSound->setSelection(selStart, selLength);
        else
            txtSound->setCursorPosition(selStart);

        // The teacher's clipboard stays as it was.
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->setText(QStringLiteral("a line the teacher copied"));
        QSignalSpy clipboardChanges(clipboard, &QClipboard::dataChanged);
        QSignalSpy inserted(&palette, &PhoneticPalette::symbolInserted);

        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::mouseClick(editor.findChild<ClickLabel *>(QStringLiteral("lblSound(%1)").arg(index)), Qt::LeftButton);

        QCOMPARE(txtSound->text(), result);
        QCOMPARE(txtSound->cursorPosition(), caret);
        QVERIFY(!txtSound->hasSelectedText());
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().first().toInt(), index);
        QCOMPARE(clipboard->text(), QStringLiteral("a line the teacher copied"));
        QCOMPARE(clipboardChanges.count(), 0);

        // One undo takes the symbol out again.
        txtSound->undo();
        QCOMPARE(txtSound->text(), text);
    }

    void symbolsBuildATranscription()
    {
        QWidget editor;
        auto *txtSound = new QLineEdit(&editor);
        PhoneticPalette palette(&editor);
        palette.setTarget(txtSound);
        // survey /ˈsɜːveɪ/: stress, s, ɜː, v, eɪ
        for (const int i : {8, 33, 18, 32, 49})
            QVERIFY(palette.insertSymbol(i));
        QCOMPARE(txtSound->text(), QStringLiteral("5s\\:veI"));
        QCOMPARE(PhoneticIpa::toIpa(txtSound->text()), QStringLiteral("ˈsɜːveɪ"));
    }

    void nothingWithoutAnOpenBox()
    {
        QWidget editor;
        PhoneticPalette palette(&editor);
        QSignalSpy inserted(&palette, &PhoneticPalette::symbolInserted);
        QVERIFY(!palette.insertSymbol(0)); // no box

        auto *txtSound = new QLineEdit(QStringLiteral("abc"), &editor);
        palette.setTarget(txtSound);
        QVERIFY(!palette.insertSymbol(19)); // no such label
        txtSound->setReadOnly(true);
        QVERIFY(!palette.insertSymbol(0));
        txtSound->setReadOnly(false);
        txtSound->setEnabled(false);
        QVERIFY(!palette.insertSymbol(0));
        QCOMPARE(txtSound->text(), QStringLiteral("abc"));

        delete txtSound; // the palette forgets a box that is gone
        QCOMPARE(palette.target(), nullptr);
        QVERIFY(!palette.insertSymbol(0));
        QCOMPARE(inserted.count(), 0);
    }

    // Three rows in the given order, no label over another.
    void layout()
    {
        QWidget editor;
        PhoneticPalette palette(&editor);
        const QList<QList<int>> rows = PhoneticPalette::rows();
        QCOMPARE(rows.size(), 3);
        QList<QRect> placed;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            int lastRight = -1;
            for (const int i : rows.at(r)) {
                const QRect g = palette.lblSound(i)->geometry();
                QVERIFY(g.left() > lastRight);
                lastRight = g.right();
                if (r > 0)
                    QVERIFY(g.top() > palette.lblSound(rows.at(r - 1).first())->geometry().top());
                for (const QRect &other : placed)
                    QVERIFY(!other.intersects(g));
                placed << g;
            }
        }
    }

    // In less room the palette wraps: every symbol stays inside the given width, none over
    // another, in the order of the rows, and no taller than the rows need.
    void narrowRoom_data()
    {
        QTest::addColumn<int>("share"); // percent of the natural width
        QTest::newRow("natural") << 100;
        QTest::newRow("most") << 90;
        QTest::newRow("half") << 50;
        QTest::newRow("a fifth") << 20;
        QTest::newRow("one symbol") << 1;
    }

    void narrowRoom()
    {
        QFETCH(int, share);
        QWidget editor;
        PhoneticPalette palette(&editor);
        const int natural = palette.naturalWidth();
        const int room = natural * share / 100;
        palette.arrange(room);
        const int cell = palette.lblSound(0)->width();
        QVERIFY(palette.width() <= std::max(room, cell));
        QList<QRect> placed;
        QPoint last(-1, -1);
        for (const QList<int> &row : PhoneticPalette::rows()) {
            for (const int i : row) {
                const QRect g = palette.lblSound(i)->geometry();
                QVERIFY(palette.rect().contains(g));
                // Reading order: further right on the same line, or a lower line.
                QVERIFY(g.top() > last.y() + 1 || (qAbs(g.center().y() - last.y()) <= 1 && g.left() > last.x()));
                last = QPoint(g.right(), g.center().y());
                for (const QRect &other : placed)
                    QVERIFY(!other.intersects(g));
                placed << g;
            }
        }
        // Wrapped, the symbols run on: no more lines than the labels need.
        QSet<int> lines;
        for (const QRect &g : placed)
            lines.insert(g.center().y() / 4);
        const int perLine = std::max(1, (std::max(room, cell) + 2) / (cell + 2));
        if (share < 100)
            QCOMPARE(int(lines.size()), int((placed.size() + perLine - 1) / perLine));
        else
            QCOMPARE(int(lines.size()), 3);
    }
};

QTEST_MAIN(TestPhoneticPalette)
#include "tst_phoneticpalette.moc"
