#pragma once

#include "data/phrasestore.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class ClickLabel;
class NameList;
class QWidget;
struct SkinLook;

// The accordion beside the phrase grid: the three headers (group A, group B, the phrase
// collection), under the open one its part: a group's class list or the collection's letter
// tiles. It shows and lays out its parts and tells what the user picks; what is listed is
// up to its owner.
class PhraseAccordion final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhraseAccordion)

public:
    // 全部 and the letters A to Z.
    static constexpr int kTileCount = 27;

    // The tile pictures are taken from `look` whenever a tile is drawn.
    PhraseAccordion(QWidget *pane, const SkinLook &look, QObject *parent);

    // Which part is open: exactly one of the two class lists and the tiles shows.
    PhraseTable openPart() const;
    // Shows the group's class list (the other one and the tiles hidden), or the tiles.
    void openGroup(PhraseTable group);
    void openCollection();
    // Hides the group's class list, so that opening the group lists it afresh.
    void closeGroup(PhraseTable group);

    // The letter tiles: the picked one shows pressed, one under the mouse lit.
    int selectedTile() const { return m_selectedTile; }
    void selectTile(int index);
    // Tile 全部 picked, every tile drawn afresh.
    void resetTiles();
    void refreshTiles();
    // The lit tile is no longer tracked; it stays lit until the tiles are drawn again.
    void forgetHover() { m_hoverTile = -1; }
    // Unlights the lit tile and headers.
    void restoreHover();

    // The class list of a whole group: 全部显示 first, then the classes of `rows` sorted.
    void listClasses(PhraseTable group, const std::vector<PhraseRow> &rows);
    // Inserts a class at its sorted place unless listed.
    void addClass(PhraseTable group, const QString &cls);
    int classRow(PhraseTable group) const;
    void showClassRow(PhraseTable group, int row);
    // Shows the class `filter` (the first item for none) as the current row, without picking.
    void showListedClass(PhraseTable group, const QString &filter);
    // The picked class: none without a current row, empty for 全部显示.
    std::optional<QString> pickedClass(PhraseTable group) const;

    // Places the headers and the open part under one another.
    void place();
    void arrangeTiles(int perRow = 3);
    // Lays the accordion out for the pane's height: rows of three tiles, wider rows where
    // the pane is too low for them, and class lists as tall as the headers leave room for.
    void fit(int paneHeight);
    int headerWidth() const;
    // The right edge of the headers and the tiles.
    int right() const;

Q_SIGNALS:
    // A press on any part: open menus close.
    void pressed();
    // A header clicked; `part` is the part under it.
    void headerClicked(PhraseTable part);
    void tileClicked(int index);
    // A class picked from a list by a click, also on the current item, or by the keys.
    void classClicked(PhraseTable group);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClickLabel *makeHeader(const QString &name, std::array<QPixmap, 2> &pics, const QString &file, const QString &badge,
                           const QString &text);
    NameList *makeClassList(const QString &name);
    NameList *classList(PhraseTable group) const;
    const QPixmap &tilePicture(int index, int look) const;
    void setTilePicture(int index, int look);

    const SkinLook &m_look;
    QWidget *m_pane;
    ClickLabel *imgVerbA = nullptr;
    ClickLabel *imgVerbB = nullptr;
    ClickLabel *imgVerbC = nullptr;
    NameList *lstVerbA = nullptr;
    NameList *lstVerbB = nullptr;
    QWidget *picPhrase = nullptr;
    std::array<ClickLabel *, kTileCount> imgClass{};

    std::array<QPixmap, 2> m_verbAPics, m_verbBPics, m_verbCPics; // normal, hover
    int m_selectedTile = 0;
    int m_hoverTile = -1;
    bool m_headerHovered = false;
};
