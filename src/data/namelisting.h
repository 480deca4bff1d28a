#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

// Names, each with the record it stands for, kept in one text. A letter tab can list tens
// of thousands of names; one text is one allocation where a string per name is one each,
// and freeing them again costs as much as making them.
class NameListing final
{
public:
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    qint64 rowid(qsizetype i) const { return m_entries[std::size_t(i)].rowid; }
    QStringView name(qsizetype i) const
    {
        const Entry &e = m_entries[std::size_t(i)];
        return QStringView(m_text).mid(e.offset, e.length);
    }
    // The first name equal to `name` (with case), or -1.
    qsizetype indexOf(QStringView name) const;
    // The position of the record, or -1.
    qsizetype indexOfRecord(qint64 rowid) const;

    void clear();
    void reserve(qsizetype names, qsizetype characters);
    void append(qint64 rowid, QStringView name);
    // True when the name is plain ASCII.
    bool appendUtf8(qint64 rowid, QByteArrayView utf8);
    // Puts a name in at position i (0 .. size()).
    void insert(qsizetype i, qint64 rowid, QStringView name);
    void rename(qsizetype i, QStringView name);
    void remove(qsizetype i);
    // Puts the names in the order of their records; equal records keep their order.
    void sortByRecord();
    // Puts the names in the order `lessThan` gives; equal names keep their order.
    void sortByName(bool (*lessThan)(QStringView, QStringView));

private:
    struct Entry
    {
        qint64 rowid;
        qsizetype offset;
        qsizetype length;
    };
    QString m_text;
    std::vector<Entry> m_entries;
};
