#include "data/namelisting.h"

#include <QStringDecoder>

#include <algorithm>

qsizetype NameListing::indexOf(QStringView name) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].length == name.size() && this->name(qsizetype(i)) == name)
            return qsizetype(i);
    }
    return -1;
}

qsizetype NameListing::indexOfRecord(qint64 rowid) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].rowid == rowid)
            return qsizetype(i);
    }
    return -1;
}

void NameListing::clear()
{
    m_text.clear();
    m_entries.clear();
}

void NameListing::reserve(qsizetype names, qsizetype characters)
{
    m_entries.reserve(std::size_t(names));
    m_text.reserve(characters);
}

void NameListing::append(qint64 rowid, QStringView name)
{
    m_entries.push_back({rowid, m_text.size(), name.size()});
    m_text.append(name);
}

bool NameListing::appendUtf8(qint64 rowid, QByteArrayView utf8)
{
    const qsizetype offset = m_text.size();
    bool ascii = true;
    for (const char c : utf8) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Names go straight into the one text, without a text of their own: UTF-8 is never
    // shorter than its UTF-16, so room for its bytes is room enough.
    if (ascii) {
        m_text.append(QLatin1StringView(utf8.data(), utf8.size()));
    } else {
        m_text.resize(offset + utf8.size());
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar *end = decoder.appendToBuffer(m_text.data() + offset, utf8);
        m_text.resize(end - m_text.constData());
    }
    m_entries.push_back({rowid, offset, m_text.size() - offset});
    return ascii;
}

void NameListing::insert(qsizetype i, qint64 rowid, QStringView name)
{
    m_entries.insert(m_entries.begin() + i, Entry{rowid, m_text.size(), name.size()});
    m_text.append(name);
}

void NameListing::rename(qsizetype i, QStringView name)
{
    // The old characters stay in the text until the listing is replaced.
    Entry &e = m_entries[std::size_t(i)];
    e.offset = m_text.size();
    e.length = name.size();
    m_text.append(name);
}

void NameListing::remove(qsizetype i)
{
    // The characters stay in the text; only the entry goes.
    m_entries.erase(m_entries.begin() + i);
}

void NameListing::sortByRecord()
{
    const auto byRecord = [](const Entry &a, const Entry &b) { return a.rowid < b.rowid; };
    if (m_entries.size() < 2 || std::is_sorted(m_entries.begin(), m_entries.end(), byRecord))
        return;
    // Records of a table are numbered with few gaps: each entry goes straight to its slot,
    // one pass where a sort takes log n of them. Wide gaps or a record listed twice fall
    // back to the sort.
    const auto [low, high] = std::minmax_element(m_entries.begin(), m_entries.end(), byRecord);
    const quint64 distance = quint64(high->rowid) - quint64(low->rowid);
    if (distance < 4 * quint64(m_entries.size())) {
        const qint64 first = low->rowid;
        std::vector<Entry> slots(std::size_t(distance) + 1, Entry{0, -1, 0});
        bool unique = true;
        for (const Entry &e : m_entries) {
            Entry &slot = slots[std::size_t(quint64(e.rowid) - quint64(first))];
            if (slot.offset >= 0) {
                unique = false;
                break;
            }
            slot = e;
        }
        if (unique) {
            std::size_t n = 0;
            for (const Entry &e : slots) {
                if (e.offset >= 0)
                    m_entries[n++] = e;
            }
            return;
        }
    }
    std::stable_sort(m_entries.begin(), m_entries.end(), byRecord);
}

void NameListing::sortByName(bool (*lessThan)(QStringView, QStringView))
{
    const QStringView text(m_text);
    std::stable_sort(m_entries.begin(), m_entries.end(), [text, lessThan](const Entry &a, const Entry &b) {
        return lessThan(text.mid(a.offset, a.length), text.mid(b.offset, b.length));
    });
}
