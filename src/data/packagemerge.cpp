#include "data/packagemerge.h"

#include "data/backupstore.h"
#include "data/bookkeeping.h"
#include "data/casefold.h"
#include "data/database.h"
#include "data/differencesplit.h"
#include "data/librarycopy.h"
#include "data/librarylock.h"
#include "data/packageinspector.h"
#include "data/schema.h"
#include "data/vocabularyrules.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

using Digest = std::array<quint64, 2>;

// How the entries of a table are told apart.
enum class KeyRule {
    Exact,       // word names: with case
    AsciiNoCase, // phrases: as the engine's NOCASE compares them, which the phrase sections use
    Folded,      // comparison names: CaseFold, as DifferenceStore compares them
    Vocabulary,  // edition, unit and word, exactly; several entries may share them
};

struct TableRule
{
    MergeSection section;
    QString table;
    KeyRule rule;
    int nameField; // the field the lists show
};

QList<TableRule> tableRules()
{
    QList<TableRule> rules;
    for (const QString &table : Schema::wordTables())
        rules.append({MergeSection::Words, table, KeyRule::Exact, 0});
    rules.append({MergeSection::Phrases, QStringLiteral("EnPhrases"), KeyRule::AsciiNoCase, 0});
    rules.append({MergeSection::Phrases, QStringLiteral("VerbA"), KeyRule::AsciiNoCase, 1});
    rules.append({MergeSection::Phrases, QStringLiteral("VerbB"), KeyRule::AsciiNoCase, 1});
    for (const QString &table : Schema::gradeTables())
        rules.append({MergeSection::Vocabulary, table, KeyRule::Vocabulary, 3});
    rules.append({MergeSection::Differences, QStringLiteral("LightTell"), KeyRule::Folded, 0});
    return rules;
}

const TableRule *ruleOf(const QString &table)
{
    static const QList<TableRule> rules = tableRules();
    for (const TableRule &rule : rules) {
        if (rule.table == table)
            return &rule;
    }
    return nullptr;
}

QString tableLabel(const TableRule &rule)
{
    if (rule.table == QLatin1String("EnPhrases"))
        return QStringLiteral("短语收集");
    if (rule.table == QLatin1String("VerbA"))
        return QStringLiteral("动词短语 A");
    if (rule.table == QLatin1String("VerbB"))
        return QStringLiteral("动词短语 B");
    if (rule.table == QLatin1String("LightTell"))
        return QStringLiteral("词语辨析");
    return rule.table;
}

QString asciiLower(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lower;
}

// A field as text in a key, its length first so no two field lists run together alike.
void appendPart(QString &key, const QString &part)
{
    key += QString::number(part.size());
    key += QLatin1Char(':');
    key += part;
}

// Reads rows of a schema table by fixed field names. A file from outside may lack a field
// (an older version: NULL then) or call a column of its own "rowid"; another name of the
// record number is used then.
QString selectOf(Database &db, const TableDef &def, bool oneRow, QString *problem)
{
    const QStringList present = Schema::columns(db, def.name);
    QString rowid;
    for (const QString &name : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")}) {
        if (!present.contains(name, Qt::CaseInsensitive)) {
            rowid = name;
            break;
        }
    }
    if (rowid.isEmpty()) {
        *problem = QStringLiteral("导入文件结构不完整：数据表 %1 没有记录编号").arg(def.name);
        return {};
    }
    QStringList columns{rowid};
    for (const QString &field : def.fields)
        columns << (present.contains(field, Qt::CaseInsensitive) ? Schema::quoteIdentifier(field)
                                                                 : QStringLiteral("NULL"));
    const QString from = QStringLiteral("SELECT %1 FROM main.%2")
                             .arg(columns.join(QStringLiteral(", ")), Schema::quoteIdentifier(def.name));
    return oneRow ? from + QStringLiteral(" WHERE %1 = ?").arg(rowid)
                  : from + QStringLiteral(" ORDER BY %1").arg(rowid);
}

class RowHasher
{
public:
    // Every field of the row (columns 1..n); NULL counts as empty text, as everywhere it is shown.
    Digest digest(const Statement &row, int fieldCount)
    {
        m_hash.reset();
        for (int f = 1; f <= fieldCount; ++f) {
            const QByteArrayView value = row.utf8(f);
            const qint64 size = value.size();
            m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
            m_hash.addData(value);
        }
        const QByteArrayView result = m_hash.resultView();
        Digest d{};
        std::memcpy(d.data(), result.data(), qMin<qsizetype>(sizeof d, result.size()));
        return d;
    }

private:
    // Fast, and wide enough: two rows taken for equal by accident would only keep the library's.
    QCryptographicHash m_hash{QCryptographicHash::Md5};
};

QString textOf(const Statement &row, int column)
{
    const QByteArrayView value = row.utf8(column);
    return QString::fromUtf8(value.data(), value.size());
}

struct Record
{
    QString key;
    qint64 rowid = 0;
    Digest digest{};
    QString name;  // package rows: the name as the list shows it
    int group = 0; // package rows: the table's local group
};

// The key of a row; empty for a row no list shows (no name).
QString keyOf(const TableRule &rule, const Statement &row)
{
    const QString name = textOf(row, rule.nameField + 1);
    switch (rule.rule) {
    case KeyRule::Exact:
        return name;
    case KeyRule::AsciiNoCase:
        return asciiLower(name);
    case KeyRule::Folded:
        return CaseFold::fold(name);
    case KeyRule::Vocabulary: {
        QString key;
        appendPart(key, textOf(row, 1));
        appendPart(key, textOf(row, 2));
        appendPart(key, name);
        return key;
    }
    }
    return name;
}

bool keyed(const TableRule &rule, const QString &name)
{
    return rule.rule == KeyRule::Vocabulary || !name.isEmpty();
}

struct FileStamp
{
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? FileStamp{info.size(), info.lastModified()} : FileStamp{};
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A new or different entry with the digests its rows had when compared.
struct MergeItem
{
    MergeEntry entry;
    Digest theirs{};
    Digest mine{};
};

const QString kPackageChanged = QStringLiteral("数据包在预览之后被改动过，请重新选择它");
const QString kLibraryChanged = QStringLiteral("数据库在预览之后有了改动，请重新预览后再合并");

} // namespace

struct MergePreview::Data
{
    QString libraryPath;
    QString packagePath;
    QString key;
    FileStamp packageStamp;
    bool built = false;
    bool partial = false;
    QString packageDate;
    QList<MergeGroup> groups;
    QList<std::vector<MergeItem>> items; // by group: new and different entries, sorted by key
    std::function<void()> midway;
    // Kept for texts(): opening a file derives its key, a pause a teacher would feel on
    // every entry. Only ever used by the thread that opened them.
    Database textsPackage;
    Database textsLibrary;
    QThread *textsThread = nullptr;
};

QString MergePlan::entryId(const QString &table, qint64 theirsRow)
{
    return table + QLatin1Char('\n') + QString::number(theirsRow);
}

MergePreview::MergePreview()
    : d(std::make_unique<Data>())
{
}
MergePreview::~MergePreview() = default;

namespace {

// Compares one table of the package with the library's, appending groups and entries.
class TableComparison
{
public:
    TableComparison(const TableRule &rule, QList<MergeGroup> &groups, QList<std::vector<MergeItem>> &items)
        : m_rule(rule)
        , m_def(*Schema::find(rule.table))
        , m_groups(groups)
        , m_items(items)
    {
    }

    bool run(Database &library, Database &package, QString *error)
    {
        std::vector<Record> mine;
        std::vector<Record> theirs;
        if (!read(library, false, &mine, error) || !read(package, true, &theirs, error))
            return false;
        if (theirs.empty())
            return true;
        makeGroups();
        const auto byKey = [](const Record &a, const Record &b) {
            return a.key != b.key ? a.key < b.key : a.rowid < b.rowid;
        };
        std::sort(mine.begin(), mine.end(), byKey);
        std::sort(theirs.begin(), theirs.end(), byKey);
        size_t m = 0;
        for (size_t t = 0; t < theirs.size();) {
            size_t tEnd = t;
            while (tEnd < theirs.size() && theirs[tEnd].key == theirs[t].key)
                ++tEnd;
            while (m < mine.size() && mine[m].key < theirs[t].key)
                ++m;
            size_t mEnd = m;
            while (mEnd < mine.size() && mine[mEnd].key == theirs[t].key)
                ++mEnd;
            pair(theirs.data() + t, tEnd - t, mine.data() + m, mEnd - m);
            t = tEnd;
            m = mEnd;
        }
        return true;
    }

private:
    bool read(Database &db, bool isPackage, std::vector<Record> *records, QString *error)
    {
        QString problem;
        const QString sql = selectOf(db, m_def, false, &problem);
        if (sql.isEmpty()) {
            setError(error, problem);
            return false;
        }
        Statement rows(db, sql);
        while (rows.isValid() && rows.step()) {
            Record record;
            record.rowid = rows.int64(0);
            if (isPackage) {
                record.name = textOf(rows, m_rule.nameField + 1);
                if (!keyed(m_rule, record.name))
                    continue;
            } else if (!keyed(m_rule, textOf(rows, m_rule.nameField + 1))) {
                continue;
            }
            record.key = keyOf(m_rule, rows);
            record.digest = m_hasher.digest(rows, int(m_def.fields.size()));
            if (isPackage)
                record.group = localGroup(rows, record.rowid);
            records->push_back(std::move(record));
        }
        if (!rows.isValid() || !rows.error().isEmpty()) {
            const QString what = isPackage ? QStringLiteral("导入文件") : QStringLiteral("数据库");
            setError(error, Database::isDamage(db.lastErrorCode())
                                ? QStringLiteral("%1已损坏").arg(what)
                                : QStringLiteral("无法读取%1：%2").arg(what, db.lastErrorReport()));
            return false;
        }
        return true;
    }

    // Vocabulary groups by edition and unit, in the order they first appear in the package.
    int localGroup(const Statement &row, qint64 rowid)
    {
        if (m_rule.section != MergeSection::Vocabulary) {
            if (m_local.isEmpty())
                m_local.append({QString(), QString(), rowid});
            return 0;
        }
        QString key;
        appendPart(key, textOf(row, 1));
        appendPart(key, textOf(row, 2));
        const auto found = m_localIndex.constFind(key);
        if (found != m_localIndex.cend())
            return *found;
        m_local.append({textOf(row, 1), textOf(row, 2), rowid});
        m_localIndex.insert(key, int(m_local.size() - 1));
        return int(m_local.size() - 1);
    }

    void makeGroups()
    {
        m_globalIndex.resize(m_local.size());
        for (int i = 0; i < m_local.size(); ++i) {
            MergeGroup group;
            group.section = m_rule.section;
            group.table = m_rule.table;
            if (m_rule.section == MergeSection::Vocabulary) {
                group.edition = m_local[i].edition;
                group.unit = m_local[i].unit;
                QStringList parts{VocabularyRules::gradeName(m_rule.table)};
                for (const QString &part : {group.edition, group.unit}) {
                    if (!part.trimmed().isEmpty())
                        parts << part.trimmed();
                }
                group.label = parts.join(QLatin1Char(' '));
            } else {
                group.label = tableLabel(m_rule);
            }
            m_globalIndex[i] = int(m_groups.size());
            m_groups.append(group);
            m_items.append(std::vector<MergeItem>());
        }
    }

    void add(const Record &theirs, MergeState state, const Record *mine)
    {
        const int group = m_globalIndex[theirs.group];
        MergeGroup &counts = m_groups[group];
        if (state == MergeState::Same) {
            ++counts.sameCount;
            return;
        }
        MergeItem item;
        item.entry.group = group;
        item.entry.key = theirs.name;
        item.entry.state = state;
        item.entry.theirsRow = theirs.rowid;
        item.theirs = theirs.digest;
        if (mine) {
            item.entry.mineRow = mine->rowid;
            item.mine = mine->digest;
        }
        if (state == MergeState::New)
            ++counts.newCount;
        else
            ++counts.differentCount;
        m_items[group].push_back(std::move(item));
    }

    // The rows of one key on both sides, each in record order. Equal rows pair first; then
    // what is left pairs in record order. Where a key is unique, the package gives one entry
    // at most: the first of its rows when none equals the library's.
    void pair(const Record *theirs, size_t theirsCount, const Record *mine, size_t mineCount)
    {
        std::vector<size_t> byDigest(mineCount);
        for (size_t i = 0; i < mineCount; ++i)
            byDigest[i] = i;
        std::sort(byDigest.begin(), byDigest.end(), [mine](size_t a, size_t b) {
            return mine[a].digest != mine[b].digest ? mine[a].digest < mine[b].digest : a < b;
        });
        std::vector<bool> mineUsed(mineCount, false);
        std::vector<bool> theirsSame(theirsCount, false);
        QHash<size_t, size_t> taken; // start of a digest run -> rows of it used
        for (size_t t = 0; t < theirsCount; ++t) {
            const auto start =
                std::lower_bound(byDigest.begin(), byDigest.end(), theirs[t].digest,
                                 [mine](size_t index, const Digest &digest) { return mine[index].digest < digest; });
            if (start == byDigest.end() || mine[*start].digest != theirs[t].digest)
                continue;
            const size_t run = size_t(start - byDigest.begin());
            size_t &used = taken[run];
            const size_t next = run + used;
            if (next < mineCount && mine[byDigest[next]].digest == theirs[t].digest) {
                ++used;
                mineUsed[byDigest[next]] = true;
                theirsSame[t] = true;
            }
        }

        const bool unique = m_rule.rule != KeyRule::Vocabulary;
        if (unique) {
            const auto same = std::find(theirsSame.begin(), theirsSame.end(), true);
            if (same != theirsSame.end())
                add(theirs[size_t(same - theirsSame.begin())], MergeState::Same, nullptr);
            else if (mineCount > 0)
                add(theirs[0], MergeState::Different, &mine[0]);
            else
                add(theirs[0], MergeState::New, nullptr);
            return;
        }
        size_t nextMine = 0;
        for (size_t t = 0; t < theirsCount; ++t) {
            if (theirsSame[t]) {
                add(theirs[t], MergeState::Same, nullptr);
                continue;
            }
            while (nextMine < mineCount && mineUsed[nextMine])
                ++nextMine;
            if (nextMine < mineCount) {
                add(theirs[t], MergeState::Different, &mine[nextMine]);
                mineUsed[nextMine] = true;
            } else {
                add(theirs[t], MergeState::New, nullptr);
            }
        }
    }

    struct Local
    {
        QString edition;
        QString unit;
        qint64 firstRow = 0;
    };

    const TableRule &m_rule;
    const TableDef &m_def;
    QList<MergeGroup> &m_groups;
    QList<std::vector<MergeItem>> &m_items;
    QList<Local> m_local;
    QHash<QString, int> m_localIndex;
    std::vector<int> m_globalIndex;
    RowHasher m_hasher;
};

} // namespace

bool MergePreview::build(const QString &libraryPath, const QString &packagePath, const QString &key, QString *error)
{
    std::function<void()> midway = std::move(d->midway);
    d = std::make_unique<Data>();
    d->midway = std::move(midway);
    const QString packageFile = QFileInfo(packagePath).absoluteFilePath();
    const QString libraryFile = QFileInfo(libraryPath).absoluteFilePath();
    if (QFileInfo(packageFile).canonicalFilePath() == QFileInfo(libraryFile).canonicalFilePath() &&
        QFileInfo::exists(packageFile)) {
        setError(error, QStringLiteral("所选文件就是正在使用的数据库文件"));
        return false;
    }
    const FileStamp stamp = stampOf(packageFile);
    const PackageInfo info = PackageInspector::inspect(packageFile, key, PackageInspector::Depth::Merge);
    if (!info.valid) {
        setError(error, info.error);
        return false;
    }

    Database package;
    if (!package.openReadOnly(packageFile, key) || !package.exec(QStringLiteral("BEGIN"))) {
        setError(error, QStringLiteral("无法打开导入文件：%1").arg(package.lastErrorReport()));
        return false;
    }
    Database library;
    if (!library.openReadOnly(libraryFile, key) || !library.exec(QStringLiteral("BEGIN"))) {
        setError(error, Database::isDamage(library.lastErrorCode())
                            ? QStringLiteral("无法打开数据库文件：密码不符或文件已损坏")
                            : QStringLiteral("无法打开数据库文件：%1").arg(library.lastErrorReport()));
        return false;
    }

    QList<MergeGroup> groups;
    QList<std::vector<MergeItem>> items;
    static const QList<TableRule> rules = tableRules();
    for (const TableRule &rule : rules) {
        TableComparison comparison(rule, groups, items);
        if (!comparison.run(library, package, error))
            return false;
    }
    // The package must be the one inspected: a file replaced meanwhile is refused.
    if (!(stampOf(packageFile) == stamp)) {
        setError(error, kPackageChanged);
        return false;
    }
    for (std::vector<MergeItem> &group : items) {
        std::sort(group.begin(), group.end(), [](const MergeItem &a, const MergeItem &b) {
            if (a.entry.state != b.entry.state)
                return a.entry.state < b.entry.state;
            if (a.entry.key != b.entry.key) {
                const int folded = a.entry.key.compare(b.entry.key, Qt::CaseInsensitive);
                return folded != 0 ? folded < 0 : a.entry.key < b.entry.key;
            }
            return a.entry.theirsRow < b.entry.theirsRow;
        });
    }

    d->libraryPath = libraryFile;
    d->packagePath = packageFile;
    d->key = key;
    d->packageStamp = stamp;
    d->partial = info.partial;
    d->packageDate = info.updateTime;
    d->groups = std::move(groups);
    d->items = std::move(items);
    d->built = true;
    return true;
}

bool MergePreview::isPartialPackage() const
{
    return d->partial;
}

QString MergePreview::packageDate() const
{
    return d->packageDate;
}

const QList<MergeGroup> &MergePreview::groups() const
{
    return d->groups;
}

QList<MergeEntry> MergePreview::entries(int group, MergeState state) const
{
    QList<MergeEntry> result;
    if (group < 0 || group >= d->items.size())
        return result;
    for (const MergeItem &item : d->items[group]) {
        if (item.entry.state == state)
            result.append(item.entry);
    }
    return result;
}

int MergePreview::count(MergeState state) const
{
    int total = 0;
    for (const MergeGroup &group : d->groups) {
        switch (state) {
        case MergeState::New:
            total += group.newCount;
            break;
        case MergeState::Same:
            total += group.sameCount;
            break;
        case MergeState::Different:
            total += group.differentCount;
            break;
        }
    }
    return total;
}

void MergePreview::setMidwayForTesting(const std::function<void()> &midway)
{
    d->midway = midway;
}

namespace {

// Reads one row of a schema table by its record number; false when it is gone or unreadable.
bool readRow(Database &db, const TableDef &def, qint64 rowid, QStringList *values, Digest *digest, QString *problem)
{
    const QString sql = selectOf(db, def, true, problem);
    if (sql.isEmpty())
        return false;
    Statement row(db, sql);
    row.bind(1, rowid);
    if (!row.isValid() || !row.step()) {
        *problem = row.error();
        return false;
    }
    if (values) {
        values->clear();
        for (int f = 1; f <= def.fields.size(); ++f)
            values->append(textOf(row, f));
    }
    if (digest)
        *digest = RowHasher().digest(row, int(def.fields.size()));
    return true;
}

} // namespace

bool MergePreview::texts(const MergeEntry &entry, MergeTexts *result, QString *error) const
{
    *result = {};
    if (!d->built || entry.group < 0 || entry.group >= d->groups.size()) {
        setError(error, QStringLiteral("没有这个条目"));
        return false;
    }
    const TableDef *def = Schema::find(d->groups[entry.group].table);
    if (!(stampOf(d->packagePath) == d->packageStamp)) {
        setError(error, kPackageChanged);
        return false;
    }
    if (d->textsThread != QThread::currentThread()) {
        d->textsPackage.close();
        d->textsLibrary.close();
        d->textsThread = QThread::currentThread();
    }
    QString problem;
    if ((!d->textsPackage.isOpen() && !d->textsPackage.openReadOnly(d->packagePath, d->key)) ||
        !readRow(d->textsPackage, *def, entry.theirsRow, &result->theirs, nullptr, &problem)) {
        setError(error, QStringLiteral("无法读取导入文件中的这个条目"));
        return false;
    }
    if (entry.mineRow != 0) {
        if ((!d->textsLibrary.isOpen() && !d->textsLibrary.openReadOnly(d->libraryPath, d->key)) ||
            !readRow(d->textsLibrary, *def, entry.mineRow, &result->mine, nullptr, &problem)) {
            setError(error, QStringLiteral("无法读取数据库中的这个条目：它可能已被删除"));
            *result = {};
            return false;
        }
    }
    result->fields = def->fields;
    return true;
}

namespace {

// One step of an apply.
struct Work
{
    enum Kind { Add, Replace, AddBoth };
    Kind kind;
    QString table;
    const MergeItem *item;
};

class Applier
{
public:
    Applier(Database &library, Database &package)
        : m_library(library)
        , m_package(package)
    {
    }

    bool run(const Work &work, QString *error)
    {
        const TableDef &def = *Schema::find(work.table);
        const TableRule &rule = *ruleOf(work.table);
        const MergeEntry &entry = work.item->entry;

        Statement *source = packageRow(def);
        source->reset();
        source->bind(1, entry.theirsRow);
        if (!source->step()) {
            setError(error, source->error().isEmpty() ? kPackageChanged
                                                      : QStringLiteral("无法读取导入文件：%1").arg(source->error()));
            return false;
        }
        // Text as it was compared, and text only: what the inspection passed.
        bool text = true;
        for (int f = 1; f <= def.fields.size(); ++f) {
            const Statement::Type type = source->type(f);
            text = text && (type == Statement::Type::Text || type == Statement::Type::Null);
        }
        if (!text || m_hasher.digest(*source, int(def.fields.size())) != work.item->theirs) {
            setError(error, kPackageChanged);
            return false;
        }
        const QString name = textOf(*source, rule.nameField + 1);

        if (work.kind == Work::Replace) {
            QString oldName;
            if (!checkMine(def, rule, entry.mineRow, work.item->mine, &oldName, error))
                return false;
            QStringList sets;
            for (const QString &field : def.fields)
                sets << Schema::quoteIdentifier(field) + QStringLiteral(" = ?");
            Statement update(m_library, QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?")
                                            .arg(Schema::quoteIdentifier(def.name), sets.join(QStringLiteral(", "))));
            for (int f = 0; f < def.fields.size(); ++f)
                update.bindStored(f + 1, *source, f + 1);
            update.bind(int(def.fields.size()) + 1, entry.mineRow);
            if (!update.exec() || m_library.changes() != 1)
                return writeFailed(error);
            if (rule.section == MergeSection::Differences &&
                (!removeKeywords(oldName, entry.mineRow) || !writeKeywords(name)))
                return writeFailed(error);
            return true;
        }

        QString written = name;
        if (work.kind == Work::AddBoth && rule.section == MergeSection::Differences) {
            if (!freeName(name, &written))
                return writeFailed(error);
        } else if (work.kind == Work::Add && rule.rule != KeyRule::Vocabulary) {
            bool taken = false;
            if (!keyTaken(def, rule, name, &taken))
                return writeFailed(error);
            if (taken) {
                setError(error, kLibraryChanged);
                return false;
            }
        }
        QStringList columns;
        QStringList marks;
        for (const QString &field : def.fields) {
            columns << Schema::quoteIdentifier(field);
            marks << QStringLiteral("?");
        }
        Statement insert(m_library, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                        .arg(Schema::quoteIdentifier(def.name), columns.join(QStringLiteral(", ")),
                                             marks.join(QStringLiteral(", "))));
        for (int f = 0; f < def.fields.size(); ++f) {
            if (f == rule.nameField && written != name)
                insert.bind(f + 1, written);
            else
                insert.bindStored(f + 1, *source, f + 1);
        }
        if (!insert.exec())
            return writeFailed(error);
        if (rule.section == MergeSection::Differences && !writeKeywords(written))
            return writeFailed(error);
        return true;
    }

    bool writeFailed(QString *error)
    {
        setError(error, LibraryCopy::writeProblem(m_library.lastErrorCode(), m_library.path()));
        return false;
    }

private:
    Statement *packageRow(const TableDef &def)
    {
        auto &slot = m_packageRows[def.name];
        if (!slot) {
            QString problem;
            slot = std::make_unique<Statement>(m_package, selectOf(m_package, def, true, &problem));
        }
        return slot.get();
    }

    // The library's entry must still be the one compared.
    bool checkMine(const TableDef &def, const TableRule &rule, qint64 rowid, const Digest &expected, QString *name,
                   QString *error)
    {
        Statement row(m_library, QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid = ?")
                                     .arg(fieldList(def), Schema::quoteIdentifier(def.name)));
        row.bind(1, rowid);
        if (!row.step()) {
            if (!row.error().isEmpty())
                return writeFailed(error);
            setError(error, kLibraryChanged);
            return false;
        }
        if (m_hasher.digest(row, int(def.fields.size())) != expected) {
            setError(error, kLibraryChanged);
            return false;
        }
        *name = textOf(row, rule.nameField + 1);
        return true;
    }

    static QString fieldList(const TableDef &def)
    {
        QStringList columns;
        for (const QString &field : def.fields)
            columns << Schema::quoteIdentifier(field);
        return columns.join(QStringLiteral(", "));
    }

    // Whether the library holds an entry of this key (entries added by this merge included).
    bool keyTaken(const TableDef &def, const TableRule &rule, const QString &name, bool *taken)
    {
        const QString field = Schema::quoteIdentifier(def.fields.at(rule.nameField));
        const QString table = Schema::quoteIdentifier(def.name);
        QString sql;
        switch (rule.rule) {
        case KeyRule::Exact:
            sql = QStringLiteral("SELECT count(*) FROM main.%1 WHERE %2 = ?1 COLLATE NOCASE AND %2 = ?1");
            break;
        case KeyRule::AsciiNoCase:
            sql = QStringLiteral("SELECT count(*) FROM main.%1 WHERE %2 = ?1 COLLATE NOCASE");
            break;
        case KeyRule::Folded:
            sql = CaseFold::asciiSuffices(name)
                      ? QStringLiteral("SELECT count(*) FROM main.%1 WHERE %2 = ?1 COLLATE NOCASE")
                      : QStringLiteral("SELECT count(*) FROM main.%1 WHERE %3(%2) = %3(?1)");
            break;
        case KeyRule::Vocabulary:
            *taken = false;
            return true;
        }
        sql =
            sql.contains(QLatin1String("%3")) ? sql.arg(table, field, CaseFold::sqlFunction()) : sql.arg(table, field);
        const QVariant count = m_library.scalar(sql, {name});
        if (!count.isValid())
            return false;
        *taken = count.toLongLong() > 0;
        return true;
    }

    // The first of "name（2）", "name（3）" … that no comparison has, without regard to case.
    bool freeName(const QString &name, QString *free)
    {
        const TableDef &def = *Schema::find(QStringLiteral("LightTell"));
        const TableRule &rule = *ruleOf(def.name);
        for (int n = 2;; ++n) {
            const QString candidate = name + QStringLiteral("（%1）").arg(n);
            bool taken = false;
            if (!keyTaken(def, rule, candidate, &taken))
                return false;
            if (!taken) {
                *free = candidate;
                return true;
            }
        }
    }

    // Keyword rows name their entry exactly, as the comparisons section writes them.
    bool writeKeywords(const QString &name)
    {
        Statement insert(m_library,
                         QStringLiteral("INSERT INTO main.LightIndex (Index_Keywords, Index_Items) VALUES (?, ?)"));
        for (const QString &keyword : DifferenceSplit::run(name).keywords) {
            insert.reset();
            insert.bindAll({keyword, name});
            if (!insert.exec())
                return false;
        }
        return true;
    }

    // Another entry of exactly the old name keeps the rows it shares.
    bool removeKeywords(const QString &name, qint64 owner)
    {
        return m_library.exec(
            QStringLiteral("DELETE FROM main.LightIndex WHERE Index_Items = ?1 COLLATE NOCASE AND Index_Items = ?1 "
                           "AND NOT EXISTS (SELECT 1 FROM main.LightTell WHERE Light_Items = ?1 COLLATE NOCASE "
                           "AND Light_Items = ?1 AND rowid <> ?2)"),
            {name, owner});
    }

    Database &m_library;
    Database &m_package;
    std::map<QString, std::unique_ptr<Statement>> m_packageRows;
    RowHasher m_hasher;
};

MergeChoice choiceFor(const MergePlan &plan, MergeSection section, const QString &table, qint64 theirsRow)
{
    const auto entry = plan.entryChoice.constFind(MergePlan::entryId(table, theirsRow));
    MergeChoice choice =
        entry != plan.entryChoice.cend() ? *entry : plan.sectionChoice.value(section, MergeChoice::KeepMine);
    // Only comparisons and vocabulary can hold both.
    if (choice == MergeChoice::KeepBoth && section != MergeSection::Differences && section != MergeSection::Vocabulary)
        choice = MergeChoice::KeepMine;
    return choice;
}

} // namespace

bool MergePreview::apply(const MergePlan &plan, MergeReport *report, QString *error) const
{
    MergeReport result;
    if (!d->built) {
        setError(error, QStringLiteral("还没有比较数据包"));
        return false;
    }
    result.same = count(MergeState::Same);

    // Adds and replacements first, so a name kept beside another is free of them all.
    std::vector<Work> work;
    std::vector<Work> both;
    for (int g = 0; g < d->groups.size(); ++g) {
        const MergeGroup &group = d->groups[g];
        for (const MergeItem &item : d->items[g]) {
            if (item.entry.state == MergeState::New) {
                if (plan.addNew)
                    work.push_back({Work::Add, group.table, &item});
                continue;
            }
            switch (choiceFor(plan, group.section, group.table, item.entry.theirsRow)) {
            case MergeChoice::KeepMine:
                ++result.kept;
                break;
            case MergeChoice::TakeTheirs:
                work.push_back({Work::Replace, group.table, &item});
                break;
            case MergeChoice::KeepBoth:
                both.push_back({Work::AddBoth, group.table, &item});
                break;
            }
        }
    }
    // Record order within a table reads the package along its pages.
    const auto inOrder = [](const Work &a, const Work &b) {
        return a.table != b.table ? a.table < b.table : a.item->entry.theirsRow < b.item->entry.theirsRow;
    };
    std::stable_sort(work.begin(), work.end(), inOrder);
    std::stable_sort(both.begin(), both.end(), inOrder);
    work.insert(work.end(), both.begin(), both.end());
    if (work.empty()) {
        if (report)
            *report = result;
        return true;
    }

    if (!(stampOf(d->packagePath) == d->packageStamp)) {
        setError(error, kPackageChanged);
        return false;
    }
    LibraryLock holder;
    QString why;
    if (!holder.open(d->libraryPath, d->key, &why) || !holder.lock(&why)) {
        setError(error, why);
        return false;
    }
    Database &library = holder.db();
    if (sqlite3_db_readonly(library.handle(), "main") != 0) {
        setError(error, QStringLiteral("数据库文件只读，无法写入"));
        return false;
    }
    result.backupPath = BackupStore::backUpHeld(library, d->libraryPath, d->key, &why, BackupReason::Merge);
    if (result.backupPath.isEmpty()) {
        setError(error, why);
        return false;
    }
    Database package;
    if (!package.openReadOnly(d->packagePath, d->key) || !package.exec(QStringLiteral("BEGIN"))) {
        setError(error, QStringLiteral("无法打开导入文件：%1").arg(package.lastErrorReport()));
        return false;
    }
    if (!CaseFold::registerFunction(library)) {
        setError(error, library.lastErrorReport());
        return false;
    }

    Applier applier(library, package);
    bool first = true;
    for (const Work &step : work) {
        if (!applier.run(step, error)) {
            holder.release();
            return false;
        }
        switch (step.kind) {
        case Work::Add:
        case Work::AddBoth:
            ++result.added;
            break;
        case Work::Replace:
            ++result.replaced;
            break;
        }
        if (first && d->midway) {
            first = false;
            d->midway();
        }
    }
    const int total = Schema::countMaterial(library);
    if (total < 0 || !Bookkeeping::write(library, total)) {
        applier.writeFailed(error);
        holder.release();
        return false;
    }
    if (!holder.commit(&why)) {
        setError(error, why);
        return false;
    }
    if (report)
        *report = result;
    return true;
}
