// The numbering dialog's bullets, in the program's fonts: each as tall as a character of the
// dialog's text, in the closed box and in its list.

#include "core/fontsetup.h"
#include "output/itemnumbering.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

namespace {

// The height of what a text leaves on white paper, in pixels.
int inkHeight(const QFont &font, const QString &text)
{
    QImage paper(80, 80, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(paper.rect(), Qt::AlignCenter, text);
    painter.end();
    int top = paper.height();
    int bottom = -1;
    for (int y = 0; y < paper.height(); ++y) {
        for (int x = 0; x < paper.width(); ++x) {
            if (qGray(paper.pixel(x, y)) < 210) {
                top = qMin(top, y);
                bottom = y;
            }
        }
    }
    return bottom < 0 ? 0 : bottom - top + 1;
}

} // namespace

class TestItemNumbering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As the program starts.
        setupFonts();
        QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    }

    void bulletsAsTallAsTheText()
    {
        QWidget window;
        window.resize(600, 400);
        ItemNumbering numbering(&window);
        window.show();
        numbering.open(true);
        const int character = inkHeight(numbering.txtItem->font(), QStringLiteral("中"));
        QVERIFY(character > 0);
        QComboBox *bullets = numbering.cmbItem;
        QCOMPARE(bullets->count(), 15);
        for (int i = 0; i < bullets->count(); ++i) {
            const QString bullet = bullets->itemText(i);
            for (const QFont &font : {bullets->font(), bullets->view()->font()}) {
                const int height = inkHeight(font, bullet);
                QVERIFY2(height * 3 >= character * 2,
                         qPrintable(QStringLiteral("%1: %2 of %3 pixels").arg(bullet).arg(height).arg(character)));
            }
        }
        // The text size, not a larger one.
        QCOMPARE(bullets->font().pointSizeF(), numbering.txtItem->font().pointSizeF());
    }
};

QTEST_MAIN(TestItemNumbering)
#include "tst_itemnumbering.moc"
