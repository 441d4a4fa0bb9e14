// The full-screen-edit record and its FSEFORM document. The reader takes
// outside bytes (a .fse file, catalog rows): every element it needs is
// looked for and a missing one rejects the document, numbers that are no
// numbers read as 0, and nothing it reads can make it index outside a list.
#include "userapp/FseDefinition.h"

#include <cstdlib>
#include <cstring>

#include "afx/WinApp.h"
#include "foundations/SqlText.h"
#include "foundations/XmlDocument.h"
#include "foundations/XmlElement.h"
#include "foundations/XmlInputSource.h"
#include "ui/Wnd.h"
#include "win32/WinUser.h"

namespace {

const IFseKeywords* g_pFseKeywords = nullptr;

// Captions of the keywords the document carries (the string table's).
enum : UINT {
  IDS_FSE_AND = 32774,
  IDS_FSE_OR = 32846,
  IDS_FSE_IS = 33128,
  IDS_FSE_IS_NOT = 33129,
  IDS_FSE_FALSE = 33150,
  IDS_FSE_TRUE = 33161,
  IDS_FSE_ALIGN_LEFT = 33273,
};

CString FseString(UINT nId, const char* pszDefault) {
  CString s;
  if (!s.LoadString(nId) || s.IsEmpty()) s = pszDefault;
  return s;
}

// The filter operators by code, in the order the operator-name list of the
// application holds them.
const SHORT kFseOperatorCodes[] = {7, 11, 12, 9, 10, 13, 15, 16, 14, 23};

const IFseKeywords* Keywords(const IFseKeywords* p) { return p ? p : g_pFseKeywords; }

// ---- reading ----

CXmlElement* Child(const CXmlElement* pParent, LPCTSTR name) { return pParent ? pParent->FindChild(name) : nullptr; }

CString ElementText(const CXmlElement* p) {
  CString s;
  if (p) p->GetAllText(s);
  ConvertUtf8ToAnsi(s);
  return s;
}

BOOL Required(const CXmlElement* pParent, LPCTSTR name, CString& out) {
  CXmlElement* p = Child(pParent, name);
  if (!p) return FALSE;
  out = ElementText(p);
  return TRUE;
}

LONG Number(const CString& s) { return LONG(std::strtol(s.GetString(), nullptr, 10)); }
BOOL IsYes(const CString& s) { return s == "Y"; }

// Element children in document order (text and other nodes are skipped).
template <typename F>
void ForEachElement(const CXmlElement* pParent, F f) {
  if (!pParent) return;
  int pos = 0;
  CXmlElement* pChild = nullptr;
  if (!pParent->GetFirstChildPosition(pos)) return;
  while (pParent->GetNextChild(pos, pChild))
    if (pChild && pChild->GetKind() == CXmlElement::kindElement) f(pChild);
}

BOOL HasChildElements(const CXmlElement* p) {
  BOOL b = FALSE;
  ForEachElement(p, [&](CXmlElement*) { b = TRUE; });
  return b;
}

// A yes/no element whose absence or empty text leaves the member alone.
void ReadOptionalFlag(const CXmlElement* pForm, LPCTSTR name, BOOL& member) {
  CXmlElement* p = Child(pForm, name);
  if (!p) return;
  CString s = ElementText(p);
  if (!s.IsEmpty()) member = IsYes(s);
}

void ReadOptionalNumber(const CXmlElement* pForm, LPCTSTR name, LONG& member) {
  if (CXmlElement* p = Child(pForm, name)) member = Number(ElementText(p));
}

void ReadFont(const CXmlElement* pGroup, LOGFONT& font, LONG* pColor) {
  if (!HasChildElements(pGroup)) return;
  auto num = [&](LPCTSTR name) { return Number(ElementText(Child(pGroup, name))); };
  font.lfHeight = num("HEIGHT");
  font.lfWidth = num("WIDTH");
  font.lfEscapement = num("ESCAPEMENT");
  font.lfOrientation = num("ORIENTATION");
  font.lfWeight = num("WEIGHT");
  font.lfItalic = BYTE(num("ITALIC"));
  font.lfUnderline = BYTE(num("UNDERLINE"));
  font.lfStrikeOut = BYTE(num("STRIKEOUT"));
  font.lfCharSet = BYTE(num("CHARSET"));
  font.lfOutPrecision = BYTE(num("OUTPRECISION"));
  font.lfClipPrecision = BYTE(num("CLIPPRECISION"));
  font.lfQuality = BYTE(num("QUALITY"));
  font.lfPitchAndFamily = BYTE(num("PITCHANDFAMILY"));
  const CString strFace = ElementText(Child(pGroup, "NAME"));
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::strncpy(font.lfFaceName, strFace.GetString(), sizeof font.lfFaceName - 1);
  if (pColor && Child(pGroup, "COLOR")) *pColor = Number(ElementText(Child(pGroup, "COLOR")));
}

BOOL ReadGridBlock(const CXmlElement* pForm, CFseDefinition& d) {
  d.m_bReadOnly = IsYes(ElementText(Child(pForm, "READONLY")));
  if (CXmlElement* p = Child(pForm, "LOCKING")) {
    const CString s = ElementText(p);
    d.m_nLocking = s == "NO" ? 0 : s == "SHARED" ? 1 : 2;
  } else {
    d.m_nLocking = 0;
  }
  if (CXmlElement* p = Child(pForm, "COMMITSCOPE")) {
    const CString s = ElementText(p);
    if (s == "0") d.m_nCommitScope = 0;
    else if (s == "2") d.m_nCommitScope = 2;
  }
  if (CXmlElement* p = Child(pForm, "TYPEREPLACE")) {
    const CString s = ElementText(p);
    d.m_bTypeReplace = s.IsEmpty() ? TRUE : IsYes(s);
  } else {
    d.m_bTypeReplace = TRUE;
  }
  if (Child(pForm, "RESTRICTINPUT")) ReadOptionalFlag(pForm, "RESTRICTINPUT", d.m_bRestrictInput);
  else d.m_bRestrictInput = FALSE;
  if (Child(pForm, "RESETFORMULAS")) ReadOptionalFlag(pForm, "RESETFORMULAS", d.m_bResetFormulas);
  else d.m_bResetFormulas = TRUE;

  const CString strGridShow = ElementText(Child(pForm, "GRIDSHOW"));
  if (strGridShow.IsEmpty()) return TRUE;
  d.m_bGridShown = IsYes(strGridShow);
  CString strRowHeader;
  if (!Required(pForm, "ROWHEADER", strRowHeader)) return FALSE;
  d.m_nRowHeader = strRowHeader == "PLAIN" ? 1 : strRowHeader == "INDEXES" ? 2 : 0;
  CXmlElement* pColumnFont = Child(pForm, "COLUMNFONT");
  CXmlElement* pItemFont = Child(pForm, "ITEMFONT");
  if (!pColumnFont || !pItemFont) return FALSE;
  ReadFont(pColumnFont, d.m_columnFont, &d.m_displayValues[CFseDefinition::kColumnHeaderTextColor]);
  ReadFont(pItemFont, d.m_itemFont, &d.m_displayValues[CFseDefinition::kItemTextColor]);
  auto flag = [&](LPCTSTR name, int i) {
    BOOL b = d.m_displayValues[i] != 0;
    ReadOptionalFlag(pForm, name, b);
    d.m_displayValues[i] = b;
  };
  flag("ALLOWHINTS", CFseDefinition::kAllowHints);
  flag("EDITBORDER", CFseDefinition::kEditBorder);
  flag("SMARTALIGN", CFseDefinition::kSmartAlign);
  ReadOptionalNumber(pForm, "WINDOWCOLOR", d.m_displayValues[CFseDefinition::kWindowColor]);
  ReadOptionalNumber(pForm, "LOCKEDROWSCOLOR", d.m_displayValues[CFseDefinition::kLockedRowsColor]);
  ReadOptionalNumber(pForm, "MATCHEDROWSCOLOR", d.m_displayValues[CFseDefinition::kMatchedRowsColor]);
  ReadOptionalNumber(pForm, "FORMULASCOLOR", d.m_displayValues[CFseDefinition::kFormulasColor]);
  ReadOptionalNumber(pForm, "COLHEADERSCOLOR", d.m_displayValues[CFseDefinition::kColumnHeaderTextColor]);
  ReadOptionalNumber(pForm, "BACKCOLHEADERSCOLOR", d.m_displayValues[CFseDefinition::kColumnHeaderBackColor]);
  flag("SHOWENHHEADERS", CFseDefinition::kEnhancedHeaders);
  flag("THREEDLOOK", CFseDefinition::kThreeDLook);
  ReadOptionalNumber(pForm, "PUSHSTYLE", d.m_nPushStyle);
  if (CXmlElement* p = Child(pForm, "FORMTITLE")) d.m_strFormTitle = ElementText(p);
  if (CXmlElement* p = Child(pForm, "FORMTITLEFONT")) ReadFont(p, d.m_formTitleFont, nullptr);
  LONG n = LONG(d.m_crFormTitle);
  ReadOptionalNumber(pForm, "FORMTITLECOLOR", n);
  d.m_crFormTitle = COLORREF(n);
  ReadOptionalFlag(pForm, "HASENHSTATUSBAR", d.m_bEnhancedStatusBar);
  ReadOptionalFlag(pForm, "DRAWSTRIPE", d.m_bDrawStripe);
  ReadOptionalFlag(pForm, "ALLOWEDIT", d.m_bAllowEdit);
  n = LONG(d.m_crGridLines);
  ReadOptionalNumber(pForm, "GRIDLINESCOLOR", n);
  d.m_crGridLines = COLORREF(n);
  // The file keeps a grid's display values: the grid is to show them.
  d.m_displayValues[CFseDefinition::kDisplayOption] = TRUE;
  return TRUE;
}

enum class FseLayout { Form, Table, Grid };

BOOL ReadColumn(const CXmlElement* pColumn, FseLayout layout, CFseDefinition& d) {
  CString strName;
  if (!Required(pColumn, "COLNAME", strName)) return FALSE;
  d.m_columnNames.Add(strName);
  if (layout == FseLayout::Form) return TRUE;
  CString strHeading, strWidth;
  if (!Required(pColumn, "COLHEADER", strHeading) || !Required(pColumn, "COLWIDTH", strWidth)) return FALSE;
  if (layout == FseLayout::Table) return TRUE;
  CColumnLayout layoutOf;
  layoutOf.m_strHeading = strHeading;
  CString s;
  if (!Required(pColumn, "COLVISIBLE", s)) return FALSE;
  layoutOf.m_bVisible = s == "true";
  if (!Required(pColumn, "COLLOCKED", s)) return FALSE;
  layoutOf.m_bLocked = s == "true";
  if (!Required(pColumn, "COLLOCKEDWIDTH", s)) return FALSE;
  layoutOf.m_bLockedWidth = s == "true";
  layoutOf.m_nWidth = Number(strWidth);
  if (Child(pColumn, "COLUPPERCASE")) layoutOf.m_bUpperCase = ElementText(Child(pColumn, "COLUPPERCASE")) == "true";
  if (Child(pColumn, "COLHEX")) layoutOf.m_bHex = ElementText(Child(pColumn, "COLHEX")) == "true";
  if (Child(pColumn, "COLSEPARATOR")) layoutOf.m_bSeparator = ElementText(Child(pColumn, "COLSEPARATOR")) == "true";
  if (CXmlElement* p = Child(pColumn, "COLALIGN")) {
    s = ElementText(p);
    layoutOf.m_nAlignment = s == "Center" ? 1 : s == "Right" ? 2 : 0;
  }
  layoutOf.NewValueMaps();
  if (CXmlElement* pMap = Child(pColumn, "LobMapping")) {
    s = ElementText(Child(pMap, "Association"));
    layoutOf.m_nLobKind = s == "Extension" ? 2 : s == "Column" ? 3 : s == "Values" ? 4 : 1;
    if (layoutOf.m_nLobKind > 1) layoutOf.m_strAssociation = ElementText(Child(pMap, "Value"));
    if (layoutOf.m_nLobKind == 4)
      ForEachElement(Child(pMap, "MapValues"), [&](CXmlElement* pValue) {
        layoutOf.m_pValues->Add(ElementText(Child(pValue, "Val")));
        layoutOf.m_pExtensions->Add(ElementText(Child(pValue, "Ext")));
      });
  }
  d.m_pColumnLayouts->push_back(layoutOf);
  return TRUE;
}

// ---- writing ----

CXmlElement* AddFseElement(CXmlElement* pParent, LPCTSTR name) {
  CXmlElement* p = CXmlElement::Create(pParent, CXmlElement::kindElement, nullptr);
  p->SetName(name);
  return p;
}
CXmlElement* AddFseText(CXmlElement* pParent, LPCTSTR name, const CString& text) {
  CXmlElement* p = AddFseElement(pParent, name);
  if (!text.IsEmpty()) p->AddText(text);
  return p;
}
CXmlElement* AddIndexed(CXmlElement* pParent, LPCTSTR name, INT_PTR i) {
  CXmlElement* p = AddFseElement(pParent, name);
  CString s;
  s.Format("%d", int(i));
  p->AddAttribute("id", s);
  return p;
}
CString YesNo(BOOL b) { return b ? "Y" : "N"; }
CString Decimal(LONG n) {
  CString s;
  s.Format("%ld", long(n));
  return s;
}

void WriteFont(CXmlElement* pGroup, const LOGFONT& font, const LONG* pColor) {
  if (font.lfFaceName[0] == 0) return;
  AddFseText(pGroup, "HEIGHT", Decimal(font.lfHeight));
  AddFseText(pGroup, "WIDTH", Decimal(font.lfWidth));
  AddFseText(pGroup, "ESCAPEMENT", Decimal(font.lfEscapement));
  AddFseText(pGroup, "ORIENTATION", Decimal(font.lfOrientation));
  AddFseText(pGroup, "WEIGHT", Decimal(font.lfWeight));
  for (auto [name, value] : {std::pair<LPCTSTR, BYTE>{"ITALIC", font.lfItalic},
                             {"UNDERLINE", font.lfUnderline},
                             {"STRIKEOUT", font.lfStrikeOut},
                             {"CHARSET", font.lfCharSet},
                             {"OUTPRECISION", font.lfOutPrecision},
                             {"CLIPPRECISION", font.lfClipPrecision},
                             {"QUALITY", font.lfQuality},
                             {"PITCHANDFAMILY", font.lfPitchAndFamily}})
    AddFseText(pGroup, name, Decimal(LONG(value)));
  CString strFace(font.lfFaceName, int(strnlen(font.lfFaceName, sizeof font.lfFaceName)));
  AddFseText(pGroup, "NAME", strFace);
  if (pColor) AddFseText(pGroup, "COLOR", Decimal(*pColor));
}

void WriteGridBlock(CXmlElement* pForm, const CFseDefinition& d) {
  const LONG* v = d.m_displayValues;
  AddFseText(pForm, "READONLY", YesNo(d.m_bReadOnly));
  AddFseText(pForm, "LOCKING", d.m_nLocking == 0 ? "NO" : d.m_nLocking == 1 ? "SHARED" : "EXCLUSIVE");
  AddFseText(pForm, "COMMITSCOPE", Decimal(d.m_nCommitScope));
  AddFseText(pForm, "TYPEREPLACE", YesNo(d.m_bTypeReplace));
  AddFseText(pForm, "RESTRICTINPUT", YesNo(d.m_bRestrictInput));
  AddFseText(pForm, "RESETFORMULAS", YesNo(d.m_bResetFormulas));
  AddFseText(pForm, "GRIDSHOW", YesNo(d.m_bGridShown));
  AddFseText(pForm, "ROWHEADER", d.m_nRowHeader == 1 ? "PLAIN" : d.m_nRowHeader == 2 ? "INDEXES" : "HIDE");
  WriteFont(AddFseElement(pForm, "COLUMNFONT"), d.m_columnFont, &v[CFseDefinition::kColumnHeaderTextColor]);
  WriteFont(AddFseElement(pForm, "ITEMFONT"), d.m_itemFont, &v[CFseDefinition::kItemTextColor]);
  AddFseText(pForm, "ALLOWHINTS", YesNo(v[CFseDefinition::kAllowHints]));
  AddFseText(pForm, "EDITBORDER", YesNo(v[CFseDefinition::kEditBorder]));
  AddFseText(pForm, "SMARTALIGN", YesNo(v[CFseDefinition::kSmartAlign]));
  AddFseText(pForm, "WINDOWCOLOR", Decimal(v[CFseDefinition::kWindowColor]));
  AddFseText(pForm, "LOCKEDROWSCOLOR", Decimal(v[CFseDefinition::kLockedRowsColor]));
  AddFseText(pForm, "MATCHEDROWSCOLOR", Decimal(v[CFseDefinition::kMatchedRowsColor]));
  AddFseText(pForm, "FORMULASCOLOR", Decimal(v[CFseDefinition::kFormulasColor]));
  AddFseText(pForm, "COLHEADERSCOLOR", Decimal(v[CFseDefinition::kColumnHeaderTextColor]));
  AddFseText(pForm, "BACKCOLHEADERSCOLOR", Decimal(v[CFseDefinition::kColumnHeaderBackColor]));
  AddFseText(pForm, "SHOWENHHEADERS", YesNo(v[CFseDefinition::kEnhancedHeaders]));
  AddFseText(pForm, "THREEDLOOK", YesNo(v[CFseDefinition::kThreeDLook]));
  AddFseText(pForm, "PUSHSTYLE", Decimal(d.m_nPushStyle));
  AddFseText(pForm, "FORMTITLE", d.m_strFormTitle);
  WriteFont(AddFseElement(pForm, "FORMTITLEFONT"), d.m_formTitleFont, nullptr);
  AddFseText(pForm, "FORMTITLECOLOR", Decimal(LONG(d.m_crFormTitle)));
  AddFseText(pForm, "HASENHSTATUSBAR", YesNo(d.m_bEnhancedStatusBar));
  AddFseText(pForm, "DRAWSTRIPE", YesNo(d.m_bDrawStripe));
  AddFseText(pForm, "ALLOWEDIT", YesNo(d.m_bAllowEdit));
  AddFseText(pForm, "GRIDLINESCOLOR", Decimal(LONG(d.m_crGridLines)));
}

// The conditions and orders of a data view text (" " conditions " "
// orders), found outside quoted literals and parentheses.
void SplitDataViewText(const CString& strText, CString& strConditions, CString& strOrders) {
  CString strMasked = strText;
  MaskQuotedText(strMasked, FALSE);
  const int w = strMasked.Find("WHERE");
  const int o = strMasked.Find("ORDER");
  strConditions.Empty();
  strOrders.Empty();
  if (o >= 0) {
    strConditions = o >= 2 ? strText.Mid(1, o - 2) : CString();
    strOrders = strText.Mid(o);
  } else if (w >= 0) {
    strConditions = strText;
  }
  strConditions.Trim();
  strOrders.Trim();
}

}  // namespace

void SetFseKeywords(const IFseKeywords* pKeywords) { g_pFseKeywords = pKeywords; }
const IFseKeywords* GetFseKeywords() { return g_pFseKeywords; }

void ConvertUtf8ToAnsi(CString&) {}

SHORT OperatorCodeFromCaption(const CString& strCaption, const IFseKeywords* pKeywords) {
  const IFseKeywords* k = Keywords(pKeywords);
  if (!k) return 28;
  for (SHORT nCode : kFseOperatorCodes) {
    CString strName;
    if (!k->GetOperatorName(strName, nCode)) continue;
    if (strName == strCaption) return nCode;
    if (k->LocalizeOperatorName(strName) && strName == strCaption) return nCode;
  }
  return 28;
}

CFseDefinition::CFseDefinition() {
  if (CWinApp* pApp = AfxGetApp()) {
    m_bTypeReplace = pApp->GetProfileInt("Options", "GridAppend", 0) != 0;
    m_bRestrictInput = pApp->GetProfileInt("Options", "GridRestrict", 0) != 0;
  }
  m_displayValues[kItemTextColor] = LONG(::GetSysColor(COLOR_WINDOWTEXT));
  m_displayValues[kColumnHeaderTextColor] = LONG(::GetSysColor(COLOR_WINDOWTEXT));
}

CFseDefinition::~CFseDefinition() = default;

void CFseDefinition::AddDefaultLayouts(const CStringArray& columns) {
  if (!m_pColumnLayouts) m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>();
  for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
    CColumnLayout layout;
    layout.m_strHeading = columns[i];
    m_pColumnLayouts->push_back(layout);
  }
}

BOOL CFseDefinition::ReadXml(const CByteArray& bytes, const IFseKeywords* pKeywords) {
  const IFseKeywords* k = Keywords(pKeywords);
  CXmlDocument doc;
  CXmlInputSource source;
  if (!source.Attach(bytes.GetData(), int(bytes.GetSize())) || !doc.Parse(&source)) return FALSE;
  CXmlElement* pForm = doc.FindElement("FSEFORM");
  if (!pForm) return FALSE;

  CString s;
  if (!Required(pForm, "REMARKS", m_strRemarks)) return FALSE;
  if (!Required(pForm, "RESTRICTED", s)) return FALSE;
  m_bRestricted = IsYes(s);
  if (!Required(pForm, "SERVER", m_strServer)) return FALSE;
  if (!Required(pForm, "TABLE", s)) return FALSE;
  {
    // The owner ends at the first dot outside quotes and parentheses; a
    // name without one is the table name alone.
    CString strMasked = s;
    MaskQuotedText(strMasked, FALSE);
    const int nDot = strMasked.Find('.');
    if (nDot < 0) {
      m_strTableOwner.Empty();
      m_strTableName = s;
    } else {
      m_strTableOwner = s.Left(nDot);
      m_strTableName = s.Mid(nDot + 1);
    }
  }
  CString strDataView;
  if (!Required(pForm, "DATAVIEW", strDataView)) return FALSE;
  FseLayout layout;
  if (strDataView == "FormLayout") {
    layout = FseLayout::Form;
  } else if (strDataView == "TableLayout") {
    layout = FseLayout::Table;
  } else if (strDataView == "GridLayout") {
    layout = FseLayout::Grid;
  } else {
    // Any other layout would leave the builder nothing to show.
    return FALSE;
  }
  m_bFormLayout = layout == FseLayout::Form;
  m_bGridLayout = layout == FseLayout::Grid;
  if (layout == FseLayout::Grid) {
    m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>();
    if (!ReadGridBlock(pForm, *this)) return FALSE;
  } else {
    m_columnFont.lfFaceName[0] = 0;
    m_itemFont.lfFaceName[0] = 0;
  }
  if (CXmlElement* p = Child(pForm, "PKUPDATES")) m_bPkUpdates = IsYes(ElementText(p));
  else m_bPkUpdates = TRUE;

  if (!Required(pForm, "ROWCONDITIONS", m_strRowConditions) || !Required(pForm, "ORDERS", m_strOrders))
    return FALSE;
  if (!m_strRowConditions.IsEmpty()) m_strSelectionTail = " " + m_strRowConditions + " " + m_strOrders;
  else if (!m_strOrders.IsEmpty()) m_strSelectionTail = " " + m_strOrders;
  else m_strSelectionTail.Empty();
  if (!Required(pForm, "ROWLIMIT", s)) return FALSE;
  m_nRowLimit = Number(s);

  CXmlElement* pColumns = Child(pForm, "COLUMNS");
  if (!pColumns) return FALSE;
  BOOL bColumnsRead = TRUE;
  ForEachElement(pColumns, [&](CXmlElement* pColumn) {
    if (bColumnsRead && !ReadColumn(pColumn, layout, *this)) bColumnsRead = FALSE;
  });
  if (!bColumnsRead) return FALSE;
  // A list layout shows each column under its name and the default width.
  if (layout == FseLayout::Table) AddDefaultLayouts(m_columnNames);

  CXmlElement* pButtons = Child(pForm, "BUTTONS");
  if (!pButtons) return FALSE;
  m_buttonCaptions.RemoveAll();
  ForEachElement(pButtons, [&](CXmlElement* pButton) {
    CString strCaption = ElementText(pButton);
    if (k) k->LocalizeKeyword(strCaption);
    m_buttonCaptions.Add(strCaption);
  });

  if (CXmlElement* pFormulas = Child(pForm, "FORMULAS")) {
    m_formulaCells.RemoveAll();
    ForEachElement(pFormulas, [&](CXmlElement* pRow) {
      ForEachElement(Child(pRow, "VALUES"), [&](CXmlElement* p) { m_formulaCells.Add(ElementText(p)); });
      ForEachElement(Child(pRow, "EXPRESSIONS"), [&](CXmlElement* p) { m_formulaCells.Add(ElementText(p)); });
    });
  }
  if (CXmlElement* pVariables = Child(pForm, "VARIABLES")) {
    m_variableNames.RemoveAll();
    m_variableValues.RemoveAll();
    ForEachElement(Child(pVariables, "NAMES"), [&](CXmlElement* p) { m_variableNames.Add(ElementText(p)); });
    ForEachElement(Child(pVariables, "VALUES"), [&](CXmlElement* p) { m_variableValues.Add(ElementText(p)); });
  }
  if (CXmlElement* pConditions = Child(pForm, "CONDITIONS")) {
    m_filterConditions.clear();
    const CString strOr = FseString(IDS_FSE_OR, "or"), strIs = FseString(IDS_FSE_IS, "Is");
    ForEachElement(pConditions, [&](CXmlElement* pCondition) {
      CFilterCondition c;
      if (!m_filterConditions.empty()) {
        CString strConnector = ElementText(Child(pCondition, "CONNECTOR"));
        if (k) k->LocalizeKeyword(strConnector);
        c.m_nConnector = strConnector == strOr ? 1 : 0;
      }
      c.m_strColumn = ElementText(Child(pCondition, "COLUMN"));
      CString strOperator = ElementText(Child(pCondition, "OPERATOR"));
      if (k) k->LocalizeKeyword(strOperator);
      c.m_nSense = strOperator == strIs ? 1 : 0;
      CString strCaption = ElementText(Child(pCondition, "CONDITION"));
      if (k) k->LocalizeOperatorName(strCaption);
      c.m_strCaption = strCaption;
      c.m_nCondition = OperatorCodeFromCaption(strCaption, k);
      c.m_strValue1 = ElementText(Child(pCondition, "VALUE1"));
      c.m_strValue2 = ElementText(Child(pCondition, "VALUE2"));
      m_filterConditions.push_back(c);
    });
  }
  if (CXmlElement* p = Child(pForm, "HIDEMATCHEDROWS")) m_bShowMatchingOnly = ElementText(p) == FseString(IDS_FSE_TRUE, "true");
  return TRUE;
}

BOOL WriteFseDocument(CFseDefinition& d, const FseFormSource& source, CXmlDocument& document,
                      const IFseKeywords* pKeywords, const std::function<void()>& step) {
  const IFseKeywords* k = Keywords(pKeywords);
  CXmlElement* pRoot = document.GetRoot() ? document.GetRoot() : document.CreateRoot();
  if (!pRoot) return FALSE;
  CXmlElement* pForm = AddFseElement(pRoot, "FSEFORM");
  AddFseText(pForm, "OWNER", d.m_strFormOwner);
  AddFseText(pForm, "NAME", d.m_strFormName);
  AddFseText(pForm, "REMARKS", d.m_strRemarks);
  AddFseText(pForm, "RESTRICTED", YesNo(d.m_bRestricted));
  d.m_nObjectLevel = 4;
  AddFseText(pForm, "OBJECTLEVEL", Decimal(d.m_nObjectLevel));
  AddFseText(pForm, "SERVER", source.server);
  AddFseText(pForm, "TABLE", source.tableOwner + "." + source.tableName);
  AddFseText(pForm, "DATAVIEW", d.m_strDataView);
  AddFseText(pForm, "PKUPDATES", YesNo(d.m_bPkUpdates));
  const BOOL bGrid = d.m_strDataView == "GridLayout";
  if (bGrid) WriteGridBlock(pForm, d);

  CString strConditions, strOrders;
  SplitDataViewText(source.dataViewText, strConditions, strOrders);
  AddFseText(pForm, "ROWCONDITIONS", strConditions);
  AddFseText(pForm, "ORDERS", strOrders);
  AddFseText(pForm, "ROWLIMIT", Decimal(d.m_nRowLimit));

  const CString strTrue = FseString(IDS_FSE_TRUE, "true"), strFalse = FseString(IDS_FSE_FALSE, "false");
  auto flag = [&](BOOL b) { return b ? strTrue : strFalse; };
  CXmlElement* pColumns = AddFseElement(pForm, "COLUMNS");
  const INT_PTR nColumns = d.m_columnNames.GetSize();
  for (INT_PTR i = 0; i < nColumns; ++i) {
    CXmlElement* pColumn = AddIndexed(pColumns, "COLUMN", i);
    AddFseText(pColumn, "COLNAME", d.m_columnNames[i]);
    const CColumnLayout* pLayout =
        d.m_pColumnLayouts && size_t(i) < d.m_pColumnLayouts->size() ? &(*d.m_pColumnLayouts)[size_t(i)] : nullptr;
    if (!d.m_bFormLayout) {
      CColumnLayout fallback;
      fallback.m_strHeading = d.m_columnNames[i];
      const CColumnLayout& l = pLayout ? *pLayout : fallback;
      AddFseText(pColumn, "COLHEADER", l.m_strHeading);
      if (bGrid) {
        AddFseText(pColumn, "COLVISIBLE", flag(l.m_bVisible));
        AddFseText(pColumn, "COLLOCKED", flag(l.m_bLocked));
        AddFseText(pColumn, "COLLOCKEDWIDTH", flag(l.m_bLockedWidth));
      }
      AddFseText(pColumn, "COLWIDTH", Decimal(l.m_nWidth));
      AddFseText(pColumn, "COLUPPERCASE", flag(l.m_bUpperCase));
      AddFseText(pColumn, "COLHEX", flag(l.m_bHex));
      AddFseText(pColumn, "COLSEPARATOR", flag(l.m_bSeparator));
      AddFseText(pColumn, "COLALIGN",
                 l.m_nAlignment == 1 ? CString("Center") : l.m_nAlignment == 2 ? CString("Right")
                                                                                : FseString(IDS_FSE_ALIGN_LEFT, "Left"));
      if (l.m_nLobKind >= 2 && l.m_nLobKind <= 4) {
        CXmlElement* pMap = AddFseElement(pColumn, "LobMapping");
        AddFseText(pMap, "Association", l.m_nLobKind == 2 ? "Extension" : l.m_nLobKind == 3 ? "Column" : "Values");
        AddFseText(pMap, "Value", l.m_strAssociation);
        if (l.m_nLobKind == 4 && l.m_pValues && l.m_pExtensions &&
            l.m_pValues->GetSize() == l.m_pExtensions->GetSize()) {
          CXmlElement* pValues = AddFseElement(pMap, "MapValues");
          for (INT_PTR v = 0; v < l.m_pValues->GetSize(); ++v) {
            CXmlElement* pValue = AddIndexed(pValues, "MapValue", v);
            AddFseText(pValue, "Val", (*l.m_pValues)[v]);
            AddFseText(pValue, "Ext", (*l.m_pExtensions)[v]);
          }
        }
      }
    }
    if (step) step();
  }

  CXmlElement* pButtons = AddFseElement(pForm, "BUTTONS");
  for (INT_PTR i = 0; i < d.m_buttonCaptions.GetSize(); ++i) {
    CString strKeyword = d.m_buttonCaptions[i];
    if (k) k->DelocalizeKeyword(strKeyword);
    CXmlElement* pButton = AddIndexed(pButtons, "BUTTON", i);
    if (!strKeyword.IsEmpty()) pButton->AddText(strKeyword);
  }

  CXmlElement* pFormulas = AddFseElement(pForm, "FORMULAS");
  if (nColumns > 0) {
    const INT_PTR nRows = d.m_formulaCells.GetSize() / (2 * nColumns);
    auto cell = [&](INT_PTR at) { return at < d.m_formulaCells.GetSize() ? d.m_formulaCells[at] : CString(); };
    for (INT_PTR r = 0; r < nRows; ++r) {
      CXmlElement* pRow = AddIndexed(pFormulas, "FORMULAROW", r);
      CXmlElement* pValues = AddFseElement(pRow, "VALUES");
      for (INT_PTR c = 0; c < nColumns; ++c) {
        CXmlElement* p = AddIndexed(pValues, "VALUE", c);
        const CString v = cell(r * 2 * nColumns + c);
        if (!v.IsEmpty()) p->AddText(v);
      }
      CXmlElement* pExpressions = AddFseElement(pRow, "EXPRESSIONS");
      for (INT_PTR c = 0; c < nColumns; ++c) {
        CXmlElement* p = AddIndexed(pExpressions, "EXPRESSION", c);
        const CString v = cell(r * 2 * nColumns + nColumns + c);
        if (!v.IsEmpty()) p->AddText(v);
      }
    }
  }

  CXmlElement* pVariables = AddFseElement(pForm, "VARIABLES");
  if (d.m_variableNames.GetSize() == d.m_variableValues.GetSize()) {
    CXmlElement* pNames = AddFseElement(pVariables, "NAMES");
    for (INT_PTR i = 0; i < d.m_variableNames.GetSize(); ++i) {
      CXmlElement* p = AddIndexed(pNames, "NAME", i);
      if (!d.m_variableNames[i].IsEmpty()) p->AddText(d.m_variableNames[i]);
    }
    CXmlElement* pValues = AddFseElement(pVariables, "VALUES");
    for (INT_PTR i = 0; i < d.m_variableValues.GetSize(); ++i) {
      CXmlElement* p = AddIndexed(pValues, "VALUE", i);
      if (!d.m_variableValues[i].IsEmpty()) p->AddText(d.m_variableValues[i]);
    }
  }

  CXmlElement* pConditions = AddFseElement(pForm, "CONDITIONS");
  for (size_t i = 0; i < d.m_filterConditions.size(); ++i) {
    const CFilterCondition& c = d.m_filterConditions[i];
    CXmlElement* pCondition = AddIndexed(pConditions, "CONDITION", INT_PTR(i));
    if (i > 0) {
      CString strConnector = c.m_nConnector == 1 ? FseString(IDS_FSE_OR, "or") : FseString(IDS_FSE_AND, "and");
      if (k) k->DelocalizeKeyword(strConnector);
      AddFseText(pCondition, "CONNECTOR", strConnector);
    }
    AddFseText(pCondition, "COLUMN", c.m_strColumn);
    CString strOperator = c.m_nSense == 1 ? FseString(IDS_FSE_IS, "Is") : FseString(IDS_FSE_IS_NOT, "Is Not");
    if (k) k->DelocalizeKeyword(strOperator);
    AddFseText(pCondition, "OPERATOR", strOperator);
    CString strName;
    if (!k || !k->GetOperatorName(strName, c.m_nCondition)) strName = c.m_strCaption;
    AddFseText(pCondition, "CONDITION", strName);
    AddFseText(pCondition, "VALUE1", c.m_strValue1);
    AddFseText(pCondition, "VALUE2", c.m_strValue2);
  }
  AddFseText(pForm, "HIDEMATCHEDROWS", d.m_bShowMatchingOnly ? strTrue : strFalse);
  return TRUE;
}

BOOL WriteFseBytes(CFseDefinition& definition, const FseFormSource& source, CByteArray& bytes,
                   const IFseKeywords* pKeywords, const std::function<void()>& step) {
  CXmlDocument document;
  if (!WriteFseDocument(definition, source, document, pKeywords, step)) return FALSE;
  document.SetWriteFlags(XMLWRITE_UTF8);
  bytes.RemoveAll();
  return document.Write(bytes);
}
