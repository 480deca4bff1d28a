#include "data/phoneticipa.h"

#include <cstddef>

namespace {

struct Pair
{
    char16_t from;
    char16_t to;
};

// The font's assignment: stored character, symbol drawn.
constexpr Pair kCodeToIpa[] = {
    {u'a', u'\u0251'}, {u'A', u'\u00E6'}, {u'B', u'\u0251'}, {u'C', u'\u0254'},  {u'R', u'\u0254'},
    {u'E', u'\u0259'}, {u'F', u'\u0283'}, {u'I', u'\u026A'}, {u'J', u'\u028A'},  {u'U', u'\u028A'},
    {u'L', u'\u025A'}, {u'N', u'\u014B'}, {u'P', u'\u03B8'}, {u'W', u'\u03B8'},  {u'Q', u'\u028C'},
    {u'T', u'\u00F0'}, {u'V', u'\u0292'}, {u'Z', u'\u025B'}, {u'\\', u'\u025C'}, {u'^', u'\u0261'},
    {u'g', u'\u0261'}, {u':', u'\u02D0'}, {u'5', u'\u02C8'}, {u'7', u'\u02CC'},  {u'9', u'\u02CC'},
};

// Symbol, then the one code for it; where several codes draw it, the one the examples use.
constexpr Pair kIpaToCode[] = {
    {u'\u0251', u'a'},
    {u'\u00E6', u'A'},
    {u'\u0254', u'C'},
    {u'\u0259', u'E'},
    {u'\u0283', u'F'},
    {u'\u026A', u'I'},
    {u'\u028A', u'J'},
    {u'\u025A', u'L'},
    {u'\u014B', u'N'},
    {u'\u03B8', u'P'},
    {u'\u028C', u'Q'},
    {u'\u00F0', u'T'},
    {u'\u0292', u'V'},
    {u'\u025B', u'Z'},
    {u'\u025C', u'\\'},
    {u'\u0261', u'g'},
    {u'\u02D0', u':'},
    {u'\u02C8', u'5'},
    {u'\u02CC', u'7'},
    // Typed stand-ins with the same meaning.
    {u'g', u'g'},
    {u':', u':'},
};

// The second member of the pair whose first member is c; 0 when there is none.
template <std::size_t N> char16_t find(const Pair (&table)[N], char16_t c)
{
    for (const Pair &p : table) {
        if (p.from == c)
            return p.to;
    }
    return 0;
}

// Characters the font draws as themselves, so IPA input may hold them unchanged.
bool drawsAsItself(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return c != u'a' && c != u'g';
    if (c >= u'0' && c <= u'9')
        return c != u'5' && c != u'7' && c != u'9';
    switch (c) {
    case u'(':
    case u')':
    case u',':
    case u'-':
    case u'/':
    case u';':
    case u'\'':
    case u'.':
        return true;
    default:
        return false;
    }
}

// The font's users type the diphthongs aɪ, aʊ, ɔɪ and ʊə as "aI", "au", "Ci" and "uE":
// a before the second vowel is the plain a, and lower-case i and u are the short vowels.
bool startsDiphthong(char16_t next)
{
    return next == u'I' || next == u'i' || next == u'u' || next == u'J' || next == u'U';
}

} // namespace

QString PhoneticIpa::toIpa(const QString &codes)
{
    QString out;
    out.reserve(codes.size());
    const qsizetype n = codes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = codes.at(i).unicode();
        const char16_t before = i > 0 ? codes.at(i - 1).unicode() : 0;
        const char16_t after = i + 1 < n ? codes.at(i + 1).unicode() : 0;
        if (c == u'a' && startsDiphthong(after)) {
            out += QLatin1Char('a');
        } else if (c == u'i' && (before == u'a' || before == u'C')) {
            out += QChar(u'\u026A');
        } else if (c == u'u' && (before == u'a' || after == u'E')) {
            out += QChar(u'\u028A');
        } else {
            const char16_t symbol = find(kCodeToIpa, c);
            out += symbol ? QChar(symbol) : QChar(c);
        }
    }
    return out;
}

PhoneticIpa::Codes PhoneticIpa::toCodes(const QString &ipa)
{
    Codes result;
    result.text.reserve(ipa.size());
    const qsizetype n = ipa.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = ipa.at(i);
        if (ch.isHighSurrogate() && i + 1 < n && ipa.at(i + 1).isLowSurrogate()) {
            const QString pair = ipa.mid(i, 2);
            result.text += pair;
            result.unmapped.append({i, pair});
            ++i;
            continue;
        }
        const char16_t c = ch.unicode();
        const char16_t after = i + 1 < n ? ipa.at(i + 1).unicode() : 0;
        if (c == u'a' && (after == u'\u026A' || after == u'\u028A')) {
            result.text += ch;
        } else if (const char16_t code = find(kIpaToCode, c)) {
            result.text += QChar(code);
        } else if (drawsAsItself(c) || ch.isSpace()) {
            result.text += ch;
        } else {
            result.text += ch;
            result.unmapped.append({i, QString(ch)});
        }
    }
    return result;
}

bool PhoneticIpa::isIpaSymbol(char32_t c)
{
    if ((c >= 0x0250 && c <= 0x02FF) || (c >= 0x1D00 && c <= 0x1DBF))
        return true;
    return c == 0x00E6 || c == 0x00F0 || c == 0x014B || c == 0x03B8;
}
