/*
 * Drives a SkinButton inside a shown window with QTest mouse events and checks its face pixmap,
 * caption colour and signals against a SkinLook whose faces are plain fills. Each test gets a
 * fresh button from init and loses it in cleanup, while the window and the look live as long as
 * the test object. Faces are compared by QPixmap cacheKey, which implicitly shared copies keep, so
 * the button must show the very pixmap that the look holds.
 */
#include "core/skinbutton.h"
#include "core/skinlook.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Solid fill the size the button is given, so two faces differ only by colour and by cache key.
QPixmap face(const QColor &colour)
{
    QPixmap pixmap(49, 25);
    pixmap.fill(colour);
    return pixmap;
}

// Returns the caption's WindowText colour as "#rrggbb", so QColor(1, 2, 3) compares as "#010203".
QString captionColour(const SkinButton &button)
{
    return button.caption()->palette().color(QPalette::WindowText).name();
}

} // namespace

// The skinned button: its faces follow the left button, a click needs the release over the
// button, and the caption is drawn in the look's colours.
class TestSkinButton : public QObject
{
    Q_OBJECT

    QWidget window;
    // Parented to the window but deleted in cleanup, so findChild in the next test meets only one
    // "picSave".
    SkinButton *button = nullptr;
    // Kept as a member so the checks compare against the same pixmaps the button was given.
    SkinLook look;

private Q_SLOTS:
    void init()
    {
        button = new SkinButton(&window, QStringLiteral("picSave"), QStringLiteral("lblSave"), QStringLiteral("保存"));
        button->resize(49, 25);
        look.button3Normal = face(Qt::white);
        look.button3Down = face(Qt::darkBlue);
        // Three distinct caption colours, so each state's colour can be told from the others.
        look.buttonFore = QColor(1, 2, 3);
        look.buttonDown = QColor(4, 5, 6);
        look.buttonDisabled = QColor(7, 8, 9);
        button->setLook(look);
        window.show();
    }
    void cleanup() { delete button; }

    void piecesKeepTheirNames()
    {
        QCOMPARE(window.findChild<SkinButton *>(QStringLiteral("picSave")), button);
        QLabel *caption = window.findChild<QLabel *>(QStringLiteral("lblSave"));
        QCOMPARE(caption, button->caption());
        QCOMPARE(caption->text(), QStringLiteral("保存"));
        // The caption covers the whole button at every size, so a press anywhere on the face lands
        // on the caption.
        QCOMPARE(caption->geometry(), button->rect());
        button->resize(70, 30);
        QCOMPARE(caption->geometry(), button->rect());
    }

    // Pressed on the face or on the caption, released inside or outside the button.
    void pressAndRelease_data()
    {
        QTest::addColumn<bool>("onCaption");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("clicked");
        QTest::newRow("face, inside") << false << QPoint(10, 10) << true;
        QTest::newRow("face, outside") << false << QPoint(-5, -5) << false;
        // (48, 24) is the last pixel of the 49×25 button and (49, 10) is one past its right edge;
        // the caption's coordinates match the button's because it covers it exactly.
        QTest::newRow("caption, inside") << true << QPoint(48, 24) << true;
        QTest::newRow("caption, outside") << true << QPoint(49, 10) << false;
    }
    void pressAndRelease()
    {
        QFETCH(bool, onCaption);
        QFETCH(QPoint, release);
        QFETCH(bool, clicked);
        // On caption rows the events go to the label while the spies watch the button, so the
        // button has to react to presses on its caption.
        QWidget *target = onCaption ? static_cast<QWidget *>(button->caption()) : button;
        QSignalSpy clicks(button, &SkinButton::clicked);
        QSignalSpy presses(button, &SkinButton::pressed);

        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(presses.size(), 1);
        QVERIFY(button->isDown());
        QCOMPARE(button->pixmap().cacheKey(), look.button3Down.cacheKey());
        QCOMPARE(captionColour(*button), look.buttonDown.name());
        QCOMPARE(clicks.size(), 0);

        // The release point is relative to the target that took the press.
        QTest::mouseRelease(target, Qt::LeftButton, {}, release);
        QVERIFY(!button->isDown());
        // Face and colour go back to normal whether the release lands inside or outside; only the
        // click depends on where it lands.
        QCOMPARE(button->pixmap().cacheKey(), look.button3Normal.cacheKey());
        QCOMPARE(captionColour(*button), look.buttonFore.name());
        QCOMPARE(clicks.size(), clicked ? 1 : 0);
    }

    void otherButtonsNeitherPressNorClick()
    {
        QSignalSpy clicks(button, &SkinButton::clicked);
        // A right click and a middle press must leave the button up and on its normal face.
        QTest::mouseClick(button, Qt::RightButton);
        QTest::mousePress(button, Qt::MiddleButton);
        QVERIFY(!button->isDown());
        QCOMPARE(button->pixmap().cacheKey(), look.button3Normal.cacheKey());
        QTest::mouseRelease(button, Qt::MiddleButton);
        QCOMPARE(clicks.size(), 0);
    }

    // A double click (press, release, double-click press, release) is one click.
    void doubleClickClicksOnce()
    {
        QSignalSpy clicks(button, &SkinButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        // Across the single click, the double click and the trailing release, the spy must count
        // exactly one clicked.
        QTest::mouseDClick(button, Qt::LeftButton);
        QVERIFY(!button->isDown());
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }

    // Greyed only when the button itself is disabled, not while its window is.
    void disabledCaption()
    {
        // A disabled window disables the button in effect, yet the caption keeps the normal
        // colour; only the button's own setEnabled greys it.
        window.setEnabled(false);
        QCOMPARE(captionColour(*button), look.buttonFore.name());
        window.setEnabled(true);
        button->setEnabled(false);
        QCOMPARE(captionColour(*button), look.buttonDisabled.name());
        button->setEnabled(true);
        QCOMPARE(captionColour(*button), look.buttonFore.name());
    }

    // A new look while pressed shows the new pressed face at once.
    void newLookWhilePressed()
    {
        QTest::mousePress(button, Qt::LeftButton);
        SkinLook other = look;
        // `other` is a copy of `look`, so its normal face keeps the same cache key while only the
        // pressed face and colour are new.
        other.button3Down = face(Qt::red);
        other.buttonDown = QColor(10, 11, 12);
        button->setLook(other);
        QCOMPARE(button->pixmap().cacheKey(), other.button3Down.cacheKey());
        QCOMPARE(captionColour(*button), other.buttonDown.name());
        // A release made in code, with no mouse event, also brings back the normal face of the new
        // look.
        button->release();
        QCOMPARE(button->pixmap().cacheKey(), other.button3Normal.cacheKey());
    }
};

QTEST_MAIN(TestSkinButton)
#include "tst_skinbutton.moc"
