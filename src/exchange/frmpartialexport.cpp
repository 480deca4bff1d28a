/*
 * Builds the partial-export dialog: a two-column tree of the library's items, grouped by kind and,
 * for vocabulary, by grade, with a running count, a file name and a folder. Each leaf stores the
 * index of its PartialItem and each grouping node stores -1 with an auto-tristate tick, so
 * selection() and chosenCount() read only fully ticked leaves. Tick changes lead to one deferred
 * updateState(), which refreshes the count label, proposes a default file name unless the user
 * typed one, and enables 导出. The folder and export buttons go to folderRequested and
 * exportRequested; destination() turns the typed name and folder into a checked path.
 */
#include "exchange/frmpartialexport.h"

#include "core/dialogframe.h"
#include "data/schema.h"
#include "data/vocabularyrules.h"
#include "exchange/frmmerge.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>

namespace {

// fillTree sets this on every row; selection() and chosenCount() skip any row whose value is
// negative.
constexpr int kItemRole = Qt::UserRole; // index into the items; -1 for a node that groups others

// Fits the owner's screen less a 16-pixel margin, clamped to 520–600 wide and 480–620 high. For
// example, an available 1366×728 gives 600×620. The fallback 800×600 gives 600×584. A screen
// narrower than 536 still gets 520, because the minimum wins.
QSize dialogSize(const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    return {qBound(520, area.width() - 16, 600), qBound(480, area.height() - 16, 620)};
}

enum class Kind { Words, Phrases, Vocabulary, Comparisons };

// The order of tests decides overlaps: a grade table is vocabulary even if it is also a word
// table. LightTell is comparisons, and any table not matched falls through to phrases.
Kind kindOf(const PartialItem &item)
{
    if (Schema::gradeTables().contains(item.table))
        return Kind::Vocabulary;
    if (item.table == QLatin1String("LightTell"))
        return Kind::Comparisons;
    if (Schema::wordTables().contains(item.table))
        return Kind::Words;
    return Kind::Phrases;
}

// Comparisons breaks out of the switch to the final return, so every path returns a name.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Words:
        return QStringLiteral("词语解释");
    case Kind::Phrases:
        return QStringLiteral("短语收集");
    case Kind::Vocabulary:
        return QStringLiteral("词汇表");
    case Kind::Comparisons:
        break;
    }
    return QStringLiteral("词语辨析");
}

// Characters no file name may hold on the systems teachers use.
const QString kForbidden = QStringLiteral("/\\:*?\"<>|");

} // namespace

// fillTree runs before itemChanged is connected, so building the tree does not queue updates. The
// closing updateState() sets the first count text, the default name and whether 导出 is enabled.
FrmPartialExport::FrmPartialExport(QWidget *owner, const QList<PartialItem> &items)
    : ListDialog(owner, QStringLiteral("frmPartialExport"), QStringLiteral("导出部分数据"), dialogSize(owner))
    , m_items(items)
{
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *hint = DialogFrame::plainLabel(
        c, QStringLiteral("lblHint"),
        QStringLiteral("勾选要交给同事的内容。导出的数据包只能用“数据同步—合并…”并入对方的资料库，"
                       "不会替换对方的全部数据。"));
    hint->setWordWrap(true);
    DialogFrame::setTextColour(hint, QColor(70, 62, 54));
    layout->addWidget(hint);

    treePartItems = new QTreeWidget(c);
    treePartItems->setObjectName(QStringLiteral("treePartItems"));
    treePartItems->setColumnCount(2);
    treePartItems->setHeaderLabels({QStringLiteral("内容"), QStringLiteral("条数")});
    treePartItems->setUniformRowHeights(true);
    treePartItems->setIndentation(16);
    treePartItems->header()->setStretchLastSection(false);
    treePartItems->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    treePartItems->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    treePartItems->setStyleSheet(
        QStringLiteral("QTreeWidget { border: 1px solid #d8cbbb; background: white; }"
                       "QHeaderView::section { background: #f3ebe0; border: none; border-right: 1px solid #e2d6c6;"
                       " border-bottom: 1px solid #d8cbbb; padding: 3px 6px; color: #4a3c2e; }"));
    layout->addWidget(treePartItems, 1);

    lblChosen = DialogFrame::plainLabel(c, QStringLiteral("lblChosen"));
    DialogFrame::setTextColour(lblChosen, QColor(74, 60, 46));
    layout->addWidget(lblChosen);

    auto *nameRow = new QHBoxLayout;
    lblFileName = DialogFrame::plainLabel(c, QStringLiteral("lblFileName"), QStringLiteral("文件名："));
    txtFileName = new QLineEdit(c);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    nameRow->addWidget(lblFileName);
    nameRow->addWidget(txtFileName, 1);
    layout->addLayout(nameRow);

    auto *folderRow = new QHBoxLayout;
    lblFolder = DialogFrame::plainLabel(c, QStringLiteral("lblFolder"), QStringLiteral("保存到："));
    txtFolder = new QLineEdit(c);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    txtFolder->setReadOnly(true);
    txtFolder->setPlaceholderText(QStringLiteral("（导出时选择文件夹）"));
    cmdFolder = makeButton(QStringLiteral("cmdFolder"), QStringLiteral("选择…"));
    folderRow->addWidget(lblFolder);
    folderRow->addWidget(txtFolder, 1);
    folderRow->addWidget(cmdFolder);
    layout->addLayout(folderRow);
    // Gives the file-name label the wider of the two labels' widths, so that label is never
    // narrower than 保存到 and the name box does not start left of the folder box.
    lblFileName->setMinimumWidth(qMax(lblFileName->sizeHint().width(), lblFolder->sizeHint().width()));

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdExport = makeButton(QStringLiteral("cmdExport"), QStringLiteral("导出"));
    cmdExport->setDefault(true);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    bottom->addWidget(cmdExport);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);

    fillTree();
    connect(treePartItems, &QTreeWidget::itemChanged, this, &FrmPartialExport::choiceChanged);
    // A non-blank typed name stops updateState from overwriting it. Clearing the box to blank lets
    // the default name come back on the next change.
    connect(txtFileName, &QLineEdit::textEdited, this, [this] {
        m_nameEdited = !txtFileName->text().trimmed().isEmpty();
        updateState();
    });
    connect(cmdFolder, &QPushButton::clicked, this, &FrmPartialExport::folderRequested);
    connect(cmdExport, &QPushButton::clicked, this, &FrmPartialExport::exportRequested);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    updateState();
}

// Makes one top node per kind, in the fixed order of the loop, and only for kinds that have at
// least one item with a positive count. Items whose count is zero or negative get no row.
void FrmPartialExport::fillTree()
{
    treePartItems->clear();
    auto node = [](QTreeWidgetItem *parent, const QString &text) {
        auto *item = new QTreeWidgetItem(parent, {text});
        item->setData(0, kItemRole, -1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate | Qt::ItemIsSelectable);
        item->setCheckState(0, Qt::Unchecked);
        return item;
    };
    for (const Kind kind : {Kind::Words, Kind::Phrases, Kind::Vocabulary, Kind::Comparisons}) {
        QTreeWidgetItem *top = nullptr;
        QHash<QString, QTreeWidgetItem *> grades;
        for (int i = 0; i < m_items.size(); ++i) {
            const PartialItem &item = m_items.at(i);
            if (kindOf(item) != kind || item.count <= 0)
                continue;
            if (!top) {
                top = new QTreeWidgetItem(treePartItems, {kindName(kind)});
                top->setData(0, kItemRole, -1);
                top->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate |
                              Qt::ItemIsSelectable);
                top->setCheckState(0, Qt::Unchecked);
                QFont bold = top->font(0);
                bold.setBold(true);
                top->setFont(0, bold);
            }
            QTreeWidgetItem *parent = top;
            QString label = item.label;
            if (kind == Kind::Vocabulary) {
                const QString grade = VocabularyRules::gradeName(item.table);
                // A reference into the hash, so the first item of a grade creates its node and
                // later items of that grade reuse it.
                QTreeWidgetItem *&gradeItem = grades[grade];
                if (!gradeItem)
                    gradeItem = node(top, grade);
                parent = gradeItem;
                // Trimmed so that a missing edition or unit leaves no stray space; with both empty
                // the placeholder is used.
                label = QStringLiteral("%1 %2").arg(item.edition, item.unit).trimmed();
                if (label.isEmpty())
                    label = QStringLiteral("（未分单元）");
            } else if (kind == Kind::Comparisons) {
                label = item.name;
            } else if (kind == Kind::Phrases) {
                label = FrmMerge::phraseTableLabel(item.table, label);
            }
            auto *leaf = new QTreeWidgetItem(parent, {label});
            leaf->setData(0, kItemRole, i);
            leaf->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            leaf->setCheckState(0, Qt::Unchecked);
            leaf->setText(1, QString::number(item.count));
            leaf->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            // The tooltip keeps the item's own label, because the shown text may be rebuilt from
            // edition, unit, name or the phrase list's label.
            leaf->setToolTip(0, item.label);
        }
        if (!top)
            continue;
        // The short sections open; the letters and the comparisons can be long lists.
        top->setExpanded(kind == Kind::Phrases || kind == Kind::Vocabulary);
        // A node's count is what its leaves hold.
        std::function<int(QTreeWidgetItem *)> total = [&](QTreeWidgetItem *item) {
            if (item->childCount() == 0)
                return item->text(1).toInt();
            int sum = 0;
            for (int k = 0; k < item->childCount(); ++k)
                sum += total(item->child(k));
            item->setText(1, QString::number(sum));
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            return sum;
        };
        total(top);
    }
}

// Walks every row. Nodes are skipped by their -1 role, so a partly ticked section adds only its
// ticked leaves. Word and phrase leaves add their table name, vocabulary adds the whole item
// (edition and unit differ under one table), and comparisons add the item's name.
PartialSelection FrmPartialExport::selection() const
{
    PartialSelection chosen;
    for (QTreeWidgetItemIterator it(treePartItems); *it; ++it) {
        const int i = (*it)->data(0, kItemRole).toInt();
        if (i < 0 || (*it)->checkState(0) != Qt::Checked)
            continue;
        const PartialItem &item = m_items.at(i);
        switch (kindOf(item)) {
        case Kind::Words:
            chosen.wordTables << item.table;
            break;
        case Kind::Phrases:
            chosen.phraseTables << item.table;
            break;
        case Kind::Vocabulary:
            chosen.vocabulary << item;
            break;
        case Kind::Comparisons:
            chosen.comparisons << item.name;
            break;
        }
    }
    return chosen;
}

// Sums the counts of the same ticked leaves that selection() reads, so the number matches what
// would be exported.
int FrmPartialExport::chosenCount() const
{
    int sum = 0;
    for (QTreeWidgetItemIterator it(treePartItems); *it; ++it) {
        const int i = (*it)->data(0, kItemRole).toInt();
        if (i >= 0 && (*it)->checkState(0) == Qt::Checked)
            sum += m_items.at(i).count;
    }
    return sum;
}

// Matches column 0 text exactly at any depth and ticks only the first match, so of two rows with
// the same text only the first is reached. Ticking a node reaches its leaves through
// auto-tristate. Returns false when no row matches.
bool FrmPartialExport::check(const QString &label, bool on)
{
    const QList<QTreeWidgetItem *> found = treePartItems->findItems(label, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (found.isEmpty())
        return false;
    found.first()->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    return true;
}

// The zero-delay timer runs updateState after the event loop takes over again, which is once the
// whole burst of itemChanged signals is done. m_updatePending drops the extra calls in between.
void FrmPartialExport::choiceChanged()
{
    // A section's tick changes each of its leaves: count once, after all of them.
    if (m_updatePending)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_updatePending = false;
        updateState();
    });
}

QString FrmPartialExport::folder() const
{
    return txtFolder->text();
}

// Shown with native separators; the cursor is set to 0 so a long path shows its start, and the
// tooltip shows all of it.
void FrmPartialExport::setFolder(const QString &folder)
{
    txtFolder->setText(QDir::toNativeSeparators(folder));
    txtFolder->setCursorPosition(0);
    txtFolder->setToolTip(txtFolder->text());
}

QString FrmPartialExport::fileName() const
{
    return txtFileName->text().trimmed();
}

// On refusal this returns an empty string, and it writes the reason only when problem is non-null.
// The name is already trimmed, so "." and ".." are tested as typed. .VQD is appended unless the
// suffix is already VQD in any case: "notes" becomes "notes.VQD", "notes.vqd" stays, and
// "notes.txt" becomes "notes.txt.VQD".
QString FrmPartialExport::destination(QString *problem) const
{
    QString name = fileName();
    auto refuse = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return QString();
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("请填写文件名。"));
    for (const QChar c : name) {
        // Control characters below 0x20 are refused with the same message as the listed
        // characters.
        if (kForbidden.contains(c) || c.unicode() < 0x20)
            return refuse(QStringLiteral("文件名中不能有 / \\ : * ? \" < > | 这些字符。"));
    }
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return refuse(QStringLiteral("请填写文件名。"));
    if (QFileInfo(name).suffix().compare(QLatin1String("VQD"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".VQD");
    // With no folder chosen yet, the bare file name is returned. Otherwise the displayed native
    // path is converted back before the two are joined.
    if (folder().isEmpty())
        return name;
    return QDir(QDir::fromNativeSeparators(folder())).filePath(name);
}

// The label follows whether anything is chosen, not whether the count is zero. Export needs both a
// selection and a non-blank name.
void FrmPartialExport::updateState()
{
    const PartialSelection chosen = selection();
    const int count = chosenCount();
    lblChosen->setText(chosen.isEmpty() ? QStringLiteral("尚未选择任何内容。")
                                        : QStringLiteral("已选择 %1 条。").arg(count));
    // While the name has not been typed, it follows the selection, and it empties when nothing is
    // ticked.
    if (!m_nameEdited)
        txtFileName->setText(chosen.isEmpty() ? QString() : PartialExport::defaultFileName(chosen));
    cmdExport->setEnabled(!chosen.isEmpty() && !fileName().isEmpty());
}
