// The designer's form objects: descriptor first, then the library's data
// with the anchors in its stretching fields.
#include "designer/VwObs.h"

#include "afx/WinApp.h"
#include "designer/DesignerObjectsHost.h"
#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "designer/VwPropItems.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormObjects.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "res/vyr/resource.h"
#include "ui/CommCtrl.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "velmora/BasicRun.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"

namespace vyr {

namespace {
// Paints the value source's caption over a data control's library face, filters the properties the
// objects offer, and stores, edits and registers the objects. Painting runs from a control's
// PaintCtrl through the library's drawing to PaintSourceCaption, which gets its text from the
// shared host by way of GetDesignSourceCaption. The same host scrolls a newly focused control
// window into view. Both uses check the pointer, so before SetDesignerObjectsHost has run the
// objects still paint and take focus, without caption or scrolling. RegisterFormObjectClasses has
// to run before a form archive is read, or the stored names may create other classes.
IDesignerObjectsHost* g_pObjectsHost = nullptr;

// Where the caption of a data control's value source is drawn on the design
// surface (zoomed coordinates); an empty fill rectangle fills nothing.
struct CaptionPlace {
  CRect fill;
  CRect text;
  UINT nFormat;
};

// The design caption of the control's value source over the library's face.
void PaintSourceCaption(CCorvelCtrl& ob, CFormCtrl* pCtrl, CDC* pDC, const CaptionPlace& place) {
  CString strCaption;
  // Without a caption nothing is filled either, so the library's face stays as it was drawn.
  if (!pDC || !GetDesignSourceCaption(ob, pCtrl, strCaption)) return;
  LOGFONT lf;
  ob.GetLogFont(&lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  // RestoreDC below takes the font out of the DC before the local CFont is destroyed; a GDI font
  // must not be deleted while a DC still has it selected. The same call brings back the colours.
  const int nSaved = pDC->SaveDC();
  pDC->SelectObject(&font);
  pDC->SetTextColor(ob.GetColor());
  pDC->SetBkColor(ob.GetBkgndColor());
  if (!place.fill.IsRectEmpty()) pDC->FillSolidRect(&place.fill, ob.GetBkgndColor());
  // The caption stays inside the face: a control too narrow for it shows
  // none, as its running window shows nothing beside itself.
  CRect rcText = place.text;
  if (rcText.Width() > 0 && rcText.Height() > 0)
    pDC->DrawText(strCaption, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | place.nFormat);
  pDC->RestoreDC(nSaved);
}

// What the object shows, at its zoom.
CRect ZoomedRect(const CCorvelOb& ob) {
  CRect rc = ob.DocToZoom(ob.GetShownRect());
  // The callers add their insets to left and top and subtract them from right and bottom, which
  // shrinks the face only when the rectangle is normalized.
  rc.NormalizeRect();
  return rc;
}

// An edit's caption: inside the frame when the edit has one.
CaptionPlace EditCaptionPlace(const CCorvelCtrl& ob) {
  const CRect r = ZoomedRect(ob);
  // For a face of 100 by 20 at the origin, a framed edit fills (3, 3) to (97, 17) and writes in
  // (5, 3) to (94, 17), so the frame survives the fill. Without a frame the whole face is filled
  // and the text lies in (2, 0) to (97, 20).
  if (ob.m_dwStyle & CS_CORVEL_BORDER)
    return {CRect(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3), CRect(r.left + 5, r.top + 3, r.right - 6, r.bottom - 3), 0};
  return {r, CRect(r.left + 2, r.top, r.right - 3, r.bottom), 0};
}

BOOL HidesEditProp(UINT nID) { return nID == IDP_CORVEL_VALUEID || nID == IDP_CORVEL_HELPHOTBUTTON; }
BOOL HidesButtonProp(UINT nID) { return nID == IDP_CORVEL_BUTTONTYPE || nID == IDP_CORVEL_GOTOPATH; }

CString NumberText(long nValue) {
  CString s;
  s.Format("%ld", nValue);
  return s;
}
}  // namespace

void SetDesignerObjectsHost(IDesignerObjectsHost* pHost) { g_pObjectsHost = pHost; }
IDesignerObjectsHost* DesignerObjectsHost() { return g_pObjectsHost; }

BOOL GetDesignSourceCaption(const CCorvelOb& ob, CFormCtrl* pCtrl, CString& strCaption) {
  IDesignerObjectsHost* pHost = DesignerObjectsHost();
  if (!pCtrl || !pHost) return FALSE;
  // A descriptor not yet tied to a form gets the document of the object's view, and keeps it, so
  // later calls skip this step. It stays null when the object has no run view or the document is
  // no IFormObjects; the host is asked all the same.
  if (!pCtrl->m_pForm)
    if (auto* pView = dynamic_cast<CCorvelRunView*>(ob.GetParentView()))
      pCtrl->m_pForm = dynamic_cast<IFormObjects*>(pView->GetDocument());
  return pHost->GetValueSourceCaption(pCtrl, strCaption);
}

// Acts on WM_SETFOCUS alone and returns 0 in every case, so the RerouteWndMsg overrides that end
// with this call drop the result of the library's handler.
LRESULT BringFocusedIntoView(CCorvelCtrl& ob, UINT message, BOOL bParentView) {
  CWnd* pWnd = ob.GetCtrlWnd();
  if (message != WM_SETFOCUS || !pWnd) return 0;
  if (IDesignerObjectsHost* pHost = DesignerObjectsHost())
    pHost->ScrollChildIntoView(bParentView ? pWnd->GetParent() : nullptr, pWnd);
  return 0;
}

CPropOb* CVwAnchors::MakeAnchorProp(UINT nID) {
  struct Choice {
    UINT nHorz, nVert;
    LONG lValue;
  };
  // The anchor is the value in the third column, not the row's position: centre is the fourth row
  // but has the value 4, and proportional comes after it with 3. Rows can change places, but a
  // changed value would give existing anchors another meaning.
  static const Choice kChoices[] = {
      {IDS_VYR_ANCHOR_LEFT, IDS_VYR_ANCHOR_TOP, 0},
      {IDS_VYR_ANCHOR_RIGHT, IDS_VYR_ANCHOR_BOTTOM, 1},
      {IDS_VYR_ANCHOR_LEFT_RIGHT, IDS_VYR_ANCHOR_TOP_BOTTOM, 2},
      {IDS_VYR_ANCHOR_CENTRE, IDS_VYR_ANCHOR_CENTRE, 4},
      {IDS_VYR_ANCHOR_PROPORTIONAL, IDS_VYR_ANCHOR_PROPORTIONAL, 3},
  };
  const BOOL bHorz = nID == IDP_CORVEL_FLEXHORZ;
  // The null for any other id lets a caller try this function first and go on to its other
  // properties.
  if (!bHorz && nID != IDP_CORVEL_FLEXVERT) return nullptr;
  // The item is given the address of the anchor member itself, so it must not be used after the
  // object is gone.
  auto* pItem = new CVwPropCombo(bHorz ? IDS_VYR_PROP_ANCHORHORZ : IDS_VYR_PROP_ANCHORVERT,
                                 bHorz ? &m_nAnchorHorz : &m_nAnchorVert, IDC_CORVEL_PROP_COMBO);
  for (const Choice& c : kChoices) pItem->AddElem(bHorz ? c.nHorz : c.nVert, c.lValue);
  return pItem;
}

// The runtime base named here is the library class, because the CVwDataOb template between the two
// declares no runtime class of its own.
IMPLEMENT_SERIAL(CVwEdit, CEditCtrlOb, 1)
CVwEdit::CVwEdit() : CVwDataOb(RUNTIME_CLASS(CTextBoxCtrl)) {}
BOOL CVwEdit::HidesProp(UINT nID) const { return HidesEditProp(nID); }
void CVwEdit::PaintCtrl(CDC* pDC) {
  CEditCtrlOb::PaintCtrl(pDC);
  PaintSourceCaption(*this, GetCtrl(), pDC, EditCaptionPlace(*this));
}

IMPLEMENT_SERIAL(CVwMLEdit, CMLEditOb, 1)
CVwMLEdit::CVwMLEdit() : CVwDataOb(RUNTIME_CLASS(CTextBoxCtrl)) {}
BOOL CVwMLEdit::HidesProp(UINT nID) const { return HidesEditProp(nID); }
void CVwMLEdit::PaintCtrl(CDC* pDC) {
  CMLEditOb::PaintCtrl(pDC);
  PaintSourceCaption(*this, GetCtrl(), pDC, EditCaptionPlace(*this));
}

IMPLEMENT_SERIAL(CVwCombo, CComboRt, 1)
CVwCombo::CVwCombo() : CVwDataOb(RUNTIME_CLASS(CComboBoxCtrl)) {
  m_nComboType = 2;
  m_nDropLines = 8;
}
BOOL CVwCombo::HidesProp(UINT nID) const { return nID == IDP_CORVEL_LISTITEMS; }
void CVwCombo::SetRect(const CRect& rect) {
  // The face may reach below the rectangle: its place is painted anew too.
  Invalidate();
  CVwDataOb::SetRect(rect);
  // The first call marked the place the face leaves, this one the place it now takes.
  Invalidate();
}
void CVwCombo::PaintCtrl(CDC* pDC) {
  CComboRt::PaintCtrl(pDC);
  // Clear of the drop-down button.
  const CRect r = ZoomedRect(*this);
  // A face 100 wide leaves 100 - 5 - 26 = 69 for the text; at 31 or less nothing is left and no
  // caption is drawn. The empty fill rectangle keeps the face the library has just painted, button
  // included.
  PaintSourceCaption(*this, GetCtrl(), pDC, {CRect(), CRect(r.left + 5, r.top, r.right - 26, r.bottom), 0});
}

IMPLEMENT_SERIAL(CVwListBox, CListBoxRt, 1)
CVwListBox::CVwListBox() : CVwDataOb(RUNTIME_CLASS(CListBoxCtrl)) {}

BOOL CVwListBox::HidesProp(UINT nID) const {
  return nID == IDP_CORVEL_VALUEID || nID == IDP_CORVEL_HORZSCROLL || nID == IDP_CORVEL_VERTSCROLL ||
         nID == IDP_CORVEL_WANTKEYINPUT || nID == IDP_CORVEL_LISTID;
}

// Loading has to follow storing step by step, as the archive's bytes carry no names to find the
// place again. Duplicate copies through the same bytes, so a new member that is not written here
// is missing from copies as well as from files.
void CVwListBox::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 30);
  SerializeCtrl(ar);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_bMultiColumn;
  } else {
    ReadListBoxBlock(ar, vi, m_bMultiColumn);
  }
  SerializeLibrary(ar);
}

CPropOb* CVwListBox::GetPropByID(UINT nID, BOOL bCreate) {
  if (nID != IDS_VYR_PROP_MULTICOLUMN) return CVwDataOb::GetPropByID(nID, bCreate);
  // No item is kept between calls: a caller that asks for an existing one gets null, and one that
  // asks for creation owns the new item.
  if (!bCreate) return nullptr;
  auto* pItem = new CVwPropCombo(nID, &m_bMultiColumn, IDC_CORVEL_PROP_COMBO);
  pItem->AddElem(IDS_CORVEL_NO, 0);
  pItem->AddElem(IDS_CORVEL_YES, 1);
  return pItem;
}

void CVwListBox::GetPropList(CUIntArray& ids, BOOL bAll) {
  CVwDataOb::GetPropList(ids, bAll);
  // The item is made only to learn whether the property is offered, and is deleted at once. An
  // override that returns null for this id thereby keeps it out of the list.
  if (CPropOb* pItem = GetPropByID(IDS_VYR_PROP_MULTICOLUMN, TRUE)) {
    delete pItem;
    ids.Add(IDS_VYR_PROP_MULTICOLUMN);
  }
}

BOOL CVwListBox::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  // Without this style Windows shortens a list box to whole items, and the window would no longer
  // fill the object's rectangle.
  dwStyle2 |= LBS_NOINTEGRALHEIGHT;
  if (m_bMultiColumn) dwStyle2 |= LBS_MULTICOLUMN;
  return CVwDataOb::CreateCtrl(dwStyle1, dwStyle2);
}

void CVwListBox::PaintCtrl(CDC* pDC) {
  CListBoxRt::PaintCtrl(pDC);
  const CRect r = ZoomedRect(*this);
  // For a face of 100 by 40 at the origin the fill is (2, 2) to (98, 38), which leaves the edge
  // visible, and the caption is centred in (5, 3) to (94, 38).
  PaintSourceCaption(*this, GetCtrl(), pDC,
                     {CRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2),
                      CRect(r.left + 5, r.top + 3, r.right - 6, r.bottom - 2), DT_CENTER});
}

IMPLEMENT_SERIAL(CVwBtn, CBtnRteOb, 1)
CVwBtn::CVwBtn() : CVwDataOb(RUNTIME_CLASS(CActionBtnCtrl)) {}
BOOL CVwBtn::HidesProp(UINT nID) const { return HidesButtonProp(nID); }
void CVwBtn::SetEnableValue(long nValue) {
  // The comparison is with the expression's result, not its text: an expression that gives 1
  // survives a call with 1, while a call with 0 replaces it by the text "0".
  if (nValue != GetEnableEx()) SetEnableEx(NumberText(nValue));
}
void CVwBtn::SetVisibleValue(long nValue) {
  if (nValue != GetVisibleEx()) SetVisibleEx(NumberText(nValue));
}

IMPLEMENT_SERIAL(CVwCheck, CCheckRt, 1)
CVwCheck::CVwCheck() : CVwDataOb(RUNTIME_CLASS(CCheckBoxCtrl)) {}
BOOL CVwCheck::HidesProp(UINT nID) const { return HidesButtonProp(nID); }
LRESULT CVwCheck::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  // Calls the library class directly; going through CVwDataOb would scroll a second time, without
  // the parent window that is passed here.
  CCheckRt::RerouteWndMsg(message, wParam, lParam);
  return BringFocusedIntoView(*this, message, TRUE);
}

IMPLEMENT_SERIAL(CVwSpinner, CSpinnerRt, 1)
CVwSpinner::~CVwSpinner() { delete m_pSpinnerCtrl; }

void CVwSpinner::SetSpinnerCtrl(CSpinnerCtrl* pCtrl) {
  // Setting the descriptor already held must do nothing, or the delete below would leave the
  // member pointing at freed memory. Null is allowed and just drops the old one.
  if (pCtrl == m_pSpinnerCtrl) return;
  delete m_pSpinnerCtrl;
  m_pSpinnerCtrl = pCtrl;
}

BOOL CVwSpinner::HidesProp(UINT nID) const { return nID == IDP_CORVEL_VALUEID; }

CPropOb* CVwSpinner::GetPropByID(UINT nID, BOOL bCreate) {
  if (nID == IDP_CORVEL_MINIMUMEQ || nID == IDP_CORVEL_MAXIMUMEQ) {
    if (!bCreate) return nullptr;
    return new CVwPropBasic(nID, IDS_CORVEL_BASICBUTTON, nID == IDP_CORVEL_MINIMUMEQ ? &m_strMinEq : &m_strMaxEq, 3, 12,
                            IDC_CORVEL_PROP_BUTTON);
  }
  return CVwAnchoredOb::GetPropByID(nID, bCreate);
}

// Only the expression's text changes, 5 becoming "5"; the window follows at the next
// UpdateSpinWindow.
void CVwSpinner::SetMinimumEq(long nValue) { m_strMinEq = NumberText(nValue); }
void CVwSpinner::SetMaximumEq(long nValue) { m_strMaxEq = NumberText(nValue); }

namespace {
// The casts in these four functions hold because their table is reached only through
// CVwSpinner::GetDispatchMap.
long SpinMinimumEq(const CCorvelOb* p) { return static_cast<const CVwSpinner*>(p)->GetMinimumEq(); }
void SetSpinMinimumEq(CCorvelOb* p, long n) { static_cast<CVwSpinner*>(p)->SetMinimumEq(n); }
long SpinMaximumEq(const CCorvelOb* p) { return static_cast<const CVwSpinner*>(p)->GetMaximumEq(); }
void SetSpinMaximumEq(CCorvelOb* p, long n) { static_cast<CVwSpinner*>(p)->SetMaximumEq(n); }
const CCorvelDispEntry kSpinnerEntries[] = {
    {"MinimumEq", &SpinMinimumEq, &SetSpinMinimumEq},
    {"MaximumEq", &SpinMaximumEq, &SetSpinMaximumEq},
    {nullptr, nullptr, nullptr},
};
}  // namespace

const CCorvelDispatchMap* CVwSpinner::GetDispatchMap() const {
  // Built at the first call and shared by all spinners, with the library's own map linked in as
  // its base.
  static const CCorvelDispatchMap map = {CSpinnerRt::GetDispatchMap(), kSpinnerEntries};
  return &map;
}

void CVwSpinner::GUIEvent(int nEvent) {
  CSpinnerRt::GUIEvent(nEvent);
  // On the design surface too the window shows whether the spinner and its
  // value variable are enabled.
  CWnd* pWnd = GetCtrlWnd();
  if (!pWnd || !pWnd->GetSafeHwnd()) return;
  // A value id of 0 means no variable is looked up, and then the enable expression decides alone.
  // With a variable both must agree: an expression giving 1 and a disabled variable leave the
  // window disabled.
  const CCorvelVar* pVar = m_lValueID ? GetValueVar() : nullptr;
  pWnd->EnableWindow(GetEnableEx() != 0 && (!pVar || pVar->m_bEnable));
}

// A new window and a changed state take the update at once.
void CVwSpinner::UpdateSpinWindow() { GUIEvent(CORVEL_GUI_INIT); }

BOOL CVwSpinner::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  // The update needs the window, so a failed creation returns before it.
  if (!CVwAnchoredOb::CreateCtrl(dwStyle1, dwStyle2)) return FALSE;
  UpdateSpinWindow();
  return TRUE;
}

void CVwSpinner::OnStateChanged() {
  CVwAnchoredOb::OnStateChanged();
  UpdateSpinWindow();
}

// A spinner is no CVwDataOb and so needs its own override to be brought into view.
LRESULT CVwSpinner::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CSpinnerRt::RerouteWndMsg(message, wParam, lParam);
  return BringFocusedIntoView(*this, message);
}

IMPLEMENT_SERIAL(CVwTextOb, CTextOb, 1)
void CVwTextOb::Paint(CDC* pDC) { PaintLabel(pDC); }

IMPLEMENT_SERIAL(CVwBorderOb, CBorderOb, 1)
IMPLEMENT_SERIAL(CVwLineOb, CLineOb, 1)
IMPLEMENT_SERIAL(CVwPolyLineOb, CPolyLineOb, 1)
IMPLEMENT_SERIAL(CVwRectOb, CRectOb, 1)
IMPLEMENT_SERIAL(CVwBitmapOb, CBitmapOb, 1)
IMPLEMENT_SERIAL(CVwHiliteOb, CHiliteOb, 1)
IMPLEMENT_SERIAL(CVwCircleOb, CCircleOb, 1)
IMPLEMENT_SERIAL(CVwGenericOcx, CGenericOcx, 1)
IMPLEMENT_SERIAL(CVwConnectOb, CConnectOb, 1)
IMPLEMENT_SERIAL(CVyrFrameOb, CCorvelFrameOb, 1)
IMPLEMENT_SERIAL(CVyrViewOb, CCorvelViewOb, 1)

CPropOb* CVyrViewOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (nID == IDP_CORVEL_HELPCONTEXTID || nID == IDP_CORVEL_VIEWLAYERS) return nullptr;
  return CCorvelViewOb::GetPropByID(nID, bCreate);
}

void CVyrViewOb::OnUpdate(int nHint, LPARAM lParam) {
  CCorvelViewOb::OnUpdate(nHint, lParam);
  // Written at every update, whatever the hint, and after the library has handled it. The colour
  // is kept as a plain integer, white (0x00FFFFFF) as 16777215.
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt("Options", "FormColor", int(m_crBkgnd));
}

CPropOb* CVyrFrameOb::GetPropByID(UINT nID, BOOL bCreate) {
  return nID == IDP_CORVEL_WHATSTHISHELP ? nullptr : CCorvelFrameOb::GetPropByID(nID, bCreate);
}

// A new designer class has to be added to this list, or its stored name may create another class
// of the same name.
void RegisterFormObjectClasses() {
  CRuntimeClass* const classes[] = {
      RUNTIME_CLASS(CVwEdit),       RUNTIME_CLASS(CVwMLEdit),        RUNTIME_CLASS(CVwCombo),
      RUNTIME_CLASS(CVwListBox),    RUNTIME_CLASS(CVwBtn),           RUNTIME_CLASS(CVwCheck),
      RUNTIME_CLASS(CVwGridCtrlOb), RUNTIME_CLASS(CVwLOBImageOb),    RUNTIME_CLASS(CVwListExtCtrlOb),
      RUNTIME_CLASS(CVwTextOb),     RUNTIME_CLASS(CVwBorderOb),      RUNTIME_CLASS(CVwLineOb),
      RUNTIME_CLASS(CVwSpinner),    RUNTIME_CLASS(CVwPolyLineOb),    RUNTIME_CLASS(CVwRectOb),
      RUNTIME_CLASS(CVwBitmapOb),   RUNTIME_CLASS(CVwHiliteOb),      RUNTIME_CLASS(CVwCircleOb),
      RUNTIME_CLASS(CVwGenericOcx), RUNTIME_CLASS(CVwConnectOb),     RUNTIME_CLASS(CVyrFrameOb),
      RUNTIME_CLASS(CVyrViewOb),    RUNTIME_CLASS(CListCtrlRt),      RUNTIME_CLASS(CGridCtrlRt),
      RUNTIME_CLASS(CLOBImageRt),
  };
  // Registered again so that they win their names over the user program's
  // classes of the same names, which the designer links too: the bases as
  // well, since a file may name one of them, and the user program's grid
  // and LOB image objects make no window in this program.
  for (CRuntimeClass* pClass : classes) CRuntimeClass::Register(pClass);
}

}  // namespace vyr
