// The form view's conversion of an old-format form: the Forms 2.0 Form
// control is hosted over the view, loaded from the form's storage, and each
// of its controls, in tab order, becomes a run-time object scaled from the
// form's measures to the frame's (the reading of the controls is the one
// both programs use, commonui/OldFormControls.h): combo boxes, command buttons, text boxes
// (single- or multi-line) and labels. A text or combo box with a maximum
// length gets a length rule. Settings the run-time objects cannot carry
// (a locked combo box or button, a password character on an upper-case
// text box) fail the conversion with one message listing the controls.
#include <cstring>

#include "afx/File.h"
#include "afx/MsgBox.h"
#include "commonui/OldFormControls.h"
#include "com/DispatchDriver.h"
#include "com/Forms2.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/UserForm.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwOtherObs.h"
#include "velmora/ExtLF.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace {

void SetStyleFlag(CCorvelCtrl* pCtrl, DWORD dwFlag, BOOL bOn) {
  pCtrl->m_dwStyle = bOn ? (pCtrl->m_dwStyle | dwFlag) : (pCtrl->m_dwStyle & ~dwFlag);
}

using oldform::FormDispatchOf;
using oldform::TakeDescriptor;
using CFormsProps = oldform::CProps;
using FormsKind = oldform::Kind;

}  // namespace

BOOL COrlundView::CreateFormsControl(LPCTSTR lpszPathName) {
  // The layer never writes the file, so reading it is enough.
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  CUserForm form;
  const BOOL bCreated = form.Create(nullptr, WS_VISIBLE | WS_CHILD, rc, this, 1, &file, TRUE);
  file.Close();
  if (!bCreated) return FALSE;
  const BOOL bConverted = ConvertFormsControls(&form);
  COrlundDoc* pDoc = GetOrlundDoc();
  if (pDoc && !bConverted) pDoc->SetConversionFailed(TRUE);
  if (pDoc && bConverted) pDoc->ApplyOldFormPlacement();
  form.DestroyWindow();
  return bConverted;
}

void COrlundView::GetFormsTabOrder(CWnd* pForm, CDWordArray& ids) { oldform::GetTabOrder(pForm, ids); }

BOOL COrlundView::ConvertFormsFont(IDispatch* pControl, CExtLF& font) { return oldform::ConvertFont(pControl, font); }

BOOL COrlundView::ConvertFormsControls(CWnd* pForm) {
  COrlundDoc* pDoc = GetOrlundDoc();
  COleDispatchDriver form(FormDispatchOf(pForm));
  if (!pDoc || !form.m_lpDispatch) return FALSE;
  if (!pDoc->GetViewOb()) pDoc->SetViewOb(new orlund::CVyrViewOb);
  CCorvelViewOb* pViewOb = GetViewOb();
  CCorvelFrameOb* pFrameOb = GetFrameOb();
  CStringArray locked, upperPassword;
  BOOL bScroll = FALSE;
  try {
    CFormsProps props{form};
    COleDispatchDriver controls(props.Object(DISPID_FM_CONTROLS));
    CDWordArray order;
    GetFormsTabOrder(pForm, order);

    // The form's measures and the ones its controls are scaled to.
    float fWidth, fHeight;
    int nTargetWidth, nTargetHeight;
    bScroll = props.Long(DISPID_FM_SCROLLBARS) != 0;
    if (!bScroll) {
      fWidth = props.Single(DISPID_FM_INSIDEWIDTH);
      fHeight = props.Single(DISPID_FM_INSIDEHEIGHT);
      nTargetWidth = pFrameOb ? int(pFrameOb->m_nWidth) : 0;
      nTargetHeight = pFrameOb ? int(pFrameOb->m_nHeight) : 0;
      // A new frame's object has no size yet: the form goes to the size of
      // the placement its frame gets next, else to the view's, else to its
      // own at the screen's resolution.
      CRect rcTarget = pDoc->GetPanelRecord().GetWindowPlacement()->rcNormalPosition;
      if (rcTarget.IsRectEmpty()) GetClientRect(&rcTarget);
      if (rcTarget.IsRectEmpty()) {
        HDC hScreen = ::GetDC(nullptr);
        const int nDpi = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSX) : 96;
        if (hScreen) ::ReleaseDC(nullptr, hScreen);
        rcTarget.SetRect(0, 0, ::MulDiv(int(fWidth), nDpi, 72), ::MulDiv(int(fHeight), nDpi, 72));
      }
      if (nTargetWidth <= 0 || nTargetHeight <= 0) {
        nTargetWidth = rcTarget.Width();
        nTargetHeight = rcTarget.Height();
      }
    } else {
      fWidth = props.Single(DISPID_FM_SCROLLWIDTH);
      fHeight = props.Single(DISPID_FM_SCROLLHEIGHT);
      pViewOb->m_nWidth = LONG(fWidth * 1.4);
      pViewOb->m_nHeight = LONG(fHeight * 1.4);
      nTargetWidth = int(pViewOb->m_nWidth);
      nTargetHeight = int(pViewOb->m_nHeight);
    }
    pViewOb->m_bScroll = 1;
    // A form without extent gives every control the zero size, not a
    // division by zero.
    if (fWidth <= 0) fWidth = 1;
    if (fHeight <= 0) fHeight = 1;
    CExtLF font;

    for (INT_PTR i = 0; i < order.GetSize(); ++i) {
      CCorvelOb* pMade = nullptr;
      try {
        LPDISPATCH pItem = nullptr;
        controls.InvokeHelper(DISPID_FM_ITEMBYID, DISPATCH_METHOD, VT_DISPATCH, &pItem, VTS_I4, LONG(order[i]));
        COleDispatchDriver control(pItem);
        CFormsProps c{control};
        const LONG nId = LONG(order[i]);
        const FormsKind kind = oldform::KindOf(control.m_lpDispatch);
        if (kind == FormsKind::None) continue;
        CRect rc = oldform::ScaledRect(c, fWidth, fHeight, nTargetWidth, nTargetHeight);
        const CString strName = c.Text(DISPID_FM_NAME);
        const long nEnabled = c.Bool(DISPID_FM_ENABLED) ? 1 : 0;
        const long nVisible = c.Bool(DISPID_FM_VISIBLE) ? 1 : 0;
        const BOOL bFont = ConvertFormsFont(control.m_lpDispatch, font);
        LONG nMaxLength = 0;

        if (kind == FormsKind::Label) {
          auto* pLabel = new orlund::CVwTextOb;
          pMade = pLabel;
          pLabel->SetParentView(this);
          rc.InflateRect(0, 3);
          pLabel->SetText(c.Text(DISPID_FM_CAPTION));
          // Check boxes, option buttons, toggle buttons and frames know
          // "Caption" too and become labels, aligned left unless they say.
          const LONG nAlign = c.LongOr(DISPID_FM_LABELTEXTALIGN, 1);
          pLabel->SetAlign(WORD(nAlign == 2 ? TA_CENTER : nAlign == 3 ? TA_RIGHT : TA_LEFT));
        } else if (kind == FormsKind::Button) {
          auto* pButton = new orlund::CVwBtn;
          pMade = pButton;
          pButton->SetText(c.Text(DISPID_FM_CAPTION));
          SetStyleFlag(pButton, CS_CORVEL_TABSTOP, c.Bool(DISPID_FM_TABSTOP));
          pButton->m_bButton = c.Bool(DISPID_FM_DEFAULT) ? 1 : 0;
          if (c.Bool(DISPID_FM_LOCKED)) locked.Add(strName);
          pButton->m_pCtrl = TakeDescriptor<CActionBtnCtrl>(pDoc->GetControlMap(), nId);
        } else if (kind == FormsKind::Combo) {
          auto* pCombo = new orlund::CVwCombo;
          pMade = pCombo;
          pCombo->SetParentView(this);
          SetStyleFlag(pCombo, CS_CORVEL_TABSTOP, c.Bool(DISPID_FM_TABSTOP));
          if (c.Bool(DISPID_FM_LOCKED)) locked.Add(strName);
          pCombo->m_pCtrl = TakeDescriptor<CComboBoxCtrl>(pDoc->GetControlMap(), nId);
          nMaxLength = c.Long(DISPID_FM_MAXLENGTH);
        } else {
          CCorvelCtrl* pEditOb;
          CTextBoxCtrl* pDescriptor = TakeDescriptor<CTextBoxCtrl>(pDoc->GetControlMap(), nId);
          if (c.Bool(DISPID_FM_MULTILINE)) {
            auto* pMulti = new orlund::CVwMLEdit;
            pMulti->m_pCtrl = pDescriptor;
            pEditOb = pMulti;
            if (c.Bool(DISPID_FM_WORDWRAP)) SetStyleFlag(pMulti, CS_CORVEL_HSCROLL, FALSE);
            SetStyleFlag(pMulti, CS_CORVEL_VSCROLL, c.Long(DISPID_FM_CTLSCROLLBARS) == 2);
          } else {
            auto* pSingle = new orlund::CVwEdit;
            pSingle->m_pCtrl = pDescriptor;
            pEditOb = pSingle;
          }
          pMade = pEditOb;
          pEditOb->SetParentView(this);
          const LONG nAlign = c.Long(DISPID_FM_TEXTALIGN);
          const WORD wAlign = WORD(nAlign == 2 ? ES_CENTER : nAlign == 3 ? ES_RIGHT : ES_LEFT);
          pEditOb->m_dwStyle2 = (pEditOb->m_dwStyle2 & ~DWORD(ES_CENTER | ES_RIGHT)) | wAlign;
          pEditOb->SetAlign(wAlign);
          SetStyleFlag(pEditOb, CS_CORVEL_READONLY, c.Bool(DISPID_FM_LOCKED));
          SetStyleFlag(pEditOb, CS_CORVEL_TABSTOP, c.Bool(DISPID_FM_TABSTOP));
          const BOOL bUpper = pDescriptor && pDescriptor->GetRecord().GetTextOption() != 0;
          SetStyleFlag(pEditOb, CS_CORVEL_UPPER, bUpper);
          // A password character replaces upper case, which an edit cannot
          // have with it.
          if (!c.Text(DISPID_FM_PASSWORDCHAR).IsEmpty()) {
            SetStyleFlag(pEditOb, CS_CORVEL_UPPER, FALSE);
            SetStyleFlag(pEditOb, CS_CORVEL_PASSWORD, TRUE);
            if (bUpper) upperPassword.Add(strName);
          }
          nMaxLength = c.Long(DISPID_FM_MAXLENGTH);
        }

        // Common to every kind.
        pMade->SetTracker();
        pMade->SetRect(rc);
        pMade->SetCode(strName, -1);
        if (auto* pButton = dynamic_cast<orlund::CVwBtn*>(pMade)) {
          pButton->SetEnabledState(nEnabled);
          pButton->SetVisibleState(nVisible);
        } else {
          pMade->SetEnableEx(nEnabled);
          pMade->SetVisibleEx(nVisible);
        }
        if (bFont) pMade->SetFont(font);
        // System colours (high bit set) and black keep the object's own.
        const LONG nFore = c.Long(DISPID_FM_FORECOLOR), nBack = c.Long(DISPID_FM_BACKCOLOR);
        if (nFore > 0) pMade->SetColor(COLORREF(nFore));
        if (nBack > 0) pMade->SetBkgndColor(COLORREF(nBack));

        if (nMaxLength > 0) oldform::AddLengthRule(*pDoc, nId, strName, nMaxLength);
        if (kind != FormsKind::Button) pMade->OnUpdate(TRUE, FALSE);
        Add(pMade, TRUE, nullptr);
        pMade = nullptr;
      } catch (CException* e) {
        // A control that cannot be read is left out.
        e->Delete();
        delete pMade;
      }
    }
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  pViewOb->OnUpdate(TRUE, FALSE);
  if (!bScroll) pViewOb->m_bScroll = 0;

  return oldform::ReportUnconverted(locked, upperPassword);
}
