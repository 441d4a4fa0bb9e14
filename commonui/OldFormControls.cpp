// Reading an old-format form's Forms 2.0 controls.
#include "commonui/OldFormControls.h"

#include <cstring>

#include "afx/MsgBox.h"
#include "com/Forms2.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/UserForm.h"
#include "formmodel/VyrDoc.h"
#include "velmora/ExtLF.h"

namespace oldform {
namespace {

constexpr const char* kLockedNotConverted = "無法開啟表單，因為無法移轉下列物件的 'Locked' 內容：%1";  // 32948
constexpr const char* kUpperCasePassword =
    "無法開啟表單，因為在下列物件中已設定 'Upper Case' 屬性及 'PaswordChar' 內容：%1";  // 33006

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
  for (const auto& n : kNames) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(n.name)};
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
    const bool bMissing = e->m_sc == DISP_E_MEMBERNOTFOUND;
    if (!bMissing) throw;
    e->Delete();
    return nDefault;
  }
}

LPDISPATCH CProps::Object(DISPID id) const {
  LPDISPATCH p = nullptr;
  d.GetProperty(id, VT_DISPATCH, &p);
  return p;
}

LPDISPATCH FormDispatchOf(CWnd* pForm) {
  IUnknown* pUnknown = pForm ? pForm->GetControlUnknown() : nullptr;
  LPDISPATCH pDispatch = nullptr;
  if (!pUnknown || FAILED(pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch)))) return nullptr;
  return pDispatch;
}

void GetTabOrder(CWnd* pForm, CDWordArray& ids) {
  ids.RemoveAll();
  COleDispatchDriver form(FormDispatchOf(pForm));
  if (!form.m_lpDispatch) return;
  try {
    COleDispatchDriver controls(CProps{form}.Object(DISPID_FM_CONTROLS));
    const LONG nCount = CProps{controls}.Long(DISPID_FM_COUNT);
    for (LONG i = 0; i < nCount; ++i) {
      try {
        LPDISPATCH pItem = nullptr;
        controls.InvokeHelper(DISPID_FM_ITEMBYINDEX, DISPATCH_METHOD, VT_DISPATCH, &pItem, VTS_I4, i);
        COleDispatchDriver item(pItem);
        LONG nId = 0;
        item.InvokeHelper(DISPID_FM_ID, DISPATCH_METHOD, VT_I4, &nId, nullptr);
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
  COleDispatchDriver control(pControl, FALSE);
  COleDispatchDriver fontObject(CProps{control}.Object(DISPID_FM_FONT));
  if (!fontObject.m_lpDispatch) return FALSE;
  CProps f{fontObject};
  CY size{};
  fontObject.GetProperty(DISPID_FM_FONTSIZE, VT_CY, &size);
  const LONG nPoints = LONG(DWORD(size.Lo) / 10000);
  HDC hScreen = ::GetDC(nullptr);
  const int nDpi = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSY) : 96;
  if (hScreen) ::ReleaseDC(nullptr, hScreen);
  LOGFONT lf{};
  lf.lfHeight = -::MulDiv(nPoints, nDpi, 72);
  lf.lfWeight = f.Long(DISPID_FM_FONTWEIGHT);
  lf.lfItalic = f.Bool(DISPID_FM_FONTITALIC) ? 1 : 0;
  lf.lfUnderline = f.Bool(DISPID_FM_FONTUNDERLINE) ? 1 : 0;
  lf.lfStrikeOut = f.Bool(DISPID_FM_FONTSTRIKETHROUGH) ? 1 : 0;
  const LONG nCharset = f.Long(DISPID_FM_FONTCHARSET);
  lf.lfCharSet = BYTE(nCharset == 2 || nCharset == 255 ? nCharset : 0);
  lf.lfClipPrecision = CLIP_STROKE_PRECIS | CLIP_LH_ANGLES;
  const CString strFace = f.Text(DISPID_FM_FONTNAME);
  if (!strFace.IsEmpty()) {
    lf.lfPitchAndFamily = GetFontPitchAndFamily(strFace, lf.lfCharSet);
    std::strncpy(lf.lfFaceName, strFace, LF_FACESIZE - 1);
  }
  return font.LoadText(CExtLF::Lf2Str(lf));
}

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
  pRule->SetDefaultMessage();
  doc.GetRuleGroup().AddItem(pRule);
}

BOOL ReportUnconverted(const CStringArray& locked, const CStringArray& upperPassword) {
  CString strText;
  if (locked.GetSize() > 0) {
    strText.FormatMessage(kLockedNotConverted, JoinNames(locked).GetString());
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
  }
  if (upperPassword.GetSize() > 0) {
    strText.FormatMessage(kUpperCasePassword, JoinNames(upperPassword).GetString());
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
  }
  return locked.GetSize() == 0 && upperPassword.GetSize() == 0;
}

}  // namespace oldform
