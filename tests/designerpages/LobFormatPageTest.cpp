// The LOB format page: every display option from the record into the page
// and back, the child page that the display kind chooses, the spin that
// steps through them while the kind is recognised, the text of an unbound
// control, and Cancel leaving the record as it was; on real widgets.
#include <QAbstractButton>
#include <QToolButton>

#include "designer/VwLOBImageOb.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribFmtLobPg.h"
#include "designerpages/AttribGnrlLobPg.h"
#include "designerpages/ControlSheets.h"
#include "formmodel/LOBImageCtrl.h"
#include "res/vyr/resource.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "ui/ModalResponder.h"

namespace lobformattest {

using namespace vyr;

// Expected texts come from the string table by ID, so the comparisons follow the resource wording
// rather than copies of it.
CString Text(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// The page must already sit in a running property sheet: the cast result is dereferenced at once,
// so call this only from inside a dialog callback.
CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

// One option: where the record keeps it, where the page keeps it, the
// control that shows it, a value other than the default.
struct Option {
  const char* name;
  // Pointers to members, not addresses, so one table serves whichever record and page a test has
  // at hand, as rec.*o.rec and page->*o.page.
  LONG CLOBImageAttributes::*rec;
  LONG CAttribFmtLobPg::*page;
  // The tests on widgets work an option only while this child is the visible one, so a wrong value
  // here makes them look for the control on another child page.
  int nChild;
  UINT nId;
  // For a combo box this is a row index, for a tick box TRUE or FALSE. It has to differ from the
  // default, or a value that never travelled would pass for one that did.
  LONG other;
};
using P = CAttribFmtLobPg;
// Each row is picked up by the round trip, the widget test and the Cancel test alike. A new option
// with a combo box also needs its ID in IsCombo.
const Option kOptions[] = {
    {"picture format", &CLOBImageAttributes::m_nPictureFormat, &P::m_nPictureFormat, P::kChildImage,
     IDC_LOBFMT_IMG_FORMAT, 5},
    {"presentation", &CLOBImageAttributes::m_nPicturePresentation, &P::m_nPicturePresentation, P::kChildImage,
     IDC_LOBFMT_IMG_PRESENTATION, 4},
    {"stretch mode", &CLOBImageAttributes::m_nStretchMode, &P::m_nStretchMode, P::kChildImage, IDC_LOBFMT_IMG_STRETCH,
     3},
    {"raster", &CLOBImageAttributes::m_nRasterOperation, &P::m_nRasterOperation, P::kChildImage,
     IDC_LOBFMT_IMG_RASTER, 1},
    {"scroll bars", &CLOBImageAttributes::m_nTextScrollBars, &P::m_nTextScrollBars, P::kChildText,
     IDC_LOBFMT_TXT_SCROLL, 3},
    {"alignment", &CLOBImageAttributes::m_nTextAlignment, &P::m_nTextAlignment, P::kChildText, IDC_LOBFMT_TXT_ALIGN,
     2},
    {"non-printable", &CLOBImageAttributes::m_bReplaceNonPrintable, &P::m_bReplaceNonPrintable, P::kChildText,
     IDC_LOBFMT_TXT_NONPRINTABLE, TRUE},
    {"read-only", &CLOBImageAttributes::m_bTextReadOnly, &P::m_bTextReadOnly, P::kChildText,
     IDC_LOBFMT_TXT_READONLY, TRUE},
    {"keep selection", &CLOBImageAttributes::m_bKeepSelection, &P::m_bKeepSelection, P::kChildText,
     IDC_LOBFMT_TXT_KEEP_SEL, TRUE},
    {"word wrap", &CLOBImageAttributes::m_bWordWrap, &P::m_bWordWrap, P::kChildText, IDC_LOBFMT_TXT_WORDWRAP, FALSE},
    {"media format", &CLOBImageAttributes::m_nMultimediaFormat, &P::m_nMultimediaFormat, P::kChildMci,
     IDC_LOBFMT_MCI_FORMAT, 6},
    {"media buttons", &CLOBImageAttributes::m_nMultimediaButtons, &P::m_nMultimediaButtons, P::kChildMci,
     IDC_LOBFMT_MCI_BUTTONS, 0},
    {"track bar", &CLOBImageAttributes::m_bShowTrackBar, &P::m_bShowTrackBar, P::kChildMci, IDC_LOBFMT_MCI_TRACKBAR,
     FALSE},
    {"errors", &CLOBImageAttributes::m_bShowErrors, &P::m_bShowErrors, P::kChildMci, IDC_LOBFMT_MCI_ERRORS, TRUE},
    {"play on fetch", &CLOBImageAttributes::m_bPlayOnFetch, &P::m_bPlayOnFetch, P::kChildMci,
     IDC_LOBFMT_MCI_AUTOPLAY, TRUE},
    {"rewind", &CLOBImageAttributes::m_bRewindAtEnd, &P::m_bRewindAtEnd, P::kChildMci, IDC_LOBFMT_MCI_REWIND, FALSE},
};

// The record keeps both kinds of option as LONG, so only the control ID tells them apart. An ID
// not listed here is handled as a tick box.
bool IsCombo(const Option& o) {
  switch (o.nId) {
    case IDC_LOBFMT_IMG_FORMAT: case IDC_LOBFMT_IMG_PRESENTATION: case IDC_LOBFMT_IMG_STRETCH:
    case IDC_LOBFMT_IMG_RASTER: case IDC_LOBFMT_TXT_SCROLL: case IDC_LOBFMT_TXT_ALIGN:
    case IDC_LOBFMT_MCI_FORMAT: case IDC_LOBFMT_MCI_BUTTONS:
      return true;
    default:
      return false;
  }
}

// What a control of a child page shows: the selected index, or 1 for a
// ticked box.
LONG Shown(CWnd& child, const Option& o) {
  // The index is compared with the record's value as it stands, so value and row number must
  // agree: picture format 5 is the sixth row of its list.
  if (IsCombo(o)) return LONG(child.SendDlgItemMessage(o.nId, CB_GETCURSEL));
  return child.IsDlgButtonChecked(o.nId) == BST_CHECKED ? TRUE : FALSE;
}

// The developer's choice on a child page, as the control reports it.
void Choose(CWnd& child, const Option& o, LONG value) {
  if (IsCombo(o)) {
    // CB_SETCURSEL moves the selection without notifying the parent, so CBN_SELCHANGE is sent by
    // hand; without it the page would not hear of the choice.
    child.SendDlgItemMessage(o.nId, CB_SETCURSEL, WPARAM(value));
    child.SendMessage(WM_COMMAND, MAKEWPARAM(o.nId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(child.GetDlgItem(o.nId)->m_hWnd));
  } else if (Shown(child, o) != value) {
    // A click toggles the box and notifies the page by itself. It is made only when the state
    // differs, since clicking a box that is already right would turn it the wrong way.
    qobject_cast<QAbstractButton*>(child.GetDlgItem(o.nId)->GetQWidget())->click();
  }
}

// A press on one of the spin's arrows.
void Spin(CDialog& page, Qt::ArrowType arrow) {
  // The spin's arrows are tool buttons inside its widget, told apart by arrow type alone.
  for (QToolButton* b : page.GetDlgItem(IDC_LOBFMT_SPIN)->GetQWidget()->findChildren<QToolButton*>())
    if (b->arrowType() == arrow) b->click();
}

class LobFormatPageTest : public listgridtest::DesignSurfaceFixture {
protected:
  // A LOB object on the form, optionally showing a file.
  CVwLOBImageOb* NewLob(const char* file = "") {
    auto* pOb = new CVwLOBImageOb;
    pOb->SetCtrl(new CLOBImageCtrl);
    pOb->SetCode("Picture", -1);
    pOb->SetRect(CRect(10, 10, 210, 160));
    // A test that puts a second object on the form gives that one another ID and code, as the
    // sheet test does with 42.
    pOb->GetCtrl()->SetControlID(41);
    pOb->m_strFileName = file;
    return pOb;
  }
  // A reference to the control's own record, not a copy: tests set it up through this and later
  // see what OK or Cancel did to it.
  CLOBImageAttributes& Rec(CVwLOBImageOb* pOb) { return dynamic_cast<CLOBImageCtrl*>(pOb->GetCtrl())->GetRecord(); }

  // Which child page is visible (-1 none), the information text, the spin.
  static int VisibleChild(CAttribFmtLobPg& page) {
    int n = -1;
    // Relies on the child numbers being consecutive, with the image page lowest and the text page
    // highest; the tests that walk the pages do too.
    for (int i = P::kChildImage; i <= P::kChildText; ++i)
      if (page.ChildPage(i).IsWindowVisible()) {
        // Fails as soon as a second visible child turns up, because n then already holds the
        // first.
        EXPECT_EQ(n, -1) << "one child page at a time";
        n = i;
      }
    return n;
  }
  static CString Info(CDialog& page) {
    CString s;
    page.GetDlgItemText(IDC_LOBFMT_INFO, s);
    return s;
  }
  static bool SpinShown(CDialog& page) { return page.GetDlgItem(IDC_LOBFMT_SPIN)->IsWindowVisible(); }
};

// ---- record to pages and back ----

TEST_F(LobFormatPageTest, EveryOptionGoesToThePageAndBack) {
  auto* lob = NewLob();
  Open({lob});
  CLOBImageAttributes& rec = Rec(lob);
  const CLOBImageAttributes defaults;
  for (const Option& o : kOptions) {
    SCOPED_TRACE(o.name);
    // Back to the defaults each round, so that exactly one option differs from them.
    rec = defaults;
    rec.*o.rec = o.other;
    auto sheet = MakeControlSheet(*lob->GetCtrl(), *m_doc);
    sheet->Fill();
    auto* page = sheet->Page<CAttribFmtLobPg>();
    ASSERT_NE(page, nullptr);
    // All the page's fields are checked, not just the one changed, so two options crossed in the
    // transfer show up. In the raster round the raster field must be 1 and the other fifteen at
    // their defaults.
    for (const Option& each : kOptions)
      EXPECT_EQ(page->*each.page, &each == &o ? o.other : defaults.*each.rec) << each.name;
    // The way back uses the opposite value: the record still holds the other value, so it can only
    // equal the default if Read really wrote it. The sheet is never shown here; only values move.
    page->*o.page = defaults.*o.rec;
    sheet->Read();
    EXPECT_EQ(rec.*o.rec, defaults.*o.rec);
  }
}

TEST_F(LobFormatPageTest, TheSheetLinksThePageAndTellsItOfAFile) {
  auto* plain = NewLob();
  auto* withFile = NewLob("/tmp/picture.png");
  withFile->GetCtrl()->SetControlID(42);
  withFile->SetCode("Shown", -1);
  Open({plain, withFile});
  for (auto [pOb, bFile] : {std::pair{plain, FALSE}, std::pair{withFile, TRUE}}) {
    auto sheet = MakeControlSheet(*pOb->GetCtrl(), *m_doc);
    CCtrlAttributesSheet& s = sheet->Sheet();
    // The page order matters to the tests below, which reach the format page as index 2 and the
    // general page as index 0.
    ASSERT_EQ(s.GetPageCount(), 3);
    EXPECT_EQ(s.GetPage(2)->GetRuntimeClass(), RUNTIME_CLASS(CAttribFmtLobPg));
    sheet->Fill();
    auto* page = sheet->Page<CAttribFmtLobPg>();
    // The format page takes the display kind from the general page through this link; FormatSheet
    // has to set it by hand.
    EXPECT_EQ(page->m_pDisplayPage, sheet->Page<CAttribGnrlLobPg>());
    EXPECT_EQ(page->m_bFileAttached, bFile);
  }
}

// ---- the pages on real widgets ----

TEST_F(LobFormatPageTest, ChildPagesShowTheOptionsAndWriteChoicesAtOnce) {
  auto* lob = NewLob("/tmp/picture.png");
  Open({lob});
  // EditSelectionProperties works on the selection, so the object must be selected first.
  V().Select(lob);
  CLOBImageAttributes& rec = Rec(lob);
  // Only the recognise kind shows the spin, which this test needs to reach all three child pages.
  // The attached file lets them appear although no column is bound.
  rec.m_nDisplay = CAttribGnrlLobPg::kDisplayRecognise;
  const CLOBImageAttributes defaults;
  // Cleared here so that the last check proves the sheet's OK marked the document.
  m_doc->SetModifiedFlag(FALSE);
  // Registered before the sheet opens and run from within its modal loop. A failed ASSERT leaves
  // only this callback; IDCANCEL then closes the sheet.
  CModalResponder::ExpectDialog(IDD_ATTRIB_GNRL_LOB, [&](CDialog& d) {
    CPropertySheet& s = SheetOf(d);
    ASSERT_TRUE(s.SetActivePage(2));
    auto* page = dynamic_cast<CAttribFmtLobPg*>(s.GetActivePage());
    ASSERT_NE(page, nullptr);
    // A new control: each child shows the defaults, then takes the other value.
    for (int n = P::kChildImage; n <= P::kChildText; ++n) {
      // Each pass ends with a press on the right arrow, so child n must be showing when its pass
      // begins; the press after the text page changes nothing.
      ASSERT_EQ(VisibleChild(*page), n);
      CAttribFmtLOBChildPg& child = page->ChildPage(n);
      if (n == P::kChildImage) child.GetQWidget()->window()->grab().save(QStringLiteral("/tmp/lobfmt-image.png"));
      for (const Option& o : kOptions) {
        if (o.nChild != n) continue;
        SCOPED_TRACE(o.name);
        EXPECT_EQ(Shown(child, o), defaults.*o.rec);
        Choose(child, o, o.other);
        EXPECT_EQ(page->*o.page, o.other) << "written into the host at once";
      }
      Spin(*page, Qt::RightArrow);
    }
    page->GetQWidget()->window()->grab().save(QStringLiteral("/tmp/lobfmt-text.png"));
    s.PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  for (const Option& o : kOptions) EXPECT_EQ(Rec(lob).*o.rec, o.other) << o.name;
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LobFormatPageTest, CancelLeavesTheRecordAsItWas) {
  auto* lob = NewLob("/tmp/picture.png");
  Open({lob});
  V().Select(lob);
  CLOBImageAttributes& rec = Rec(lob);
  rec.m_nDisplay = CAttribGnrlLobPg::kDisplayRecognise;
  // A copy, taken after the kind is set, since rec itself refers to the live record.
  const CLOBImageAttributes before = rec;
  CModalResponder::ExpectDialog(IDD_ATTRIB_GNRL_LOB, [&](CDialog& d) {
    CPropertySheet& s = SheetOf(d);
    ASSERT_TRUE(s.SetActivePage(2));
    auto* page = dynamic_cast<CAttribFmtLobPg*>(s.GetActivePage());
    ASSERT_NE(page, nullptr);
    for (int n = P::kChildImage; n <= P::kChildText; ++n) {
      for (const Option& o : kOptions)
        if (o.nChild == n) Choose(page->ChildPage(n), o, o.other);
      Spin(*page, Qt::RightArrow);
    }
    s.PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().EditSelectionProperties();
  for (const Option& o : kOptions) EXPECT_EQ(rec.*o.rec, before.*o.rec) << o.name;
  // The display kind is not in kOptions, so it needs its own check.
  EXPECT_EQ(rec.m_nDisplay, before.m_nDisplay);
}

// A sheet of the format page first, with a column page and a LOB general
// page that are never shown: only their values count.
struct FormatSheet {
  CCtrlAttributesSheet sheet{IDS_ATTRIB_CAPTION_LOB};
  CAttribFmtLobPg format;
  CAttribColumnPg column;
  CAttribGnrlLobPg general;
  FormatSheet(LONG nDisplay, bool bBound, BOOL bFile) {
    general.m_strName = "Picture";
    general.m_nDisplay = nDisplay;
    // An index of -1 stands for no column; the bound case only needs a table and column that are
    // set.
    column.m_nTable = bBound ? 0 : -1;
    column.m_nColumn = bBound ? 2 : -1;
    format.m_pDisplayPage = &general;
    format.m_bFileAttached = bFile;
    // Added first so that DoModal opens on it, which is why the responders for this sheet wait for
    // IDD_ATTRIB_FMT_LOB.
    sheet.AddPage(&format);
    sheet.AddPage(&column);
    sheet.AddPage(&general);
  }
};

TEST_F(LobFormatPageTest, TheDisplayKindChoosesTheChildPage) {
  Open({});
  struct Case {
    LONG nDisplay;
    bool bBound;
    BOOL bFile;
    int nChild;  // -1: none, the text asks for a column
    bool bSpin;
    UINT nText;
  };
  // A column or a file is enough to show a child page; with neither, the kind does not matter. A
  // fixed kind hides the spin, while recognise starts at the image page with the spin shown. The
  // unlisted kind 7 behaves like recognise.
  const Case cases[] = {
      {CAttribGnrlLobPg::kDisplayPicture, false, FALSE, -1, false, IDS_LOBFMT_UNBOUND},
      {CAttribGnrlLobPg::kDisplayRecognise, false, FALSE, -1, false, IDS_LOBFMT_UNBOUND},
      {CAttribGnrlLobPg::kDisplayPicture, true, FALSE, P::kChildImage, false, IDS_LOBFMT_BY_IMAGE},
      {CAttribGnrlLobPg::kDisplayMultimedia, true, FALSE, P::kChildMci, false, IDS_LOBFMT_BY_MCI},
      {CAttribGnrlLobPg::kDisplayText, false, TRUE, P::kChildText, false, IDS_LOBFMT_BY_TEXT},
      {CAttribGnrlLobPg::kDisplayRecognise, true, FALSE, P::kChildImage, true, IDS_LOBFMT_BY_IMAGE},
      {7, false, TRUE, P::kChildImage, true, IDS_LOBFMT_BY_IMAGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "display " << c.nDisplay << " bound " << c.bBound << " file " << c.bFile);
    FormatSheet fs(c.nDisplay, c.bBound, c.bFile);
    CModalResponder::ExpectDialog(IDD_ATTRIB_FMT_LOB, [&](CDialog& d) {
      EXPECT_EQ(VisibleChild(fs.format), c.nChild);
      EXPECT_EQ(SpinShown(d), c.bSpin);
      EXPECT_STREQ(Info(d), Text(c.nText));
      if (c.nText == IDS_LOBFMT_UNBOUND) d.GetQWidget()->window()->grab().save(QStringLiteral("/tmp/lobfmt-unbound.png"));
      SheetOf(d).PressButton(PSBTN_CANCEL);
    }, IDCANCEL);
    EXPECT_EQ(fs.sheet.DoModal(), IDCANCEL);
  }
  // The loop compares resource with resource and would accept any wording, so the text asking for
  // a column is pinned here once.
  EXPECT_STREQ(Text(IDS_LOBFMT_UNBOUND), "將控制項連結至直欄後，可以指定格式化選項。");
}

TEST_F(LobFormatPageTest, TheSpinStepsThroughTheChildPagesAndStopsAtBothEnds) {
  Open({});
  FormatSheet fs(CAttribGnrlLobPg::kDisplayRecognise, true, FALSE);
  CModalResponder::ExpectDialog(IDD_ATTRIB_FMT_LOB, [&](CDialog& d) {
    struct Step {
      Qt::ArrowType arrow;
      int nChild;
      UINT nText;
    };
    // One continuous walk: each step starts from the page the previous one left, so the order of
    // the rows counts.
    const Step steps[] = {
        {Qt::LeftArrow, P::kChildImage, IDS_LOBFMT_BY_IMAGE},  // no page before the image page
        {Qt::RightArrow, P::kChildMci, IDS_LOBFMT_BY_MCI},   {Qt::RightArrow, P::kChildText, IDS_LOBFMT_BY_TEXT},
        {Qt::RightArrow, P::kChildText, IDS_LOBFMT_BY_TEXT},  // no page after the text page
        {Qt::LeftArrow, P::kChildMci, IDS_LOBFMT_BY_MCI},    {Qt::LeftArrow, P::kChildImage, IDS_LOBFMT_BY_IMAGE},
    };
    EXPECT_EQ(VisibleChild(fs.format), P::kChildImage);
    for (const Step& st : steps) {
      Spin(d, st.arrow);
      EXPECT_EQ(VisibleChild(fs.format), st.nChild);
      // The number the page reports and the child actually visible must agree after every press.
      EXPECT_EQ(fs.format.GetChild(), st.nChild);
      EXPECT_STREQ(Info(d), Text(st.nText));
    }
    // The page chosen stays when the page is left and shown again.
    Spin(d, Qt::RightArrow);
    // The walk ended on the image page and one more press led to the media page. Since that is not
    // the starting page, a reset on showing the page again would be noticed.
    CPropertySheet& s = SheetOf(d);
    ASSERT_TRUE(s.SetActivePage(1));
    ASSERT_TRUE(s.SetActivePage(0));
    EXPECT_EQ(VisibleChild(fs.format), P::kChildMci);
    s.PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  EXPECT_EQ(fs.sheet.DoModal(), IDCANCEL);
}

TEST_F(LobFormatPageTest, AKindChosenOnTheGeneralPageShowsOnTheFormatPage) {
  auto* lob = NewLob("/tmp/picture.png");
  Open({lob});
  V().Select(lob);
  CModalResponder::ExpectDialog(IDD_ATTRIB_GNRL_LOB, [&](CDialog& d) {
    CPropertySheet& s = SheetOf(d);
    struct Case {
      int nSel;
      int nChild;
      bool bSpin;
    };
    // The order is deliberate. Recognise (3) follows multimedia (1) and must keep the media page,
    // now with the spin, instead of going back to the image page. Picture (0) comes last and is
    // what OK stores.
    for (const Case& c : {Case{2, P::kChildText, false}, Case{1, P::kChildMci, false}, Case{3, P::kChildMci, true},
                          Case{0, P::kChildImage, false}}) {
      SCOPED_TRACE(c.nSel);
      ASSERT_TRUE(s.SetActivePage(0));
      CDialog& general = *s.GetActivePage();
      general.SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_SETCURSEL, WPARAM(c.nSel));
      // Sent by hand because CB_SETCURSEL does not notify; the general page must take the new kind
      // before the format page is activated.
      general.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ATTRIB_LOB_DISPLAY, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(general.GetDlgItem(IDC_ATTRIB_LOB_DISPLAY)->m_hWnd));
      ASSERT_TRUE(s.SetActivePage(2));
      auto* page = dynamic_cast<CAttribFmtLobPg*>(s.GetActivePage());
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(VisibleChild(*page), c.nChild);
      EXPECT_EQ(SpinShown(*page), c.bSpin);
    }
    s.PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_EQ(Rec(lob).m_nDisplay, CAttribGnrlLobPg::kDisplayPicture);
}

}  // namespace lobformattest
