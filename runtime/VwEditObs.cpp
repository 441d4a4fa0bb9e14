// Edit and combo run-time objects.
#include "runtime/VwEditObs.h"

#include <type_traits>

#include "foundations/VyrColumn.h"
#include "runtime/RunView.h"
#include "ui/ComboBox.h"
#include "velmora/VelmoraRes.h"

namespace orlund {

IMPLEMENT_SERIAL(CVwEdit, CEditCtrlOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwMLEdit, CMLEditOb, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CVwCombo, CComboRt, VERSIONABLE_SCHEMA | 0)

namespace {

// Reads the descriptor the developer program writes in front of the
// library's data; storing writes it back the same way.
template <class TCtrl>
void SerializeDescriptor(CArchive& ar, TCtrl*& pCtrl) {
  if (ar.IsLoading()) {
    delete pCtrl;
    pCtrl = new TCtrl;
    pCtrl->Serialize(ar);
  } else if (pCtrl) {
    pCtrl->Serialize(ar);
  }
}

// Focus in: a column with a formula shows it, in the plain colour.
void ShowFormula(CCorvelCtrl& ob, CVyrColumn* pColumn, COLORREF crSaved) {
  CString formula;
  if (!pColumn) return;
  pColumn->GetFormulaText(formula);
  if (formula.IsEmpty()) return;
  ob.SetColor(crSaved);
  ob.GetCtrlWnd()->SetWindowText("=" + formula);
}

// Focus out of a numeric field: "=expr" becomes the column's formula and
// its result shows in red; anything else clears the formula. FALSE when the
// formula was refused (the caller puts the focus back).
BOOL ApplyFormula(CCorvelCtrl& ob, IRunView& view, CVyrColumn* pColumn, COLORREF crSaved) {
  CString dummy;
  if (!pColumn || pColumn->IsQuoted() || pColumn->GetLobPlaceholder(dummy)) return TRUE;
  CString text;
  ob.GetCtrlWnd()->GetWindowText(text);
  if (!text.IsEmpty() && text[0] == '=') {
    if (!pColumn->SetFormula(view.GetColumnHost(), text.Mid(1)) || !view.EvaluateFormula(pColumn)) return FALSE;
    CString result;
    pColumn->GetFormulaResultText(result);
    pColumn->FormatNumberText(view.GetColumnHost(), result);
    ob.SetColor(kFormulaColor);
    ob.GetCtrlWnd()->SetWindowText(result);
  } else {
    ob.SetColor(crSaved);
    pColumn->ClearFormula();
  }
  view.RecalcDependentFormulas(ob);
  return TRUE;
}

// The edits' notifications; any failure inside ends the handling quietly.
template <class TEdit>
void EditEvent(TEdit& ob, int nCode) {
  IRunView* pView = RunViewOf(ob.GetCtrlWnd());
  if (!ob.GetCtrlWnd() || !pView) return;
  try {
    CVyrColumn* pColumn = pView->GetColumnByCtrlId(ob.GetControlID());
    const BOOL bPlainEdit = std::is_same_v<TEdit, CVwEdit>;
    if (nCode == EN_SETFOCUS) {
      if (!bPlainEdit || !pView->IsFormulaError()) ShowFormula(ob, pColumn, ob.m_crSaved);
    } else if (nCode == EN_KILLFOCUS) {
      if (bPlainEdit && pView->IsFormulaError()) return;
      if (!ApplyFormula(ob, *pView, pColumn, ob.m_crSaved)) {
        if (bPlainEdit) {
          ob.GetCtrlWnd()->SetFocus();
          pView->SetFormulaError(FALSE);
        } else if (pColumn) {
          pView->FocusControl(ob.GetControlID());
        }
      }
    } else if (nCode == EN_CHANGE) {
      CString text;
      ob.GetCtrlWnd()->GetWindowText(text);
      UpdateLinkedForms(*pView, pColumn, text);
    }
  } catch (...) {
  }
}

// The painted face shows the window's current value (printing).
void TakeWindowText(CCorvelCtrl& ob) {
  if (CWnd* pWnd = ob.GetCtrlWnd()) {
    CString text;
    pWnd->GetWindowText(text);
    ob.SetText(text);
  }
}

// The combo's window: a drop-down list takes a text by selecting the item
// that has it, and exact searches compare bytes, case and all.
class CVwComboWnd : public CCorvelRouted<CComboBox> {
public:
  explicit CVwComboWnd(CVwCombo* pOwner) : CCorvelRouted<CComboBox>(pOwner), m_pCombo(pOwner) {}

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETTEXT && m_pCombo->m_nComboType == 3) {
      SendMessage(CB_SETCURSEL, WPARAM(FindExact(-1, reinterpret_cast<LPCSTR>(lParam))));
      return TRUE;
    }
    if (message == CB_FINDSTRINGEXACT) return FindExact(int(wParam), reinterpret_cast<LPCSTR>(lParam));
    return CCorvelRouted<CComboBox>::WindowProc(message, wParam, lParam);
  }

private:
  int FindExact(int nStart, LPCSTR lpsz) {
    CString want(lpsz ? lpsz : "");
    int n = GetCount();
    for (int i = nStart < 0 ? 0 : nStart; i < n; ++i) {
      CString item;
      GetLBText(i, item);
      if (item == want) return i;
    }
    return CB_ERR;
  }
  CVwCombo* m_pCombo;
};

}  // namespace

// ---- CVwEdit ----
CVwEdit::~CVwEdit() { delete m_pCtrl; }

void CVwEdit::Serialize(CArchive& ar) {
  SerializeDescriptor(ar, m_pCtrl);
  CEditCtrlOb::Serialize(ar);
  if (ar.IsLoading()) m_crSaved = GetColor();
}
int CVwEdit::CtrlEvent(int nEvent, int nCode) {
  EditEvent(*this, nCode);
  return 0;
}
CCorvelOb* CVwEdit::Duplicate() const {
  auto* p = static_cast<CVwEdit*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library state; the descriptor stays with this object
  p->m_strLastText = m_strLastText;
  p->m_crSaved = m_crSaved;
  return p;
}
BOOL CVwEdit::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  if (!CEditCtrlOb::CreateCtrl(dwStyle1, dwStyle2)) return FALSE;
  if (m_pCtrl) m_pCtrl->SetDropWindow(GetCtrlWnd());
  return TRUE;
}
void CVwEdit::PaintCtrl(CDC* pDC) {
  TakeWindowText(*this);
  CEditCtrlOb::PaintCtrl(pDC);
}
LRESULT CVwEdit::RerouteWndMsg(UINT message, WPARAM, LPARAM) { return ScrollIntoViewOnFocus(*this, message); }

// ---- CVwMLEdit ----
CVwMLEdit::~CVwMLEdit() { delete m_pCtrl; }

void CVwMLEdit::Serialize(CArchive& ar) {
  SerializeDescriptor(ar, m_pCtrl);
  CMLEditOb::Serialize(ar);
  if (ar.IsLoading()) m_crSaved = GetColor();
}
int CVwMLEdit::CtrlEvent(int nEvent, int nCode) {
  EditEvent(*this, nCode);
  return 0;
}
CCorvelOb* CVwMLEdit::Duplicate() const {
  auto* p = static_cast<CVwMLEdit*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library state; the descriptor stays with this object
  p->m_crSaved = m_crSaved;
  return p;
}
BOOL CVwMLEdit::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  if (!CMLEditOb::CreateCtrl(dwStyle1, dwStyle2)) return FALSE;
  if (m_pCtrl) m_pCtrl->SetDropWindow(GetCtrlWnd());
  return TRUE;
}
void CVwMLEdit::PaintCtrl(CDC* pDC) {
  TakeWindowText(*this);
  CMLEditOb::PaintCtrl(pDC);
}
LRESULT CVwMLEdit::RerouteWndMsg(UINT message, WPARAM, LPARAM) { return ScrollIntoViewOnFocus(*this, message); }

// ---- CVwCombo ----
CVwCombo::CVwCombo() {
  m_nComboType = 2;
  m_nDropLines = 8;
}
CVwCombo::~CVwCombo() { delete m_pCtrl; }

void CVwCombo::Serialize(CArchive& ar) {
  SerializeDescriptor(ar, m_pCtrl);
  CComboRt::Serialize(ar);
  if (ar.IsLoading()) m_crSaved = GetColor();
}

void CVwCombo::SetCurSel(int n) {
  m_strLastText.Empty();
  CWnd* pWnd = GetCtrlWnd();
  if (!pWnd) return;
  if (n == -1) pWnd->SetWindowText("");
  else pWnd->SendMessage(CB_SETCURSEL, WPARAM(n));
}

int CVwCombo::CtrlEvent(int nEvent, int nCode) {
  CWnd* pWnd = GetCtrlWnd();
  IRunView* pView = RunViewOf(pWnd);
  if (!pWnd || !pView) return 0;
  if (pView->GetViewMode() == 2) {
    if (nCode == CBN_EDITUPDATE || nCode == CBN_CLOSEUP) {
      if (GetControlID() == 0) pView->PrepareObjectList(TRUE);
      else if (GetControlID() == 3) pView->OnObjectTypeChanged();
    }
    return 0;
  }
  CVyrColumn* pColumn = pView->GetColumnByCtrlId(GetControlID());
  switch (nCode) {
    case CBN_SETFOCUS: ShowFormula(*this, pColumn, m_crSaved); break;
    case CBN_KILLFOCUS:
      if (!ApplyFormula(*this, *pView, pColumn, m_crSaved) && pColumn) pView->FocusControl(GetControlID());
      break;
    case CBN_SELCHANGE:
      // A selection made while the list is closed (an arrow key, a letter,
      // the wheel) gives the box a new value as a pick from the list does;
      // a pick in the open list is handled when the list closes.
      if (pWnd->SendMessage(CB_GETDROPPEDSTATE)) break;
      [[fallthrough]];
    case CBN_CLOSEUP:
    case CBN_EDITUPDATE: {
      if (nCode != CBN_EDITUPDATE) {
        int nSel = int(pWnd->SendMessage(CB_GETCURSEL));
        if (nSel >= 0) {
          CString item;
          static_cast<CComboBox*>(pWnd)->GetLBText(nSel, item);
          pWnd->SetWindowText(item);
        }
      }
      CString text;
      pWnd->GetWindowText(text);
      if (text == m_strLastText && !text.IsEmpty()) break;
      m_strLastText = text;
      if (m_pCtrl) pView->RefreshControls(m_pCtrl->m_refreshList);
      pView->ResetRefreshedControls();
      UpdateLinkedForms(*pView, pColumn, text);
      break;
    }
    default: break;
  }
  return 0;
}

CCorvelOb* CVwCombo::Duplicate() const {
  auto* p = static_cast<CVwCombo*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library state; the descriptor stays with this object
  p->m_strLastText = m_strLastText;
  p->m_crSaved = m_crSaved;
  return p;
}
CPropOb* CVwCombo::GetPropByID(UINT nID, BOOL bCreate) {
  if (nID != IDP_CORVEL_COMBOTYPE) return CComboRt::GetPropByID(nID, bCreate);
  auto* p = new CPropCombo(nID, &m_nComboType, IDC_CORVEL_PROP_COMBO);
  p->AddElem(IDS_CORVEL_COMBO_DROPDOWN, 2);
  p->AddElem(IDS_CORVEL_COMBO_DROPLIST, 3);
  return p;
}

void CVwCombo::PaintCtrl(CDC* pDC) {
  TakeWindowText(*this);
  if (!pDC) return;
  CRect rc = GetRect(pDC);
  rc.NormalizeRect();
  if (rc.Height() < 3) rc.bottom = rc.top + 24;
  const COLORREF crBtnText = GetSysColor(COLOR_BTNTEXT);
  pDC->FillSolidRect(&rc, crBtnText);
  pDC->DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
  CRect inner = rc;
  inner.DeflateRect(2, 2);
  pDC->FillSolidRect(&inner, GetBkgndColor());

  LOGFONT lf;
  GetLogFont(&lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = pDC->SelectObject(&font);
  const COLORREF crOldText = pDC->SetTextColor(GetEnableEx() ? GetColor() : crBtnText);
  const COLORREF crOldBk = pDC->SetBkColor(GetBkgndColor());
  pDC->TextOut(rc.left + 2, rc.top + 2, GetText());
  pDC->SetBkColor(crOldBk);
  pDC->SetTextColor(crOldText);
  pDC->SelectObject(pOldFont);

  CRect btn = rc;
  btn.left = rc.right - 16;
  CPen pen(PS_SOLID, 1, crBtnText);
  CPen* pOldPen = pDC->SelectObject(&pen);
  pDC->MoveTo(btn.left, btn.top);
  pDC->LineTo(btn.left, btn.bottom);
  pDC->SelectObject(pOldPen);
  pDC->FillSolidRect(btn.left + 1, btn.top, btn.Width() - 1, btn.Height(), GetSysColor(COLOR_BTNFACE));
  const int y = rc.top + (rc.Height() - 4) / 2;
  for (int i = 0; i < 4; ++i) pDC->FillSolidRect(btn.left + 3 + i, y + i, 7 - 2 * i, 1, crBtnText);
  Draw9XButtonRect(pDC, btn, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

LRESULT CVwCombo::RerouteWndMsg(UINT message, WPARAM, LPARAM) { return ScrollIntoViewOnFocus(*this, message); }
CWnd* CVwCombo::NewEdit() { return new CVwComboWnd(this); }

}  // namespace orlund
