// Expressions, font descriptions, code names, the library's start-up and
// resources, and windowless painting checked on rendered images.
#include <QBuffer>
#include <QImage>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../PeakMemory.h"
#include "FormLibSupport.h"
#include "trimvel/DrawObs.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/PictureBudget.h"
#include "velmora/VelmoraRes.h"

TEST(BasicRun, EvaluatesTable) {
  CCorvelServer server;
  server.SetVarName(1, 0, "Edit1")->m_lValue = 7;
  server.SetVarName(2, 0, "chkOn")->m_lValue = 1;
  struct Case {
    const char* expr;
    long fallback;
    long expect;
  } cases[] = {
      {"1", 0, 1},           {"0", 1, 0},          {"TRUE", 0, 1},          {"false", 1, 0},
      {"2 + 3 * 4", 0, 14},  {"(2 + 3) * 4", 0, 20}, {"10 / 3", 0, 3},        {"-4 + 1", 0, -3},
      {"7 = 7", 0, 1},       {"7 <> 7", 1, 0},     {"3 < 4", 0, 1},         {"4 <= 3", 1, 0},
      {"5 >= 5", 0, 1},      {"6 > 9", 1, 0},      {"Edit1 * 2", 0, 14},    {"edit1 > 5", 0, 1},
      {"chkOn = 1", 0, 1},   {"", 1, 1},           {"1 +", 1, 1},           {"(1", 0, 0},
      {"Nobody + 1", 1, 1},  {"4 / 0", 0, 0},      {"99999999999999999999", 0, 0},
      {"9223372036854775807 + 1", 1, 1}, {"1 2", 0, 0},
  };
  for (const Case& c : cases) {
    CBasicRun run(c.fallback);
    run.EqInit(c.expr, 0);
    run.Attach(&server);
    EXPECT_EQ(run.Eval(), c.expect) << c.expr;
  }
  // Nesting deeper than the evaluator takes falls back instead of recursing on.
  CBasicRun deep(1);
  deep.EqInit(CString('(', 5000) + "1" + CString(')', 5000), 0);
  EXPECT_EQ(deep.Eval(), 1);
}

TEST(BasicRun, ObjectExpressionsFallBackAsTheirUseNeeds) {
  CEditCtrlOb edit;
  edit.SetEnableEx("garbage(");
  edit.SetVisibleEx("nonsense +");
  EXPECT_EQ(edit.GetEnableEx(), 1);
  EXPECT_EQ(edit.GetVisibleEx(), 1);
  edit.SetEnableEx(0L);
  EXPECT_EQ(edit.GetEnableEx(), 0);
  EXPECT_EQ(edit.GetEnableRun().GetText(), "0");

  CSpinnerRt spin;
  spin.m_strMinEq = "bad(";
  spin.m_strMaxEq = "Limit * 2";
  EXPECT_EQ(spin.GetMinimum(), 0);
  EXPECT_EQ(spin.GetMaximum(), 0);
  CCorvelServer server;
  server.SetVarName(5, 0, "Limit")->m_lValue = 21;
  spin.m_lValueID = 9;
  spin.AttachServer(&server);
  EXPECT_EQ(spin.GetMaximum(), 42);
  server.GetVar(9, 0)->m_lValue = 3;
  long v = 0;
  EXPECT_TRUE(spin.GetDispProperty("Value", &v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(spin.GetDispProperty("Max", &v));
  EXPECT_EQ(v, 42);
}

TEST(ExtLF, LoadsAndWritesDescriptions) {
  CExtLF font;
  EXPECT_TRUE(font.IsDefault());
  EXPECT_TRUE(font.LoadText("-16,0,0,0,700,0,0,0,0,1,2,1,34,新細明體"));
  EXPECT_FALSE(font.IsDefault());
  LOGFONT lf = font;
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfOutPrecision, 1);
  EXPECT_EQ(lf.lfClipPrecision, 2);
  EXPECT_EQ(lf.lfQuality, 1);
  EXPECT_EQ(lf.lfPitchAndFamily, 34);
  EXPECT_STREQ(lf.lfFaceName, "新細明體");
  EXPECT_EQ(CExtLF::Lf2Str(lf), "-16,0,0,0,700,0,0,0,0,1,2,1,34,新細明體");
  for (const char* bad : {"", "1,2,3", "-16,0,0,0,x,0,0,0,0,1,2,1,34,F", "99999999999,0,0,0,0,0,0,0,0,0,0,0,0,F"}) {
    CExtLF f;
    EXPECT_FALSE(f.LoadText(bad)) << bad;
    EXPECT_TRUE(f.IsDefault()) << bad;
  }
  // A description read where it lies in an archive (not ended by a NUL)
  // gives what its C text gives: plain numbers, signs and blanks, cut
  // faces, damage.
  using namespace std::string_literals;
  const std::string texts[] = {"-16,0,0,0,700,0,0,0,0,1,2,1,34,新細明體",
                               " 12,+0,0,0,400,0,0,0,1,0,0,0,34,Sans",
                               "-12,0,0,0,400,0,0,0,1,0,0,0,34,A face name longer than thirty-one bytes",
                               "1,2,3,4,5,6,7,8,9,10,11,12,13,Face\0Rest"s,
                               "1,2,3,4,5,6,7,8,9,10,11,12,13",
                               "1,2,3",
                               "-16,0,0,0,x,0,0,0,0,1,2,1,34,F",
                               "2147483648,0,0,0,0,0,0,0,0,0,0,0,0,F",
                               ""};
  for (const std::string& text : texts) {
    LOGFONT fromC{}, fromView{};
    const BOOL bC = CExtLF::Str2Lf(text.c_str(), &fromC);
    EXPECT_EQ(CExtLF::Str2Lf(std::string_view(text), &fromView), bC) << text;
    if (bC) {
      EXPECT_EQ(CExtLF::Lf2Str(fromView), CExtLF::Lf2Str(fromC)) << text;
    }
  }
}

TEST(FormLib, InitSetsModeAndLoadsTheLibraryResources) {
  PlxInitModule(TRUE);
  EXPECT_TRUE(PlxIsDesignMode());
  PlxInitModule(FALSE);
  EXPECT_FALSE(PlxIsDesignMode());
  CString s;
  ASSERT_TRUE(s.LoadString(IDS_CORVEL_STATICTEXT));
  EXPECT_EQ(s, "靜態文字");
  ASSERT_TRUE(s.LoadString(IDP_CORVEL_FLEXHORZ));
  EXPECT_EQ(s, "FlexHorizontal");
  CExtLF bar;
  EXPECT_TRUE(bar.Load(IDS_CORVEL_BARFONT));
  EXPECT_FALSE(bar.Load(1));
  // Every class is made by its plain name.
  for (const char* name : {"CCorvelOb", "CCorvelCtrl", "CCorvelFrameOb", "CCorvelViewOb", "CGenericOcx", "CEditCtrlOb",
                           "CMLEditOb", "CComboRt", "CListBoxOb", "CListBoxRt", "CCheckOb", "CCheckRt", "CRadioRt",
                           "CSpinnerOb", "CSpinnerRt", "CBtnRteOb", "CListCtrlOb", "CTextOb", "CBorderOb", "CLineOb",
                           "CPolyLineOb", "CRectOb", "CCircleOb", "CHiliteOb", "CBitmapOb", "CConnectOb"}) {
    std::unique_ptr<CObject> p(CRuntimeClass::CreateObject(name));
    EXPECT_NE(p, nullptr) << name;
  }
}

TEST(FormLib, CodesGroupsHitTestsAndProperties) {
  CTextOb text;
  text.SetCode("Text", 3);
  EXPECT_EQ(text.GetCode(), "Text3");
  CString base;
  int n = 0;
  EXPECT_TRUE(CCorvelBaseOb::ParseBaseCode("Edit12", base, n));
  EXPECT_EQ(base, "Edit");
  EXPECT_EQ(n, 12);
  EXPECT_FALSE(CCorvelBaseOb::ParseBaseCode("lblTableName", base, n));

  CObArray obs;
  CRadioRt a, b, c;
  a.SetGroupID(1);
  b.SetGroupID(1);
  c.SetGroupID(2);
  obs.Add(&a);
  obs.Add(&b);
  obs.Add(&c);
  c.SetCheck(1);
  CRadioRt::CheckInGroup(obs, &a);
  CRadioRt::CheckInGroup(obs, &b);
  EXPECT_EQ(a.GetCheck(), 0);
  EXPECT_EQ(b.GetCheck(), 1);
  EXPECT_EQ(c.GetCheck(), 1);

  CLineOb line;
  line.SetRect(CRect(100, 100, 0, 0));  // inverted rectangles are kept
  EXPECT_EQ(line.GetRect(), CRect(100, 100, 0, 0));
  EXPECT_TRUE(line.HitTest(CPoint(50, 50)));
  EXPECT_FALSE(line.HitTest(CPoint(80, 20)));
  const CPoint one[] = {{3, 3}, {3, 3}};
  EXPECT_FALSE(CPolyLineOb::CanMapToPoly(one, 2));

  CComboRt combo;
  std::unique_ptr<CPropOb> item(combo.GetPropByID(IDP_CORVEL_COMBOTYPE));
  ASSERT_NE(item, nullptr);
  auto* choice = static_cast<CPropCombo*>(item.get());
  EXPECT_EQ(choice->GetElemCount(), 2);
  choice->SetValueText("3");
  EXPECT_TRUE(choice->IsChanged());
  choice->Apply();
  EXPECT_EQ(combo.m_nComboType, 3);
  CUIntArray ids;
  combo.GetPropList(ids);
  EXPECT_GT(ids.GetSize(), 0);
}

// ---- painting ----
namespace {
class Canvas {
public:
  Canvas(int w, int h) : m_w(w), m_h(h) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, w, h);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  }
  ~Canvas() { dc.SelectObject(old); }
  // Bounding box of pixels that are not white.
  CRect Ink() {
    CRect box(m_w, m_h, -1, -1);
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x)
        if (dc.GetPixel(x, y) != RGB(255, 255, 255)) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> all;
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x) all.push_back(dc.GetPixel(x, y));
    return all;
  }
  CDC dc;

private:
  int m_w, m_h;
  CBitmap bmp;
  CBitmap* old;
};

void SetTextFont(CCorvelOb& ob, int height) {
  LOGFONT lf{};
  lf.lfHeight = -height;
  lf.lfWeight = 400;
  std::strcpy(lf.lfFaceName, "Sans");
  ob.SetFont(&lf);
}
}  // namespace

TEST(FormLibPaint, RotatedTextTurnsItsInk) {
  CTextOb text;
  text.SetRect(CRect(20, 20, 180, 180));
  text.SetText("MMMMMMMM");
  SetTextFont(text, 14);
  Canvas flat(200, 200), turned(200, 200);
  text.Paint(&flat.dc);
  text.m_nRotation = 900;
  text.Paint(&turned.dc);
  CRect a = flat.Ink(), b = turned.Ink();
  ASSERT_GT(a.Width(), 0);
  ASSERT_GT(b.Width(), 0);
  // A horizontal line of text is wide and low; turned by 90 degrees it is
  // narrow and tall, still centred on the rectangle.
  EXPECT_GT(a.Width(), 2 * a.Height());
  EXPECT_GT(b.Height(), 2 * b.Width());
  EXPECT_NEAR(b.CenterPoint().x, 100, 6);
  EXPECT_NEAR(b.CenterPoint().y, 100, 6);

  // A turned text of a megabyte costs what crosses the box: the font engine
  // sees a few thousand characters of it, painted as the library's text
  // (turned about the line's middle) or as the programs' label, which draws
  // from the line's start what the same label of a few thousand characters
  // draws.
  std::string big;
  while (big.size() < (1u << 20)) big += "MMMMMMMM ";
  for (const LONG angle : {LONG(900), LONG(450), LONG(1800), LONG(2700)}) {
    SCOPED_TRACE(angle);
    CTextOb whole, start;
    for (CTextOb* t : {&whole, &start}) {
      t->SetRect(CRect(20, 20, 180, 180));
      SetTextFont(*t, 14);
      t->m_nRotation = angle;
      t->SetAlign(TA_LEFT);
    }
    whole.SetText(big.c_str());
    start.SetText(big.substr(0, 4000).c_str());
    Canvas library(200, 200), label(200, 200), startLabel(200, 200);
    long long nShapedBefore = AfxTextCharsShaped();
    whole.Paint(&library.dc);
    EXPECT_LT(AfxTextCharsShaped() - nShapedBefore, 16384);
    EXPECT_NEAR(library.Ink().CenterPoint().x, 100, 8);
    EXPECT_NEAR(library.Ink().CenterPoint().y, 100, 8);
    nShapedBefore = AfxTextCharsShaped();
    whole.PaintLabel(&label.dc);
    EXPECT_LT(AfxTextCharsShaped() - nShapedBefore, 16384);
    start.PaintLabel(&startLabel.dc);
    EXPECT_FALSE(label.Ink().IsRectEmpty());
    EXPECT_EQ(label.Pixels(), startLabel.Pixels());
  }
}

// A label of a megabyte, unturned, painted again reads what shows of its
// text, as the library's text object does, for each alignment; its paint
// is the paint of its first few thousand characters.
TEST(FormLibPaint, ALongLabelRepaintsFromWhatShows) {
  std::string big;
  while (big.size() < (1u << 20)) big += "MMMMMMMM word ";
  for (const WORD align : {WORD(TA_LEFT), WORD(TA_CENTER), WORD(TA_RIGHT)}) {
    SCOPED_TRACE(align);
    CTextOb whole, start;
    for (CTextOb* t : {&whole, &start}) {
      t->SetRect(CRect(20, 20, 180, 120));
      SetTextFont(*t, 14);
      t->SetAlign(align);
    }
    whole.SetText(big.c_str());
    start.SetText(big.substr(0, 8000).c_str());
    Canvas label(200, 140), again(200, 140), startLabel(200, 140), library(200, 140);
    whole.PaintLabel(&label.dc);
    const long long nBefore = AfxTextBytesRead();
    whole.PaintLabel(&again.dc);
    EXPECT_LT(AfxTextBytesRead() - nBefore, 65536) << "the label";
    whole.Paint(&library.dc);
    const long long nLibraryBefore = AfxTextBytesRead();
    whole.Paint(&library.dc);
    EXPECT_LT(AfxTextBytesRead() - nLibraryBefore, 65536) << "the library's text";
    start.PaintLabel(&startLabel.dc);
    EXPECT_FALSE(label.Ink().IsRectEmpty());
    EXPECT_EQ(again.Pixels(), label.Pixels());
    EXPECT_EQ(label.Pixels(), startLabel.Pixels());
  }
}

TEST(FormLibPaint, ZoomScalesEveryKind) {
  // Each object painted at 100 % and at 50 % and 200 % leaves ink boxes in
  // proportion.
  CCorvelOb* obs[] = {new CRectOb, new CCircleOb, new CHiliteOb, new CBorderOb, new CLineOb, new CGenericOcx,
                      new CEditCtrlOb, new CComboRt, new CBtnRteOb, new CCheckRt, new CSpinnerRt, new CListCtrlOb,
                      new CTextOb, new CBitmapOb};
  for (CCorvelOb* ob : obs) {
    std::unique_ptr<CCorvelOb> owner(ob);
    ob->SetRect(CRect(20, 20, 100, 60));
    ob->SetText("Ab");
    SetTextFont(*ob, 12);
    if (auto* b = DYNAMIC_DOWNCAST(CBorderOb, ob)) b->m_nBorder = 1;
    if (auto* bmp = DYNAMIC_DOWNCAST(CBitmapOb, ob)) {
      QImage img(8, 8, QImage::Format_RGB32);
      img.fill(Qt::red);
      QByteArray bytes;
      QBuffer buf(&bytes);
      buf.open(QIODevice::WriteOnly);
      img.save(&buf, "PNG");
      bmp->m_data.SetSize(bytes.size());
      std::memcpy(bmp->m_data.GetData(), bytes.constData(), size_t(bytes.size()));
    }
    const char* name = ob->GetRuntimeClass()->m_lpszClassName;
    CRect ink[3];
    int zooms[3] = {100, 50, 200};
    for (int z = 0; z < 3; ++z) {
      Canvas c(260, 160);
      ob->SetZoom(zooms[z]);
      ob->Paint(&c.dc);
      ink[z] = c.Ink();
      ASSERT_GT(ink[z].Width(), 0) << name << " at " << zooms[z];
    }
    EXPECT_NEAR(ink[1].right, ink[0].right / 2, 2) << name;
    EXPECT_NEAR(ink[2].right, ink[0].right * 2, 3) << name;
    EXPECT_NEAR(ink[1].bottom, ink[0].bottom / 2, 2) << name;
    EXPECT_NEAR(ink[2].bottom, ink[0].bottom * 2, 3) << name;
  }
}

TEST(FormLibPaint, PictureAndPolyLineLandWhereStored) {
  CBitmapOb pic;
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(QColor(0, 0, 255));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  pic.m_data.SetSize(bytes.size());
  std::memcpy(pic.m_data.GetData(), bytes.constData(), size_t(bytes.size()));
  pic.SetRect(CRect(10, 10, 50, 30));
  Canvas c(80, 60);
  pic.Paint(&c.dc);
  EXPECT_EQ(c.dc.GetPixel(30, 20), RGB(0, 0, 255));
  EXPECT_EQ(c.Ink(), CRect(10, 10, 50, 30));

  CPolyLineOb poly;
  const CPoint pts[] = {{5, 5}, {40, 5}, {40, 40}};
  ASSERT_TRUE(poly.SetPoints(pts, 3));
  poly.SetRect(CRect(10, 10, 80, 80));  // points follow the rectangle
  Canvas p(100, 100);
  poly.Paint(&p.dc);
  EXPECT_NE(p.dc.GetPixel(50, 10), RGB(255, 255, 255));
  EXPECT_NE(p.dc.GetPixel(80, 50), RGB(255, 255, 255));
  EXPECT_EQ(p.dc.GetPixel(30, 50), RGB(255, 255, 255));
}

// A picture larger than its object is decoded when it is first painted and
// kept at the object's size: painting it again takes no memory of the
// picture's size, and it shows as the whole picture stretched into the
// object would.
TEST(FormLibPaint, ALargePictureIsKeptAtTheObjectsSize) {
  CBitmapOb pic;
  SetHalvesPicture(pic, 4000, 4000);
  pic.SetRect(CRect(10, 10, 210, 160));
  EXPECT_EQ(pic.GetPictureSize(), CSize(4000, 4000));
  EXPECT_TRUE(pic.GetRefusal().IsEmpty());
  Canvas c(220, 170);
  const std::optional<long> rise = PeakRiseKb([&] {
    for (int i = 0; i < 3; ++i) pic.Paint(&c.dc);
  });
  if (rise) {
    EXPECT_LT(*rise, 24 * 1024) << "at 32 bits a pixel the picture takes 64 MB";
  }
  EXPECT_EQ(c.dc.GetPixel(60, 80), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(160, 80), RGB(255, 255, 255));
  EXPECT_EQ(c.Ink(), CRect(10, 10, 110, 160));
  // Bytes changed in place are a picture of their own.
  SetHalvesPicture(pic, 48, 48);
  pic.SetRect(CRect(10, 10, 58, 58));
  Canvas small(60, 60);
  pic.Paint(&small.dc);
  EXPECT_EQ(small.Ink(), CRect(10, 10, 34, 58));
}

// A picture of more pixels than the library shows is refused: the object
// tells why, naming itself, keeps the bytes and paints an empty frame
// without decoding them.
TEST(FormLibPaint, APictureTooLargeIsRefused) {
  CBitmapOb pic;
  pic.SetCode("Photo", -1);
  SetHalvesPicture(pic, 5600, 5600);
  const INT_PTR nBytes = pic.m_data.GetSize();
  pic.SetRect(CRect(10, 10, 210, 160));
  EXPECT_EQ(pic.GetPictureSize(), CSize(5600, 5600));
  const CString why = pic.GetRefusal();
  EXPECT_NE(why.Find("Photo"), -1) << why.GetString();
  EXPECT_NE(why.Find("5600 × 5600"), -1) << why.GetString();
  Canvas c(220, 170);
  const std::optional<long> rise = PeakRiseKb([&] { pic.Paint(&c.dc); });
  if (rise) {
    EXPECT_LT(*rise, 8 * 1024);
  }
  EXPECT_EQ(c.dc.GetPixel(10, 10), RGB(128, 128, 128));
  EXPECT_EQ(c.dc.GetPixel(60, 80), RGB(255, 255, 255));
  EXPECT_EQ(pic.m_data.GetSize(), nBytes);
  // The largest picture shown passes.
  SetHalvesPicture(pic, 4096, 4096);
  EXPECT_TRUE(pic.GetRefusal().IsEmpty());
}

// Pictures are held to what they take decoded in their own format: at 16
// bits a channel a picture under the pixel limit shows while it fits that
// memory and is refused, naming itself, when it does not. Bytes no reader
// takes, and pixels that do not decode after a header that read, say so
// too.
TEST(FormLibPaint, PicturesAreHeldToTheMemoryTheirFormatTakes) {
  CBitmapOb pic;
  pic.SetCode("Scan", -1);
  pic.SetRect(CRect(10, 10, 210, 160));
  SetDeepHalvesPicture(pic, 2912, 2912);  // 8.5 megapixels, 65 MB decoded
  EXPECT_TRUE(pic.GetRefusal().IsEmpty()) << pic.GetRefusal().GetString();
  Canvas c(220, 170);
  const std::optional<long> rise = PeakRiseKb([&] { pic.Paint(&c.dc); });
  if (rise) {
    EXPECT_LT(*rise, 80 * 1024);
  }
  EXPECT_EQ(c.dc.GetPixel(60, 80), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(160, 80), RGB(255, 255, 255));
  EXPECT_EQ(c.Ink(), CRect(10, 10, 110, 160));

  // 11 megapixels: 88 MB decoded.
  SetDeepHalvesPicture(pic, 16, 16);
  SetPictureHeaderSize(pic, 3328, 3328);
  CString why = pic.GetRefusal();
  EXPECT_NE(why.Find("Scan"), -1) << why.GetString();
  EXPECT_NE(why.Find("3328 × 3328"), -1) << why.GetString();
  EXPECT_NE(why.Find("85 MB"), -1) << why.GetString();
  Canvas refused(220, 170);
  const std::optional<long> none = PeakRiseKb([&] { pic.Paint(&refused.dc); });
  if (none) {
    EXPECT_LT(*none, 8 * 1024);
  }
  EXPECT_EQ(refused.dc.GetPixel(10, 10), RGB(128, 128, 128));
  EXPECT_EQ(refused.dc.GetPixel(60, 80), RGB(255, 255, 255));

  const char garbage[] = "not a picture at all";
  pic.m_data.SetSize(sizeof garbage);
  std::memcpy(pic.m_data.GetData(), garbage, sizeof garbage);
  why = pic.GetRefusal();
  EXPECT_NE(why.Find("Scan"), -1) << why.GetString();
  EXPECT_NE(why.Find("無法讀取"), -1) << why.GetString();

  // A header that reads, pixels damaged.
  SetHalvesPicture(pic, 64, 64);
  EXPECT_TRUE(pic.GetRefusal().IsEmpty());
  const QByteArray png(reinterpret_cast<const char*>(pic.m_data.GetData()), int(pic.m_data.GetSize()));
  const qsizetype nPixels = png.indexOf("IDAT") + 4;
  ASSERT_GT(nPixels, 4);
  std::memset(pic.m_data.GetData() + nPixels, 0xA5, size_t(pic.m_data.GetSize() - nPixels - 12));
  EXPECT_TRUE(pic.GetRefusal().IsEmpty()) << "known only once decoded";
  pic.Paint(&c.dc);
  why = pic.GetRefusal();
  EXPECT_NE(why.Find("無法讀取"), -1) << why.GetString();
}

// A picture in an object as large as it is decoded once, made 32-bit and
// made the bitmap of what shows without a second copy of it.
TEST(FormLibPaint, APictureKeptWholeTakesOneCopy) {
  CBitmapOb pic;
  SetHalvesPicture(pic, 4096, 4096);
  pic.SetRect(CRect(0, 0, 4200, 4200));
  Canvas c(220, 170);
  const std::optional<long> rise = PeakRiseKb([&] { pic.Paint(&c.dc); });
  if (rise) {
    EXPECT_LT(*rise, 80 * 1024) << "64 MB at 32 bits a pixel, once";
  }
  EXPECT_EQ(c.dc.GetPixel(60, 80), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(219, 80), RGB(0, 0, 0));
}

// Pictures keep what shows of them within the program's one budget: four
// pictures of 4,096 x 4,096 in objects as large keep the part a small
// window shows, not 64 MB each; a part that was not kept is decoded when it
// shows, and it shows as the whole picture would; pictures past the budget
// let go of the pixels used longest ago, and show as before when painted
// again.
TEST(FormLibPaint, PicturesKeepWhatShowsWithinOneBudget) {
  std::vector<std::unique_ptr<CBitmapOb>> pictures;
  for (int i = 0; i < 4; ++i) {
    pictures.push_back(std::make_unique<CBitmapOb>());
    SetHalvesPicture(*pictures.back(), 4096, 4096);
    pictures.back()->SetRect(CRect(0, 0, 4096, 4096));
  }
  const long long nBefore = CPictureBudget::Kept();
  Canvas c(220, 170);
  const long nRssBefore = peak_memory::StatusKb("VmRSS");
  for (auto& pic : pictures) pic->Paint(&c.dc);
  EXPECT_LE(CPictureBudget::Kept() - nBefore, 4LL * 440 * 340 * 4)
      << "what shows of each with room about it, not 64 MB";
  if (const long nRssAfter = peak_memory::StatusKb("VmRSS"); nRssBefore > 0 && nRssAfter > 0) {
    EXPECT_LT(nRssAfter - nRssBefore, 16 * 1024) << "kept: what shows of each, not 64 MB";
  }
  EXPECT_EQ(c.dc.GetPixel(60, 80), RGB(0, 0, 0));
  // The far part, across the halves' edge: decoded when it shows.
  c.dc.SetViewportOrg(-1950, -3000);
  pictures[0]->Paint(&c.dc);
  c.dc.SetViewportOrg(0, 0);
  EXPECT_EQ(c.dc.GetPixel(40, 80), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(160, 80), RGB(255, 255, 255));
  pictures.clear();
  EXPECT_EQ(CPictureBudget::Kept(), nBefore) << "a picture's object takes its pixels with it";

  // Twenty pictures kept whole at 4 MB each: within the budget, always.
  std::vector<std::unique_ptr<CBitmapOb>> many;
  Canvas small(1030, 1030);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 20; ++i) {
      if (round == 0) {
        many.push_back(std::make_unique<CBitmapOb>());
        SetHalvesPicture(*many.back(), 1024, 1024);
        many.back()->SetRect(CRect(0, 0, 1024, 1024));
      }
      small.dc.FillSolidRect(0, 0, 1030, 1030, RGB(0, 0, 255));
      many[size_t(i)]->Paint(&small.dc);
      EXPECT_LE(CPictureBudget::Kept(), CPictureBudget::kBytes);
      EXPECT_EQ(small.dc.GetPixel(100, 500), RGB(0, 0, 0)) << round << " " << i;
      EXPECT_EQ(small.dc.GetPixel(900, 500), RGB(255, 255, 255)) << round << " " << i;
    }
  }
}

// A picture kept in part (too large to keep whole at the size shown) keeps
// room about what shows: scrolling it a step at a time decodes it again
// when the part kept runs out, not at every step, and shows what the whole
// picture shows there.
TEST(FormLibPaint, APictureKeptInPartScrollsWithoutDecodingEachStep) {
  CBitmapOb pic;
  SetHalvesPicture(pic, 4096, 4096);
  pic.SetRect(CRect(0, 0, 4096, 4096));
  Canvas c(220, 170);
  const long long nBefore = CBitmapOb::PicturesDecoded();
  // Down, 10 pixels a step, across the halves' edge at 2,048.
  for (int nStep = 0; nStep < 12; ++nStep) {
    const int x = 1950, y = 3000 + 10 * nStep;
    c.dc.SetViewportOrg(-x, -y);
    pic.Paint(&c.dc);
    c.dc.SetViewportOrg(0, 0);
    for (const int px : {0, 100, 219})
      EXPECT_EQ(c.dc.GetPixel(px, 80), x + px < 2048 ? RGB(0, 0, 0) : RGB(255, 255, 255)) << nStep << " at " << px;
  }
  EXPECT_LE(CBitmapOb::PicturesDecoded() - nBefore, 2) << "the part kept runs out once in 120 pixels";
  EXPECT_LE(CPictureBudget::Kept(), 16LL << 20) << "the room is within what one picture keeps whole";
}

TEST(RotMakePtsTest, TurnsPointsAboutTheCentreAsTheScreenShowsIt) {
  const struct {
    LONG angle;
    CPoint turned;
  } cases[] = {{0, {30, 20}}, {900, {20, 10}}, {1800, {10, 20}}, {2700, {20, 30}}, {-900, {20, 30}}, {450, {27, 13}}};
  for (const auto& c : cases) {
    CPoint pt(30, 20);
    RotMakePts(CPoint(20, 20), c.angle, &pt, 1);
    EXPECT_EQ(pt, c.turned) << c.angle;
  }
}
