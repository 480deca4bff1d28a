/*
 * Reads RTF, as bytes or as UTF-16 text, in one forward pass, either into an RtfDocument of runs
 * and paragraphs or into plain text only. Parser walks the input character by character: braces
 * save and restore GroupState through a stack of shared entries, control words are looked up in
 * the sorted kKeywords and applied to the state, and plain characters go to the destination the
 * state names. Text is gathered as undecoded bytes in the current font's code page and decoded
 * when the code page or format changes. The decoded text is collected into runs keyed by RunKey;
 * \par, \cell and \row end paragraphs and number table cells. The font and colour tables, filled
 * as they are met, turn a run's RunKey into an RtfCharFormat.
 */
#include "rtf/rtfreader.h"

#include "rtf/rtfcodepages.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// What applying a control word does. Char words carry their character in Keyword::character, and
// Align words carry their alignment there.
enum class Kind : quint8 {
    Par,
    Line,
    Tab,
    Cell,
    Char,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Color,
    Highlight,
    Font,
    Plain,
    DefaultFont,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    UnicodeSkip,
    Unicode,
    Binary,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    FontTable,
    ColorTable,
    Skip,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    ParagraphDefault,
    Align,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    Picture,
    PictureType,
    PictureWidth,
    PictureHeight,
    PictureWidthGoal,
    PictureHeightGoal,
    PictureScaleX,
    PictureScaleY,
    CellEnd,
    RowEnd,
    InTable,
    RowDefaults,
    CellEdge,
};

struct Keyword
{
    std::string_view name;
    Kind kind;
    // The character of a Char word, or the ParagraphFormat::Alignment value of an Align word (ql
    // 0, qc 1, qr 2, qj 3); 0 for every other word.
    char16_t character = 0;
};

// Sorted by name (byte order). Skip: destinations that hold no document text.
constexpr Keyword kKeywords[] = {
    {"aftncn", Kind::Skip},
    {"aftnsep", Kind::Skip},
    {"aftnsepc", Kind::Skip},
    {"annotation", Kind::Skip},
    {"ansi", Kind::Ansi},
    {"ansicpg", Kind::AnsiCodePage},
    {"atnauthor", Kind::Skip},
    {"atndate", Kind::Skip},
    {"atnicn", Kind::Skip},
    {"atnid", Kind::Skip},
    {"atnparent", Kind::Skip},
    {"atnref", Kind::Skip},
    {"atntime", Kind::Skip},
    {"atrfend", Kind::Skip},
    {"atrfstart", Kind::Skip},
    {"author", Kind::Skip},
    {"b", Kind::Bold},
    {"background", Kind::Skip},
    {"bin", Kind::Binary},
    {"bkmkend", Kind::Skip},
    {"bkmkstart", Kind::Skip},
    {"blipuid", Kind::Skip},
    {"blue", Kind::Blue},
    {"bullet", Kind::Char, 0x2022},
    {"buptim", Kind::Skip},
    {"category", Kind::Skip},
    {"cell", Kind::CellEnd},
    {"cellx", Kind::CellEdge},
    {"cf", Kind::Color},
    {"colorschememapping", Kind::Skip},
    {"colortbl", Kind::ColorTable},
    {"comment", Kind::Skip},
    {"company", Kind::Skip},
    {"cpg", Kind::FontCodePage},
    {"creatim", Kind::Skip},
    {"datafield", Kind::Skip},
    {"datastore", Kind::Skip},
    {"defchp", Kind::Skip},
    {"deff", Kind::DefaultFont},
    {"defpap", Kind::Skip},
    {"dibitmap", Kind::PictureType},
    {"dn", Kind::Down},
    {"do", Kind::Skip},
    {"doccomm", Kind::Skip},
    {"docvar", Kind::Skip},
    {"emdash", Kind::Char, 0x2014},
    {"emfblip", Kind::PictureType},
    {"emspace", Kind::Char, 0x2003},
    {"endash", Kind::Char, 0x2013},
    {"enspace", Kind::Char, 0x2002},
    {"f", Kind::Font},
    {"factoidname", Kind::Skip},
    {"falt", Kind::Skip},
    {"fchars", Kind::Skip},
    {"fcharset", Kind::FontCharset},
    {"ffdeftext", Kind::Skip},
    {"ffentrymcr", Kind::Skip},
    {"ffexitmcr", Kind::Skip},
    {"ffformat", Kind::Skip},
    {"ffhelptext", Kind::Skip},
    {"ffl", Kind::Skip},
    {"ffname", Kind::Skip},
    {"ffstattext", Kind::Skip},
    {"fi", Kind::FirstIndent},
    {"fldinst", Kind::Skip},
    {"fname", Kind::Skip},
    {"fontemb", Kind::Skip},
    {"fontfile", Kind::Skip},
    {"fonttbl", Kind::FontTable},
    {"footer", Kind::Skip},
    {"footerf", Kind::Skip},
    {"footerl", Kind::Skip},
    {"footerr", Kind::Skip},
    {"footnote", Kind::Skip},
    {"formfield", Kind::Skip},
    {"fs", Kind::FontSize},
    {"ftncn", Kind::Skip},
    {"ftnsep", Kind::Skip},
    {"ftnsepc", Kind::Skip},
    {"generator", Kind::Skip},
    {"green", Kind::Green},
    {"header", Kind::Skip},
    {"headerf", Kind::Skip},
    {"headerl", Kind::Skip},
    {"headerr", Kind::Skip},
    {"highlight", Kind::Highlight},
    {"hlinkbase", Kind::Skip},
    {"htmltag", Kind::Skip},
    {"i", Kind::Italic},
    {"info", Kind::Skip},
    {"intbl", Kind::InTable},
    {"jpegblip", Kind::PictureType},
    {"keycode", Kind::Skip},
    {"keywords", Kind::Skip},
    {"latentstyles", Kind::Skip},
    {"lchars", Kind::Skip},
    {"ldblquote", Kind::Char, 0x201C},
    {"levelnumbers", Kind::Skip},
    {"leveltext", Kind::Skip},
    {"li", Kind::LeftIndent},
    {"lin", Kind::LeftIndent},
    {"line", Kind::Line},
    {"listname", Kind::Skip},
    {"listoverridetable", Kind::Skip},
    {"listpicture", Kind::Skip},
    {"liststylename", Kind::Skip},
    {"listtable", Kind::Skip},
    {"lquote", Kind::Char, 0x2018},
    {"ltrmark", Kind::Char, 0x200E},
    {"mac", Kind::Mac},
    {"macpict", Kind::PictureType},
    {"mailmerge", Kind::Skip},
    {"manager", Kind::Skip},
    {"mmathPr", Kind::Skip},
    {"nestcell", Kind::Cell},
    {"nestrow", Kind::Par},
    {"nesttableprops", Kind::Skip},
    {"nonesttables", Kind::Skip},
    {"nonshppict", Kind::Skip},
    {"nosupersub", Kind::NoSuperSub},
    {"objalias", Kind::Skip},
    {"objclass", Kind::Skip},
    {"objdata", Kind::Skip},
    {"objname", Kind::Skip},
    {"objsect", Kind::Skip},
    {"objtime", Kind::Skip},
    {"oldcprops", Kind::Skip},
    {"oldpprops", Kind::Skip},
    {"oldsprops", Kind::Skip},
    {"oldtprops", Kind::Skip},
    {"operator", Kind::Skip},
    {"page", Kind::Par},
    {"panose", Kind::Skip},
    {"par", Kind::Par},
    {"pard", Kind::ParagraphDefault},
    {"password", Kind::Skip},
    {"passwordhash", Kind::Skip},
    {"pc", Kind::Pc},
    {"pca", Kind::Pca},
    {"pgdsctbl", Kind::Skip},
    {"pich", Kind::PictureHeight},
    {"pichgoal", Kind::PictureHeightGoal},
    {"picprop", Kind::Skip},
    {"picscalex", Kind::PictureScaleX},
    {"picscaley", Kind::PictureScaleY},
    {"pict", Kind::Picture},
    {"picw", Kind::PictureWidth},
    {"picwgoal", Kind::PictureWidthGoal},
    {"plain", Kind::Plain},
    {"pmmetafile", Kind::PictureType},
    {"pn", Kind::Skip},
    {"pngblip", Kind::PictureType},
    {"pntxta", Kind::Skip},
    {"pntxtb", Kind::Skip},
    {"printim", Kind::Skip},
    {"private", Kind::Skip},
    {"propname", Kind::Skip},
    {"protusertbl", Kind::Skip},
    {"pxe", Kind::Skip},
    {"qc", Kind::Align, 1},
    {"qj", Kind::Align, 3},
    {"ql", Kind::Align, 0},
    {"qmspace", Kind::Char, 0x2005},
    {"qr", Kind::Align, 2},
    {"rdblquote", Kind::Char, 0x201D},
    {"red", Kind::Red},
    {"revtbl", Kind::Skip},
    {"revtim", Kind::Skip},
    {"ri", Kind::RightIndent},
    {"rin", Kind::RightIndent},
    {"row", Kind::RowEnd},
    {"rquote", Kind::Char, 0x2019},
    {"rsidtbl", Kind::Skip},
    {"rtlmark", Kind::Char, 0x200F},
    {"rxe", Kind::Skip},
    {"sa", Kind::SpaceAfter},
    {"sb", Kind::SpaceBefore},
    {"sect", Kind::Par},
    {"shpinst", Kind::Skip},
    {"sn", Kind::Skip},
    {"sp", Kind::Skip},
    {"strike", Kind::Strike},
    {"striked", Kind::Strike},
    {"stylesheet", Kind::Skip},
    {"sub", Kind::Sub},
    {"subject", Kind::Skip},
    {"super", Kind::Super},
    {"sv", Kind::Skip},
    {"tab", Kind::Tab},
    {"tc", Kind::Skip},
    {"tcn", Kind::Skip},
    {"template", Kind::Skip},
    {"themedata", Kind::Skip},
    {"title", Kind::Skip},
    {"trowd", Kind::RowDefaults},
    {"txe", Kind::Skip},
    {"u", Kind::Unicode},
    {"uc", Kind::UnicodeSkip},
    {"ud", Kind::Skip},
    {"ul", Kind::Underline},
    {"uld", Kind::Underline},
    {"uldash", Kind::Underline},
    {"uldashd", Kind::Underline},
    {"uldashdd", Kind::Underline},
    {"uldb", Kind::Underline},
    {"ulhair", Kind::Underline},
    {"ulhwave", Kind::Underline},
    {"ulldash", Kind::Underline},
    {"ulnone", Kind::UnderlineNone},
    {"ulth", Kind::Underline},
    {"ulthd", Kind::Underline},
    {"ulthdash", Kind::Underline},
    {"ulthdashd", Kind::Underline},
    {"ulthdashdd", Kind::Underline},
    {"ulthldash", Kind::Underline},
    {"ululdbwave", Kind::Underline},
    {"ulw", Kind::Underline},
    {"ulwave", Kind::Underline},
    {"up", Kind::Up},
    {"upr", Kind::Skip},
    {"userprops", Kind::Skip},
    {"wbitmap", Kind::PictureType},
    {"wgrffmtfilter", Kind::Skip},
    {"wmetafile", Kind::PictureType},
    {"writereservation", Kind::Skip},
    {"xe", Kind::Skip},
    {"xform", Kind::Skip},
    {"xmlattrname", Kind::Skip},
    {"xmlattrvalue", Kind::Skip},
    {"xmlnstbl", Kind::Skip},
    {"zwj", Kind::Char, 0x200D},
    {"zwnj", Kind::Char, 0x200C},
};
// findKeyword's binary search depends on this order; an entry out of place stops the build.
static_assert(std::ranges::is_sorted(kKeywords, {}, &Keyword::name));

// Matches exact names only: "ulth" is found but "ult" is not. Returns nullptr for any word not in
// the table, and the caller then ignores that word.
const Keyword *findKeyword(std::string_view name)
{
    const auto it = std::ranges::lower_bound(kKeywords, name, {}, &Keyword::name);
    return it != std::end(kKeywords) && it->name == name ? &*it : nullptr;
}

// 24 half-points is 12 points. It is the size that \fs without a number and \plain return to.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276; // 1638 points, the largest size word processors offer
// Parameters saturate at ±INT_MAX, so INT_MIN never comes from a document; m_cachedFont uses it to
// mean that no font is cached.
constexpr qint64 kParameterLimit = INT_MAX;
constexpr int kMaxUnicodeSkip = 255;
// Colour table entries past this many are dropped; their indices then read as automatic.
constexpr qsizetype kMaxColors = 0x10000;
// Sizes of a picture beyond these are damage.
constexpr int kMaxPictureLength = 0x7FFF;
constexpr int kMaxPictureScale = 10000;
constexpr qsizetype kMaxCells = 64;
// Indents and spacing beyond a large page (about 55 cm) are damage, not layout.
constexpr int kMaxLength = RtfDocument::TableCell::kMaxLength;

// Turns a parameter into a length in twips: 0 without a parameter, otherwise clamped, so \li40000
// gives 31680 and \li-40000 gives -31680.
int length(bool hasParameter, int parameter)
{
    return hasParameter ? std::clamp(parameter, -kMaxLength, kMaxLength) : 0;
}

// Control word names are made of ASCII letters only.
bool isLetter(uint c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(uint c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for anything that is not a hex digit. Callers use this to reject a bad \'hh or to
// step over spacing in picture data.
int hexValue(uint c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// Characters a text box cannot hold as text: most controls, and the
// non-characters the text document uses internally.
bool isStrange(char16_t c)
{
    // Tab and line ends fall under c < 0x20 as well. appendChar still keeps a tab and turns VT and
    // U+2029 into line breaks.
    return c < 0x20 || c == 0x7F || c == 0x2029 || (c >= 0xFDD0 && c <= 0xFDEF) || c >= 0xFFFE;
}

// Where the plain characters of the current group go: document text, font names, colour entries,
// nowhere, or picture data.
enum class Dest : quint8 { Text, FontTable, ColorTable, Skip, Picture };

// Everything a group restores when it closes, paragraph format and table membership included, so a
// \pard or \intbl inside braces ends with them.
struct GroupState
{
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    int color = -1; // index into the colour table; -1 automatic
    int highlight = -1;
    int unicodeSkip = 1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    RtfCharFormat::Script script = RtfCharFormat::Script::Normal;
    Dest dest = Dest::Text;
    RtfDocument::ParagraphFormat paragraph;
    bool inTable = false;

    friend bool operator==(const GroupState &, const GroupState &) = default;
};

// The states to restore as groups close. Nested groups that open in the same state share
// one entry, so thousands of levels (mail programs nest HTML that deep) cost one entry
// each time the state changes. Past kMaxGroupDepth entries a group shares the innermost
// entry: closing it falls back to an enclosing group's state, never leaks its own outward.
struct SavedState
{
    GroupState state;
    // How many open groups, innermost first, restore to this state; the entry is popped when the
    // count reaches 0.
    qsizetype groups = 0;
};

// The character fields of GroupState; text under an equal key continues the current run. The key
// holds the font number, so two numbers naming one font give different keys, and such runs are
// merged only in closeRun.
struct RunKey
{
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    int color = -1;
    int highlight = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    RtfCharFormat::Script script = RtfCharFormat::Script::Normal;

    friend bool operator==(const RunKey &, const RunKey &) = default;
};

struct FontEntry
{
    QString name;
    int charset = -1;
    int codePage = 0; // \cpgN; 0 when the charset decides
};

// Lone surrogates become U+FFFD; a pair may straddle two runs.
class SurrogateRepair final
{
public:
    // Remembers a high surrogate by string and index until the next unit shows whether a low
    // surrogate completes it. Example: feeding "x" + U+D83D, then U+DE00 + "y", keeps the pair,
    // while U+D83D followed by "y" becomes U+FFFD. Each string fed must stay alive until finish().
    void feed(QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (ch.isHighSurrogate()) {
                mendPending();
                m_pending = &text;
                m_index = i;
            } else if (ch.isLowSurrogate()) {
                // A low surrogate right after a pending high one completes the pair; a low
                // surrogate with nothing pending is lone.
                if (m_pending)
                    m_pending = nullptr;
                else
                    text[i] = QChar::ReplacementCharacter;
            } else if (m_pending) {
                mendPending();
            }
        }
    }
    // A high surrogate at the very end has no partner.
    void finish() { mendPending(); }

private:
    void mendPending()
    {
        if (m_pending)
            (*m_pending)[m_index] = QChar::ReplacementCharacter;
        m_pending = nullptr;
    }

    QString *m_pending = nullptr;
    qsizetype m_index = 0;
};

bool hasSurrogate(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isSurrogate(); });
}

// Runs the repair across all of a paragraph's runs, so a pair split between two runs survives; a
// paragraph without any surrogate is left untouched.
void repairSurrogates(RtfDocument::Paragraph &paragraph)
{
    if (std::none_of(paragraph.cbegin(), paragraph.cend(),
                     [](const RtfDocument::Run &run) { return hasSurrogate(run.text); }))
        return;
    SurrogateRepair repair;
    for (RtfDocument::Run &run : paragraph)
        repair.feed(run.text);
    repair.finish();
}

// Holds one parse of one input; Unit is char for bytes or char16_t for UTF-16. With plainOnly no
// runs or paragraphs are built: m_text collects the whole text, and separators are inserted as
// paragraphs end.
template <typename Unit> class Parser final
{
public:
    Parser(const Unit *data, qsizetype size, bool plainOnly)
        : m_data(data)
        , m_size(size)
        , m_plainOnly(plainOnly)
    {
        m_stack.reserve(16);
    }

    // The loop runs until the data ends or the document's outermost group closes; anything after
    // that closing brace is ignored. Inside a skipped destination, one skipGroup call consumes the
    // rest of the group. text() advances m_pos itself, while the other branches step over their
    // first character here.
    void parse()
    {
        while (m_pos < m_size && !m_done) {
            if (m_state.dest == Dest::Skip) {
                skipGroup();
                continue;
            }
            const uint c = at(m_pos);
            if (c == '{') {
                ++m_pos;
                openGroup();
            } else if (c == '}') {
                ++m_pos;
                m_atGroupStart = false;
                closeGroup();
            } else if (c == '\\') {
                ++m_pos;
                // std::exchange hands control the flag and clears it, so only the first token
                // after '{' sees atGroupStart; that is the only place a \* counts.
                control(std::exchange(m_atGroupStart, false));
            } else {
                text(c);
            }
        }
        // finish runs whether or not the document group closed, so truncated input still yields
        // its text.
        finish();
    }

    // Takes the paragraphs out; call it once, after parse.
    RtfDocument takeDocument()
    {
        RtfDocument document;
        document.paragraphs = std::move(m_paragraphs);
        return document;
    }

    QString takePlainText() { return std::move(m_text); }

private:
    uint at(qsizetype i) const
    {
        // uchar keeps bytes from 0x80 up positive, so they compare as 0x80–0xFF.
        if constexpr (sizeof(Unit) == 1)
            return uchar(m_data[i]);
        else
            return uint(m_data[i]);
    }

    qsizetype depth() const { return m_depth; }

    // ---- Groups ----

    void openGroup()
    {
        m_pendingSkip = 0;
        ++m_depth;
        // A new entry is pushed only when the state differs from the last saved one and the stack
        // has room; otherwise the innermost entry counts one more group. Example: "{{{" at the
        // start with no change in between leaves one entry with groups 3.
        if (m_stack.empty() || (!(m_stack.back().state == m_state) &&
                                m_stack.size() < size_t(RtfReader::kMaxGroupDepth)))
            m_stack.push_back({m_state, 0});
        ++m_stack.back().groups;
        // This lets control() see a \* that is the group's first token.
        m_atGroupStart = true;
    }

    void closeGroup()
    {
        m_pendingSkip = 0;
        const qsizetype closing = depth();
        if (closing == 0)
            return; // a stray brace before the document
        const Dest was = m_state.dest;
        // Closing the document group restores the state from before it, so the group's paragraph
        // format and \intbl are kept first, for the final paragraph.
        if (closing == 1) {
            // the last paragraph may have no \par
            m_documentEndParagraph = m_state.paragraph;
            m_endInTable = m_state.inTable;
        }
        // Restores the state saved when this group opened or, past kMaxGroupDepth, the innermost
        // saved one.
        m_state = m_stack.back().state;
        if (--m_stack.back().groups == 0)
            m_stack.pop_back();
        --m_depth;
        // A picture is stored when its \pict group closes. A group nested inside the picture
        // restores dest Picture, so closing it does not end the picture.
        if (was == Dest::Picture && m_state.dest != Dest::Picture)
            finishPicture();
        // A font entry without ';' ends when the group that started it closes or when the font
        // table is left.
        if (m_fontOpen && (closing <= m_fontDepth || m_state.dest != Dest::FontTable))
            finishFont();
        // A last colour entry without ';' (\red255\green0\blue0}) is still added; one with no
        // component set is not.
        if (was == Dest::ColorTable && m_state.dest != Dest::ColorTable && m_colorSet)
            finishColor();
        // Depth 0 again means the document group has closed, and parsing stops.
        if (depth() == 0)
            m_done = true;
    }

    // Inside a destination that holds no text: on to the brace that closes
    // it, stepping over \binN data, which may hold braces.
    void skipGroup()
    {
        // Braces nested inside the skipped group are only counted, not pushed on the stack. The
        // '}' found at level 0 is the group's own and is closed normally.
        qsizetype level = 0;
        while (m_pos < m_size) {
            const uint c = at(m_pos++);
            if (c == '{') {
                ++level;
            } else if (c == '}') {
                if (level == 0) {
                    closeGroup();
                    return;
                }
                --level;
            } else if (c == '\\' && m_pos < m_size) {
                // A control symbol: the escaped character, \{ or \} included, is stepped over so
                // it cannot change the level.
                if (!isLetter(at(m_pos))) {
                    ++m_pos;
                    continue;
                }
                const qsizetype start = m_pos;
                while (m_pos < m_size && isLetter(at(m_pos)))
                    ++m_pos;
                // Only \binN needs its parameter here: its N raw bytes are stepped over unread.
                const bool binary =
                    m_pos - start == 3 && at(start) == 'b' && at(start + 1) == 'i' && at(start + 2) == 'n';
                int parameter = 0;
                const bool hasParameter = readParameter(parameter);
                if (binary && hasParameter)
                    skipBinary(parameter);
            }
        }
    }

    void skipBinary(int count)
    {
        // A zero or negative count skips nothing; any count stops at the end of the data.
        if (count > 0)
            m_pos += std::min(qsizetype(count), m_size - m_pos);
    }

    // ---- Control words and symbols ----

    // After a control word's letters: an optional signed number, then the
    // one space that belongs to the word.
    bool readParameter(int &value)
    {
        bool hasParameter = false;
        qsizetype p = m_pos;
        // A '-' without digits is not consumed: m_pos moves only when digits follow, so the '-'
        // stays text.
        const bool negative = p < m_size && at(p) == '-';
        if (negative)
            ++p;
        if (p < m_size && isDigit(at(p))) {
            qint64 number = 0;
            while (p < m_size && isDigit(at(p))) {
                // Accumulation stops once the number passes INT_MAX, so the qint64 stays at most
                // INT_MAX·10+9 and then clamps: \fs99999999999 reads as INT_MAX.
                if (number <= kParameterLimit)
                    number = number * 10 + (at(p) - '0');
                ++p;
            }
            number = std::min(number, kParameterLimit);
            value = int(negative ? -number : number);
            hasParameter = true;
            m_pos = p;
        }
        // The one delimiting space is consumed with or without a parameter; any further space is
        // text.
        if (m_pos < m_size && at(m_pos) == ' ')
            ++m_pos;
        return hasParameter;
    }

    bool skipFallback()
    {
        if (m_pendingSkip <= 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    void control(bool atGroupStart)
    {
        // A backslash at the very end of the data is ignored.
        if (m_pos >= m_size)
            return;
        const uint c = at(m_pos);
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_pos;
        if (c == '\'') {
            hexByte();
            return;
        }
        if (c == '*') {
            // Never on the document group itself: that would drop everything. A word
            // processor's picture comes as \\*\\shppict, its stand-in for old readers after it.
            if (atGroupStart && depth() >= 2 && !followedByWord("shppict"))
                m_state.dest = Dest::Skip;
            // A \* anywhere else is ignored, and the word after it is read as usual. A \* never
            // counts as a fallback unit.
            return;
        }
        if (skipFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // Escaped braces and backslashes are bytes of the text, decoded with the bytes around
            // them.
            byteText(uchar(c));
            break;
        case '~':
            charText(QChar::Nbsp);
            break;
        case '_':
            // A non-breaking hyphen, kept as a plain hyphen.
            charText(u'-');
            break;
        case '\r':
        case '\n':
            // A backslash before a raw line end acts as \par.
            paragraph();
            break;
        default: // \- optional hyphen, \: index subentry, \| formula …
            break;
        }
    }

    bool followedByWord(std::string_view word) const
    {
        qsizetype p = m_pos;
        if (p >= m_size || at(p) != '\\')
            return false;
        ++p;
        for (const char letter : word) {
            if (p >= m_size || at(p) != uint(uchar(letter)))
                return false;
            ++p;
        }
        // The name must end here, so \shppictx does not match; no space may stand between \* and
        // the word.
        return p >= m_size || !isLetter(at(p));
    }

    void controlWord()
    {
        // Names longer than the buffer are still read to their end but match no keyword, so their
        // parameter is consumed and the word is ignored.
        char name[32];
        qsizetype length = 0;
        while (m_pos < m_size && isLetter(at(m_pos))) {
            if (length < qsizetype(sizeof name))
                name[length] = char(at(m_pos));
            ++length;
            ++m_pos;
        }
        int parameter = 0;
        const bool hasParameter = readParameter(parameter);
        const Keyword *keyword =
            length <= qsizetype(sizeof name) ? findKeyword(std::string_view(name, size_t(length))) : nullptr;
        // \binN is stepped over in every destination, so its bytes are never read as RTF; inside a
        // picture they are first copied as picture data. It counts as one fallback unit.
        if (keyword && keyword->kind == Kind::Binary) {
            if (m_state.dest == Dest::Picture)
                pictureBinary(hasParameter ? parameter : 0);
            skipBinary(hasParameter ? parameter : 0);
            skipFallback();
            return;
        }
        if (skipFallback() || !keyword)
            return;
        apply(*keyword, hasParameter, parameter);
    }

    void apply(const Keyword &keyword, bool hasParameter, int parameter)
    {
        // For toggles, \b or any non-zero \bN turns the attribute on, and \b0 turns it off.
        const bool on = !hasParameter || parameter != 0;
        switch (keyword.kind) {
        case Kind::Par:
            paragraph();
            break;
        case Kind::Line:
            charText(QChar::LineSeparator);
            break;
        case Kind::Tab:
        case Kind::Cell:
            charText(u'\t');
            break;
        case Kind::Char:
            charText(keyword.character);
            break;
        case Kind::Bold:
            m_state.bold = on;
            break;
        case Kind::Italic:
            m_state.italic = on;
            break;
        case Kind::Underline:
            m_state.underline = on;
            break;
        case Kind::UnderlineNone:
            m_state.underline = false;
            break;
        case Kind::Strike:
            m_state.strikeOut = on;
            break;
        case Kind::FontSize: {
            // Without a parameter the size goes back to 12 points; \fs0 and negative sizes are
            // ignored, and \fs7000 is capped at 3276 half-points (1638 points).
            const int halfPoints = hasParameter ? parameter : kDefaultHalfPoints;
            if (halfPoints > 0)
                m_state.halfPoints = std::min(halfPoints, kMaxHalfPoints);
            break;
        }
        case Kind::Color:
            // \cf without a number selects entry 0; a negative number becomes -1, automatic.
            m_state.color = hasParameter ? std::max(parameter, -1) : 0;
            break;
        case Kind::Highlight:
            m_state.highlight = hasParameter ? std::max(parameter, -1) : 0;
            break;
        case Kind::Font:
            // In the font table, \fN opens font entry N; anywhere else it selects font N for the
            // text.
            if (m_state.dest == Dest::FontTable)
                startFont(hasParameter ? parameter : 0);
            else
                m_state.font = hasParameter ? parameter : 0;
            break;
        case Kind::Plain:
            m_state.font = m_defaultFont;
            m_state.halfPoints = kDefaultHalfPoints;
            m_state.color = -1;
            m_state.highlight = -1;
            m_state.bold = m_state.italic = m_state.underline = m_state.strikeOut = false;
            m_state.script = RtfCharFormat::Script::Normal;
            break;
        case Kind::Super:
            m_state.script = RtfCharFormat::Script::Super;
            break;
        case Kind::Sub:
            m_state.script = RtfCharFormat::Script::Sub;
            break;
        case Kind::NoSuperSub:
            m_state.script = RtfCharFormat::Script::Normal;
            break;
        case Kind::Up:
            // Raised by half-points without a smaller size; shown as a superscript.
            m_state.script = on ? RtfCharFormat::Script::Super : RtfCharFormat::Script::Normal;
            break;
        case Kind::Down:
            m_state.script = on ? RtfCharFormat::Script::Sub : RtfCharFormat::Script::Normal;
            break;
        case Kind::ParagraphDefault:
            // \pard also ends table membership; a following \intbl restores it.
            m_state.paragraph = {};
            m_state.inTable = false;
            break;
        case Kind::InTable:
            m_state.inTable = true;
            break;
        case Kind::CellEnd:
            // \cell ends a paragraph as a table cell even without \intbl.
            endParagraph(true);
            break;
        case Kind::RowEnd:
            endRow();
            break;
        case Kind::RowDefaults:
            // \trowd starts the \cellx list afresh; without it, later \cellx words add to the old
            // list.
            m_rowEdges.clear();
            break;
        case Kind::CellEdge:
            // A row of more cells than a page can hold is damage.
            if (m_rowEdges.size() < kMaxCells)
                m_rowEdges.append(length(hasParameter, parameter));
            break;
        case Kind::Align:
            m_state.paragraph.alignment = RtfDocument::ParagraphFormat::Alignment(keyword.character);
            break;
        case Kind::LeftIndent:
            m_state.paragraph.leftIndent = length(hasParameter, parameter);
            break;
        case Kind::RightIndent:
            m_state.paragraph.rightIndent = length(hasParameter, parameter);
            break;
        case Kind::FirstIndent:
            m_state.paragraph.firstLineIndent = length(hasParameter, parameter);
            break;
        case Kind::SpaceBefore:
            // Spacing is never negative: \sb-100 gives 0.
            m_state.paragraph.spaceBefore = std::max(0, length(hasParameter, parameter));
            break;
        case Kind::SpaceAfter:
            m_state.paragraph.spaceAfter = std::max(0, length(hasParameter, parameter));
            break;
        case Kind::DefaultFont:
            m_defaultFont = hasParameter ? parameter : 0;
            // \deff becomes the current font only if none was chosen yet (-1), so an earlier \f
            // stays in force.
            if (m_state.font < 0)
                m_state.font = m_defaultFont;
            break;
        case Kind::Ansi:
            setDocumentCodePage(1252);
            break;
        case Kind::Mac:
            setDocumentCodePage(10000);
            break;
        case Kind::Pc:
            setDocumentCodePage(437);
            break;
        case Kind::Pca:
            setDocumentCodePage(850);
            break;
        case Kind::AnsiCodePage:
            // \ansicpg0 or a negative number keeps the current code page.
            if (hasParameter && parameter > 0)
                setDocumentCodePage(parameter);
            break;
        case Kind::UnicodeSkip:
            if (hasParameter)
                m_state.unicodeSkip = std::clamp(parameter, 0, kMaxUnicodeSkip);
            break;
        case Kind::Unicode:
            if (hasParameter) {
                // A signed 16-bit number; -1 is U+FFFF.
                const qint64 value = parameter < 0 ? qint64(parameter) + 0x10000 : parameter;
                charText(value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(QChar::ReplacementCharacter));
                // Set after charText, so the character itself is never skipped; only the units
                // after it are the fallback.
                m_pendingSkip = m_state.unicodeSkip;
            }
            break;
        case Kind::Binary: // handled by the caller
            break;
        case Kind::Picture:
            // A \pict at the document's own level is ignored.
            if (depth() < 2)
                break;
            if (m_state.dest == Dest::Text) {
                m_state.dest = Dest::Picture;
                m_picture = {};
                m_pictureNibble = -1;
            } else {
                // A \pict inside a picture, font table or colour table drops the rest of that
                // group.
                m_state.dest = Dest::Skip;
            }
            break;
        case Kind::PictureType:
            if (m_state.dest == Dest::Picture) {
                // The type is the word plus its parameter: \wmetafile8 gives "wmetafile8", and a
                // negative parameter gives 0. A later type word replaces an earlier one.
                m_picture.type = QByteArray(keyword.name.data(), qsizetype(keyword.name.size()));
                if (hasParameter)
                    m_picture.type += QByteArray::number(std::max(parameter, 0));
            }
            break;
        case Kind::PictureWidth:
        case Kind::PictureHeight:
        case Kind::PictureWidthGoal:
        case Kind::PictureHeightGoal:
            if (m_state.dest == Dest::Picture && hasParameter) {
                // Sizes are clamped to 0–0x7FFF. Below, scales under 1 are ignored and larger ones
                // are capped at 10000 percent.
                const int value = std::clamp(parameter, 0, kMaxPictureLength);
                (keyword.kind == Kind::PictureWidth    ? m_picture.width
                 : keyword.kind == Kind::PictureHeight ? m_picture.height
                 : keyword.kind == Kind::PictureWidthGoal ? m_picture.widthGoal
                                                          : m_picture.heightGoal) = value;
            }
            break;
        case Kind::PictureScaleX:
        case Kind::PictureScaleY:
            if (m_state.dest == Dest::Picture && hasParameter && parameter > 0)
                (keyword.kind == Kind::PictureScaleX ? m_picture.scaleX : m_picture.scaleY) =
                    std::min(parameter, kMaxPictureScale);
            break;
        case Kind::FontCharset:
            // Charset and code page count only between \fN and its ';' or the end of its group.
            if (m_fontOpen && hasParameter)
                m_font.charset = parameter;
            break;
        case Kind::FontCodePage:
            if (m_fontOpen && hasParameter && parameter > 0)
                m_font.codePage = parameter;
            break;
        case Kind::Red:
            // Outside the colour table, setColorPart ignores the component.
            setColorPart(m_red, hasParameter ? parameter : 0);
            break;
        case Kind::Green:
            setColorPart(m_green, hasParameter ? parameter : 0);
            break;
        case Kind::Blue:
            setColorPart(m_blue, hasParameter ? parameter : 0);
            break;
        case Kind::FontTable:
            // The table words, like Skip destinations, take effect only inside the document group,
            // so they cannot swallow the whole document.
            if (depth() >= 2)
                m_state.dest = Dest::FontTable;
            break;
        case Kind::ColorTable:
            if (depth() >= 2)
                m_state.dest = Dest::ColorTable;
            break;
        case Kind::Skip:
            if (depth() >= 2)
                m_state.dest = Dest::Skip;
            break;
        }
    }

    void hexByte()
    {
        // With fewer than two characters left, the escape is dropped and any remaining character
        // stays text.
        if (m_size - m_pos < 2)
            return;
        const int high = hexValue(at(m_pos));
        const int low = hexValue(at(m_pos + 1));
        if (high < 0 || low < 0)
            return; // not an escape: what follows stays text
        m_pos += 2;
        if (!skipFallback())
            byteText(uchar(high * 16 + low));
    }

    // ---- Document-wide state ----

    void setDocumentCodePage(int codePage)
    {
        m_documentCodePage = codePage;
        // The cached code page depends on the document's, so the next use recomputes it.
        m_cachedFont = INT_MIN;
    }

    int codePageOf(const FontEntry &font) const
    {
        // \cpgN takes precedence over \fcharsetN.
        if (font.codePage > 0)
            return font.codePage;
        return RtfCodePages::codePageForCharset(font.charset, m_documentCodePage);
    }

    // The code page of text in the current font.
    int textCodePage()
    {
        // The result is cached by font number until the font, the font table or the document's
        // code page changes.
        if (m_state.font != m_cachedFont) {
            m_cachedFont = m_state.font;
            const auto it = m_fonts.constFind(m_state.font);
            // A font missing from the table reads in the document's code page.
            m_cachedCodePage = it == m_fonts.cend() ? m_documentCodePage : codePageOf(*it);
            // Only a font named Symbol (any case) uses the Adobe table. Another \fcharset2 font
            // keeps its bytes as private-use characters: 0x4A becomes U+F04A.
            if (m_cachedCodePage == RtfCodePages::kSymbol && it != m_fonts.cend() &&
                it->name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) != 0)
                m_cachedCodePage = RtfCodePages::kPrivateSymbol;
        }
        return m_cachedCodePage;
    }

    void startFont(int number)
    {
        // A previous font left without ';' is stored first.
        finishFont();
        m_fontOpen = true;
        m_fontNumber = number;
        // The group depth at which this font began; closeGroup finishes the font when that group
        // closes.
        m_fontDepth = depth();
        m_font = FontEntry{};
        m_fontBytes.clear();
    }

    void flushFontBytes()
    {
        if (m_fontBytes.isEmpty())
            return;
        // Names are never in a symbol font's own encoding.
        int codePage = codePageOf(m_font);
        if (RtfCodePages::isSymbol(codePage))
            codePage = 1252;
        m_font.name += RtfCodePages::decode(codePage, m_fontBytes);
        m_fontBytes.clear();
    }

    void finishFont()
    {
        if (!m_fontOpen)
            return;
        flushFontBytes();
        // Control characters and surrounding whitespace are removed from the name.
        m_font.name = RtfReader::fontName(m_font.name);
        // A later entry with the same number replaces the earlier one.
        m_fonts.insert(m_fontNumber, m_font);
        m_fontOpen = false;
        // The table changed, so textCodePage must look the font up again.
        m_cachedFont = INT_MIN;
    }

    void setColorPart(int &part, int value)
    {
        if (m_state.dest != Dest::ColorTable)
            return;
        part = std::clamp(value, 0, 255);
        m_colorSet = true;
    }

    void finishColor()
    {
        if (m_colors.size() < kMaxColors)
            m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
    }

    // Indices out of range, -1 included, read as an invalid colour: the automatic colour, or no
    // highlight.
    QColor colorAt(int index) const { return index >= 0 && index < m_colors.size() ? m_colors.at(index) : QColor(); }

    // ---- Text ----

    void text(uint c)
    {
        m_atGroupStart = false;
        if (m_state.dest == Dest::Picture) {
            // Within a picture, every plain character is taken as a hex digit of its data.
            pictureHex();
            return;
        }
        if (c < 0x20 || c == 0x7F) {
            ++m_pos;
            // Line ends and other controls in the file are not text; a raw tab is.
            if (c == '\t' && !skipFallback())
                charText(u'\t');
            return;
        }
        // A fallback unit here is one character or byte and is dropped alone; the text after it is
        // read on the next call.
        if (skipFallback()) {
            ++m_pos;
            return;
        }
        if constexpr (sizeof(Unit) == 2) {
            // In UTF-16 input a non-ASCII character is already Unicode and bypasses the code
            // pages.
            if (c >= 0x80) {
                ++m_pos;
                charText(char16_t(c));
                return;
            }
        }
        const qsizetype begin = m_pos;
        bool ascii = true;
        int codePage = 0;
        bool doubleByte = false;
        if constexpr (sizeof(Unit) == 1) {
            if (m_state.dest == Dest::Text) {
                codePage = textCodePage();
                doubleByte = RtfCodePages::isDoubleByte(codePage);
            }
        }
        // The span runs to the next backslash, brace or control character, so everything in it
        // shares one destination and one state.
        while (m_pos < m_size) {
            const uint u = at(m_pos);
            if (u == '\\' || u == '{' || u == '}' || u < 0x20 || u == 0x7F)
                break;
            if (u >= 0x80) {
                // A UTF-16 span therefore holds only ASCII, which lets appendSpan narrow it to
                // bytes.
                if constexpr (sizeof(Unit) == 2)
                    break;
                ascii = false;
                // A raw lead byte takes the next byte as its trail, whatever it is.
                if (doubleByte && RtfCodePages::isLeadByte(codePage, uchar(u)) && m_pos + 1 < m_size) {
                    // In Shift_JIS, for example, a trail byte 0x5C (a backslash) stays inside its
                    // character instead of starting a control word. A lead byte at the very end of
                    // the data is read alone.
                    m_pos += 2;
                    continue;
                }
            }
            ++m_pos;
        }
        // ascii tells spanText it may skip decoding.
        spanText(begin, m_pos, ascii);
    }

    void appendSpan(QByteArray &bytes, qsizetype begin, qsizetype end) const
    {
        if constexpr (sizeof(Unit) == 1) {
            bytes.append(reinterpret_cast<const char *>(m_data + begin), end - begin);
        } else {
            for (qsizetype i = begin; i < end; ++i)
                bytes.append(char(m_data[i]));
        }
    }

    void spanText(qsizetype begin, qsizetype end, bool ascii)
    {
        switch (m_state.dest) {
        case Dest::Text: {
            beginText();
            const int codePage = textCodePage();
            // Fast path: ASCII with no pending bytes, outside a symbol font, is appended without a
            // decoder. Symbol fonts map even ASCII bytes, so they never take it.
            if (ascii && m_bytes.isEmpty() && !RtfCodePages::isSymbol(codePage)) {
                if constexpr (sizeof(Unit) == 1)
                    m_text.append(QLatin1StringView(reinterpret_cast<const char *>(m_data + begin), end - begin));
                else
                    m_text.append(QStringView(m_data + begin, end - begin));
                return;
            }
            // The byte buffer holds one code page at a time, so a change decodes what is already
            // there first.
            if (!m_bytes.isEmpty() && m_bytesCodePage != codePage)
                flushBytes();
            m_bytesCodePage = codePage;
            appendSpan(m_bytes, begin, end);
            return;
        }
        case Dest::FontTable:
            for (qsizetype i = begin; i < end; ++i) {
                const uint c = at(i);
                // A ';' ends the open font's entry; name bytes outside an open entry are dropped.
                if (c == ';')
                    finishFont();
                else if (m_fontOpen)
                    m_fontBytes.append(char(c));
            }
            return;
        case Dest::ColorTable:
            for (qsizetype i = begin; i < end; ++i) {
                // Only ';' matters here; the numbers belong to \red, \green and \blue.
                if (at(i) == ';')
                    finishColor();
            }
            return;
        case Dest::Skip:
            return;
        }
    }

    void byteText(uchar byte)
    {
        // \'hh bytes and escaped braces join the same buffer as raw bytes, so a two-byte character
        // written as \'b0\'a1 decodes as one character.
        if (m_state.dest == Dest::Text) {
            beginText();
            const int codePage = textCodePage();
            if (!m_bytes.isEmpty() && m_bytesCodePage != codePage)
                flushBytes();
            m_bytesCodePage = codePage;
            m_bytes.append(char(byte));
        } else if (m_state.dest == Dest::FontTable && m_fontOpen) {
            m_fontBytes.append(char(byte));
        }
    }

    void charText(char16_t c)
    {
        if (m_state.dest == Dest::Text) {
            beginText();
            // Pending bytes are decoded first, so this character comes after them.
            flushBytes();
            appendChar(c);
        } else if (m_state.dest == Dest::FontTable && m_fontOpen) {
            flushFontBytes();
            m_font.name += QChar(c);
        }
    }

    void appendChar(char16_t c)
    {
        // Strange characters are dropped except those kept below; a raw U+0007, for example,
        // vanishes.
        if (!isStrange(c)) {
            m_text += QChar(c);
        } else if (c == '\t') {
            m_text += QLatin1Char('\t');
        } else if (c == 0x0B || c == 0x2029) {
            // A break inside a run of text: the line break of a rich-edit control.
            m_text += QChar::LineSeparator;
        } else if (c == 0x1A) {
            // What some converters give for a byte they cannot read.
            m_text += QChar::ReplacementCharacter;
        }
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        // Decoding waits until a character, format change or paragraph end needs it, so multi-byte
        // characters split between \'hh escapes and raw bytes still come out whole.
        const QString decoded = RtfCodePages::decode(m_bytesCodePage, m_bytes);
        m_bytes.clear();
        // The common case: with nothing strange in it, the decoded text goes in whole.
        if (std::none_of(decoded.cbegin(), decoded.cend(), [](QChar ch) { return isStrange(ch.unicode()); })) {
            m_text += decoded;
            return;
        }
        for (const QChar ch : decoded)
            appendChar(ch.unicode());
    }

    // ---- Runs and paragraphs ----

    RunKey currentKey() const
    {
        return RunKey{m_state.font,      m_state.halfPoints, m_state.color,
                      m_state.highlight, m_state.bold,       m_state.italic,
                      m_state.underline, m_state.strikeOut,  m_state.script};
    }

    // Text in the current format follows: a new run when the format changed.
    // Bytes before the change are text of the run before, in both readings.
    void beginText()
    {
        const RunKey key = currentKey();
        if (m_runOpen && key == m_runKey)
            return;
        // The old run's bytes are decoded into its own text before the run closes.
        flushBytes();
        closeRun();
        m_runKey = key;
        m_runOpen = true;
    }

    RtfCharFormat formatOf(const RunKey &key) const
    {
        RtfCharFormat format;
        const auto font = m_fonts.constFind(key.font);
        // An unknown font number leaves family empty and charset -1, so the showing box's font
        // applies.
        if (font != m_fonts.cend()) {
            format.family = font->name;
            format.charset = font->charset;
        }
        // Half-points become points: \fs21 gives 10.5.
        format.pointSize = key.halfPoints / 2.0;
        format.bold = key.bold;
        format.italic = key.italic;
        format.underline = key.underline;
        format.strikeOut = key.strikeOut;
        format.color = colorAt(key.color);
        format.highlight = colorAt(key.highlight);
        format.script = key.script;
        return format;
    }

    void closeRun()
    {
        // In plain mode m_text is the whole text and is never moved into runs. An empty run is
        // never stored.
        if (m_plainOnly || m_text.isEmpty())
            return;
        RtfCharFormat format = formatOf(m_runKey);
        // Two font numbers may name the same font: one run, as the reader of
        // the written file would see it.
        if (!m_paragraph.isEmpty() && m_paragraph.last().format == format && m_paragraph.last().picture.isNull())
            m_paragraph.last().text += m_text;
        else
            m_paragraph.append(RtfDocument::Run{m_text, std::move(format)});
        m_text.clear();
    }

    // ---- Pictures ----

    // The picture's bytes as hex digits, up to the next control word or group.
    void pictureHex()
    {
        while (m_pos < m_size) {
            const uint c = at(m_pos);
            if (c == '\\' || c == '{' || c == '}')
                return;
            ++m_pos;
            const int value = hexValue(c);
            if (value < 0)
                continue; // line ends and spaces between the digits
            // Digits pair up across calls through m_pictureNibble, so "4a 7" followed by "f" gives
            // the bytes 0x4A and 0x7F.
            if (m_pictureNibble < 0) {
                m_pictureNibble = value;
            } else {
                m_picture.data.append(char(m_pictureNibble << 4 | value));
                m_pictureNibble = -1;
            }
        }
    }

    void pictureBinary(int count)
    {
        // Copies at most the data left; from UTF-16 input each unit keeps only its low byte. The
        // caller then skips the same count.
        const qsizetype size = std::min(qsizetype(std::max(count, 0)), m_size - m_pos);
        m_picture.data.reserve(m_picture.data.size() + size);
        for (qsizetype i = 0; i < size; ++i)
            m_picture.data.append(char(at(m_pos + i) & 0xFF));
    }

    void finishPicture()
    {
        // m_picture is reset whatever happens next.
        RtfDocument::Picture picture = std::exchange(m_picture, {});
        // A picture with no data, or one whose enclosing group does not take text, is dropped.
        if (m_state.dest != Dest::Text || picture.data.isEmpty())
            return;
        // Text before the picture is closed into the run before it, in that run's format.
        beginText();
        flushBytes();
        if (m_plainOnly) {
            m_text += RtfDocument::kPictureText;
            return;
        }
        closeRun();
        // The picture run gets the current format and U+FFFC as its text; the text after it starts
        // a new run.
        m_paragraph.append(RtfDocument::Run{QString(QChar::ObjectReplacementCharacter), formatOf(m_runKey),
                                            std::move(picture)});
        m_runOpen = false;
    }

    void paragraph() { endParagraph(false); }

    // Ends the paragraph; one that ends a table cell, or stands in a table, is that cell's.
    void endParagraph(bool endsCell)
    {
        // Paragraph breaks inside font, colour or picture groups do nothing.
        if (m_state.dest != Dest::Text)
            return;
        flushBytes();
        m_runOpen = false;
        const bool inTable = endsCell || m_state.inTable;
        // The first table paragraph after non-table text opens a new table, numbered from 1. Any
        // non-table paragraph closes it, so the next table gets the next number.
        if (inTable && !m_tableOpen) {
            m_tableOpen = true;
            ++m_tables;
            m_tableRow = 0;
            m_cellIndex = 0;
            m_rowParagraphs = 0;
            m_rowFirstParagraph = m_paragraphs.size();
        } else if (!inTable) {
            m_tableOpen = false;
        }
        RtfDocument::TableCell cell;
        if (inTable) {
            // Example, all under \intbl: a\par b\cell c\cell\row puts a and b in cell (1,0,0) and
            // c in (1,0,1). The plain text is "a b", a tab, then "c".
            cell = {m_tables, m_tableRow, m_cellIndex, {}};
            ++m_rowParagraphs;
        }
        // The cell index moves on only after the cell's last paragraph, so the cell's earlier
        // paragraphs share it.
        if (endsCell)
            ++m_cellIndex;
        if (m_plainOnly) {
            endPlainParagraph(cell);
            return;
        }
        closeRun();
        repairSurrogates(m_paragraph);
        m_paragraph.format = m_state.paragraph;
        m_paragraph.cell = cell;
        m_paragraphs.append(std::move(m_paragraph));
        m_paragraph = RtfDocument::Paragraph();
    }

    // The plain text keeps each paragraph's text apart until the next one ends: only then is
    // it known what stands between them.
    void endPlainParagraph(const RtfDocument::TableCell &cell)
    {
        if (m_paragraphCount > 0)
            m_text.insert(m_paragraphStart, RtfDocument::separatorBetween(m_lastCell, cell));
        m_lastCell = cell;
        // Set after the insertion, so the next paragraph's text starts here.
        m_paragraphStart = m_text.size();
        ++m_paragraphCount;
    }

    void endRow()
    {
        if (m_state.dest != Dest::Text)
            return;
        if (!m_tableOpen) {
            paragraph(); // a row end without cells ends a paragraph, as a reader without tables sees it
            return;
        }
        flushBytes();
        // Text after the row's last cell is a cell of its own.
        if (m_plainOnly ? m_text.size() > m_paragraphStart : !m_text.isEmpty() || !m_paragraph.isEmpty())
            endParagraph(true);
        if (m_rowParagraphs == 0)
            return; // a row without cells is no row
        if (!m_plainOnly) {
            // Every paragraph of the row gets the \cellx edges as they stand when \row is read.
            for (qsizetype i = m_rowFirstParagraph; i < m_paragraphs.size(); ++i)
                m_paragraphs[i].cell.edges = m_rowEdges;
        }
        m_rowParagraphs = 0;
        // The next row's cells count from 0 again.
        ++m_tableRow;
        m_cellIndex = 0;
        m_rowFirstParagraph = m_paragraphs.size();
    }

    // The last paragraph, which no \\par or \\cell ends: a cell when it stands in an open table.
    RtfDocument::TableCell finalCell() const
    {
        // Once the document group has closed, m_state is the state from before it, so the \intbl
        // recorded at that close is used instead.
        const bool inTable = m_tableOpen && (m_done ? m_endInTable : m_state.inTable);
        return inTable ? RtfDocument::TableCell{m_tables, m_tableRow, m_cellIndex, {}} : RtfDocument::TableCell{};
    }

    void finish()
    {
        flushBytes();
        // A font table cut off before its ';' still stores its last font.
        finishFont();
        // The paragraph after the last \par is the document's end unless it has text.
        if (m_plainOnly) {
            // Text after the last break becomes the last paragraph, with the separator its cell
            // needs; a final \par adds nothing more.
            if (m_text.size() > m_paragraphStart || m_paragraphCount == 0)
                endPlainParagraph(finalCell());
            // Surrogates are repaired over the whole text at once, since no runs are kept in this
            // mode.
            if (hasSurrogate(m_text)) {
                SurrogateRepair repair;
                repair.feed(m_text);
                repair.finish();
            }
            // These are the replacements RtfDocument::plainText makes, so both readings agree.
            m_text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            m_text.replace(QChar::Nbsp, QLatin1Char(' '));
            return;
        }
        closeRun();
        // The trailing paragraph is kept only when it has runs or no paragraph exists yet. A read
        // document therefore always has at least one paragraph, and a final \par adds no empty
        // one.
        if (!m_paragraph.isEmpty() || m_paragraphs.isEmpty()) {
            repairSurrogates(m_paragraph);
            // Uses the document group's paragraph format as it was when the group closed;
            // otherwise the current one.
            m_paragraph.format = m_done ? m_documentEndParagraph : m_state.paragraph;
            m_paragraph.cell = finalCell();
            m_paragraphs.append(std::move(m_paragraph));
        }
    }

    const Unit *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    const bool m_plainOnly;
    bool m_done = false;
    // True from a '{' up to the group's first token, so \* is recognised only there.
    bool m_atGroupStart = false;

    GroupState m_state;
    std::vector<SavedState> m_stack;
    // Counted apart from m_stack, because one stack entry can stand for many groups.
    qsizetype m_depth = 0; // open groups
    RtfDocument::ParagraphFormat m_documentEndParagraph;
    RtfDocument::Picture m_picture; // the one being read
    // Tables: the row's cell edges as defined so far, the open table's number, row and cell.
    QList<int> m_rowEdges;
    bool m_tableOpen = false;
    int m_tables = 0;
    int m_tableRow = 0;
    int m_cellIndex = 0;
    qsizetype m_rowFirstParagraph = 0;
    int m_rowParagraphs = 0; // ended in the open row
    RtfDocument::TableCell m_lastCell; // of the last paragraph in the plain reading
    bool m_endInTable = false;
    int m_pictureNibble = -1;       // a hex digit waiting for its pair
    int m_pendingSkip = 0;

    // Set by \ansi, \mac, \pc, \pca or \ansicpgN; 1252 until then.
    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, FontEntry> m_fonts;
    // INT_MIN means nothing is cached, since no parameter reaches it.
    int m_cachedFont = INT_MIN;
    int m_cachedCodePage = 1252;

    bool m_fontOpen = false;
    int m_fontNumber = 0;
    qsizetype m_fontDepth = 0;
    FontEntry m_font;
    QByteArray m_fontBytes;

    QList<QColor> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorSet = false;

    // Text bytes not yet decoded, all in one code page.
    QByteArray m_bytes;
    // The code page the bytes in m_bytes are in.
    int m_bytesCodePage = 1252;
    // The current run's text; the whole text when only the plain text is wanted.
    QString m_text;
    bool m_runOpen = false;
    RunKey m_runKey;
    RtfDocument::Paragraph m_paragraph;
    QList<RtfDocument::Paragraph> m_paragraphs;
    // Plain mode only: where the text of the paragraph being read starts in m_text, and how many
    // paragraphs have ended.
    qsizetype m_paragraphStart = 0;
    qsizetype m_paragraphCount = 0;
};

template <typename Unit> RtfDocument readDocument(const Unit *data, qsizetype size)
{
    Parser<Unit> parser(data, size, false);
    parser.parse();
    return parser.takeDocument();
}

template <typename Unit> QString readPlainText(const Unit *data, qsizetype size)
{
    Parser<Unit> parser(data, size, true);
    parser.parse();
    return parser.takePlainText();
}

// True when, after optional spaces, tabs, CR and LF, the input starts with exactly "{\rtf", case
// included. What follows is not checked, and empty input is false.
template <typename Unit> bool startsAsRtf(const Unit *data, qsizetype size)
{
    auto unit = [data](qsizetype i) {
        if constexpr (sizeof(Unit) == 1)
            return uint(uchar(data[i]));
        else
            return uint(data[i]);
    };
    qsizetype i = 0;
    while (i < size && (unit(i) == ' ' || unit(i) == '\t' || unit(i) == '\r' || unit(i) == '\n'))
        ++i;
    static constexpr char kStart[] = "{\\rtf";
    for (qsizetype k = 0; k < qsizetype(sizeof kStart) - 1; ++k, ++i) {
        if (i >= size || unit(i) != uint(kStart[k]))
            return false;
    }
    return true;
}

} // namespace

bool RtfReader::isRtf(QStringView text)
{
    return startsAsRtf(text.utf16(), text.size());
}

bool RtfReader::isRtf(QByteArrayView data)
{
    return startsAsRtf(data.data(), data.size());
}

RtfDocument RtfReader::read(QByteArrayView rtf)
{
    return readDocument(rtf.data(), rtf.size());
}

RtfDocument RtfReader::read(QStringView rtf)
{
    // With UTF-16 input, non-ASCII characters are taken as they are; only \'hh bytes and ASCII go
    // through the fonts' code pages.
    return readDocument(rtf.utf16(), rtf.size());
}

QString RtfReader::plainText(QByteArrayView rtf)
{
    return readPlainText(rtf.data(), rtf.size());
}

QString RtfReader::plainText(QStringView rtf)
{
    return readPlainText(rtf.utf16(), rtf.size());
}

QString RtfReader::fontName(const QString &name)
{
    QString kept = name;
    // Drops control characters and non-characters, then trims surrounding whitespace: a tab,
    // "Arial" and a space give "Arial".
    kept.removeIf([](QChar ch) { return isStrange(ch.unicode()); });
    return kept.trimmed();
}
