// Writing a QTextDocument (or a selection of it) as RTF: paragraphs with
// their character formats, pictures with the bytes they were read with, and
// tables as rows of cells with their widths, borders and shading, nested
// tables the way the usual word processors write them.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <vector>

#include "ui/Rtf.h"
#include "ui/RtfPicture.h"

namespace {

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
QByteArray Num(long v) { return QByteArray::number(qlonglong(v)); }

// One item of a frame's flow: a paragraph or a table.
struct Item {
  QTextBlock block;
  QTextTable* table = nullptr;
};

class Writer {
public:
  Writer(const QTextDocument* doc, int from, int to) : m_doc(doc), m_from(from), m_to(to) {}

  QByteArray Run() {
    Flow(m_doc->rootFrame()->begin(), m_doc->rootFrame()->end(), 0);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg65001\\deff0\\uc1{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) out += "{\\f" + Num(i) + ' ' + Escape(m_fonts[i]) + ";}";
    out += "}{\\colortbl ;";
    for (const QColor& c : m_colors)
      out += "\\red" + Num(c.red()) + "\\green" + Num(c.green()) + "\\blue" + Num(c.blue()) + ';';
    out += "}\r\n";
    if (!m_lists.empty()) out += ListTables();
    out += m_body;
    out += "}\r\n";
    return out;
  }

private:
  const QTextDocument* m_doc;
  int m_from, m_to;
  QStringList m_fonts{QStringLiteral("sans-serif")};
  std::vector<QColor> m_colors;
  std::vector<const QTextList*> m_lists;  // \ls N is m_lists[N - 1]
  QByteArray m_body;

  int ListNumber(const QTextList* l) {
    auto found = std::find(m_lists.begin(), m_lists.end(), l);
    if (found == m_lists.end()) { m_lists.push_back(l); found = m_lists.end() - 1; }
    return int(found - m_lists.begin()) + 1;
  }
  static int ListLevel(const QTextList* l) { return std::clamp(l->format().indent(), 1, 9) - 1; }
  // The number format word and the level text of a list style.
  static QByteArray LevelWords(QTextListFormat::Style style) {
    auto numbered = [](int nfc) {
      return "\\levelnfc" + Num(nfc) + "\\levelnfcn" + Num(nfc) + "\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}";
    };
    auto bullet = [](const char* text) {
      return "\\levelnfc23\\levelnfcn23{\\leveltext\\'01" + QByteArray(text) + ";}{\\levelnumbers;}";
    };
    switch (style) {
      case QTextListFormat::ListDecimal: return numbered(0);
      case QTextListFormat::ListUpperRoman: return numbered(1);
      case QTextListFormat::ListLowerRoman: return numbered(2);
      case QTextListFormat::ListUpperAlpha: return numbered(3);
      case QTextListFormat::ListLowerAlpha: return numbered(4);
      case QTextListFormat::ListCircle: return bullet("o");
      case QTextListFormat::ListSquare: return bullet("\\u9642 ?");
      default: return bullet("\\u8226 ?");
    }
  }
  // Every list written: one \list each, with as many levels as its own is
  // deep, and the \ls numbers the paragraphs name.
  QByteArray ListTables() const {
    QByteArray table = "{\\*\\listtable", overrides = "{\\*\\listoverridetable";
    for (size_t i = 0; i < m_lists.size(); ++i) {
      const QTextList* l = m_lists[i];
      QByteArray id = Num(long(i) + 1);
      table += "{\\list\\listtemplateid" + id;
      for (int level = 0; level <= ListLevel(l); ++level)
        table += "{\\listlevel" + LevelWords(l->format().style()) + "\\fi-360\\li" + Num(360L * (level + 1)) + '}';
      table += "\\listid" + id + "}";
      overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
    }
    return table + "}\r\n" + overrides + "}\r\n";
  }

  int ColorIndex(const QColor& c) {
    auto found = std::find(m_colors.begin(), m_colors.end(), c);
    if (found == m_colors.end()) { m_colors.push_back(c); found = m_colors.end() - 1; }
    return int(found - m_colors.begin()) + 1;
  }
  bool Selected(int first, int last) const { return last > m_from && first < m_to; }
  bool Whole(const QTextTable* t) const { return t->firstPosition() >= m_from && t->lastPosition() <= m_to; }

  // Paragraphs end with \par except the last of a cell or of the document.
  // Qt keeps an empty paragraph before a table that opens a flow; it is not
  // written, and the reader puts a table after the paragraph before it.
  void Flow(QTextFrame::iterator it, QTextFrame::iterator end, int level) {
    std::vector<Item> items;
    Collect(it, end, items);
    for (size_t k = 0; k < items.size(); ++k) {
      if (items[k].table) {
        Table(items[k].table, level + 1);
        continue;
      }
      bool beforeTable = k + 1 < items.size() && items[k + 1].table;
      if (k == 0 && beforeTable && items[k].block.length() == 1) continue;
      Paragraph(items[k].block, level);
      if (k + 1 < items.size()) m_body += "\\par\r\n";
    }
  }
  void Collect(QTextFrame::iterator it, QTextFrame::iterator end, std::vector<Item>& items) {
    for (; it != end; ++it) {
      if (QTextFrame* f = it.currentFrame()) {
        auto* t = qobject_cast<QTextTable*>(f);
        if (!t) {
          Collect(f->begin(), f->end(), items);  // a plain frame: its contents
          continue;
        }
        if (Selected(t->firstPosition(), t->lastPosition())) {
          if (Whole(t)) {
            items.push_back(Item{{}, t});
          } else {
            // Part of a table: its paragraphs, as plain paragraphs.
            for (QTextBlock b = m_doc->findBlock(t->firstPosition()); b.isValid() && b.position() < t->lastPosition(); b = b.next())
              if (Selected(b.position(), b.position() + b.length())) items.push_back(Item{b, nullptr});
          }
        }
        continue;
      }
      QTextBlock b = it.currentBlock();
      if (Selected(b.position(), b.position() + b.length())) items.push_back(Item{b, nullptr});
    }
  }

  void Paragraph(const QTextBlock& b, int level) {
    QByteArray para = "\\pard";
    if (level > 0) para += "\\intbl";
    if (level > 1) para += "\\itap" + Num(level);
    Qt::Alignment a = b.blockFormat().alignment();
    if (a & Qt::AlignHCenter) para += "\\qc";
    else if (a & Qt::AlignRight) para += "\\qr";
    else if (a & Qt::AlignJustify) para += "\\qj";
    else para += "\\ql";
    if (QTextList* l = b.textList()) {
      // The marker as text too, for readers without lists.
      QString marker = l->itemText(b);
      if (marker.isEmpty()) marker = QString(QChar(0x2022));
      int level = ListLevel(l);
      para += "\\fi-360\\li" + Num(360L * (level + 1)) + "\\ls" + Num(ListNumber(l)) + "\\ilvl" + Num(level) +
              "{\\listtext " + Escape(marker) + "\\tab}";
    } else {
      para += ' ';
    }
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment f = it.fragment();
      int fs = std::max(m_from, f.position()), fe = std::min(m_to, f.position() + f.length());
      if (fs >= fe) continue;
      QTextCharFormat cf = f.charFormat();
      if (cf.isImageFormat()) {
        for (int k = fs; k < fe; ++k) para += Picture(cf.toImageFormat());
        continue;
      }
      QString text = f.text().mid(fs - f.position(), fe - fs);
      QByteArray run = "{";
      qsizetype plain = run.size();
      if (cf.fontWeight() >= QFont::DemiBold) run += "\\b";
      if (cf.fontItalic()) run += "\\i";
      if (cf.fontUnderline()) run += "\\ul";
      if (cf.fontStrikeOut()) run += "\\strike";
      if (cf.fontPointSize() > 0) run += "\\fs" + Num(long(cf.fontPointSize() * 2 + 0.5));
      if (cf.hasProperty(QTextFormat::ForegroundBrush)) run += "\\cf" + Num(ColorIndex(cf.foreground().color()));
      QStringList fam = cf.fontFamilies().toStringList();
      if (!fam.isEmpty()) {
        int idx = int(m_fonts.indexOf(fam.first()));
        if (idx < 0) { m_fonts << fam.first(); idx = int(m_fonts.size()) - 1; }
        run += "\\f" + Num(idx);
      }
      if (run.size() > plain) run += ' ';  // ends the last control word
      run += Escape(text);
      run += '}';
      para += run;
    }
    m_body += para;
  }

  // A picture read from RTF goes back with its own bytes and words; any
  // other image in the document goes out as PNG.
  QByteArray Picture(const QTextImageFormat& f) {
    QByteArray bytes = f.property(kRtfPictBytes).toByteArray();
    QByteArray header = f.property(kRtfPictHeader).toByteArray();
    double w = f.width(), h = f.height();
    if (!f.hasProperty(kRtfPictBytes)) {
      QVariant res = m_doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
      QImage image = res.typeId() == QMetaType::QPixmap ? res.value<QPixmap>().toImage() : res.value<QImage>();
      if (image.isNull()) return {};
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      header = "\\pngblip\\picw" + Num(image.width()) + "\\pich" + Num(image.height());
      if (w <= 0) w = image.width();
      if (h <= 0) h = image.height();
    }
    QByteArray out = "{\\pict" + header;
    if (w > 0) out += "\\picwgoal" + Num(AfxPixelsToTwips(w));
    if (h > 0) out += "\\pichgoal" + Num(AfxPixelsToTwips(h));
    out += "\r\n";
    QByteArray hex = bytes.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128) out += hex.mid(at, 128) + "\r\n";
    out += '}';
    return out;
  }

  static const char* BorderWord(QTextFrameFormat::BorderStyle s) {
    switch (s) {
      case QTextFrameFormat::BorderStyle_Double: return "\\brdrdb";
      case QTextFrameFormat::BorderStyle_Dotted: return "\\brdrdot";
      case QTextFrameFormat::BorderStyle_Dashed: return "\\brdrdash";
      case QTextFrameFormat::BorderStyle_Inset: return "\\brdrinset";
      case QTextFrameFormat::BorderStyle_Outset: return "\\brdroutset";
      default: return "\\brdrs";
    }
  }
  QByteArray CellDef(const QTextTable* t, const QTextTableCell& cell, long right, const char* merge) {
    QTextTableFormat tf = t->format();
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    QByteArray out = merge;
    if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle) out += "\\clvertalc";
    else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom) out += "\\clvertalb";
    struct Side { const char* word; QTextFormat::Property width, style, brush; };
    static const Side sides[] = {
        {"\\clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush},
        {"\\clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush},
        {"\\clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush},
        {"\\clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush},
    };
    for (const Side& s : sides) {
      // A cell's own border, else the table's (a table made elsewhere).
      double width = cf.hasProperty(s.width) ? cf.doubleProperty(s.width) : tf.border();
      auto style = cf.hasProperty(s.style) ? QTextFrameFormat::BorderStyle(cf.intProperty(s.style)) : tf.borderStyle();
      if (width <= 0 || style == QTextFrameFormat::BorderStyle_None) continue;
      out += s.word;
      out += BorderWord(style);
      out += "\\brdrw" + Num(std::max(1L, AfxPixelsToTwips(width)));
      QColor c = cf.hasProperty(s.brush) ? cf.brushProperty(s.brush).color() : QColor(Qt::black);
      if (c.isValid() && c != QColor(Qt::black)) out += "\\brdrcf" + Num(ColorIndex(c));
    }
    if (cf.background().style() != Qt::NoBrush) out += "\\clcbpat" + Num(ColorIndex(cf.background().color()));
    return out + "\\cellx" + Num(right);
  }

  void Table(const QTextTable* t, int level) {
    QTextTableFormat tf = t->format();
    QList<QTextLength> constraints = tf.columnWidthConstraints();
    std::vector<long> edge{tf.hasProperty(kRtfTableLeft) ? long(tf.intProperty(kRtfTableLeft)) : 0L};
    for (int c = 0; c < t->columns(); ++c) {
      long w = c < constraints.size() && constraints[c].type() == QTextLength::FixedLength
                   ? AfxPixelsToTwips(constraints[c].rawValue())
                   : kRtfDefaultCellTwips;
      edge.push_back(edge.back() + std::max(1L, w));
    }
    QByteArray cellEnd = level > 1 ? "\\nestcell{\\nonesttables\\tab}" : "\\cell";
    for (int r = 0; r < t->rows(); ++r) {
      QByteArray def = "\\trowd\\trgaph" + Num(AfxPixelsToTwips(tf.cellPadding()));
      if (tf.alignment() & Qt::AlignHCenter) def += "\\trqc";
      else if (tf.alignment() & Qt::AlignRight) def += "\\trqr";
      QByteArray cells, defs;
      long left = edge.front();
      bool any = false;
      for (int c = 0; c < t->columns();) {
        QTextTableCell cell = t->cellAt(r, c);
        int span = std::max(1, cell.column() + cell.columnSpan() - c);
        long right = edge[size_t(std::min(c + span, t->columns()))];
        // A cell that only pads a row out to the grid, unless someone typed in it.
        bool filler = cell.format().boolProperty(kRtfCellFiller) && cell.firstPosition() == cell.lastPosition();
        if (filler) {
          if (!any) left = right;  // the row starts further right
        } else if (cell.row() != r) {
          // Covered by a cell of a row above.
          defs += CellDef(t, cell, right, "\\clvmrg");
          cells += "\\pard\\intbl" + (level > 1 ? "\\itap" + Num(level) : QByteArray()) + ' ' + cellEnd;
          any = true;
        } else {
          defs += CellDef(t, cell, right, cell.rowSpan() > 1 ? "\\clvmgf" : "");
          QByteArray saved = std::move(m_body);
          m_body.clear();
          Flow(cell.begin(), cell.end(), level);
          cells += m_body + cellEnd + "\r\n";
          m_body = std::move(saved);
          any = true;
        }
        c += span;
      }
      def += "\\trleft" + Num(left) + defs;
      if (level > 1) m_body += cells + "{\\*\\nesttableprops" + def + "\\nestrow}{\\nonesttables\\par}\r\n";
      else m_body += def + "\r\n" + cells + "\\row\r\n";
    }
  }
};
}  // namespace

QByteArray AfxWriteRtf(const QTextCursor& selection, bool selectionOnly) {
  const QTextDocument* doc = selection.document();
  int from = selectionOnly ? selection.selectionStart() : 0;
  int to = selectionOnly ? selection.selectionEnd() : doc->characterCount();
  return Writer(doc, from, to).Run();
}
