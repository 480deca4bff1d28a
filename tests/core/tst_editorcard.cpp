#include "core/editorcard.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

EditorCard::ButtonNames names()
{
    return {QStringLiteral("picDSave"), QStringLiteral("lblDSave"), QStringLiteral("picDCancel"),
            QStringLiteral("lblDCancel")};
}

// An editor that places its own field and leaves saving to the tool bar.
class BareEditor : public EditorCard
{
public:
    explicit BareEditor(QWidget *parent)
        : EditorCard(parent, QStringLiteral("wordEditor"), Parts{std::nullopt, false, false, false})
        , name(new QLineEdit(this))
    {
        name->setGeometry(4, 4, 120, 24);
    }
    QLineEdit *name;

protected:
    QStringList fieldValues() const override { return {name->text()}; }
};

} // namespace

// The editing card: its buttons ask for saving and cancelling, and it tells typed changes
// from what was taken as saved.
class TestEditorCard : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorCard> card;
    QLineEdit *name = nullptr;
    QCheckBox *level = nullptr;
    QPlainTextEdit *notes = nullptr;

private Q_SLOTS:
    void init()
    {
        card = std::make_unique<EditorCard>(nullptr, QStringLiteral("fraDEdit"), names());
        name = new QLineEdit(card.get());
        level = new QCheckBox(QStringLiteral("二级词汇"), card.get());
        notes = new QPlainTextEdit(card.get());
        card->form()->addRow(QStringLiteral("名称："), name);
        card->form()->addRow(level);
        card->form()->addRow(QStringLiteral("说明："), notes);
    }
    void cleanup() { card.reset(); }

    void buttonsKeepTheirNamesAndAsk_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("save");
        QTest::newRow("save face") << QStringLiteral("picDSave") << true;
        QTest::newRow("save caption") << QStringLiteral("lblDSave") << true;
        QTest::newRow("cancel face") << QStringLiteral("picDCancel") << false;
        QTest::newRow("cancel caption") << QStringLiteral("lblDCancel") << false;
    }
    void buttonsKeepTheirNamesAndAsk()
    {
        QFETCH(QString, clicked);
        QFETCH(bool, save);
        QSignalSpy saves(card.get(), &EditorCard::saveRequested);
        QSignalSpy cancels(card.get(), &EditorCard::cancelRequested);
        auto *target = card->findChild<QLabel *>(clicked);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(saves.size(), save ? 1 : 0);
        QCOMPARE(cancels.size(), save ? 0 : 1);
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("lblDSave"))->text(), QStringLiteral("保存"));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("lblDCancel"))->text(), QStringLiteral("取消"));
    }

    void unsavedChanges_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("line") << 0;
        QTest::newRow("check box") << 1;
        QTest::newRow("text box") << 2;
    }
    void unsavedChanges()
    {
        QFETCH(int, field);
        // Nothing to lose before the editor has taken a saved state.
        name->setText(QStringLiteral("make, do"));
        QVERIFY(!card->hasUnsavedChanges());

        card->markSaved();
        QVERIFY(!card->hasUnsavedChanges());
        const auto change = [&](bool there) {
            if (field == 0)
                name->setText(there ? QStringLiteral("make, do, take") : QStringLiteral("make, do"));
            else if (field == 1)
                level->setChecked(there);
            else
                notes->setPlainText(there ? QStringLiteral("用法") : QString());
        };
        change(true);
        QVERIFY(card->hasUnsavedChanges());
        // Typed back to what was saved.
        change(false);
        QVERIFY(!card->hasUnsavedChanges());

        change(true);
        card->markSaved();
        QVERIFY(!card->hasUnsavedChanges());
        change(false);
        card->forgetSaved();
        QVERIFY(!card->hasUnsavedChanges());
    }

    void lookReachesBothButtons()
    {
        SkinLook look;
        look.button3Normal = QPixmap(52, 26);
        look.button3Normal.fill(Qt::white);
        look.button3Down = QPixmap(52, 26);
        look.buttonFore = QColor(1, 2, 3);
        card->setLook(look);
        for (SkinButton *button : {card->saveButton(), card->cancelButton()}) {
            QCOMPARE(button->size(), QSize(52, 26));
            QCOMPARE(button->pixmap().cacheKey(), look.button3Normal.cacheKey());
            QCOMPARE(button->caption()->palette().color(QPalette::WindowText), look.buttonFore);
        }
    }

    // An editor without card, title or buttons has none of those pieces, keeps the place
    // it gives its field, and still tells typed changes through its own field values.
    void bareEditorHasOnlyItsFields()
    {
        BareEditor bare(nullptr);
        QVERIFY(!bare.title());
        QVERIFY(!bare.saveButton());
        QVERIFY(!bare.form());
        QVERIFY(!bare.layout());
        QVERIFY(bare.findChildren<QLabel *>().isEmpty());
        bare.setTitle(QStringLiteral("修改"));
        bare.setLook(SkinLook{});
        bare.resize(200, 60);
        bare.show();
        QCOMPARE(bare.name->geometry(), QRect(4, 4, 120, 24));

        bare.name->setText(QStringLiteral("apple"));
        QVERIFY(!bare.hasUnsavedChanges());
        bare.markSaved();
        bare.name->setText(QStringLiteral("apples"));
        QVERIFY(bare.hasUnsavedChanges());
    }
};

QTEST_MAIN(TestEditorCard)
#include "tst_editorcard.moc"
