// The rich edit control: character and paragraph formats through the
// messages, and RTF out and back in, including text written elsewhere.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QTextEdit>

#include <cstring>
#include <string>

#include "UiTest.h"
#include "ui/Clipboard.h"
#include "ui/RichEditCtrl.h"

namespace rich_edit_test {
struct Buffer {
  std::string data;
  size_t pos = 0;
};
DWORD CALLBACK WriteCb(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  reinterpret_cast<Buffer*>(cookie)->data.append(reinterpret_cast<const char*>(buf), size_t(cb));
  *done = cb;
  return 0;
}
DWORD CALLBACK ReadCb(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
  auto* b = reinterpret_cast<Buffer*>(cookie);
  size_t n = std::min(size_t(cb), b->data.size() - b->pos);
  std::memcpy(buf, b->data.data() + b->pos, n);
  b->pos += n;
  *done = LONG(n);
  return 0;
}
std::string StreamOut(CRichEditCtrl& e, int fmt) {
  Buffer b;
  EDITSTREAM es{DWORD_PTR(&b), 0, &WriteCb};
  e.StreamOut(fmt, es);
  return b.data;
}
void StreamIn(CRichEditCtrl& e, int fmt, const std::string& data) {
  Buffer b{data, 0};
  EDITSTREAM es{DWORD_PTR(&b), 0, &ReadCb};
  e.StreamIn(fmt, es);
}
CString PlainText(CRichEditCtrl& e) {
  CString t;
  e.GetWindowText(t);
  return t;
}

class RichEditTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  CWnd host;
};

TEST_F(RichEditTest, FormatsRoundTripThroughRtf) {
  CRichEditCtrl a;
  ASSERT_TRUE(a.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN, CRect(5, 5, 280, 90), &host, 1));
  a.SetWindowText("粗體 plain\r\n置中段落");
  a.SetSel(0, 2);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_COLOR;
  cf.dwEffects = CFE_BOLD;
  cf.crTextColor = RGB(200, 0, 0);
  a.SetSelectionCharFormat(cf);
  a.SetSel(10, 11);  // in the second paragraph
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT | PFM_NUMBERING;
  pf.wAlignment = PFA_CENTER;
  pf.wNumbering = PFN_BULLET;
  a.SetParaFormat(pf);

  std::string rtf = StreamOut(a, SF_RTF);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);

  CRichEditCtrl b;
  ASSERT_TRUE(b.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 95, 280, 190), &host, 2));
  StreamIn(b, SF_RTF, rtf);
  EXPECT_STREQ(PlainText(b), "粗體 plain\r\n置中段落");
  struct Row { long from, to; DWORD effect; bool has; };
  const Row rows[] = {{0, 2, CFE_BOLD, true}, {3, 8, CFE_BOLD, false}};
  for (const Row& r : rows) {
    b.SetSel(r.from, r.to);
    CHARFORMAT got{};
    got.cbSize = sizeof got;
    DWORD mask = b.GetSelectionCharFormat(got);
    EXPECT_TRUE(mask & CFM_BOLD) << r.from;
    EXPECT_EQ((got.dwEffects & r.effect) != 0, r.has) << r.from;
  }
  b.SetSel(0, 2);
  CHARFORMAT red{};
  red.cbSize = sizeof red;
  b.GetSelectionCharFormat(red);
  EXPECT_EQ(red.crTextColor, RGB(200, 0, 0));
  b.SetSel(10, 10);
  PARAFORMAT para{};
  para.cbSize = sizeof para;
  b.GetParaFormat(para);
  EXPECT_EQ(para.wAlignment, PFA_CENTER);
  EXPECT_EQ(para.wNumbering, PFN_BULLET);
  b.SetSel(0, 0);
  b.GetParaFormat(para);
  EXPECT_EQ(para.wAlignment, PFA_LEFT);
  EXPECT_EQ(para.wNumbering, 0);
  // A selection with mixed effects does not claim them.
  b.SetSel(0, 8);
  CHARFORMAT mixed{};
  mixed.cbSize = sizeof mixed;
  EXPECT_FALSE(b.GetSelectionCharFormat(mixed) & CFM_BOLD);
}

TEST_F(RichEditTest, ReadsRtfWrittenElsewhereAndSurvivesBadInput) {
  CRichEditCtrl e;
  ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 280, 90), &host, 1));
  struct Row { const char* rtf; const char* text; };
  const Row rows[] = {
      {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
       "\\pard\\cf1 caf\\'e9 \\b bold\\b0\\par second\\tab x}",
       "caf\xC3\xA9 bold\r\nsecond\tx"},
      {"{\\rtf1\\uc1 \\u20013?\\u25991?{\\*\\generator ignored;} ok}", "中文 ok"},
      {"{\\rtf1 {\\info{\\title t}}body \\{braces\\}}", "body {braces}"},
      {"{\\rtf1\\sectd\\headery708\\footery708{\\headerl left}{\\footerf first}body}", "body"},
      {"{\\rtf1 unclosed {\\b group", "unclosed group"},
      {"{\\rtf1 \\'", ""},
      {"not rtf at all", "not rtf at all"},
  };
  for (const Row& r : rows) {
    StreamIn(e, SF_RTF, r.rtf);
    EXPECT_STREQ(PlainText(e), r.text) << r.rtf;
  }
  // Plain text streams both ways with CR LF line ends.
  StreamIn(e, SF_TEXT, "一\r\n二");
  EXPECT_EQ(StreamOut(e, SF_TEXT), "一\r\n二");
  // Deep nesting stops reading instead of exhausting the stack.
  std::string deep = "{\\rtf1 " + std::string(100000, '{') + "x";
  StreamIn(e, SF_RTF, deep);
  SUCCEED();
}

TEST_F(RichEditTest, PicturesAndTablesStreamOutAsTheyCameIn) {
  QImage image(24, 12, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  std::string hex = png.toHex().toStdString();
  std::string in = "{\\rtf1\\ansi intro{\\pict\\pngblip\\picwgoal360\\pichgoal180 " + hex +
                   "}\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl left\\cell right\\cell\\row\\pard outro}";
  CRichEditCtrl a, b;
  ASSERT_TRUE(a.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 280, 90), &host, 1));
  ASSERT_TRUE(b.Create(WS_CHILD | WS_VISIBLE, CRect(5, 95, 280, 190), &host, 2));
  StreamIn(a, SF_RTF, in);
  std::string out = StreamOut(a, SF_RTF);
  EXPECT_NE(out.find(hex.substr(0, 120)), std::string::npos);
  EXPECT_NE(out.find("\\cellx2000"), std::string::npos);
  StreamIn(b, SF_RTF, out);
  EXPECT_EQ(StreamOut(b, SF_RTF), out);
  EXPECT_STREQ(PlainText(b), "intro\xEF\xBF\xBC\r\nleft\r\nright\r\noutro");
}

// Bullets taken off a selection that holds a whole list and a paragraph
// after it: the document deletes the list when its last paragraph leaves,
// and each paragraph keeps its own alignment.
TEST_F(RichEditTest, BulletsOffOverAWholeListKeepEachParagraphsFormat) {
  CRichEditCtrl e;
  ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN, CRect(5, 5, 280, 90), &host, 1));
  e.SetWindowText("one\r\ntwo\r\nthree");  // paragraphs at 0, 4 and 8
  auto setPara = [&](long from, long to, DWORD mask, WORD numbering, WORD align) {
    e.SetSel(from, to);
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = mask;
    pf.wNumbering = numbering;
    pf.wAlignment = align;
    e.SetParaFormat(pf);
  };
  setPara(0, 0, PFM_ALIGNMENT, 0, PFA_CENTER);
  setPara(9, 9, PFM_ALIGNMENT, 0, PFA_RIGHT);
  setPara(0, 5, PFM_NUMBERING, PFN_BULLET, 0);
  setPara(13, 0, PFM_NUMBERING, 0, 0);  // selected upwards from the end
  struct Row { long at; WORD align; };
  const Row rows[] = {{1, PFA_CENTER}, {5, PFA_LEFT}, {9, PFA_RIGHT}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.at);
    e.SetSel(r.at, r.at);
    PARAFORMAT got{};
    got.cbSize = sizeof got;
    e.GetParaFormat(got);
    EXPECT_EQ(got.wNumbering, 0);
    EXPECT_EQ(got.wAlignment, r.align);
  }
  EXPECT_STREQ(PlainText(e), "one\r\ntwo\r\nthree");
}

TEST_F(RichEditTest, CanPasteWhenTheClipboardHoldsTextAndTheControlTakesIt) {
  CRichEditCtrl e;
  ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 280, 90), &host, 1));
  QApplication::clipboard()->clear();
  EXPECT_FALSE(e.CanPaste());
  QApplication::clipboard()->setText(QStringLiteral("貼上"));
  EXPECT_TRUE(e.CanPaste());
  EXPECT_TRUE(e.CanPaste(CF_TEXT));
  EXPECT_FALSE(e.CanPaste(CF_BITMAP));
  e.SetReadOnly(TRUE);
  EXPECT_FALSE(e.CanPaste());
  EXPECT_FALSE(e.CanPaste(CF_TEXT));
  e.SetReadOnly(FALSE);
  e.Paste();
  EXPECT_STREQ(PlainText(e), "貼上");
  QApplication::clipboard()->clear();
}

}  // namespace rich_edit_test
