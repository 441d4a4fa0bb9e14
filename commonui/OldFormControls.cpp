// Reading an old-format form's Forms 2.0 controls.
#include "commonui/OldFormControls.h"

#include <cstring>

#include "afx/MsgBox.h"
#include "com/Forms2.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/UserForm.h"
#include "formmodel/VyrDoc.h"
#include "velmora/CorvelCtrl.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelView.h"
#include "velmora/ExtLF.h"

namespace oldform {
namespace {

// Rebuilds the controls of a hosted Forms 2.0 form as objects of a form view. ConvertControls
// drives the work: it asks GetTabOrder for the control ids, settles the size the form is scaled
// to, then takes the controls one by one through KindOf, ScaledRect and ConvertFont before the
// program's IOldFormObjects makes the matching object. Descriptors move from the document's
// control map to the new objects, and maximum lengths become document rules. Errors travel as
// exceptions: one inside the loop costs a single control, one outside it ends the conversion.
// ReportUnconverted is a separate step on the lists that ConvertControls fills.
constexpr const char* kLockedNotConverted = "無法開啟表單，因為無法移轉下列物件的 'Locked' 內容：%1";  // 32948
constexpr const char* kUpperCasePassword =
    "無法開啟表單，因為在下列物件中已設定 'Upper Case' 屬性及 'PaswordChar' 內容：%1";  // 33006

// Works both ways, so a flag the new object already has is cleared when the old control lacks it.
// With style 5 and flag 4, off gives 1 and on leaves 5.
void SetStyleFlag(CCorvelCtrl* pCtrl, DWORD dwFlag, BOOL bOn) {
  pCtrl->m_dwStyle = bOn ? (pCtrl->m_dwStyle | dwFlag) : (pCtrl->m_dwStyle & ~dwFlag);
}

// The line break goes before each name but the first, so "A" and "B" give two lines with no blank
// one at the end; an empty list gives an empty text.
CString JoinNames(const CStringArray& names) {
  CString strNames;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) strNames += (i ? "\n" : "") + names[i];
  return strNames;
}

}  // namespace

Kind KindOf(IDispatch* pControl) {
  static const struct {
    const char* name;
    Kind kind;
  } kNames[] = {{"Style", Kind::Combo}, {"TakeFocusOnClick", Kind::Button}, {"EnterKeyBehavior", Kind::Edit},
                {"Caption", Kind::Label}};
  // The order of the table decides. A command button knows "Caption" as well as "TakeFocusOnClick"
  // and would become a label if "Caption" were asked first.
  for (const auto& n : kNames) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(n.name)};
    // Just one name is asked for, so S_OK means the control knows it; the id returned is not used.
    if (pControl->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id) == S_OK) return n.kind;
  }
  return Kind::None;
}

float CProps::Single(DISPID id) const {
  float f = 0;
  d.GetProperty(id, VT_R4, &f);
  return f;
}

LONG CProps::Long(DISPID id) const {
  LONG n = 0;
  d.GetProperty(id, VT_I4, &n);
  return n;
}

BOOL CProps::Bool(DISPID id) const {
  BOOL b = FALSE;
  d.GetProperty(id, VT_BOOL, &b);
  return b;
}

CString CProps::Text(DISPID id) const {
  CString s;
  d.GetProperty(id, VT_BSTR, &s);
  return s;
}

LONG CProps::LongOr(DISPID id, LONG nDefault) const {
  try {
    return Long(id);
  } catch (COleException* e) {
    // Only a missing member yields the default. Any other error is thrown on undeleted, so the
    // handler further up still gets a live exception object; here, where it ends, it must be
    // deleted.
    const bool bMissing = e->m_sc == DISP_E_MEMBERNOTFOUND;
    if (!bMissing) throw;
    e->Delete();
    return nDefault;
  }
}

// The caller gets a reference it must release. The callers here wrap it at once in a
// COleDispatchDriver, which does so when it goes out of scope, also when a later read throws.
LPDISPATCH CProps::Object(DISPID id) const {
  LPDISPATCH p = nullptr;
  d.GetProperty(id, VT_DISPATCH, &p);
  return p;
}

LPDISPATCH FormDispatchOf(CWnd* pForm) {
  IUnknown* pUnknown = pForm ? pForm->GetControlUnknown() : nullptr;
  LPDISPATCH pDispatch = nullptr;
  // QueryInterface adds the reference that the caller takes over. A null window, a window without
  // a control and a control without IDispatch all end as null.
  if (!pUnknown || FAILED(pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch)))) return nullptr;
  return pDispatch;
}

void GetTabOrder(CWnd* pForm, CDWordArray& ids) {
  // Emptied before anything can fail, so a form that cannot be read leaves an empty order and not
  // the ids of an earlier call.
  ids.RemoveAll();
  COleDispatchDriver form(FormDispatchOf(pForm));
  if (!form.m_lpDispatch) return;
  try {
    COleDispatchDriver controls(CProps{form}.Object(DISPID_FM_CONTROLS));
    const LONG nCount = CProps{controls}.Long(DISPID_FM_COUNT);
    for (LONG i = 0; i < nCount; ++i) {
      // The inner handler keeps a failing control from ending the walk over the others.
      try {
        LPDISPATCH pItem = nullptr;
        controls.InvokeHelper(DISPID_FM_ITEMBYINDEX, DISPATCH_METHOD, VT_DISPATCH, &pItem, VTS_I4, i);
        COleDispatchDriver item(pItem);
        LONG nId = 0;
        item.InvokeHelper(DISPID_FM_ID, DISPATCH_METHOD, VT_I4, &nId, nullptr);
        // The collection's own order need not be the tab order, so each id is written at its tab
        // index. Ids 11, 12 and 13 with tab indexes 2, 0 and 1 give the order 12, 13, 11.
        SHORT nTab = 0;
        item.GetProperty(DISPID_FM_TABINDEX, VT_I2, &nTab);
        // A tab index is below the number of controls; any other is no
        // place in the order.
        if (nTab >= 0 && nTab < nCount) ids.SetAtGrow(nTab, DWORD(nId));
      } catch (CException* e) {
        e->Delete();
      }
    }
  } catch (CException* e) {
    e->Delete();
  }
}

BOOL ConvertFont(IDispatch* pControl, CExtLF& font) {
  // FALSE keeps the driver from releasing pControl, which stays the caller's. The font object
  // below is a new reference and is released by its driver.
  COleDispatchDriver control(pControl, FALSE);
  COleDispatchDriver fontObject(CProps{control}.Object(DISPID_FM_FONT));
  if (!fontObject.m_lpDispatch) return FALSE;
  CProps f{fontObject};
  CY size{};
  fontObject.GetProperty(DISPID_FM_FONTSIZE, VT_CY, &size);
  // A CY counts ten-thousandths, so 82500 is 8.25 points and becomes 8: the fraction is dropped.
  // The low half is enough for any real font size.
  const LONG nPoints = LONG(DWORD(size.Lo) / 10000);
  HDC hScreen = ::GetDC(nullptr);
  const int nDpi = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSY) : 96;
  if (hScreen) ::ReleaseDC(nullptr, hScreen);
  LOGFONT lf{};
  // A negative height asks for the character height without the internal leading, as point sizes
  // are meant. At 96 dots per inch, 12 points give -16.
  lf.lfHeight = -::MulDiv(nPoints, nDpi, 72);
  lf.lfWeight = f.Long(DISPID_FM_FONTWEIGHT);
  lf.lfItalic = f.Bool(DISPID_FM_FONTITALIC) ? 1 : 0;
  lf.lfUnderline = f.Bool(DISPID_FM_FONTUNDERLINE) ? 1 : 0;
  lf.lfStrikeOut = f.Bool(DISPID_FM_FONTSTRIKETHROUGH) ? 1 : 0;
  const LONG nCharset = f.Long(DISPID_FM_FONTCHARSET);
  // The symbol set (2) and the OEM set (255) are kept; every other character set becomes 0, the
  // ANSI set.
  lf.lfCharSet = BYTE(nCharset == 2 || nCharset == 255 ? nCharset : 0);
  lf.lfClipPrecision = CLIP_STROKE_PRECIS | CLIP_LH_ANGLES;
  const CString strFace = f.Text(DISPID_FM_FONTNAME);
  if (!strFace.IsEmpty()) {
    lf.lfPitchAndFamily = GetFontPitchAndFamily(strFace, lf.lfCharSet);
    // The structure was zeroed and at most LF_FACESIZE - 1 characters are copied, so a longer face
    // name is cut and still ends with a terminator.
    std::strncpy(lf.lfFaceName, strFace, LF_FACESIZE - 1);
  }
  return font.LoadText(CExtLF::Lf2Str(lf));
}

// Position and size are scaled as shares of the form and cut to whole units. On a form 200 wide
// with a target of 400, left 50 and width 25 give 100 and 50, so the right edge is 150. The form's
// measures must not be zero; ConvertControls sees to that.
CRect ScaledRect(const CProps& c, float fWidth, float fHeight, int nTargetWidth, int nTargetHeight) {
  const float fx = float(nTargetWidth), fy = float(nTargetHeight);
  const int nLeft = int(fx * float(c.Single(DISPID_FM_LEFT) / fWidth));
  const int nTop = int(fy * float(c.Single(DISPID_FM_TOP) / fHeight));
  const int nWidth = int(fx * float(c.Single(DISPID_FM_WIDTH) / fWidth));
  const int nHeight = int(fy * float(c.Single(DISPID_FM_HEIGHT) / fHeight));
  return CRect(nLeft, nTop, nLeft + nWidth, nTop + nHeight);
}

void AddLengthRule(CVyrDoc& doc, LONG nControlId, const CString& strName, LONG nMaxLength) {
  auto* pRule = new CRuleLengthOb(CRuleOb::kLengthLessOrEqual, &doc);
  pRule->SetTargetId(int(nControlId));
  pRule->SetConnector(0);
  pRule->SetLength(int(nMaxLength));
  pRule->SetFieldName(strName);
  // Comes after the length and field name, so both are set when the message is made. The rule is
  // then left to the document's rule group and not deleted here.
  pRule->SetDefaultMessage();
  doc.GetRuleGroup().AddItem(pRule);
}

BOOL ReportUnconverted(const CStringArray& locked, const CStringArray& upperPassword) {
  CString strText;
  if (locked.GetSize() > 0) {
    // The message insert is a plain character pointer, hence GetString; the joined temporary lives
    // until the call is over.
    strText.FormatMessage(kLockedNotConverted, JoinNames(locked).GetString());
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
  }
  if (upperPassword.GetSize() > 0) {
    strText.FormatMessage(kUpperCasePassword, JoinNames(upperPassword).GetString());
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
  }
  return locked.GetSize() == 0 && upperPassword.GetSize() == 0;
}

BOOL ConvertControls(CWnd* pForm, CCorvelView& view, CVyrDoc& doc, IOldFormObjects& objects,
                     CUnconverted& unconverted) {
  CVyrDoc* pDoc = &doc;
  COleDispatchDriver form(FormDispatchOf(pForm));
  if (!form.m_lpDispatch) return FALSE;
  // Must run before GetViewOb, because the view object is used below without a null test. The
  // frame object may be missing and is tested.
  objects.EnsureViewOb();
  CCorvelViewOb* pViewOb = view.GetViewOb();
  CCorvelFrameOb* pFrameOb = view.GetFrameOb();
  CStringArray& locked = unconverted.locked;
  CStringArray& upperPassword = unconverted.upperPassword;
  locked.RemoveAll();
  upperPassword.RemoveAll();
  BOOL bScroll = FALSE;
  try {
    CProps props{form};
    COleDispatchDriver controls(props.Object(DISPID_FM_CONTROLS));
    CDWordArray order;
    GetTabOrder(pForm, order);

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
      if (rcTarget.IsRectEmpty()) view.GetClientRect(&rcTarget);
      if (rcTarget.IsRectEmpty()) {
        HDC hScreen = ::GetDC(nullptr);
        const int nDpi = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSX) : 96;
        if (hScreen) ::ReleaseDC(nullptr, hScreen);
        // Form measures are in points, 72 to the inch: a form 240 wide becomes 320 pixels at 96
        // dots per inch.
        rcTarget.SetRect(0, 0, ::MulDiv(int(fWidth), nDpi, 72), ::MulDiv(int(fHeight), nDpi, 72));
      }
      // One missing measure discards both, so width and height come from the same source.
      if (nTargetWidth <= 0 || nTargetHeight <= 0) {
        nTargetWidth = rcTarget.Width();
        nTargetHeight = rcTarget.Height();
      }
    } else {
      fWidth = props.Single(DISPID_FM_SCROLLWIDTH);
      fHeight = props.Single(DISPID_FM_SCROLLHEIGHT);
      // A scrolling form is not fitted to the frame; the view object grows to the scroll area
      // instead. A scroll width of 500 gives 700, and a control at left 250 lands at 350.
      pViewOb->m_nWidth = LONG(fWidth * 1.4);
      pViewOb->m_nHeight = LONG(fHeight * 1.4);
      nTargetWidth = int(pViewOb->m_nWidth);
      nTargetHeight = int(pViewOb->m_nHeight);
    }
    // Set for the whole conversion, whatever the form says; a form without scroll bars gets it
    // cleared after the view object's last update.
    pViewOb->m_bScroll = 1;
    // A form without extent gives every control the zero size, not a
    // division by zero.
    if (fWidth <= 0) fWidth = 1;
    if (fHeight <= 0) fHeight = 1;
    CExtLF font;

    for (INT_PTR i = 0; i < order.GetSize(); ++i) {
      // Holds the new object while the loop still owns it. The handler deletes it if a later read
      // throws; once the view has it, the pointer is cleared so that it is not deleted there.
      CCorvelOb* pMade = nullptr;
      try {
        LPDISPATCH pItem = nullptr;
        controls.InvokeHelper(DISPID_FM_ITEMBYID, DISPATCH_METHOD, VT_DISPATCH, &pItem, VTS_I4, LONG(order[i]));
        COleDispatchDriver control(pItem);
        CProps c{control};
        const LONG nId = LONG(order[i]);
        const Kind kind = KindOf(control.m_lpDispatch);
        if (kind == Kind::None) continue;
        CRect rc = ScaledRect(c, fWidth, fHeight, nTargetWidth, nTargetHeight);
        const CString strName = c.Text(DISPID_FM_NAME);
        const long nEnabled = c.Bool(DISPID_FM_ENABLED) ? 1 : 0;
        const long nVisible = c.Bool(DISPID_FM_VISIBLE) ? 1 : 0;
        // The font variable is shared by all rounds of the loop, so it may hold an earlier
        // control's font. The result decides below whether it is applied.
        const BOOL bFont = ConvertFont(control.m_lpDispatch, font);
        LONG nMaxLength = 0;

        if (kind == Kind::Label) {
          CCorvelOb* pLabel = objects.NewLabel();
          pMade = pLabel;
          pLabel->SetParentView(&view);
          // Three units are added above and below: a label from 20 to 32 becomes 17 to 35.
          rc.InflateRect(0, 3);
          pLabel->SetText(c.Text(DISPID_FM_CAPTION));
          // Check boxes, option buttons, toggle buttons and frames know
          // "Caption" too and become labels, aligned left unless they say.
          const LONG nAlign = c.LongOr(DISPID_FM_LABELTEXTALIGN, 1);
          pLabel->SetAlign(WORD(nAlign == 2 ? TA_CENTER : nAlign == 3 ? TA_RIGHT : TA_LEFT));
        } else if (kind == Kind::Button) {
          CCorvelCtrl* pButton = objects.NewButton();
          pMade = pButton;
          pButton->SetText(c.Text(DISPID_FM_CAPTION));
          SetStyleFlag(pButton, CS_CORVEL_TABSTOP, c.Bool(DISPID_FM_TABSTOP));
          objects.SetButtonDefault(pButton, c.Bool(DISPID_FM_DEFAULT) ? 1 : 0);
          // The name is noted and the conversion goes on; what a noted name means for the form is
          // up to the program.
          if (c.Bool(DISPID_FM_LOCKED)) locked.Add(strName);
          objects.SetButtonDescriptor(pButton, TakeDescriptor<CActionBtnCtrl>(pDoc->GetControlMap(), nId), nId);
        } else if (kind == Kind::Combo) {
          CCorvelCtrl* pCombo = objects.NewCombo();
          pMade = pCombo;
          pCombo->SetParentView(&view);
          SetStyleFlag(pCombo, CS_CORVEL_TABSTOP, c.Bool(DISPID_FM_TABSTOP));
          if (c.Bool(DISPID_FM_LOCKED)) locked.Add(strName);
          objects.SetComboDescriptor(pCombo, TakeDescriptor<CComboBoxCtrl>(pDoc->GetControlMap(), nId), nId);
          nMaxLength = c.Long(DISPID_FM_MAXLENGTH);
        } else {
          CCorvelCtrl* pEditOb;
          // Read before the descriptor leaves the map, which then owns it
          // no more.
          const BOOL bMultiLine = c.Bool(DISPID_FM_MULTILINE);
          CTextBoxCtrl* pDescriptor = TakeDescriptor<CTextBoxCtrl>(pDoc->GetControlMap(), nId);
          if (bMultiLine) {
            CCorvelCtrl* pMulti = objects.NewEdit(TRUE);
            objects.SetEditDescriptor(pMulti, pDescriptor, nId);
            pEditOb = pMulti;
            // Wrapped text has nothing to scroll sideways. Without word wrap the flag stays as
            // NewEdit set it.
            if (c.Bool(DISPID_FM_WORDWRAP)) SetStyleFlag(pMulti, CS_CORVEL_HSCROLL, FALSE);
            SetStyleFlag(pMulti, CS_CORVEL_VSCROLL, c.Long(DISPID_FM_CTLSCROLLBARS) == 2);
          } else {
            CCorvelCtrl* pSingle = objects.NewEdit(FALSE);
            objects.SetEditDescriptor(pSingle, pDescriptor, nId);
            pEditOb = pSingle;
          }
          pMade = pEditOb;
          pEditOb->SetParentView(&view);
          const LONG nAlign = c.Long(DISPID_FM_TEXTALIGN);
          const WORD wAlign = WORD(nAlign == 2 ? ES_CENTER : nAlign == 3 ? ES_RIGHT : ES_LEFT);
          // ES_LEFT is 0, so left alignment exists only as the absence of the other two bits; they
          // must be cleared before the new one is set.
          pEditOb->m_dwStyle2 = (pEditOb->m_dwStyle2 & ~DWORD(ES_CENTER | ES_RIGHT)) | wAlign;
          pEditOb->SetAlign(wAlign);
          // An edit can express "Locked" as read-only, which is why text boxes never enter the
          // locked list.
          SetStyleFlag(pEditOb, CS_CORVEL_READONLY, c.Bool(DISPID_FM_LOCKED));
          SetStyleFlag(pEditOb, CS_CORVEL_TABSTOP, c.Bool(DISPID_FM_TABSTOP));
          // Upper case comes from the descriptor, not from the Forms control, so a text box
          // without a descriptor does not get it.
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
        if (kind == Kind::Button) {
          objects.SetButtonStates(pMade, nEnabled, nVisible);
        } else {
          pMade->SetEnableEx(nEnabled);
          pMade->SetVisibleEx(nVisible);
        }
        if (bFont) pMade->SetFont(font);
        // System colours (high bit set) and black keep the object's own.
        const LONG nFore = c.Long(DISPID_FM_FORECOLOR), nBack = c.Long(DISPID_FM_BACKCOLOR);
        // As a signed LONG, a system colour such as 0x80000008 is negative and fails the test,
        // while white, 0xFFFFFF, passes.
        if (nFore > 0) pMade->SetColor(COLORREF(nFore));
        if (nBack > 0) pMade->SetBkgndColor(COLORREF(nBack));

        // Labels and buttons leave the length at 0 and so get no rule, as does a text or combo box
        // without a limit.
        if (nMaxLength > 0) AddLengthRule(*pDoc, nId, strName, nMaxLength);
        if (kind != Kind::Button) pMade->OnUpdate(TRUE, FALSE);
        // Objects are added in the order of the loop, which carries the old tab order over to the
        // view.
        view.Add(pMade, TRUE, nullptr);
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
  return TRUE;
}

}  // namespace oldform
