// Reading RTF into a QTextDocument: text with its character and paragraph
// formats, pictures and tables. A table's rows are gathered whole before the
// QTextTable is made, since rows may disagree on their cells and a row's
// definition may come after its cells; what goes into each cell is recorded
// as a list of edits and played into the cell when the table ends.
#include <QColor>
#include <QCryptographicHash>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "ui/Rtf.h"
#include "ui/RtfPicture.h"

namespace {
constexpr size_t kMaxGroupDepth = 200;
constexpr int kMaxTableDepth = 8;   // deeper paragraphs join the innermost table
constexpr size_t kMaxCells = 256;   // cells of a row; further cells' contents join the last
constexpr size_t kMaxColumns = 256;
// Grid cells of all tables of one read; a few bytes of \row can ask for a
// row of every defined cell, so beyond this tables come in as paragraphs.
constexpr size_t kMaxGridCells = 200000;
constexpr long kMaxCellTwips = 31680;  // 22 inches
constexpr long kMinCellTwips = 15;
constexpr int kMaxHeader = 512;
constexpr double kMaxPictureSide = 16384;

enum class Dest { Text, FontTable, FontEntry, ColorTable, Picture, TableProps, ListTable, LevelText, ListOverrides };

// The character class that \loch, \hich and \dbch name: associated
// properties (\ab, \ai, \af, \afs) after one of them apply to text of
// that class only.
enum CharClass { kLoch, kHich, kDbch, kNoClass };
CharClass ClassOf(char16_t c) {
  if (c < 0x80) return kLoch;
  // East Asian scripts, their punctuation and full-width forms.
  if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xD800 && c <= 0xDFFF))
    return kDbch;
  return kHich;
}

// The symbol words and the characters they stand for.
struct Symbol { const char* word; char16_t ch; };
constexpr Symbol kSymbols[] = {
    {"bullet", 0x2022},  {"emdash", 0x2014},  {"endash", 0x2013},    {"lquote", 0x2018},
    {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
    {"enspace", 0x2002}, {"qmspace", 0x2005},  {"zwj", 0x200D},       {"zwnj", 0x200C},
    {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
};

// A list paragraph's list: its style (0: none), nesting level and the key
// that joins paragraphs into one list (the \ls number, or -1 for the old
// \pn paragraphs, which continue the list before them).
struct ListRef {
  int style = 0;
  int level = 0;
  long key = -1;
  bool operator==(const ListRef&) const = default;
};
// One \list of the list table: the number format of each level.
struct ListDef {
  long id = 0;
  std::vector<int> styles;     // per level, a QTextListFormat::Style
  std::vector<QString> texts;  // per level, its \leveltext: the length, then the marker
};
constexpr size_t kMaxLists = 1000;
constexpr int kMaxListLevels = 9;

// \levelnfc and \pn numbering words as list styles.
int StyleOfNumbering(long nfc) {
  switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    default: return QTextListFormat::ListDisc;
  }
}

struct State {
  QTextCharFormat chr;
  // Associated properties per character class, laid over chr for its text.
  std::array<QTextCharFormat, 3> assoc;
  CharClass cls = kNoClass;
  Qt::Alignment align = Qt::AlignLeft;
  bool skip = false;    // a destination we do not show
  bool hidden = false;  // inside an object, outside its result
  bool star = false;    // after \*: skipped unless the destination is one we read
  int uc = 1;           // characters to skip after \u
  int level = 0;        // table nesting of the paragraph
  Dest dest = Dest::Text;
};

struct Border {
  bool set = false;
  long width = 15;  // twips
  QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
  QColor color;
};
struct CellDef {
  long right = 0;
  std::array<Border, 4> borders;  // top, left, bottom, right
  QColor shade;
  QTextCharFormat::VerticalAlignment valign = QTextCharFormat::AlignNormal;
  bool mergeUp = false;  // \clvmrg: the cell above continues here
};
struct RowDef {
  std::vector<CellDef> cells;
  CellDef next;  // properties of the cell whose \cellx is still to come
  // \trbrdrt, l, b, r, then h and v between cells: the borders of cells
  // that have none of their own on that side.
  std::array<Border, 6> borders;
  long gaph = 0, left = 0;
  Qt::Alignment align = Qt::AlignLeft;
};

struct Row;
// One edit of a cell's content, played into the cell when its table is made.
struct Edit {
  enum Kind { Para, Break, Text, Image, Table } kind;
  QString text;
  QTextCharFormat format;  // of the text or picture
  Qt::Alignment align = Qt::AlignLeft;
  ListRef list;
  std::shared_ptr<std::vector<Row>> rows;  // a nested table
};
using Edits = std::vector<Edit>;
struct Cell {
  Edits edits;
};
struct Row {
  std::vector<Cell> cells;
  std::shared_ptr<const RowDef> def;  // rows share a definition until the next \trowd
};

// Where content goes: the document at a cursor, or the edits of the cell
// being read.
struct Target {
  QTextCursor cur;
  Edits* edits = nullptr;
  bool paraStarted = false;
};

struct PendingTable {
  std::vector<Row> rows;
  std::vector<Cell> cells;  // of the row being read
  Edits edits;              // of the cell being read
  Target cell{QTextCursor(), &edits};
};

struct Picture {
  bool active = false;
  State outer;  // where the picture goes
  QByteArray kind, header, data;
  int nibble = -1;
  long picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Reader {
public:
  Reader(const QByteArray& in, QTextCursor cursor) : m_in(in), m_doc(cursor.document()), m_main{cursor} {}

  void Run() {
    std::vector<State> stack;
    State st;
    st.chr = m_main.cur.charFormat();
    int pendingSkip = 0;
    size_t i = 0, n = size_t(m_in.size());
    bool first = true;
    while (i < n) {
      char c = m_in[qsizetype(i)];
      if (c == '{') {
        FlushBytes(st);
        if (stack.size() > kMaxGroupDepth) break;  // nesting beyond reason: stop reading
        pendingSkip = 0;
        stack.push_back(st);
        st.star = false;
        ++i;
        continue;
      }
      if (c == '}') {
        FlushBytes(st);
        pendingSkip = 0;
        if (st.dest == Dest::FontEntry) m_fontName.clear();
        if (stack.empty()) break;
        State inner = st;
        st = stack.back();
        stack.pop_back();
        if (inner.dest == Dest::Picture && st.dest != Dest::Picture && m_pict.active) EndPicture();
        ++i;
        continue;
      }
      if (c == '\\') {
        ++i;
        if (i >= n) break;
        char d = m_in[qsizetype(i)];
        // Only \'hh stands for a character a \u leaves out; anything else ends
        // the skipping rather than swallowing what follows it.
        if (d != '\'') pendingSkip = 0;
        if (d == '\\' || d == '{' || d == '}') {
          FlushBytes(st);
          Text(st, QString(QChar::fromLatin1(d)));
          ++i;
          continue;
        }
        if (d == '\'') {
          if (i + 2 < n) {
            int hi = HexValue(m_in[qsizetype(i) + 1]), lo = HexValue(m_in[qsizetype(i) + 2]);
            i += 3;
            if (pendingSkip > 0) { --pendingSkip; continue; }
            if (hi >= 0 && lo >= 0 && Visible(st)) m_bytes.append(char(hi * 16 + lo));
            else if (hi >= 0 && lo >= 0 && st.dest == Dest::LevelText && !st.skip) LevelText(QString(QChar(char16_t(hi * 16 + lo))));
          } else {
            i = n;
          }
          continue;
        }
        if (d == '*') {
          st.star = true;
          ++i;
          continue;
        }
        if (d == '~') { FlushBytes(st); Text(st, QString(QChar(0xA0))); ++i; continue; }
        if (d == '\n' || d == '\r') { FlushBytes(st); Paragraph(st); ++i; continue; }
        if (!IsAlpha(d)) { ++i; continue; }
        size_t start = i;
        while (i < n && IsAlpha(m_in[qsizetype(i)])) ++i;
        QByteArray word = m_in.mid(qsizetype(start), qsizetype(i - start));
        bool hasNum = false;
        long num = 0;
        size_t ns = i;
        if (i < n && (m_in[qsizetype(i)] == '-' || IsDigit(m_in[qsizetype(i)]))) {
          ++i;
          while (i < n && IsDigit(m_in[qsizetype(i)]) && i - ns < 10) ++i;
          num = m_in.mid(qsizetype(ns), qsizetype(i - ns)).toLong(&hasNum);
        }
        if (i < n && m_in[qsizetype(i)] == ' ') ++i;
        FlushBytes(st);
        if (first) {
          first = false;
          if (word != "rtf") return;  // not RTF
          continue;
        }
        if (word == "bin") {
          // Raw bytes follow; they may hold braces and backslashes.
          size_t count = std::min(size_t(std::max(num, 0L)), n - i);
          if (m_pict.active && st.dest == Dest::Picture && !st.skip && !st.star)
            m_pict.data.append(m_in.constData() + i, qsizetype(count));
          i += count;
          st.star = false;
          continue;
        }
        Control(st, word, hasNum, num, pendingSkip);
        continue;
      }
      if (c == '\r' || c == '\n') { ++i; continue; }
      // Plain text: gather the run of bytes (decoded together).
      size_t start = i;
      while (i < n && m_in[qsizetype(i)] != '\\' && m_in[qsizetype(i)] != '{' && m_in[qsizetype(i)] != '}' &&
             m_in[qsizetype(i)] != '\r' && m_in[qsizetype(i)] != '\n')
        ++i;
      QByteArray run = m_in.mid(qsizetype(start), qsizetype(i - start));
      if (st.star) {  // a destination with no name: nothing we read
        st.star = false;
        st.skip = true;
      }
      if (pendingSkip > 0) {
        int drop = std::min<int>(pendingSkip, int(run.size()));
        run.remove(0, drop);
        pendingSkip -= drop;
      }
      if (st.skip) continue;
      if (st.dest == Dest::FontEntry) {
        m_fontName += QString::fromUtf8(run);
        if (m_fontName.endsWith(QLatin1Char(';'))) {
          m_fontName.chop(1);
          m_fonts[m_fontIndex] = m_fontName.trimmed();
          m_fontName.clear();
        }
        continue;
      }
      if (st.dest == Dest::ColorTable) {
        for (char ch : run)
          if (ch == ';') { m_colors.push_back(m_color); m_color = QColor(); }
        continue;
      }
      if (st.dest == Dest::Picture) {
        if (m_pict.active) HexData(run);
        continue;
      }
      if (st.dest == Dest::LevelText) {
        LevelText(QString::fromLatin1(run));
        continue;
      }
      if (Visible(st)) m_bytes += run;
    }
    FlushBytes(st);
    // A stream that ends inside a picture or a table keeps what was read.
    if (m_pict.active) EndPicture();
    EnsureLevel(0);
  }

private:
  QByteArray m_in;
  QTextDocument* m_doc;  // holds the pictures
  Target m_main;
  std::vector<std::unique_ptr<PendingTable>> m_tables;  // open tables, outermost first
  std::array<std::shared_ptr<RowDef>, kMaxTableDepth + 1> m_defs;  // current row definition per level
  size_t m_gridCells = 0;
  // The border the \brdr words describe, by place rather than address: a
  // definition rows still share is copied before it changes. Its table
  // level, then 0-3 a side of the cell to come, 4-9 one of the row's; none
  // while which < 0.
  struct BorderRef {
    size_t level = 0;
    int which = -1;
  } m_border;
  Picture m_pict;
  QByteArray m_bytes;  // text bytes waiting to be decoded
  int m_codepage = 1252;
  std::map<int, QString> m_fonts;
  int m_fontIndex = 0;
  QString m_fontName;
  std::vector<QColor> m_colors;
  QColor m_color;
  // Paragraph list properties: \ls and \ilvl, or the old {\*\pn} group.
  long m_ls = -1;
  int m_ilvl = 0;
  int m_pnStyle = 0;
  // The list table: each \list's levels, and \ls numbers to list ids.
  std::vector<ListDef> m_lists;
  std::map<long, long> m_overrides;
  long m_overrideLs = -1, m_overrideId = -1;
  // The lists made so far by \ls number (or -1) and level, so a list's
  // paragraphs join one QTextList wherever they are, table cells included,
  // as RTF numbers them. The document deletes a list whose last paragraph
  // goes (an empty one before a table does), so they are guarded.
  std::map<std::pair<long, int>, QPointer<QTextList>> m_madeLists;

  static bool Visible(const State& st) { return !st.skip && !st.hidden && !st.star && st.dest == Dest::Text; }
  Target& Current() { return m_tables.empty() ? m_main : m_tables.back()->cell; }
  QColor Color(long index) const {
    // Entry 0 is the automatic colour.
    if (index > 0 && size_t(index) < m_colors.size() && m_colors[size_t(index)].isValid()) return m_colors[size_t(index)];
    return {};
  }

  void FlushBytes(const State& st) {
    if (m_bytes.isEmpty()) return;
    QString text;
    if (m_codepage == 65001) {
      text = QString::fromUtf8(m_bytes);
    } else {
      QStringDecoder dec(m_codepage == 950 ? "Big5" : m_codepage == 936 ? "GBK" : m_codepage == 932 ? "Shift-JIS" : "windows-1252");
      text = dec.isValid() ? dec.decode(m_bytes) : QString::fromLatin1(m_bytes);
    }
    m_bytes.clear();
    Text(st, text);
  }
  void Apply(QTextCursor& cur, const Edit& e) {
    switch (e.kind) {
      case Edit::Para: {
        QTextBlockFormat bf = cur.blockFormat();
        bf.setAlignment(e.align);
        cur.setBlockFormat(bf);
        if (e.list.style != 0 && !cur.currentList()) JoinList(cur, e.list);
        break;
      }
      case Edit::Break:
        cur.insertBlock();
        NewBlock(cur);
        break;
      case Edit::Text: cur.insertText(e.text, e.format); break;
      case Edit::Image: cur.insertImage(e.format.toImageFormat()); break;
      case Edit::Table: BuildTable(cur, *e.rows); break;
    }
  }
  void Emit(Target& t, Edit e) {
    if (e.kind == Edit::Para) t.paraStarted = true;
    else if (e.kind != Edit::Text && e.kind != Edit::Image) t.paraStarted = false;
    if (t.edits) t.edits->push_back(std::move(e));
    else Apply(t.cur, e);
  }
  // The target for content of the paragraph, opening or closing tables.
  Target& Begin(const State& st) {
    EnsureLevel(st.level);
    Target& t = Current();
    if (!t.paraStarted) Emit(t, Edit{Edit::Para, {}, {}, st.align, ParagraphList(), {}});
    return t;
  }
  void Text(const State& st, const QString& text) {
    if (!Visible(st) || text.isEmpty()) return;
    Target& t = Begin(st);
    bool anyAssoc = std::any_of(st.assoc.begin(), st.assoc.end(), [](const QTextCharFormat& f) { return !f.properties().isEmpty(); });
    if (!anyAssoc) {
      Emit(t, Edit{Edit::Text, text, st.chr, {}, {}, {}});
      return;
    }
    // Runs of one character class each, with that class's associated properties.
    qsizetype from = 0;
    while (from < text.size()) {
      CharClass cls = ClassOf(text[from].unicode());
      qsizetype to = from + 1;
      while (to < text.size() && ClassOf(text[to].unicode()) == cls) ++to;
      QTextCharFormat f = st.chr;
      f.merge(st.assoc[cls]);
      Emit(t, Edit{Edit::Text, text.mid(from, to - from), f, {}, {}, {}});
      from = to;
    }
  }
  // The list the paragraph being read belongs to, if any.
  ListRef ParagraphList() const {
    if (m_ls >= 0) {
      ListRef ref{QTextListFormat::ListDisc, m_ilvl, m_ls};
      auto o = m_overrides.find(m_ls);
      if (o != m_overrides.end())
        for (const ListDef& d : m_lists)
          if (d.id == o->second && !d.styles.empty()) {
            ref.style = LevelStyle(d, size_t(std::min<int>(m_ilvl, int(d.styles.size()) - 1)));
            break;
          }
      return ref;
    }
    if (m_pnStyle != 0) return ListRef{m_pnStyle, 0, -1};
    return {};
  }
  // Puts the cursor's paragraph into the list its reference names: the one
  // made before for the same list and level, else a new one.
  void JoinList(QTextCursor& cur, const ListRef& ref) {
    QPointer<QTextList>& made = m_madeLists[{ref.key, ref.level}];
    if (made && made->format().style() == ref.style) {
      // An old-style list continues only the list right before it.
      QTextBlock prev = cur.block().previous();
      if (ref.key >= 0 || (prev.isValid() && prev.textList() == made)) {
        made->add(cur.block());
        return;
      }
    }
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::Style(ref.style));
    lf.setIndent(ref.level + 1);
    made = cur.createList(lf);
  }
  static void NewBlock(QTextCursor& cur) {
    // A new paragraph starts plain; the next text sets its own format.
    cur.setBlockFormat(QTextBlockFormat());
    if (QTextList* l = cur.currentList()) l->remove(cur.block());
  }
  void Paragraph(const State& st) {
    if (!Visible(st)) return;
    Emit(Begin(st), Edit{Edit::Break, {}, {}, {}, {}, {}});
  }

  // Pictures.
  void HexData(const QByteArray& run) {
    m_pict.data.reserve(m_pict.data.size() + run.size() / 2);
    for (char ch : run) {
      int v = HexValue(ch);
      if (v < 0) continue;  // spaces and stray characters between the digits
      if (m_pict.nibble < 0) {
        m_pict.nibble = v;
      } else {
        m_pict.data.append(char(m_pict.nibble * 16 + v));
        m_pict.nibble = -1;
      }
    }
  }
  void PictureWord(const QByteArray& w, bool hasNum, long num) {
    long v = hasNum ? num : 0;
    if (w == "picwgoal") { m_pict.goalw = v; return; }
    if (w == "pichgoal") { m_pict.goalh = v; return; }
    if (w == "picscalex") { m_pict.scalex = v; return; }
    if (w == "picscaley") { m_pict.scaley = v; return; }
    if (w == "pict") return;
    if (w == "picw") m_pict.picw = v;
    else if (w == "pich") m_pict.pich = v;
    else if (w == "pngblip") m_pict.kind = "png";
    else if (w == "jpegblip") m_pict.kind = "jpeg";
    else if (w == "dibitmap") m_pict.kind = "dib";
    else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "pmmetafile" || w == "wbitmap") m_pict.kind = w;
    // The picture's other words (kind, source size, bitmap layout) go back out as read.
    if (m_pict.header.size() < kMaxHeader) m_pict.header += '\\' + w + (hasNum ? QByteArray::number(num) : QByteArray());
  }
  // A side of the shown picture in pixels: the goal size, else the source size.
  static double PictureSide(const QByteArray& kind, long goal, long source, int natural, long scale) {
    bool bitmap = kind == "png" || kind == "jpeg";
    double twips = 0;
    if (goal > 0) twips = double(goal);
    else if (bitmap && natural > 0) twips = natural * 15.0;
    else if (source > 0) twips = (kind == "dib" || kind == "wbitmap") ? source * 15.0 : source * 1440.0 / 2540;  // pixels or 0.01 mm
    else if (natural > 0) twips = natural * 15.0;
    else twips = 480;
    if (scale > 0 && scale != 100) twips = twips * double(std::min(scale, 10000L)) / 100;
    return std::clamp(AfxTwipsToPixels(twips), 1.0, kMaxPictureSide);
  }
  void EndPicture() {
    Picture p = std::move(m_pict);
    m_pict = Picture();
    const State& st = p.outer;
    // Sized by the header alone: the pixels are decoded when they show.
    const QSize natural = AfxRtfPictureSize(p.kind, p.data);
    double w = PictureSide(p.kind, p.goalw, p.picw, natural.width(), p.scalex);
    double h = PictureSide(p.kind, p.goalh, p.pich, natural.height(), p.scaley);
    // The document keeps the picture at most at the size it is shown at,
    // when that is at most half its pixels: a copy scaled to nearly its
    // own size would cost nearly as much again while it is made.
    const QSize shown(int(std::ceil(w)), int(std::ceil(h)));
    QSize keep = natural;
    if (natural.isValid() && 2 * qint64(shown.width()) * shown.height() <= qint64(natural.width()) * natural.height())
      keep = shown;
    QString name = !natural.isValid()
                       ? QStringLiteral("rtfpict:placeholder")
                       : QStringLiteral("rtfpict:") + QString::fromLatin1(QCryptographicHash::hash(p.data, QCryptographicHash::Md5).toHex()) +
                             QStringLiteral("@%1x%2").arg(keep.width()).arg(keep.height());
    if (natural.isValid()) AfxKeepRtfPicture(m_doc, name, p.kind, p.data, keep);
    else if (m_doc->resource(QTextDocument::ImageResource, QUrl(name)).isNull())
      m_doc->addResource(QTextDocument::ImageResource, QUrl(name), AfxRtfPlaceholder());
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(w);
    f.setHeight(h);
    f.setProperty(kRtfPictBytes, p.data);
    f.setProperty(kRtfPictHeader, p.header);
    Emit(Begin(st), Edit{Edit::Image, {}, f, {}, {}, {}});
  }

  // Tables.
  // The row definition \trowd and its followers change, copied first when rows share it.
  size_t DefLevel(const State& st) const {
    return st.dest == Dest::TableProps ? std::clamp<size_t>(m_tables.size(), 2, kMaxTableDepth) : 1;
  }
  RowDef& Def(const State& st) {
    std::shared_ptr<RowDef>& def = m_defs[DefLevel(st)];
    if (!def) def = std::make_shared<RowDef>();
    else if (def.use_count() > 1) def = std::make_shared<RowDef>(*def);
    return *def;
  }
  void EnsureLevel(int level) {
    level = std::clamp(level, 0, kMaxTableDepth);
    while (int(m_tables.size()) > level) EndTable();
    while (int(m_tables.size()) < level) m_tables.push_back(std::make_unique<PendingTable>());
  }
  void EndCell() {
    PendingTable& t = *m_tables.back();
    if (t.cells.size() < kMaxCells) {
      t.cells.push_back(Cell{std::move(t.edits)});
    } else if (!t.edits.empty()) {
      Edits& last = t.cells.back().edits;
      last.push_back(Edit{Edit::Break, {}, {}, {}, {}, {}});
      last.insert(last.end(), std::make_move_iterator(t.edits.begin()), std::make_move_iterator(t.edits.end()));
    }
    t.edits.clear();
    t.cell.paraStarted = false;
  }
  void EndRow() {
    PendingTable& t = *m_tables.back();
    if (!t.edits.empty()) EndCell();
    std::shared_ptr<RowDef>& def = m_defs[m_tables.size()];
    if (!def) def = std::make_shared<RowDef>();
    if (t.cells.empty() && def->cells.empty()) return;
    t.rows.push_back(Row{std::move(t.cells), def});
    t.cells.clear();
  }
  void EndTable() {
    if (!m_tables.back()->cells.empty() || !m_tables.back()->edits.empty()) EndRow();
    std::unique_ptr<PendingTable> t = std::move(m_tables.back());
    m_tables.pop_back();
    if (t->rows.empty()) return;
    Emit(Current(), Edit{Edit::Table, {}, {}, {}, {}, std::make_shared<std::vector<Row>>(std::move(t->rows))});
  }

  // Each row's cells as spans of one grid of columns: the union of every
  // row's cell boundaries, so rows that disagree keep their own cells.
  void BuildTable(QTextCursor& cur, std::vector<Row>& rows) {
    std::vector<std::vector<long>> edges;  // per row: left edge, then each cell's right edge
    std::vector<long> grid;
    size_t widest = 1;
    for (Row& row : rows) {
      const RowDef& def = *row.def;
      size_t count = std::max(row.cells.size(), def.cells.size());
      widest = std::max(widest, count);
      std::vector<long> e{std::clamp(def.left, -kMaxCellTwips, kMaxCellTwips)};
      for (size_t i = 0; i < count; ++i) {
        long want = i < def.cells.size() ? def.cells[i].right : e.back() + kRtfDefaultCellTwips;
        e.push_back(e.back() + std::clamp(want - e.back(), kMinCellTwips, kMaxCellTwips));
      }
      grid.insert(grid.end(), e.begin(), e.end());
      edges.push_back(std::move(e));
    }
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    if (grid.size() - 1 > kMaxColumns) {
      // Too many distinct boundaries: one column per cell, of equal width.
      grid.clear();
      for (size_t c = 0; c <= widest; ++c) grid.push_back(long(c) * kRtfDefaultCellTwips);
      for (auto& e : edges)
        for (size_t c = 0; c < e.size(); ++c) e[c] = grid[c];
    }
    auto column = [&grid](long edge) { return int(std::lower_bound(grid.begin(), grid.end(), edge) - grid.begin()); };
    int columns = int(grid.size()) - 1;
    size_t area = rows.size() * size_t(columns);
    if (area > kMaxGridCells - std::min(m_gridCells, kMaxGridCells)) {
      // Over the limit: the cells' contents as paragraphs, so no text is lost.
      bool any = false;
      for (const Row& row : rows)
        for (const Cell& c : row.cells) {
          if (c.edits.empty()) continue;
          if (any) Apply(cur, Edit{Edit::Break, {}, {}, {}, {}, {}});
          any = true;
          for (const Edit& e : c.edits) Apply(cur, e);
        }
      if (any) Apply(cur, Edit{Edit::Break, {}, {}, {}, {}, {}});
      return;
    }
    m_gridCells += area;

    const RowDef& top = *rows.front().def;
    QTextTableFormat tf;
    tf.setBorderCollapse(true);
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(AfxTwipsToPixels(std::clamp(top.gaph, 0L, kMaxCellTwips)));
    tf.setAlignment(top.align);
    tf.setProperty(kRtfTableLeft, int(grid.front()));
    QList<QTextLength> widths;
    for (int c = 0; c < columns; ++c) widths << QTextLength(QTextLength::FixedLength, AfxTwipsToPixels(grid[size_t(c) + 1] - grid[size_t(c)]));
    tf.setColumnWidthConstraints(widths);

    // A table directly after a paragraph mark belongs after that paragraph,
    // not after an empty one of its own.
    // Only a paragraph mark joins it to the one before: a frame or cell
    // starts with a mark of its own. (Inside the read's edit block the
    // document has not placed the tables made so far in its frame tree yet,
    // so their frames cannot be asked for.)
    if (cur.block().length() == 1 && cur.position() > 0 &&
        cur.document()->characterAt(cur.position() - 1) == QChar::ParagraphSeparator) {
      // The document keeps the format of whichever of the two is not empty;
      // an empty paragraph before keeps its own (and its list) this way.
      cur.setBlockFormat(cur.block().previous().blockFormat());
      cur.deletePreviousChar();
    }
    // Filling a cell edits the document; the table is looked at again after
    // each, so one the edits took away is seen as gone rather than used.
    QPointer<QTextTable> table = cur.insertTable(int(rows.size()), columns, tf);

    QTextTableCellFormat filler;
    filler.setProperty(kRtfCellFiller, true);
    for (size_t r = 0; r < rows.size(); ++r) {
      const std::vector<long>& e = edges[r];
      int ri = int(r);
      int from = column(e.front()), to = column(e.back());
      if (from > 0) {
        table->mergeCells(ri, 0, 1, from);
        table->cellAt(ri, 0).setFormat(filler);
      }
      if (to < columns) {
        table->mergeCells(ri, to, 1, columns - to);
        table->cellAt(ri, to).setFormat(filler);
      }
      const RowDef& def = *rows[r].def;
      for (size_t i = 0; i + 1 < e.size(); ++i) {
        int a = column(e[i]), b = column(e[i + 1]);
        if (b - a > 1) table->mergeCells(ri, a, 1, b - a);
        QTextTableCell cell = table->cellAt(ri, a);
        if (i < def.cells.size()) cell.setFormat(CellFormat(def, i));
        if (i < rows[r].cells.size()) Fill(cell, rows[r].cells[i]);
        if (!table) return;
      }
    }
    // Vertical merges, where the cell above covers the same columns.
    for (size_t r = 1; r < rows.size(); ++r) {
      const RowDef& def = *rows[r].def;
      for (size_t i = 0; i < def.cells.size() && i + 1 < edges[r].size(); ++i) {
        if (!def.cells[i].mergeUp) continue;
        int a = column(edges[r][i]), b = column(edges[r][i + 1]);
        QTextTableCell above = table->cellAt(int(r) - 1, a);
        if (above.column() != a || above.columnSpan() != b - a || above.format().boolProperty(kRtfCellFiller)) continue;
        table->mergeCells(above.row(), a, int(r) - above.row() + 1, b - a);
      }
    }
    cur.setPosition(table->lastPosition() + 1);
    NewBlock(cur);
  }
  static QTextTableCellFormat CellFormat(const RowDef& row, size_t i) {
    const CellDef& d = row.cells[i];
    QTextTableCellFormat f;
    for (size_t s = 0; s < 4; ++s) {
      // The cell's own border, else the row's on the outside, else between cells.
      const bool outer = s == 0 || s == 2 || (s == 1 && i == 0) || (s == 3 && i + 1 == row.cells.size());
      const Border& b = d.borders[s].set ? d.borders[s]
                        : outer && row.borders[s].set ? row.borders[s]
                        : row.borders[(s == 0 || s == 2) ? 4 : 5];
      if (!b.set || b.style == QTextFrameFormat::BorderStyle_None) continue;
      double w = AfxTwipsToPixels(double(std::clamp(b.width, 1L, 300L)));
      QBrush brush(b.color.isValid() ? b.color : QColor(Qt::black));
      switch (s) {
        case 0: f.setTopBorder(w); f.setTopBorderStyle(b.style); f.setTopBorderBrush(brush); break;
        case 1: f.setLeftBorder(w); f.setLeftBorderStyle(b.style); f.setLeftBorderBrush(brush); break;
        case 2: f.setBottomBorder(w); f.setBottomBorderStyle(b.style); f.setBottomBorderBrush(brush); break;
        default: f.setRightBorder(w); f.setRightBorderStyle(b.style); f.setRightBorderBrush(brush); break;
      }
    }
    if (d.shade.isValid()) f.setBackground(d.shade);
    if (d.valign != QTextCharFormat::AlignNormal) f.setVerticalAlignment(d.valign);
    return f;
  }
  void Fill(QTextTableCell cell, const Cell& c) {
    QTextCursor at = cell.firstCursorPosition();
    for (const Edit& e : c.edits) Apply(at, e);
  }
  // The border m_border names, in def, the definition of st's level.
  Border* BorderIn(const State& st, RowDef& def) const {
    if (m_border.which < 0 || m_border.level != DefLevel(st)) return nullptr;
    return m_border.which < 4 ? &def.next.borders[size_t(m_border.which)] : &def.borders[size_t(m_border.which - 4)];
  }
  void TableWord(State& st, const QByteArray& w, bool hasNum, long num) {
    RowDef& def = Def(st);
    CellDef& next = def.next;
    if (w == "trowd") {
      def = RowDef();
      m_border = {};
      if (st.dest == Dest::Text) st.level = std::max(st.level, 1);
    } else if (w == "cellx") {
      next.right = std::clamp(num, -(1L << 24), 1L << 24);
      if (def.cells.size() < kMaxCells) def.cells.push_back(next);
      next = CellDef();
      m_border = {};
    } else if (w == "trgaph") {
      def.gaph = num;
    } else if (w == "trleft") {
      def.left = num;
    } else if (w == "trqc") {
      def.align = Qt::AlignHCenter;
    } else if (w == "trqr") {
      def.align = Qt::AlignRight;
    } else if (w == "trql") {
      def.align = Qt::AlignLeft;
    } else if (w == "clbrdrt" || w == "clbrdrl" || w == "clbrdrb" || w == "clbrdrr") {
      m_border = {DefLevel(st), w == "clbrdrt" ? 0 : w == "clbrdrl" ? 1 : w == "clbrdrb" ? 2 : 3};
      BorderIn(st, def)->set = true;
    } else if (w.size() == 7 && w.startsWith("trbrdr") && std::strchr("tlbrhv", w[6])) {
      m_border = {DefLevel(st), 4 + int(std::strchr("tlbrhv", w[6]) - "tlbrhv")};
      BorderIn(st, def)->set = true;
    } else if (w == "clcbpat") {
      next.shade = Color(num);
    } else if (w == "clvertalt") {
      next.valign = QTextCharFormat::AlignTop;
    } else if (w == "clvertalc") {
      next.valign = QTextCharFormat::AlignMiddle;
    } else if (w == "clvertalb") {
      next.valign = QTextCharFormat::AlignBottom;
    } else if (w == "clvmrg") {
      next.mergeUp = true;
    } else if (Border* border = w.startsWith("brdr") ? BorderIn(st, def) : nullptr) {
      Border& b = *border;
      if (w == "brdrw") b.width = hasNum ? num : 15;
      else if (w == "brdrcf") b.color = Color(num);
      else if (w == "brdrnone") b.style = QTextFrameFormat::BorderStyle_None;
      else if (w == "brdrdb") b.style = QTextFrameFormat::BorderStyle_Double;
      else if (w == "brdrdot") b.style = QTextFrameFormat::BorderStyle_Dotted;
      else if (w.startsWith("brdrdash")) b.style = QTextFrameFormat::BorderStyle_Dashed;
      else if (w == "brdrinset") b.style = QTextFrameFormat::BorderStyle_Inset;
      else if (w == "brdroutset") b.style = QTextFrameFormat::BorderStyle_Outset;
      else if (w != "brdrsp") b.style = QTextFrameFormat::BorderStyle_Solid;
    }
  }
  // Words of the list table: each \list, its \listlevel's number format
  // and bullet character, and its \listid.
  void ListWord(State& st, const QByteArray& w, bool hasNum, long num) {
    if (w == "list") {
      if (m_lists.size() < kMaxLists) m_lists.push_back(ListDef());
      return;
    }
    if (m_lists.empty()) return;
    ListDef& list = m_lists.back();
    if (w == "listid") { list.id = num; return; }
    if (w == "listlevel") {
      if (list.styles.size() < size_t(kMaxListLevels)) {
        list.styles.push_back(QTextListFormat::ListDecimal);
        list.texts.emplace_back();
      }
      return;
    }
    if (list.styles.empty()) return;
    if (w == "levelnfc" || w == "levelnfcn") list.styles.back() = StyleOfNumbering(num);
    else if (w == "leveltext") st.dest = Dest::LevelText;
    else if (w == "u" && st.dest == Dest::LevelText && hasNum) LevelText(QString(QChar(char16_t(num < 0 ? num + 65536 : num))));
  }
  void LevelText(const QString& text) {
    if (!m_lists.empty() && !m_lists.back().texts.empty() && m_lists.back().texts.back().size() < 64) m_lists.back().texts.back() += text;
  }
  // A level's style: its number format, and for bullets the character shown.
  static int LevelStyle(const ListDef& d, size_t level) {
    int style = d.styles[level];
    if (style != QTextListFormat::ListDisc) return style;
    const QString& text = d.texts[level];
    QChar c = text.size() > 1 ? text[1] : QChar();
    if (c == QLatin1Char('o')) return QTextListFormat::ListCircle;
    if (c.unicode() == 0xF0A7 || c.unicode() == 0xA7 || c.unicode() == 0x25AA || c.unicode() == 0x25A0) return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
  }
  static bool IsTableWord(const QByteArray& w) {
    return w == "trowd" || w == "cellx" || w == "trgaph" || w == "trleft" || w == "trqc" || w == "trqr" || w == "trql" ||
           w.startsWith("clbrdr") || w.startsWith("trbrdr") || w == "clcbpat" || w.startsWith("clvertal") || w.startsWith("brdr") || w == "clvmgf" || w == "clvmrg";
  }

  void Control(State& st, const QByteArray& w, bool hasNum, long num, int& pendingSkip) {
    if (st.star) {
      // Destinations marked optional that we read; the rest are skipped whole.
      st.star = false;
      if (w == "shppict") return;
      if (w == "nesttableprops") { if (!st.skip) st.dest = Dest::TableProps; return; }
      if (w == "listtable" && !st.skip) { st.dest = Dest::ListTable; return; }
      if (w == "listoverridetable" && !st.skip) { st.dest = Dest::ListOverrides; return; }
      st.skip = true;
    }
    if (w == "listtable" && !st.skip) { st.dest = Dest::ListTable; return; }
    if (w == "listoverridetable" && !st.skip) { st.dest = Dest::ListOverrides; return; }
    if (w == "fonttbl") { st.dest = Dest::FontTable; return; }
    if (w == "colortbl") { st.dest = Dest::ColorTable; return; }
    if (w == "stylesheet" || w == "info" || w == "header" || w == "headerl" || w == "headerr" || w == "headerf" ||
        w == "footer" || w == "footerl" || w == "footerr" || w == "footerf" || w == "pntext" || w == "listtext" ||
        w == "generator" || w == "nonshppict" || w == "nonesttables") {
      // \pntext and \listtext hold the marker as text for readers without lists.
      st.skip = true;
      return;
    }
    if (st.skip) {
      // The old {\*\pn} paragraph numbering, read from its skipped group.
      if (w == "pnlvlblt") m_pnStyle = QTextListFormat::ListDisc;
      else if (w == "pndec") m_pnStyle = QTextListFormat::ListDecimal;
      else if (w == "pnucrm") m_pnStyle = QTextListFormat::ListUpperRoman;
      else if (w == "pnlcrm") m_pnStyle = QTextListFormat::ListLowerRoman;
      else if (w == "pnucltr") m_pnStyle = QTextListFormat::ListUpperAlpha;
      else if (w == "pnlcltr") m_pnStyle = QTextListFormat::ListLowerAlpha;
      return;
    }
    if (st.dest == Dest::ListTable || st.dest == Dest::LevelText) { ListWord(st, w, hasNum, num); return; }
    if (st.dest == Dest::ListOverrides) {
      if (w == "listoverride") { m_overrideLs = m_overrideId = -1; }
      else if (w == "listid") m_overrideId = num;
      else if (w == "ls") m_overrideLs = num;
      if (m_overrideLs >= 0 && m_overrideId >= 0 && m_overrides.size() < kMaxLists) {
        m_overrides[m_overrideLs] = m_overrideId;
        m_overrideLs = m_overrideId = -1;
      }
      return;
    }
    if (st.dest == Dest::FontTable || st.dest == Dest::FontEntry) {
      if (w == "f") { st.dest = Dest::FontEntry; m_fontIndex = int(num); m_fontName.clear(); }
      return;
    }
    if (st.dest == Dest::ColorTable) {
      if (!m_color.isValid()) m_color = QColor(0, 0, 0);
      if (w == "red") m_color.setRed(std::clamp(int(num), 0, 255));
      else if (w == "green") m_color.setGreen(std::clamp(int(num), 0, 255));
      else if (w == "blue") m_color.setBlue(std::clamp(int(num), 0, 255));
      return;
    }
    if (st.dest == Dest::Picture) {
      if (m_pict.active) PictureWord(w, hasNum, num);
      return;
    }
    if (w == "object") { st.hidden = true; return; }
    if (w == "result") { st.hidden = false; return; }
    if (w == "pict") {
      if (st.hidden || st.dest != Dest::Text) { st.skip = true; return; }
      m_pict = Picture();
      m_pict.active = true;
      m_pict.outer = st;
      st.dest = Dest::Picture;
      return;
    }
    if (w == "brdrt" || w == "brdrb" || w == "brdrl" || w == "brdrr" || w == "box") {
      m_border = {};  // paragraph borders, which we do not keep
      return;
    }
    if (IsTableWord(w)) { TableWord(st, w, hasNum, num); return; }
    if (w == "nestrow") {
      if (!st.hidden && !m_tables.empty()) EndRow();
      return;
    }
    if (st.dest != Dest::Text || st.hidden) return;
    if (w == "ansicpg" && hasNum) { m_codepage = int(num); return; }
    if (w == "par" || w == "line") { Paragraph(st); return; }
    if (w == "tab") { Text(st, QStringLiteral("\t")); return; }
    if (w == "intbl") { st.level = std::max(st.level, 1); return; }
    if (w == "itap") { st.level = int(std::clamp(num, 0L, long(kMaxTableDepth))); return; }
    if (w == "cell" || w == "nestcell") {
      EnsureLevel(std::max(st.level, 1));
      EndCell();
      return;
    }
    if (w == "row") {
      if (m_tables.empty()) return;
      EnsureLevel(1);
      EndRow();
      return;
    }
    if (w == "loch") { st.cls = kLoch; return; }
    if (w == "hich") { st.cls = kHich; return; }
    if (w == "dbch") { st.cls = kDbch; return; }
    if (w == "ab" || w == "ai" || w == "af" || w == "afs") {
      // Without a class named, these belong to right-to-left text, which we do not lay out.
      if (st.cls == kNoClass) return;
      QTextCharFormat& a = st.assoc[st.cls];
      if (w == "ab") a.setFontWeight(!hasNum || num != 0 ? QFont::Bold : QFont::Normal);
      else if (w == "ai") a.setFontItalic(!hasNum || num != 0);
      else if (w == "afs" && hasNum && num > 0 && num < 4000) a.setFontPointSize(double(num) / 2.0);
      else if (w == "af" && hasNum) {
        auto it = m_fonts.find(int(num));
        if (it != m_fonts.end() && !it->second.isEmpty()) a.setFontFamilies({it->second});
      }
      return;
    }
    for (const Symbol& sym : kSymbols)
      if (w == sym.word) { Text(st, QString(QChar(sym.ch))); return; }
    if (w == "b") { st.chr.setFontWeight(!hasNum || num != 0 ? QFont::Bold : QFont::Normal); return; }
    if (w == "i") { st.chr.setFontItalic(!hasNum || num != 0); return; }
    if (w == "ul") { st.chr.setFontUnderline(!hasNum || num != 0); return; }
    if (w == "ulnone") { st.chr.setFontUnderline(false); return; }
    if (w == "strike") { st.chr.setFontStrikeOut(!hasNum || num != 0); return; }
    if (w == "plain") { st.chr = QTextCharFormat(); st.assoc = {}; st.cls = kNoClass; return; }
    if (w == "fs" && hasNum && num > 0 && num < 4000) { st.chr.setFontPointSize(double(num) / 2.0); return; }
    if (w == "cf" && hasNum) {
      QColor c = Color(num);
      if (c.isValid()) st.chr.setForeground(c);
      else st.chr.clearForeground();
      return;
    }
    if (w == "f" && hasNum) {
      auto it = m_fonts.find(int(num));
      if (it != m_fonts.end() && !it->second.isEmpty()) st.chr.setFontFamilies({it->second});
      return;
    }
    if (w == "pard") { st.align = Qt::AlignLeft; st.level = 0; m_ls = -1; m_ilvl = 0; m_pnStyle = 0; return; }
    if (w == "ls" && hasNum) { m_ls = num; return; }
    if (w == "ilvl" && hasNum) { m_ilvl = int(std::clamp(num, 0L, long(kMaxListLevels - 1))); return; }
    if (w == "ql") { st.align = Qt::AlignLeft; return; }
    if (w == "qr") { st.align = Qt::AlignRight; return; }
    if (w == "qc") { st.align = Qt::AlignHCenter; return; }
    if (w == "qj") { st.align = Qt::AlignJustify; return; }
    if (w == "uc" && hasNum) { st.uc = int(std::clamp(num, 0L, 8L)); return; }
    if (w == "u" && hasNum) {
      if (num >= -32768 && num <= 65535) Text(st, QString(QChar(char16_t(num < 0 ? num + 65536 : num))));
      pendingSkip = st.uc;
      return;
    }
  }
};
}  // namespace

void AfxReadRtf(const QByteArray& rtf, QTextCursor cursor) {
  cursor.beginEditBlock();
  Reader(rtf, cursor).Run();
  cursor.endEditBlock();
}
