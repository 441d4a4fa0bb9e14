// A small RTF reader and writer over QTextDocument.
#include <QColor>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

#include <map>
#include <vector>

#include "ui/Rtf.h"

namespace {
struct State {
  QTextCharFormat chr;
  Qt::Alignment align = Qt::AlignLeft;
  bool skip = false;      // a destination we do not show
  int uc = 1;             // characters to skip after \u
  QString dest;           // fonttbl, colortbl, ...
};

class Reader {
public:
  Reader(const QByteArray& in, QTextCursor cursor) : m_in(in), m_cur(cursor) {}

  void Run() {
    std::vector<State> stack;
    State st;
    st.chr = m_cur.charFormat();
    int pendingSkip = 0;
    size_t i = 0, n = size_t(m_in.size());
    bool first = true;
    while (i < n) {
      char c = m_in[int(i)];
      if (c == '{') {
        FlushBytes(st);
        if (stack.size() > 200) return;  // nesting beyond reason: stop reading
        stack.push_back(st);
        ++i;
        continue;
      }
      if (c == '}') {
        FlushBytes(st);
        if (st.dest == QLatin1String("fonttbl-entry")) m_fontName.clear();
        if (stack.empty()) break;
        st = stack.back();
        stack.pop_back();
        ++i;
        continue;
      }
      if (c == '\\') {
        ++i;
        if (i >= n) break;
        char d = m_in[int(i)];
        if (d == '\\' || d == '{' || d == '}') {
          FlushBytes(st);
          Text(st, QString(QChar::fromLatin1(d)));
          ++i;
          continue;
        }
        if (d == '\'') {
          if (i + 2 < n) {
            bool ok = false;
            int v = m_in.mid(int(i) + 1, 2).toInt(&ok, 16);
            i += 3;
            if (pendingSkip > 0) { --pendingSkip; continue; }
            if (ok && !st.skip) m_bytes.append(char(v));
          } else {
            i = n;
          }
          continue;
        }
        if (d == '*') {
          st.skip = true;
          ++i;
          continue;
        }
        if (d == '~') { FlushBytes(st); Text(st, QString(QChar(0xA0))); ++i; continue; }
        if (d == '\n' || d == '\r') { FlushBytes(st); Paragraph(st); ++i; continue; }
        if (!std::isalpha(static_cast<unsigned char>(d))) { ++i; continue; }
        size_t start = i;
        while (i < n && std::isalpha(static_cast<unsigned char>(m_in[int(i)]))) ++i;
        QByteArray word = m_in.mid(int(start), int(i - start));
        bool hasNum = false;
        long num = 0;
        size_t ns = i;
        if (i < n && (m_in[int(i)] == '-' || std::isdigit(static_cast<unsigned char>(m_in[int(i)])))) {
          ++i;
          while (i < n && std::isdigit(static_cast<unsigned char>(m_in[int(i)])) && i - ns < 10) ++i;
          num = m_in.mid(int(ns), int(i - ns)).toLong(&hasNum);
        }
        if (i < n && m_in[int(i)] == ' ') ++i;
        FlushBytes(st);
        if (first) {
          first = false;
          if (word != "rtf") return;  // not RTF
          continue;
        }
        Control(st, word, hasNum, num, pendingSkip);
        continue;
      }
      if (c == '\r' || c == '\n') { ++i; continue; }
      // Plain text: gather the run of bytes (decoded together).
      size_t start = i;
      while (i < n && m_in[int(i)] != '\\' && m_in[int(i)] != '{' && m_in[int(i)] != '}' && m_in[int(i)] != '\r' && m_in[int(i)] != '\n') ++i;
      QByteArray run = m_in.mid(int(start), int(i - start));
      if (pendingSkip > 0) {
        int drop = std::min<int>(pendingSkip, int(run.size()));
        run.remove(0, drop);
        pendingSkip -= drop;
      }
      if (st.dest == QLatin1String("fonttbl-entry")) {
        m_fontName += QString::fromUtf8(run);
        if (m_fontName.endsWith(QLatin1Char(';'))) {
          m_fontName.chop(1);
          m_fonts[m_fontIndex] = m_fontName.trimmed();
          m_fontName.clear();
        }
        continue;
      }
      if (st.dest == QLatin1String("colortbl")) {
        for (char ch : run)
          if (ch == ';') { m_colors.push_back(m_color); m_color = QColor(); }
        continue;
      }
      if (!st.skip) m_bytes += run;
    }
    FlushBytes(st);
  }

private:
  QByteArray m_in;
  QTextCursor m_cur;
  QByteArray m_bytes;  // text bytes waiting to be decoded
  int m_codepage = 1252;
  std::map<int, QString> m_fonts;
  int m_fontIndex = 0;
  QString m_fontName;
  std::vector<QColor> m_colors;
  QColor m_color;
  bool m_paraStarted = false;
  bool m_bullet = false;  // paragraph property, set from inside the {\*\pn} group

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
  void ApplyBlock(const State& st) {
    QTextBlockFormat bf = m_cur.blockFormat();
    bf.setAlignment(st.align);
    m_cur.setBlockFormat(bf);
    if (m_bullet && !m_cur.currentList()) {
      QTextListFormat lf;
      lf.setStyle(QTextListFormat::ListDisc);
      m_cur.createList(lf);
    }
  }
  void Text(const State& st, const QString& t) {
    if (st.skip || !st.dest.isEmpty() || t.isEmpty()) return;
    if (!m_paraStarted) { ApplyBlock(st); m_paraStarted = true; }
    m_cur.insertText(t, st.chr);
  }
  void Paragraph(const State& st) {
    if (st.skip || !st.dest.isEmpty()) return;
    if (!m_paraStarted) ApplyBlock(st);
    m_cur.insertBlock();
    // A new paragraph starts plain; the next text sets its own format.
    QTextBlockFormat bf;
    m_cur.setBlockFormat(bf);
    if (QTextList* l = m_cur.currentList()) l->remove(m_cur.block());
    m_paraStarted = false;
  }
  void Control(State& st, const QByteArray& w, bool hasNum, long num, int& pendingSkip) {
    bool on = !hasNum || num != 0;
    if (w == "fonttbl") { st.dest = QStringLiteral("fonttbl"); return; }
    if (w == "colortbl") { st.dest = QStringLiteral("colortbl"); return; }
    if (w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" || w == "footer" ||
        w == "pntext" || w == "listtable" || w == "listoverridetable" || w == "generator") {
      st.skip = true;
      return;
    }
    if (st.dest == QLatin1String("fonttbl") || st.dest == QLatin1String("fonttbl-entry")) {
      if (w == "f") { st.dest = QStringLiteral("fonttbl-entry"); m_fontIndex = int(num); m_fontName.clear(); }
      return;
    }
    if (st.dest == QLatin1String("colortbl")) {
      if (!m_color.isValid()) m_color = QColor(0, 0, 0);
      if (w == "red") m_color.setRed(std::clamp(int(num), 0, 255));
      else if (w == "green") m_color.setGreen(std::clamp(int(num), 0, 255));
      else if (w == "blue") m_color.setBlue(std::clamp(int(num), 0, 255));
      return;
    }
    if (w == "ansicpg" && hasNum) { m_codepage = int(num); return; }
    if (w == "par" || w == "line") { Paragraph(st); return; }
    if (w == "tab") { Text(st, QStringLiteral("\t")); return; }
    if (w == "b") { st.chr.setFontWeight(on ? QFont::Bold : QFont::Normal); return; }
    if (w == "i") { st.chr.setFontItalic(on); return; }
    if (w == "ul") { st.chr.setFontUnderline(on); return; }
    if (w == "ulnone") { st.chr.setFontUnderline(false); return; }
    if (w == "strike") { st.chr.setFontStrikeOut(on); return; }
    if (w == "plain") { st.chr = QTextCharFormat(); return; }
    if (w == "fs" && hasNum && num > 0 && num < 4000) { st.chr.setFontPointSize(num / 2.0); return; }
    if (w == "cf" && hasNum) {
      // Entry 0 is the automatic colour.
      if (num > 0 && size_t(num) < m_colors.size() && m_colors[size_t(num)].isValid()) st.chr.setForeground(m_colors[size_t(num)]);
      else st.chr.clearForeground();
      return;
    }
    if (w == "f" && hasNum) {
      auto it = m_fonts.find(int(num));
      if (it != m_fonts.end() && !it->second.isEmpty()) st.chr.setFontFamilies({it->second});
      return;
    }
    if (w == "pard") { st.align = Qt::AlignLeft; m_bullet = false; return; }
    if (w == "ql") { st.align = Qt::AlignLeft; return; }
    if (w == "qr") { st.align = Qt::AlignRight; return; }
    if (w == "qc") { st.align = Qt::AlignHCenter; return; }
    if (w == "qj") { st.align = Qt::AlignJustify; return; }
    if (w == "pnlvlblt") { m_bullet = true; return; }
    if (w == "uc" && hasNum) { st.uc = int(std::clamp(num, 0L, 8L)); return; }
    if (w == "u" && hasNum) {
      long v = num < 0 ? num + 65536 : num;
      Text(st, QString(QChar(char16_t(v))));
      pendingSkip = st.uc;
      return;
    }
  }
};

QByteArray Escape(const QString& text) {
  QByteArray out;
  for (QChar c : text) {
    char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') { out += '\\'; out += char(u); }
    else if (u == '\t') out += "\\tab ";
    else if (u == 0x2029 || u == '\n') out += "\\line ";
    else if (u < 0x80) out += char(u);
    else out += "\\u" + QByteArray::number(int(short(u))) + '?';
  }
  return out;
}
}  // namespace

void AfxReadRtf(const QByteArray& rtf, QTextCursor cursor) {
  cursor.beginEditBlock();
  Reader(rtf, cursor).Run();
  cursor.endEditBlock();
}

QByteArray AfxWriteRtf(const QTextCursor& selection, bool selectionOnly) {
  const QTextDocument* doc = selection.document();
  int from = selectionOnly ? selection.selectionStart() : 0;
  int to = selectionOnly ? selection.selectionEnd() : doc->characterCount();
  // Tables of the fonts and colours used.
  QStringList fonts{QStringLiteral("sans-serif")};
  std::vector<QColor> colors;
  QByteArray body;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    if (b.position() + b.length() <= from || b.position() >= to) continue;
    QByteArray para = "\\pard";
    Qt::Alignment a = b.blockFormat().alignment();
    if (a & Qt::AlignHCenter) para += "\\qc";
    else if (a & Qt::AlignRight) para += "\\qr";
    else if (a & Qt::AlignJustify) para += "\\qj";
    else para += "\\ql";
    if (b.textList()) para += "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}";
    else para += ' ';
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment f = it.fragment();
      int fs = std::max(from, f.position()), fe = std::min(to, f.position() + f.length());
      if (fs >= fe) continue;
      QString text = f.text().mid(fs - f.position(), fe - fs);
      QTextCharFormat cf = f.charFormat();
      QByteArray run = "{";
      size_t plain = size_t(run.size());
      if (cf.fontWeight() >= QFont::DemiBold) run += "\\b";
      if (cf.fontItalic()) run += "\\i";
      if (cf.fontUnderline()) run += "\\ul";
      if (cf.fontStrikeOut()) run += "\\strike";
      if (cf.fontPointSize() > 0) run += "\\fs" + QByteArray::number(int(cf.fontPointSize() * 2 + 0.5));
      if (cf.hasProperty(QTextFormat::ForegroundBrush)) {
        QColor c = cf.foreground().color();
        auto found = std::find(colors.begin(), colors.end(), c);
        if (found == colors.end()) { colors.push_back(c); found = colors.end() - 1; }
        run += "\\cf" + QByteArray::number(int(found - colors.begin()) + 1);
      }
      QStringList fam = cf.fontFamilies().toStringList();
      if (!fam.isEmpty()) {
        int idx = int(fonts.indexOf(fam.first()));
        if (idx < 0) { fonts << fam.first(); idx = int(fonts.size()) - 1; }
        run += "\\f" + QByteArray::number(idx);
      }
      if (size_t(run.size()) > plain) run += ' ';  // ends the last control word
      run += Escape(text);
      run += '}';
      para += run;
    }
    body += para;
    if (b.next().isValid() && b.next().position() < to) body += "\\par\r\n";
  }
  QByteArray out = "{\\rtf1\\ansi\\ansicpg65001\\deff0\\uc1{\\fonttbl";
  for (int i = 0; i < fonts.size(); ++i) out += "{\\f" + QByteArray::number(i) + ' ' + Escape(fonts[i]) + ";}";
  out += "}{\\colortbl ;";
  for (const QColor& c : colors)
    out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) + ';';
  out += "}\r\n";
  out += body;
  out += "}\r\n";
  return out;
}
