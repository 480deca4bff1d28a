#include "exchange/frmmerge.h"

#include "core/dialogframe.h"
#include "core/richtextbox.h"
#include "data/vocabularyrules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kGroupRole = Qt::UserRole;
constexpr int kSectionRole = Qt::UserRole + 1;

const QColor kHintColour(120, 110, 100);
const QColor kChangedColour(176, 48, 32);

// Fits an 800×600 screen and takes more room where there is some.
QSize dialogSize(const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    return {qBound(640, area.width() - 16, 900), qBound(520, area.height() - 16, 640)};
}

const QString kListStyle =
    QStringLiteral("QTreeWidget { border: 1px solid #d8cbbb; background: white; alternate-background-color: #fbf8f2; }"
                   "QHeaderView::section { background: #f3ebe0; border: none; border-right: 1px solid #e2d6c6;"
                   " border-bottom: 1px solid #d8cbbb; padding: 3px 6px; color: #4a3c2e; }");

// Fields shown as a line above the rich text, with the caption the sections give them.
// The letter table's word name and a vocabulary entry's edition and unit are the key and
// the group, shown elsewhere.
QString fieldCaption(const QString &field)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("En_item"), QStringLiteral("短语")},
        {QStringLiteral("En_Class"), QStringLiteral("分类")},
        {QStringLiteral("Verb1_Class"), QStringLiteral("动词")},
        {QStringLiteral("Verb1_Phrase"), QStringLiteral("短语")},
        {QStringLiteral("Verb2_Class"), QStringLiteral("动词")},
        {QStringLiteral("Verb2_Phrase"), QStringLiteral("短语")},
        {QStringLiteral("Vo_Word"), QStringLiteral("单词")},
        {QStringLiteral("Vo_Sound"), QStringLiteral("读音")},
        {QStringLiteral("Vo_Meaning"), QStringLiteral("意思")},
        {QStringLiteral("Vo_Signal"), QStringLiteral("标记")},
        {QStringLiteral("Vo_Level"), QStringLiteral("Level")},
        {QStringLiteral("Light_Items"), QStringLiteral("辨析")},
    };
    return captions.value(field);
}

bool isRichField(const QString &field)
{
    return field == QLatin1String("Lexdata") || field.endsWith(QLatin1String("_Explain"));
}

void fillVersion(RichTextBox *box, const MergeTexts &texts, bool mine)
{
    const QStringList &values = mine ? texts.mine : texts.theirs;
    const QStringList &other = mine ? texts.theirs : texts.mine;
    box->clear();
    if (values.isEmpty()) {
        box->setText(mine ? QStringLiteral("（我的资料库中没有这一条）") : QString());
        box->selectAll();
        box->setTextColor(kHintColour);
        box->moveCursor(QTextCursor::Start);
        return;
    }
    QString rich;
    for (int i = 0; i < texts.fields.size(); ++i) {
        if (isRichField(texts.fields.at(i)))
            rich = values.value(i);
    }
    box->setTextRTF(rich);

    // The short fields go above the rich text; a field that differs from the other
    // version is marked.
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::Start);
    const QFont base = box->font();
    for (int i = 0; i < texts.fields.size(); ++i) {
        const QString &field = texts.fields.at(i);
        const QString caption = fieldCaption(field);
        if (caption.isEmpty())
            continue;
        const QString value = values.value(i);
        const bool changed = !other.isEmpty() && other.value(i) != value;
        QTextCharFormat captionFormat;
        captionFormat.setFont(base);
        captionFormat.setForeground(kHintColour);
        cursor.insertText(caption + QStringLiteral("："), captionFormat);
        QTextCharFormat valueFormat;
        QFont font = base;
        if (field == QLatin1String("Vo_Sound"))
            font.setFamilies({VocabularyRules::phoneticFamily()});
        font.setBold(changed);
        valueFormat.setFont(font);
        valueFormat.setForeground(changed ? kChangedColour : QColor(Qt::black));
        cursor.insertText(value.isEmpty() ? QStringLiteral(" ") : value, valueFormat);
        cursor.insertBlock();
    }
    box->moveCursor(QTextCursor::Start);
}

// A grade whose units all come from one edition lists its units by name alone.
bool singleEdition(const QList<MergeGroup> &groups, const QString &table)
{
    QString edition;
    bool first = true;
    for (const MergeGroup &g : groups) {
        if (g.section != MergeSection::Vocabulary || g.table != table)
            continue;
        if (!first && g.edition != edition)
            return false;
        edition = g.edition;
        first = false;
    }
    return true;
}

QString unitLabel(const QString &edition, const QString &unit, bool unitOnly)
{
    const QString label = unitOnly ? unit.trimmed() : QStringLiteral("%1 %2").arg(edition, unit).trimmed();
    return label.isEmpty() ? QStringLiteral("（未分单元）") : label;
}

QString stateText(MergeState state)
{
    return state == MergeState::New ? QStringLiteral("新增") : QStringLiteral("不同");
}

} // namespace

FrmMerge::FrmMerge(QWidget *owner, std::unique_ptr<MergePreview> preview, const QString &packagePath)
    : ListDialog(owner, QStringLiteral("frmMerge"), QStringLiteral("合并数据包"), dialogSize(owner))
    , m_preview(std::move(preview))
    , m_packagePath(packagePath)
{
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    lblSummary = DialogFrame::plainLabel(c, QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    DialogFrame::setTextColour(lblSummary, QColor(70, 62, 54));
    layout->addWidget(lblSummary);

    auto *body = new QHBoxLayout;
    body->setSpacing(10);
    layout->addLayout(body, 1);

    // Left: the groups and the choice for the chosen group's section.
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    treeMergeGroups = new QTreeWidget(c);
    treeMergeGroups->setObjectName(QStringLiteral("treeMergeGroups"));
    treeMergeGroups->setColumnCount(4);
    treeMergeGroups->setHeaderLabels(
        {QStringLiteral("分组"), QStringLiteral("新增"), QStringLiteral("相同"), QStringLiteral("不同")});
    treeMergeGroups->setUniformRowHeights(true);
    treeMergeGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    treeMergeGroups->header()->setStretchLastSection(false);
    treeMergeGroups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        treeMergeGroups->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    treeMergeGroups->setStyleSheet(kListStyle);
    treeMergeGroups->setIndentation(14);
    left->addWidget(treeMergeGroups, 1);
    lblSectionChoice = DialogFrame::plainLabel(c, QStringLiteral("lblSectionChoice"));
    left->addWidget(lblSectionChoice);
    cmbSectionChoice = new QComboBox(c);
    cmbSectionChoice->setObjectName(QStringLiteral("cmbSectionChoice"));
    left->addWidget(cmbSectionChoice);
    auto *leftBox = new QWidget(c);
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setFixedWidth(qBound(270, width() * 36 / 100, 320));
    body->addWidget(leftBox);

    // Right: the entries, both versions, the entry's own choice.
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    lstMergeEntries = new QTreeWidget(c);
    lstMergeEntries->setObjectName(QStringLiteral("lstMergeEntries"));
    lstMergeEntries->setColumnCount(3);
    lstMergeEntries->setHeaderLabels({QStringLiteral("条目"), QStringLiteral("情况"), QStringLiteral("处理")});
    lstMergeEntries->setRootIsDecorated(false);
    lstMergeEntries->setUniformRowHeights(true);
    lstMergeEntries->setAllColumnsShowFocus(true);
    lstMergeEntries->setAlternatingRowColors(true);
    lstMergeEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMergeEntries->header()->setStretchLastSection(false);
    lstMergeEntries->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstMergeEntries->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lstMergeEntries->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lstMergeEntries->setStyleSheet(kListStyle);
    right->addWidget(lstMergeEntries, 2);

    auto *captions = new QHBoxLayout;
    lblMine = DialogFrame::plainLabel(c, QStringLiteral("lblMine"), QStringLiteral("我的资料库"));
    lblTheirs = DialogFrame::plainLabel(c, QStringLiteral("lblTheirs"), QStringLiteral("数据包"));
    for (QLabel *label : {lblMine, lblTheirs}) {
        DialogFrame::setTextColour(label, QColor(74, 60, 46));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        captions->addWidget(label, 1);
    }
    right->addLayout(captions);
    auto *versions = new QHBoxLayout;
    versions->setSpacing(8);
    rtfMine = new RichTextBox(c);
    rtfMine->setObjectName(QStringLiteral("rtfMine"));
    rtfTheirs = new RichTextBox(c);
    rtfTheirs->setObjectName(QStringLiteral("rtfTheirs"));
    for (RichTextBox *box : {rtfMine, rtfTheirs}) {
        box->setReadOnly(true);
        box->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid #d8cbbb; background: white; }"));
        versions->addWidget(box, 1);
    }
    right->addLayout(versions, 3);

    auto *entryRow = new QHBoxLayout;
    lblEntryChoice = DialogFrame::plainLabel(c, QStringLiteral("lblEntryChoice"), QStringLiteral("这一条："));
    cmbEntryChoice = new QComboBox(c);
    cmbEntryChoice->setObjectName(QStringLiteral("cmbEntryChoice"));
    cmbEntryChoice->setMinimumWidth(130);
    entryRow->addWidget(lblEntryChoice);
    entryRow->addWidget(cmbEntryChoice);
    entryRow->addStretch(1);
    right->addLayout(entryRow);
    body->addLayout(right, 1);

    auto *bottom = new QHBoxLayout;
    chkAddNew = new QCheckBox(QStringLiteral("添加数据包中新增的条目"), c);
    chkAddNew->setObjectName(QStringLiteral("chkAddNew"));
    chkAddNew->setChecked(m_plan.addNew);
    cmdMerge = makeButton(QStringLiteral("cmdMerge"), QStringLiteral("合并"));
    cmdMerge->setDefault(true);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    bottom->addWidget(chkAddNew);
    bottom->addStretch(1);
    bottom->addWidget(cmdMerge);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);

    connect(treeMergeGroups, &QTreeWidget::currentItemChanged, this, &FrmMerge::groupChosen);
    connect(lstMergeEntries, &QTreeWidget::currentItemChanged, this, &FrmMerge::entryChosen);
    connect(cmbSectionChoice, &QComboBox::currentIndexChanged, this, &FrmMerge::sectionChoiceChanged);
    connect(cmbEntryChoice, &QComboBox::currentIndexChanged, this, &FrmMerge::entryChoiceChanged);
    connect(chkAddNew, &QCheckBox::toggled, this, [this](bool on) {
        m_plan.addNew = on;
        refreshActions();
    });
    connect(cmdMerge, &QPushButton::clicked, this, &FrmMerge::mergeRequested);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    updateSummary();
    fillTree();
    const bool work = m_preview->count(MergeState::New) + m_preview->count(MergeState::Different) > 0;
    cmdMerge->setEnabled(work);
    if (!work)
        cmdMerge->setToolTip(QStringLiteral("数据包中的条目与资料库中的完全相同，无需合并。"));
    // The first group with something to decide, else the first group.
    int first = -1;
    const QList<MergeGroup> &groups = m_preview->groups();
    for (int i = 0; i < groups.size() && first < 0; ++i) {
        if (groups.at(i).differentCount > 0)
            first = i;
    }
    for (int i = 0; i < groups.size() && first < 0; ++i) {
        if (groups.at(i).newCount > 0)
            first = i;
    }
    if (!selectGroup(first < 0 ? 0 : first))
        groupChosen();
}

FrmMerge::~FrmMerge() = default;

QString FrmMerge::sectionName(MergeSection section)
{
    switch (section) {
    case MergeSection::Words:
        return QStringLiteral("词语解释");
    case MergeSection::Phrases:
        return QStringLiteral("短语收集");
    case MergeSection::Vocabulary:
        return QStringLiteral("词汇表");
    case MergeSection::Differences:
        break;
    }
    return QStringLiteral("词语辨析");
}

QString FrmMerge::choiceText(MergeChoice choice)
{
    switch (choice) {
    case MergeChoice::KeepMine:
        return QStringLiteral("保留我的");
    case MergeChoice::TakeTheirs:
        return QStringLiteral("采用对方的");
    case MergeChoice::KeepBoth:
        break;
    }
    return QStringLiteral("两者都保留");
}

QString FrmMerge::phraseTableLabel(const QString &table, const QString &fallback)
{
    if (table == QLatin1String("EnPhrases"))
        return QStringLiteral("短语集");
    if (table == QLatin1String("VerbA"))
        return QStringLiteral("A 组（动词短语）");
    if (table == QLatin1String("VerbB"))
        return QStringLiteral("B 组（动词短语）");
    return fallback;
}

bool FrmMerge::allowsKeepBoth(MergeSection section)
{
    return section == MergeSection::Differences || section == MergeSection::Vocabulary;
}

void FrmMerge::updateSummary()
{
    const QString date = m_preview->packageDate().isEmpty() ? QStringLiteral("（无）") : m_preview->packageDate();
    QString text = QStringLiteral("数据包：%1%2　更新日期：%3\n")
                       .arg(QFileInfo(m_packagePath).fileName(),
                            m_preview->isPartialPackage() ? QStringLiteral("（部分数据包）") : QString(), date);
    text += QStringLiteral("与我的资料库相比：新增 %1 条，相同 %2 条，不同 %3 条。不同的条目默认保留我的。")
                .arg(m_preview->count(MergeState::New))
                .arg(m_preview->count(MergeState::Same))
                .arg(m_preview->count(MergeState::Different));
    lblSummary->setText(text);
}

void FrmMerge::fillTree()
{
    treeMergeGroups->clear();
    const QList<MergeGroup> &groups = m_preview->groups();
    auto setCounts = [](QTreeWidgetItem *item, int fresh, int same, int different) {
        item->setText(1, QString::number(fresh));
        item->setText(2, QString::number(same));
        item->setText(3, QString::number(different));
        for (int column = 1; column < 4; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        if (different > 0)
            item->setForeground(3, kChangedColour);
    };
    for (const MergeSection section :
         {MergeSection::Words, MergeSection::Phrases, MergeSection::Vocabulary, MergeSection::Differences}) {
        QTreeWidgetItem *top = nullptr;
        QHash<QString, QTreeWidgetItem *> grades;
        int fresh = 0, same = 0, different = 0;
        for (int i = 0; i < groups.size(); ++i) {
            const MergeGroup &g = groups.at(i);
            if (g.section != section)
                continue;
            if (!top) {
                top = new QTreeWidgetItem(treeMergeGroups, {sectionName(section)});
                top->setData(0, kGroupRole, -1);
                top->setData(0, kSectionRole, int(section));
            }
            fresh += g.newCount;
            same += g.sameCount;
            different += g.differentCount;
            QTreeWidgetItem *parent = top;
            QString label = g.label;
            if (section == MergeSection::Vocabulary) {
                const QString grade = VocabularyRules::gradeName(g.table);
                QTreeWidgetItem *&gradeItem = grades[grade];
                if (!gradeItem) {
                    gradeItem = new QTreeWidgetItem(top, {grade});
                    gradeItem->setData(0, kGroupRole, -1);
                    gradeItem->setData(0, kSectionRole, int(section));
                }
                parent = gradeItem;
                label = unitLabel(g.edition, g.unit, singleEdition(groups, g.table));
            }
            if (section == MergeSection::Phrases)
                label = phraseTableLabel(g.table, label);
            auto *item = new QTreeWidgetItem(parent, {label});
            item->setData(0, kGroupRole, i);
            item->setData(0, kSectionRole, int(section));
            item->setToolTip(0, g.label);
            setCounts(item, g.newCount, g.sameCount, g.differentCount);
        }
        if (!top)
            continue;
        setCounts(top, fresh, same, different);
        for (QTreeWidgetItem *gradeItem : std::as_const(grades)) {
            int f = 0, s = 0, d = 0;
            for (int k = 0; k < gradeItem->childCount(); ++k) {
                const MergeGroup &g = groups.at(gradeItem->child(k)->data(0, kGroupRole).toInt());
                f += g.newCount;
                s += g.sameCount;
                d += g.differentCount;
            }
            setCounts(gradeItem, f, s, d);
        }
        // One group of its own: the section's row is the group.
        if (top->childCount() == 1 && section == MergeSection::Differences) {
            QTreeWidgetItem *only = top->takeChild(0);
            top->setData(0, kGroupRole, only->data(0, kGroupRole));
            delete only;
        }
        top->setExpanded(different + fresh > 0 && section != MergeSection::Words);
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
    }
}

bool FrmMerge::selectGroup(int group)
{
    for (QTreeWidgetItemIterator it(treeMergeGroups); *it; ++it) {
        if ((*it)->data(0, kGroupRole).toInt() == group && group >= 0) {
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                p->setExpanded(true);
            treeMergeGroups->setCurrentItem(*it);
            treeMergeGroups->scrollToItem(*it);
            return true;
        }
    }
    return false;
}

MergeSection FrmMerge::currentSection(bool *known) const
{
    const QTreeWidgetItem *item = treeMergeGroups->currentItem();
    *known = item != nullptr;
    return item ? MergeSection(item->data(0, kSectionRole).toInt()) : MergeSection::Words;
}

MergeChoice FrmMerge::sectionChoice(MergeSection section) const
{
    return m_plan.sectionChoice.value(section, MergeChoice::KeepMine);
}

MergeChoice FrmMerge::entryChoice(const MergeEntry &entry) const
{
    const MergeGroup &g = m_preview->groups().at(entry.group);
    return m_plan.entryChoice.value(MergePlan::entryId(g.table, entry.theirsRow), sectionChoice(g.section));
}

QString FrmMerge::actionText(const MergeEntry &entry) const
{
    if (entry.state == MergeState::New)
        return m_plan.addNew ? QStringLiteral("添加") : QStringLiteral("不添加");
    return choiceText(entryChoice(entry));
}

void FrmMerge::fillChoices(QComboBox *box, MergeSection section) const
{
    box->clear();
    box->addItem(choiceText(MergeChoice::KeepMine), int(MergeChoice::KeepMine));
    box->addItem(choiceText(MergeChoice::TakeTheirs), int(MergeChoice::TakeTheirs));
    if (allowsKeepBoth(section))
        box->addItem(choiceText(MergeChoice::KeepBoth), int(MergeChoice::KeepBoth));
}

void FrmMerge::groupChosen()
{
    m_filling = true;
    bool known = false;
    const MergeSection section = currentSection(&known);
    cmbSectionChoice->setEnabled(known);
    if (known) {
        lblSectionChoice->setText(QStringLiteral("%1中不同的条目：").arg(sectionName(section)));
        fillChoices(cmbSectionChoice, section);
        cmbSectionChoice->setCurrentIndex(cmbSectionChoice->findData(int(sectionChoice(section))));
    } else {
        lblSectionChoice->setText(QStringLiteral("不同的条目："));
        cmbSectionChoice->clear();
    }

    lstMergeEntries->clear();
    m_shown.clear();
    const QTreeWidgetItem *item = treeMergeGroups->currentItem();
    const int group = item ? item->data(0, kGroupRole).toInt() : -1;
    if (group >= 0) {
        // The ones to decide first.
        m_shown = m_preview->entries(group, MergeState::Different);
        m_shown += m_preview->entries(group, MergeState::New);
    }
    QList<QTreeWidgetItem *> rows;
    rows.reserve(m_shown.size());
    for (int i = 0; i < m_shown.size(); ++i) {
        const MergeEntry &entry = m_shown.at(i);
        auto *row = new QTreeWidgetItem({entry.key, stateText(entry.state), actionText(entry)});
        row->setData(0, Qt::UserRole, i);
        if (entry.state == MergeState::Different)
            row->setForeground(1, kChangedColour);
        rows << row;
    }
    lstMergeEntries->addTopLevelItems(rows);
    m_filling = false;
    if (!rows.isEmpty())
        lstMergeEntries->setCurrentItem(rows.first());
    else
        entryChosen();
}

const MergeEntry *FrmMerge::currentEntry() const
{
    const QTreeWidgetItem *row = lstMergeEntries->currentItem();
    if (!row)
        return nullptr;
    const int i = row->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < m_shown.size() ? &m_shown.at(i) : nullptr;
}

void FrmMerge::entryChosen()
{
    if (m_filling)
        return;
    const MergeEntry *entry = currentEntry();
    const bool different = entry && entry->state == MergeState::Different;
    m_filling = true;
    cmbEntryChoice->clear();
    if (different) {
        const MergeGroup &g = m_preview->groups().at(entry->group);
        fillChoices(cmbEntryChoice, g.section);
        cmbEntryChoice->setCurrentIndex(cmbEntryChoice->findData(int(entryChoice(*entry))));
    } else if (entry) {
        cmbEntryChoice->addItem(m_plan.addNew ? QStringLiteral("添加") : QStringLiteral("不添加"));
    }
    cmbEntryChoice->setEnabled(different);
    m_filling = false;
    if (entry) {
        showVersions(*entry);
    } else {
        rtfMine->clear();
        rtfTheirs->clear();
        const QTreeWidgetItem *item = treeMergeGroups->currentItem();
        if (item && item->data(0, kGroupRole).toInt() < 0)
            rtfMine->setText(QStringLiteral("在左边选择一组，这里列出其中新增和不同的条目。"));
        else if (item)
            rtfMine->setText(QStringLiteral("这一组没有新增或不同的条目。"));
    }
}

void FrmMerge::showVersions(const MergeEntry &entry)
{
    MergeTexts texts;
    QString error;
    if (!m_preview->texts(entry, &texts, &error)) {
        rtfMine->setText(QString());
        rtfTheirs->setText(QStringLiteral("无法读出这一条：%1").arg(error));
        return;
    }
    fillVersion(rtfMine, texts, true);
    fillVersion(rtfTheirs, texts, false);
}

void FrmMerge::sectionChoiceChanged()
{
    if (m_filling || cmbSectionChoice->currentIndex() < 0)
        return;
    bool known = false;
    const MergeSection section = currentSection(&known);
    if (!known)
        return;
    m_plan.sectionChoice.insert(section, MergeChoice(cmbSectionChoice->currentData().toInt()));
    refreshActions();
}

void FrmMerge::entryChoiceChanged()
{
    const MergeEntry *entry = currentEntry();
    if (m_filling || !entry || entry->state != MergeState::Different || cmbEntryChoice->currentIndex() < 0)
        return;
    const MergeGroup &g = m_preview->groups().at(entry->group);
    m_plan.entryChoice.insert(MergePlan::entryId(g.table, entry->theirsRow),
                              MergeChoice(cmbEntryChoice->currentData().toInt()));
    refreshActions();
}

void FrmMerge::refreshActions()
{
    for (int r = 0; r < lstMergeEntries->topLevelItemCount(); ++r) {
        QTreeWidgetItem *row = lstMergeEntries->topLevelItem(r);
        row->setText(2, actionText(m_shown.at(row->data(0, Qt::UserRole).toInt())));
    }
    // The entry's box follows its section while it has no choice of its own.
    const MergeEntry *entry = currentEntry();
    m_filling = true;
    if (entry && entry->state == MergeState::Different)
        cmbEntryChoice->setCurrentIndex(cmbEntryChoice->findData(int(entryChoice(*entry))));
    else if (entry)
        cmbEntryChoice->setItemText(0, actionText(*entry));
    m_filling = false;
}

MergePlan FrmMerge::plan() const
{
    return m_plan;
}
