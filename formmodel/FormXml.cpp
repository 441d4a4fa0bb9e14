// The XML form file's description half: FORM with the form's binding and
// window, and one CONTROL element per form object (written from the last
// object to the first, so the tab order counts up).
#include "afx/File.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/XmlDocument.h"
#include "foundations/XmlElement.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VwObs.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/XmlFormParts.h"

using namespace vyr;

namespace {
CXmlElement* AddElement(CXmlElement* pParent, LPCTSTR lpszName, const CString* pText = nullptr) {
  CXmlElement* p = CXmlElement::Create(pParent, CXmlElement::kindElement, nullptr);
  p->SetName(lpszName);
  if (pText) p->AddText(*pText);
  return p;
}
void AddText(CXmlElement* pParent, LPCTSTR lpszName, const CString& strText) {
  AddElement(pParent, lpszName, &strText);
}
CString Fmt(const char* pszFormat, auto... args) {
  CString s;
  s.Format(pszFormat, args...);
  return s;
}
CString Flag(BOOL b) { return b ? "true" : "false"; }
CString Unsigned(ULONG n) { return Fmt("%lu", n); }
CString Short(LONG n) { return Fmt("%hu", WORD(n)); }
void AddColor(CXmlElement* pParent, LPCTSTR lpszPrefix, COLORREF cr) {
  AddText(pParent, CString(lpszPrefix) + "R", Short(GetRValue(cr)));
  AddText(pParent, CString(lpszPrefix) + "G", Short(GetGValue(cr)));
  AddText(pParent, CString(lpszPrefix) + "B", Short(GetBValue(cr)));
}

// Action numbers of the button-action keywords, by caption id.
const UINT kActionCaptions[] = {32934, 32835, 32818, 32949, 32792, 32779, 32857, 32845, 32780, 32815,
                                32807, 33049, 33041, 33110, 33190, 33188, 33223, 33076, 33264, 33249};

int ControlType(const CObject* pOb) {
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwEdit))) return 1;
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwMLEdit))) return 2;
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwBtn))) return 3;
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwCombo))) return 4;
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwListBox))) return 5;
  if (pOb->IsKindOf(RUNTIME_CLASS(CTextOb))) return 6;
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwBorderOb))) return 7;
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwLineOb))) return 8;
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwListExtCtrlOb))) return 9;
  if (pOb->IsKindOf(RUNTIME_CLASS(CVwCheck))) return 10;
  return 0;
}
BOOL IsEditKind(const CObject* pOb) {
  return pOb->IsKindOf(RUNTIME_CLASS(CVwEdit)) || pOb->IsKindOf(RUNTIME_CLASS(CVwMLEdit));
}
BOOL IsListKind(const CObject* pOb) {
  return pOb->IsKindOf(RUNTIME_CLASS(CVwListExtCtrlOb)) || pOb->IsKindOf(RUNTIME_CLASS(CVwListBox)) ||
         pOb->IsKindOf(RUNTIME_CLASS(CVwCombo));
}

CString CanonicalName(CString strName, char chQuote) {
  CSqlIdentifierHelper::Unquote(strName, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
  return strName;
}

int ActionNumber(const CActionBtnAttributes& action) {
  if (action.m_strAction.IsEmpty()) return 0;
  IFormModelHost& host = FormModelHost();
  for (int i = 0; i < int(std::size(kActionCaptions)); ++i)
    if (action.m_strAction == host.GetCaption(kActionCaptions[i])) return i + 1;
  return 0;
}

void WriteButtonAction(CXmlElement* pParent, const CActionBtnAttributes& action) {
  int nNumber = ActionNumber(action);
  AddText(pParent, "BUTTONACTION", Short(nNumber));
  CString strFirst = action.m_params.GetSize() > 0 ? action.m_params[0] : CString();
  switch (nNumber) {
    case 12:
    case 14:
      AddText(pParent, "LAUNCH", strFirst);
      break;
    case 13: {
      CXmlElement* pRefresh = AddElement(pParent, "REFRESH");
      for (INT_PTR i = 0; i < action.m_params.GetSize(); ++i) {
        CXmlElement* p = AddElement(pRefresh, "REFRESHCTRL", &action.m_params[i]);
        p->AddAttribute("refreshid", Unsigned(ULONG(i)));
      }
      break;
    }
    case 15: {
      AddText(pParent, "RUNSQL", strFirst);
      BOOL bMessage = action.m_params.GetSize() >= 2 && !action.m_params[1].IsEmpty();
      AddText(pParent, "RUNSQLMESSAGE", Flag(bMessage));
      if (bMessage) AddText(pParent, "RUNSQLMESSAGETEXT", action.m_params[1]);
      break;
    }
    case 16:
      AddText(pParent, "OPENFORM", action.m_strFormPath);
      AddText(pParent, "OPENFROMSERVER", Flag(action.m_bServerForm));
      for (INT_PTR i = 0; i < action.m_params.GetSize(); ++i) {
        CXmlElement* pLink = AddElement(pParent, "LINKEDCONTROLS");
        pLink->AddAttribute("id", Unsigned(ULONG(i)));
        AddText(pLink, "MASTERCONTROL", action.m_params[i]);
        AddText(pLink, "CHILDCONTROL", i < action.m_secondList.GetSize() ? action.m_secondList[i] : CString());
      }
      AddText(pParent, "REFRESHCONTROLS", Flag(action.m_bLinkControls));
      AddText(pParent, "CLOSEMASTERFORM", Flag(action.m_bCloseCurrent));
      break;
    case 17: {
      CXmlElement* pMultiple = AddElement(pParent, "MULTIPLE");
      for (int i = 0; i < action.GetSubActionCount(); ++i) {
        CXmlElement* pAction = AddElement(pMultiple, "ACTION");
        pAction->AddAttribute("id", Fmt("%d", i));
        WriteButtonAction(pAction, *action.GetSubAction(i));
      }
      break;
    }
    default:
      break;
  }
}
}  // namespace

BOOL CVyrDoc::BuildFormXml(LPCTSTR lpszOwner, LPCTSTR lpszName, LPCTSTR lpszRemarks, LONG bShare,
                           CXmlDocument* pDoc) {
  CPanelAttributes& panel = *m_pPanel;
  char chQuote = panel.GetIdentifierQuote();
  CString strTables;
  for (int i = 0; i < panel.GetTableCount(); ++i) {
    CTable* pTable = panel.GetTableAt(i);
    if (i) strTables += ",";
    strTables += CanonicalName(pTable->GetOwner(), chQuote) + "." + CanonicalName(pTable->GetName(), chQuote);
  }
  CString strPrimary;
  if (CTable* pPrimary = panel.GetPrimaryTable()) pPrimary->GetQualifiedName(strPrimary);
  CString strServer;
  if (IAServer* pServer = panel.GetServerObject()) strServer = pServer->GetName();

  CXmlElement* pForm = AddElement(pDoc->GetRoot(), "FORM");
  AddText(pForm, "OWNER", lpszOwner ? lpszOwner : "");
  AddText(pForm, "NAME", lpszName ? lpszName : "");
  AddText(pForm, "REMARKS", lpszRemarks ? lpszRemarks : "");
  AddText(pForm, "RESTRICTED", bShare == 1 ? "N" : "Y");
  AddText(pForm, "OBJECTLEVEL", "3");
  AddText(pForm, "SERVER", strServer);
  AddText(pForm, "TABLECOUNT", Short(panel.GetTableCount()));
  AddText(pForm, "COMMITSCOPE", Unsigned(ULONG(panel.GetCommitScope())));
  AddText(pForm, "INITIALFOCUS", Unsigned(ULONG(panel.GetInitialFocusId())));
  AddText(pForm, "INITIALACTION", panel.GetInitialActionName());
  AddText(pForm, "JDBCURL", panel.m_strJdbcUrl);
  AddText(pForm, "SHOWFILENAME", Flag(panel.GetShowFormTitle()));
  AddText(pForm, "PRIMARYTABLE", strPrimary);
  AddText(pForm, "TABLES", strTables);
  AddText(pForm, "JOINS", "");
  AddText(pForm, "ORDERS", "");
  AddText(pForm, "TITLE", GetTitle());
  CCorvelViewOb* pViewOb = GetViewOb();
  AddText(pForm, "HEIGHT", Unsigned(pViewOb ? ULONG(pViewOb->m_nHeight) : 0));
  AddText(pForm, "WIDTH", Unsigned(pViewOb ? ULONG(pViewOb->m_nWidth) : 0));
  AddColor(pForm, "BACKCOLOR", pViewOb ? pViewOb->m_crBkgnd : RGB(255, 255, 255));

  INT_PTR n = GetObCount();
  for (INT_PTR i = n; i-- > 0;) {
    CCorvelOb* pOb = GetOb(i);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    auto* pRecord = pCtrl ? dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes()) : nullptr;
    int nType = ControlType(pOb);
    auto* pCtrlOb = dynamic_cast<CCorvelCtrl*>(pOb);
    CXmlElement* pControl = AddElement(pForm, "CONTROL");
    pControl->AddAttribute("id", Fmt("%li", long(GetObjectCtrlId(pOb))));
    AddText(pControl, "CONTROLNAME", pOb->GetCode());
    AddText(pControl, "CONTROLTYPE", Fmt("%d", nType));
    CRect rect = pOb->GetRect();
    AddText(pControl, "HEIGHT", Unsigned(ULONG(rect.bottom - rect.top)));
    AddText(pControl, "WIDTH", Unsigned(ULONG(rect.right - rect.left)));
    AddText(pControl, "LEFT", Unsigned(ULONG(rect.left)));
    AddText(pControl, "TOP", Unsigned(ULONG(rect.top)));
    AddText(pControl, "ANCHORSHORZ", Fmt("%d", int(pOb->m_nFlexHorz)));
    AddText(pControl, "ANCHORSVERT", Fmt("%d", int(pOb->m_nFlexVert)));
    AddText(pControl, "ENABLED", Flag(pOb->GetEnableEx() != 0));
    AddText(pControl, "VISIBLE", Flag(pOb->GetVisibleRun().GetText().Left(1) == "1"));
    AddColor(pControl, "BACKCOLOR", pOb->GetBkgndColor());
    AddColor(pControl, "FORECOLOR", pOb->GetColor());
    CString strFontName, strFontStyle("0"), strFontSize("0");
    if (nType != 0 && nType != 8) {
      LOGFONT lf{};
      pOb->GetFont(&lf, TRUE);
      strFontName = lf.lfFaceName;
      strFontSize = Unsigned(ULONG(-lf.lfHeight));
      if (lf.lfWeight == 400) strFontStyle = lf.lfItalic ? "2" : "1";
      else if (lf.lfWeight == 700) strFontStyle = lf.lfItalic ? "4" : "3";
    }
    AddText(pControl, "FONTNAME", strFontName);
    AddText(pControl, "FONTSTYLE", strFontStyle);
    AddText(pControl, "FONTSIZE", strFontSize);
    auto* pLine = dynamic_cast<CVwLineOb*>(pOb);
    AddText(pControl, "PENWIDTH", pLine ? Short(pLine->m_nPenWidth) : CString("0"));
    CString strText = pOb->GetText();
    if (IsListKind(pOb) && pRecord) strText = pRecord->m_strValueSource;
    AddText(pControl, "TEXT", strText);
    if (pRecord && (IsEditKind(pOb) || IsListKind(pOb))) {
      if (!pRecord->GetDefaultValue().IsEmpty()) AddText(pControl, "DEFAULTVALUE", pRecord->GetDefaultValue());
      if (pRecord->IsIgnoredOnSelect()) AddText(pControl, "IGNOREONSELECT", "true");
      if (pRecord->IsIgnoredOnUpdateWhere()) AddText(pControl, "IGNOREONUPDATEWHERE", "true");
      if (pRecord->IsIgnoredOnUpdateSet()) AddText(pControl, "IGNOREONUPDATESET", "true");
      if (pRecord->IsIgnoredOnInsert()) AddText(pControl, "IGNOREONINSERT", "true");
    }
    if (IsListKind(pOb)) {
      AddText(pControl, "REFRESHFREQUENCY", Short(pRecord ? pRecord->m_nRefreshFrequency : 0));
    }
    AddText(pControl, "ALIGNMENT", Short(pOb->GetAlign()));
    AddText(pControl, "TABSTOP", Flag(pCtrlOb && pCtrlOb->GetTabStop() == WS_TABSTOP));
    AddText(pControl, "TABORDER", Unsigned(ULONG(n - i)));
    BOOL bEdit = IsEditKind(pOb) && pCtrlOb;
    AddText(pControl, "READONLY", Flag(bEdit && pCtrlOb->IsReadOnly()));
    AddText(pControl, "UPPERCASE", Flag(bEdit && (pCtrlOb->m_dwStyle & CS_CORVEL_UPPER)));
    AddText(pControl, "PASSWORDCHAR", bEdit && (pCtrlOb->m_dwStyle & CS_CORVEL_PASSWORD) ? "*" : "");
    if (pOb->IsKindOf(RUNTIME_CLASS(CVwBtn))) {
      if (auto* pBtn = dynamic_cast<CActionBtnCtrl*>(pCtrl)) WriteButtonAction(pControl, pBtn->GetRecord());
    } else {
      AddText(pControl, "BUTTONACTION", "0");
    }
    BOOL bScrolls = pCtrlOb && (pOb->IsKindOf(RUNTIME_CLASS(CVwMLEdit)) || pOb->IsKindOf(RUNTIME_CLASS(CVwListBox)));
    AddText(pControl, "HSCROLL", Flag(bScrolls && (pCtrlOb->m_dwStyle & CS_CORVEL_HSCROLL)));
    AddText(pControl, "VSCROLL", Flag(bScrolls && (pCtrlOb->m_dwStyle & CS_CORVEL_VSCROLL)));
    CString strColumn;
    if (pRecord && pRecord->GetColumnBinding()->nTableIndex != -1)
      panel.GetQualifiedColumnName(pRecord->GetColumnBinding()->nTableIndex,
                                   SHORT(pRecord->GetColumnBinding()->nColumnIndex), strColumn);
    AddText(pControl, "COLUMN", strColumn);
    AddText(pControl, "FORMATTED", "false");
    if (auto* pList = dynamic_cast<CVwListExtCtrlOb*>(pOb)) {
      AddText(pControl, "SHOWGRID", Flag(pList->m_bGridLines));
      AddText(pControl, "GRIDEDIT", Flag(pList->m_bEditLabels));
      AddElement(pControl, "GRIDFORMAT");
    }
  }
  return TRUE;
}

BOOL CVyrDoc::WriteDeveloperData(CXmlDocument* pDoc) {
  CByteArray archive;
  StoreArchive(archive);
  CString strText = PackDesignerData(archive.GetData(), size_t(archive.GetSize()));
  CXmlElement* pForm = pDoc->FindElement("FORM");
  if (!pForm) pForm = AddElement(pDoc->GetRoot(), "FORM");
  CXmlElement* pData = AddElement(pForm, "DEVELOPERDATA");
  int nLength = strText.GetLength();
  int nParts = (nLength + kDesignerPartLength - 1) / kDesignerPartLength;
  AddText(pData, "PARTS", Fmt("%d", nParts));
  for (int i = 0; i < nParts; ++i)
    AddText(pData, Fmt("%d", i), strText.Mid(i * kDesignerPartLength, kDesignerPartLength));
  return TRUE;
}

BOOL CVyrDoc::WriteXmlFile(CXmlDocument* pDoc, LPCTSTR lpszPathName) {
  CByteArray bytes;
  if (!pDoc->Write(bytes)) return FALSE;
  return WriteFileReplacing(lpszPathName, bytes.GetData(), size_t(bytes.GetSize()));
}

BOOL CVyrDoc::LoadXmlFormFile(LPCTSTR lpszPathName) {
  CByteArray archive;
  if (!ReadDesignerDataFile(lpszPathName, archive)) return FALSE;
  return LoadArchive(archive.GetData(), size_t(archive.GetSize()));
}
