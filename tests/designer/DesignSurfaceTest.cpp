// The designer's objects on a real designer's design surface: every kind
// drawn (a screenshot to look at), the data controls' captions, the list
// box's and the spinner's windows, and a focused window brought into view.
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "../vyrapp/DesignerFixture.h"
#include "designer/DesignerObjectsHost.h"
#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/FormObjects.h"
#include "formmodel/TextBoxAttributes.h"
#include "ui/DC.h"
#include "ui/FrameWnd.h"
#include "formmodel/VyrDoc.h"
#include "ui/MessageLoop.h"
#include "velmora/BasicRun.h"

using namespace vyr;
using vyrviewtest::DesignerFixture;

namespace design_surface_test {

namespace fs = std::filesystem;

// Apart from the inactive-form test, which opens stored forms, the tests here share one path:
// OpenEveryKind builds a form in memory, saves it and opens the saved file, and First picks an
// object out of the resulting view by type. The objects under test have therefore been read back
// from the archive and are not the ones constructed below.
class DesignSurfaceTest : public DesignerFixture {
protected:
  // A form of one object of every kind, in rows, saved beside the test's
  // settings and opened in the designer.
  CVyrView* OpenEveryKind() {
    const fs::path path = fs::path(m_config->Dir()) / "kinds.vyr";
    {
      CVyrDoc doc;
      // The document is a local variable, so it must not delete itself when it closes. The inner
      // block also destroys it before the saved file is opened again.
      doc.m_bAutoDelete = FALSE;
      auto* frame = new CVyrFrameOb;
      frame->m_strCaption = "Every kind";
      doc.SetFrameOb(frame);
      auto* view = new CVyrViewOb;
      view->m_nWidth = 640;
      view->m_nHeight = 420;
      doc.SetViewOb(view);
      doc.GetPanelRecord().SetServer("DEMO");
      struct Place {
        CCorvelOb* pOb;
        const char* source;  // the value source of a text-box record
        // Text to set on the object; when it is empty SetText is skipped and the object keeps what
        // it was constructed with.
        const char* text;
      };
      // Eighteen entries, the number the drawing test asserts, so a kind added here needs that
      // number changed too. A null source leaves the value source of the object's record alone.
      const Place places[] = {
          {new CVwTextOb, nullptr, "標籤 Label"},  {new CVwEdit, "明確清單", ""},
          {new CVwMLEdit, "現存的值", ""},         {new CVwCombo, "Select 陳述式", ""},
          {new CVwListBox, "明確清單", ""},        {new CVwBtn, nullptr, "按鈕"},
          {new CVwCheck, nullptr, "核取"},         {new CVwSpinner, nullptr, ""},
          {new CVwListExtCtrlOb, nullptr, ""},     {new CVwGridCtrlOb, nullptr, ""},
          {new CVwLOBImageOb, nullptr, ""},        {new CVwLineOb, nullptr, ""},
          {new CVwPolyLineOb, nullptr, ""},        {new CVwRectOb, nullptr, ""},
          {new CVwCircleOb, nullptr, ""},          {new CVwBorderOb, nullptr, ""},
          {new CVwHiliteOb, nullptr, ""},          {new CVwBitmapOb, nullptr, ""},
      };
      LONG nId = 1;
      int i = 0;
      for (const Place& p : places) {
        // Three columns 210 apart and rows 66 apart. The spinner, entry 7, gets x = 10 + 1 * 210 =
        // 220 and y = 10 + 2 * 66 = 142; the last entry, 17, ends at 620 by 396, inside the 640 by
        // 420 view.
        const int x = 10 + (i % 3) * 210, y = 10 + (i / 3) * 66;
        p.pOb->SetCode(p.pOb->GetBaseCode(), int(nId));
        p.pOb->SetRect(CRect(x, y, x + 190, y + (dynamic_cast<CVwSpinner*>(p.pOb) ? 40 : 56)));
        if (*p.text) p.pOb->SetText(p.text);
        // Drawn objects have no descriptor and give null here. The counter still advances for
        // them, so control ids have gaps: the label uses up 1 and the edit gets 2.
        if (CFormCtrl* pCtrl = GetObjectCtrl(p.pOb)) {
          pCtrl->SetControlID(nId);
          if (auto* pRecord = dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes()); pRecord && p.source)
            pRecord->m_strValueSource = p.source;
        }
        ++nId;
        ++i;
        doc.AddOb(p.pOb);
      }
      // After eighteen objects this is 19, the first number not given to an object above.
      doc.SetNextControlId(nId);
      // A non-fatal check, because an ASSERT cannot be used in a function that returns a value.
      // After a failed save the callers' own null check on the view is the next stop.
      EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    return Open(path.c_str());
  }
  template <class T>
  T* First(CVyrView* view) {
    // The cast also accepts classes derived from T, so the answer is the first match in the view's
    // object order, or null when there is none.
    for (INT_PTR i = 0; i < view->GetObCount(); ++i)
      if (auto* p = dynamic_cast<T*>(view->GetOb(i))) return p;
    return nullptr;
  }
};

TEST_F(DesignSurfaceTest, EveryKindIsDrawnOnTheDesignSurface) {
  CVyrView* view = OpenEveryKind();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetObCount(), 18);
  view->GetParentFrame()->MoveWindow(0, 0, 680, 470);
  // The resize has to be handled before the grab, or the picture could show the old size.
  AfxPumpMessages();
  const QImage img = view->GetQWidget()->grab().toImage();
  EXPECT_TRUE(img.save("/tmp/designer-every-kind.png"));
  // Every object leaves ink in its place.
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    CCorvelOb* ob = view->GetOb(i);
    if (dynamic_cast<CVwBitmapOb*>(ob)) continue;  // no picture: nothing to draw
    SCOPED_TRACE(ob->GetCode().GetString());
    CRect rc = view->DocToClient(ob->GetRect());
    // The loops below need left < right and top < bottom; an inverted rectangle would count
    // nothing and fail the object wrongly.
    rc.NormalizeRect();
    int n = 0;
    // Ink is any pixel that differs from the bottom-left one, a corner that no object of this form
    // covers. Clamping keeps the reads inside the picture, and an object lying wholly outside it
    // counts 0 and fails.
    for (int y = std::max(0, int(rc.top)); y < std::min(img.height(), int(rc.bottom)); ++y)
      for (int x = std::max(0, int(rc.left)); x < std::min(img.width(), int(rc.right)); ++x)
        if (img.pixel(x, y) != img.pixel(0, img.height() - 1)) ++n;
    EXPECT_GT(n, 10);
  }
}

TEST_F(DesignSurfaceTest, ListBoxAndSpinnerWindowsFollowTheirSettings) {
  CVyrView* view = OpenEveryKind();
  ASSERT_NE(view, nullptr);
  auto* list = First<CVwListBox>(view);
  ASSERT_NE(list, nullptr);
  for (LONG flag : {0, 1}) {
    // The flag is set before the window is made because it shows up as a window style. On the
    // second pass a window already exists, so CreateFakeCtrl has to give one with the new style.
    list->m_bMultiColumn = flag;
    ASSERT_TRUE(list->CreateFakeCtrl());
    ASSERT_NE(list->GetCtrlWnd(), nullptr);
    const DWORD style = list->GetCtrlWnd()->GetStyle();
    EXPECT_TRUE(style & LBS_NOINTEGRALHEIGHT) << flag;
    EXPECT_EQ((style & LBS_MULTICOLUMN) != 0, flag != 0) << flag;
  }

  auto* spin = First<CVwSpinner>(view);
  ASSERT_NE(spin, nullptr);
  // The spinner belongs to the open form and outlives this local server, which is why it is
  // detached again at the end of the test.
  CCorvelServer server;
  spin->AttachServer(&server);
  spin->m_strMinEq = "5";
  spin->m_strMaxEq = "50";
  spin->m_lValueID = 3;
  // The same number as the spinner's m_lValueID, which is how the spinner finds this variable. The
  // pointer is kept so that value and state can be changed later.
  CCorvelVar* var = server.GetVar(3, 0);
  var->m_lValue = 17;
  ASSERT_TRUE(spin->CreateFakeCtrl());
  CWnd* wnd = spin->GetCtrlWnd();
  ASSERT_NE(wnd, nullptr);
  // UDM_GETRANGE packs the maximum in the low word and the minimum in the high word. The casts to
  // short keep the sign of negative limits.
  DWORD range = DWORD(wnd->SendMessage(UDM_GETRANGE));
  EXPECT_EQ(short(HIWORD(range)), 5);
  EXPECT_EQ(short(LOWORD(range)), 50);
  EXPECT_EQ(short(LOWORD(wnd->SendMessage(UDM_GETPOS))), 17);
  EXPECT_TRUE(wnd->IsWindowEnabled());
  spin->SetMaximumEq(30);
  var->m_lValue = 22;
  var->m_bEnable = FALSE;
  // The window pointer from before is still used afterwards, so the new limit, position and
  // disabled state must be applied to the existing window and not to a replacement.
  spin->UpdateSpinWindow();
  range = DWORD(wnd->SendMessage(UDM_GETRANGE));
  EXPECT_EQ(short(LOWORD(range)), 30);
  EXPECT_EQ(short(LOWORD(wnd->SendMessage(UDM_GETPOS))), 22);
  EXPECT_FALSE(wnd->IsWindowEnabled()) << "the value variable's own state disables the window";
  spin->AttachServer(nullptr);
}

// A data control of a form that is not the active one shows where its own
// form's values come from: its descriptor learns its form from the view
// it is painted in, never from the active window.
TEST_F(DesignSurfaceTest, AnInactiveFormShowsItsOwnColumnsOnItsSurface) {
  CVyrView* empView = Open("EMPFORM.vyr");
  ASSERT_NE(empView, nullptr);
  auto* empDoc = dynamic_cast<CVyrDoc*>(empView->GetDocument());
  ASSERT_NE(empDoc, nullptr);
  // Opened second so that it takes the activation away from the first form. If the first form were
  // still active, a descriptor that wrongly asked the active window would pass unnoticed.
  ASSERT_NE(m_app->OpenDocumentFile((Forms() / "DEPTEMP.vyr").string().c_str()), nullptr);
  AfxPumpMessages();
  auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->GetActiveFrame()->GetActiveView(), empView) << "the other form is the active one";
  CVwEdit* edit = nullptr;
  // Takes the first edit that is bound to a column, since an unbound one has no column name to
  // compare.
  for (INT_PTR i = 0; i < empView->GetObCount() && !edit; ++i)
    if (auto* p = dynamic_cast<CVwEdit*>(empView->GetOb(i)); p && p->GetCtrl()->GetAttributes()->GetColumnBinding()->IsBound())
      edit = p;
  ASSERT_NE(edit, nullptr);
  CFormCtrl* pCtrl = edit->GetCtrl();
  const CColumnBinding binding = *pCtrl->GetAttributes()->GetColumnBinding();
  CString strExpected;
  // The expected name comes from the first form's own panel record, using a copy of the binding
  // taken before anything is painted.
  ASSERT_TRUE(empDoc->GetPanelRecord().GetQualifiedColumnName(binding.nTableIndex, SHORT(binding.nColumnIndex), strExpected));
  pCtrl->m_pForm = nullptr;  // as a descriptor read before any painting
  {
    CClientDC dc(empView);
    edit->PaintCtrl(&dc);
  }
  // The cast turns the document into the interface pointer that m_pForm holds, so both sides
  // compare the same base.
  EXPECT_EQ(pCtrl->m_pForm, static_cast<IFormObjects*>(empDoc));
  CString strCaption;
  EXPECT_TRUE(GetDesignSourceCaption(*edit, pCtrl, strCaption));
  EXPECT_EQ(strCaption, strExpected);
}

// Notes where a focused window asked to be brought into view.
class CScrollNotes : public IDesignerObjectsHost {
public:
  // Must be set before this object is installed, because captions asked for in the meantime are
  // forwarded to it unchecked. Not owned.
  IDesignerObjectsHost* pReal = nullptr;
  std::vector<std::pair<CWnd*, CWnd*>> calls;
  BOOL GetValueSourceCaption(CFormCtrl* pCtrl, CString& s) override { return pReal->GetValueSourceCaption(pCtrl, s); }
  // Records without forwarding, so nothing scrolls while the notes are being taken.
  void ScrollChildIntoView(CWnd* pView, CWnd* pChild) override { calls.emplace_back(pView, pChild); }
};

TEST_F(DesignSurfaceTest, AFocusedControlWindowAsksToBeBroughtIntoView) {
  CVyrView* view = OpenEveryKind();
  ASSERT_NE(view, nullptr);
  CScrollNotes notes;
  notes.pReal = DesignerObjectsHost();
  ASSERT_NE(notes.pReal, nullptr) << "the designer installs its host at start-up";
  SetDesignerObjectsHost(&notes);
  auto* edit = First<CVwEdit>(view);
  auto* check = First<CVwCheck>(view);
  ASSERT_TRUE(edit && check);
  // Both windows have to exist before the focus messages are sent, as their handles are what the
  // host is given.
  ASSERT_TRUE(edit->CreateFakeCtrl());
  ASSERT_TRUE(check->CreateFakeCtrl());
  EXPECT_EQ(edit->RerouteWndMsg(WM_SETFOCUS, 0, 0), 0);
  EXPECT_EQ(edit->RerouteWndMsg(WM_KILLFOCUS, 0, 0), 0);
  EXPECT_EQ(check->RerouteWndMsg(WM_SETFOCUS, 0, 0), 0);
  // The real host goes back before the results are judged, so a failing check below cannot leave
  // the global host pointing at the local notes.
  SetDesignerObjectsHost(notes.pReal);
  // Three messages but two notes: losing the focus asks for nothing. The check is fatal because
  // both entries are indexed next.
  ASSERT_EQ(notes.calls.size(), 2u);
  EXPECT_EQ(notes.calls[0], std::make_pair(static_cast<CWnd*>(nullptr), edit->GetCtrlWnd()))
      << "the active designer view";
  EXPECT_EQ(notes.calls[1], std::make_pair(check->GetCtrlWnd()->GetParent(), check->GetCtrlWnd()))
      << "the check box's own parent view";
  // The real host finds the active view and does not fail on either.
  notes.pReal->ScrollChildIntoView(nullptr, edit->GetCtrlWnd());
  notes.pReal->ScrollChildIntoView(check->GetCtrlWnd()->GetParent(), check->GetCtrlWnd());
}

}  // namespace design_surface_test
