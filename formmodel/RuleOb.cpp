// The rule base: the type table, texts, archive form, message box, the
// target's descriptor, table and column, and date and time normalisation.
#include "formmodel/RuleOb.h"

#include <memory>

#include "afx/Archive.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "foundations/KoltWrappers.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTypes.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleOwner.h"
#include "formmodel/RuleView.h"
#include "formmodel/Table.h"
#include "gannock/VersionInfo.h"

IMPLEMENT_DYNAMIC(CRuleOb, CRuleItem)

namespace {

constexpr UINT IDS_RULE_APPLIES_WHEN = 32770;
constexpr UINT IDS_RULE_ON_INSERT = 32819;
constexpr UINT IDS_RULE_ON_UPDATE = 32950;
constexpr UINT IDS_RULE_ON_SELECT = 32935;
constexpr UINT IDS_RULE_ON_DELETE = 32793;
constexpr UINT IDS_RULE_MESSAGE_LINE = 33236;
constexpr UINT IDS_RULE_BAD_DATE = 33063;
constexpr UINT IDS_RULE_BAD_TIMESTAMP = 33065;
constexpr UINT IDS_RULE_BAD_TIME = 33066;

constexpr CRuleOb::TypeInfo kTypes[CRuleOb::kTypeCount] = {
    {0, 32898, 32898, 32898, 0, 0},         {0, 32885, 32885, 32885, 0, 0},
    {0, 32879, 32879, 32879, 0, 0},         {0, 32882, 32882, 32882, 0, 0},
    {0, 32877, 32877, 32877, 0, 0},         {0, 32900, 32900, 32900, 0, 0},
    {0, 32901, 32901, 32901, 0, 0},         {4, 32881, 32861, 32918, 32912, 32905},
    {4, 32894, 32872, 32929, 32913, 32906}, {1, 32884, 32863, 32920, 0, 0},
    {1, 32883, 32862, 32919, 0, 0},         {1, 32893, 32871, 32928, 0, 0},
    {1, 32892, 32870, 32927, 0, 0},         {2, 32875, 32858, 32915, 0, 0},
    {3, 32876, 32859, 32916, 32910, 32903}, {3, 32899, 32873, 32930, 32914, 32907},
    {3, 32880, 32860, 32917, 32911, 32904}, {1, 32886, 32864, 32921, 0, 0},
    {1, 32891, 32869, 32926, 0, 0},         {1, 32888, 32866, 32923, 0, 0},
    {1, 32887, 32865, 32922, 0, 0},         {1, 32890, 32868, 32925, 0, 0},
    {1, 32889, 32867, 32924, 0, 0},         {0, 32896, 32896, 32896, 0, 0},
    {0, 32895, 32895, 32895, 0, 0},         {0, 32897, 32897, 32897, 0, 0},
    {0, 32878, 32878, 32878, 0, 0},         {0, 33039, 33039, 33039, 0, 0},
};

// The application's help file gives way to the rule's own for the time of
// one message box.
class CHelpFileScope {
public:
  explicit CHelpFileScope(const CString& strHelpFile) {
    m_pApp = strHelpFile.IsEmpty() ? nullptr : AfxGetApp();
    if (!m_pApp) return;
    m_pszOld = m_pApp->m_pszHelpFilePath;
    m_pApp->m_pszHelpFilePath = strHelpFile.GetString();
  }
  ~CHelpFileScope() {
    if (m_pApp) m_pApp->m_pszHelpFilePath = m_pszOld;
  }
  CHelpFileScope(const CHelpFileScope&) = delete;
  CHelpFileScope& operator=(const CHelpFileScope&) = delete;

private:
  CWinApp* m_pApp = nullptr;
  LPCTSTR m_pszOld = nullptr;
};

BOOL IsRealTime(const CSqlTime& t) {
  if (t.hour == 24) return t.minute == 0 && t.second == 0;
  return t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

}  // namespace

const CRuleOb::TypeInfo* CRuleOb::GetTypeInfo(int nType) {
  return nType >= 0 && nType < kTypeCount ? &kTypes[nType] : nullptr;
}

CString CRuleOb::LoadText(UINT nId) { return FormModelHost().GetCaption(nId); }

CString CRuleOb::FormatText(UINT nId, const char* psz1, const char* psz2, const char* psz3) {
  const char* args[3] = {psz1 ? psz1 : "", psz2 ? psz2 : "", psz3 ? psz3 : ""};
  CString strOut;
  AfxFormatStrings(strOut, LoadText(nId), args, 3);
  return strOut;
}

void CRuleOb::Serialize(CArchive& ar) {
  CVersionInfo v30(ar, this, 30, 0);
  if (ar.IsStoring()) {
    ar << m_nTargetId << m_nType << m_nConnector << m_nEventMask;
    ar << m_strMessage << m_strHelpFile;
    ar << m_nHelpContext;
    v30.Mark();
    ar << m_bStaticStatement;
    if (m_bStaticStatement) ar << m_nSection;
    return;
  }
  ar >> m_nTargetId >> m_nType >> m_nConnector >> m_nEventMask;
  ar >> m_strMessage >> m_strHelpFile;
  // Default messages of earlier versions ended a between rule's text with
  // a second full stop.
  if (m_strMessage.Right(4) == CString(kFullStop) + ".") m_strMessage = m_strMessage.Left(m_strMessage.GetLength() - 1);
  ar >> m_nHelpContext;
  m_bStaticStatement = 0;
  m_nSection = -1;
  if (CFormArchive::IsMark(ar, v30)) {
    if (v30.GetVer() < 30) {
      v30.GotoMark();
    } else {
      ar >> m_bStaticStatement;
      if (m_bStaticStatement) ar >> m_nSection;
    }
  }
}

void CRuleOb::GetText(CString& strText) const {
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField;
  GetFieldName(strField);
  strText = pInfo ? FormatText(pInfo->nFirst, strField) : CString();
}

CString CRuleOb::GetStem() const {
  CString strText;
  CRuleOb::GetText(strText);
  // The template's own ellipsis, not a point a field name may hold.
  const int nDots = strText.Find("...");
  if (nDots >= 0) strText = strText.Left(nDots);
  strText.TrimRight();
  return strText + " ";
}

void CRuleOb::SetMessage(const char* pszText) {
  m_strMessage = pszText ? pszText : "";
  CString strDefault;
  GetText(strDefault);
  m_bDefaultMessage = m_strMessage == strDefault;
}

void CRuleOb::SetDefaultMessage() {
  CString strDefault;
  GetText(strDefault);
  SetMessage(strDefault);
}

void CRuleOb::GetFieldName(CString& strOut) const {
  strOut = m_strFieldName;
  if (!strOut.IsEmpty()) return;
  IRuleView* pView = GetView();
  if (!pView || !pView->GetObjectName(m_nTargetId, strOut)) strOut.Empty();
}

IRuleView* CRuleOb::GetView(IRuleView* pView) const {
  if (pView) return pView;
  return m_pOwner ? m_pOwner->GetRuleView() : nullptr;
}

CPanelAttributes* CRuleOb::GetPanel() const { return m_pOwner ? m_pOwner->GetPanel() : nullptr; }

CFormCtrl* CRuleOb::GetTargetCtrl(IRuleView* pView) const {
  pView = GetView(pView);
  return pView ? pView->GetObjectCtrl(m_nTargetId) : nullptr;
}

CTable* CRuleOb::GetTargetTable(IRuleView* pView) const {
  const CFormCtrl* pCtrl = GetTargetCtrl(pView);
  const CPanelAttributes* pPanel = GetPanel();
  if (!pCtrl || !pPanel || !pCtrl->GetAttributes()) return nullptr;
  const CColumnBinding* pBinding = pCtrl->GetAttributes()->GetColumnBinding();
  if (!pBinding || !pBinding->IsBound()) return nullptr;
  return pPanel->GetTableAt(pBinding->nTableIndex);
}

IAColumn* CRuleOb::GetTargetColumn(IRuleView* pView) const {
  const CFormCtrl* pCtrl = GetTargetCtrl(pView);
  return pCtrl ? pCtrl->GetColumnDispatch(GetPanel()) : nullptr;
}

int CRuleOb::GetTargetSqlType(IRuleView* pView) const {
  const CFormCtrl* pCtrl = GetTargetCtrl(pView);
  return pCtrl ? pCtrl->GetColumnType(GetPanel()) : 0;
}

int CRuleOb::NameQuote(IRuleView* pView) const {
  const int nQuote = pView ? pView->GetNameQuote() : -1;
  if (nQuote >= 0) return nQuote;
  const CPanelAttributes* pPanel = GetPanel();
  IAServer* pServer = pPanel ? pPanel->GetServerObject() : nullptr;
  if (pServer && pServer->GetServerType() == 15) return 0;
  const char chQuote = pPanel ? pPanel->GetIdentifierQuote() : 0;
  return chQuote ? chQuote : '"';
}

void CRuleOb::GetTableName(CString& strOut, IRuleView* pView) const {
  const CTable* pTable = GetTargetTable(pView);
  if (!pTable) {
    strOut = "?";
    return;
  }
  strOut = GetSqlTableName(*pTable, pView);
}

CString CRuleOb::GetSqlTableName(const CTable& table, IRuleView* pView) const {
  const int nQuote = NameQuote(pView);
  return table.GetSqlName(nQuote ? char(nQuote) : '"', nQuote == 0);
}

void CRuleOb::GetColumnName(CString& strOut, IRuleView* pView) const {
  std::unique_ptr<IAColumn> pColumn(GetTargetColumn(pView));
  if (!pColumn) {
    strOut = "?";
    return;
  }
  strOut = pColumn->GetName();
  // Servers of type 15 take column names as they are.
  if (const int nQuote = NameQuote(pView)) CSqlIdentifierHelper::QuoteIfNeeded(strOut, char(nQuote));
}

void CRuleOb::GetPromptText(CString& strOut) const {
  strOut.Empty();
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField;
  GetFieldName(strField);
  if (pInfo && !strField.IsEmpty()) strOut = FormatText(pInfo->nPrompt, strField);
}

void CRuleOb::GetSelectPrompt(CString& strOut) const {
  strOut.Empty();
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField;
  GetFieldName(strField);
  if (pInfo && pInfo->nSelect) strOut = FormatText(pInfo->nSelect, strField);
}

void CRuleOb::GetListPrompt(CString& strOut) const {
  strOut.Empty();
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField;
  GetFieldName(strField);
  if (pInfo && pInfo->nList) strOut = FormatText(pInfo->nList, strField);
}

void CRuleOb::FormatSentence(CString& strOut) const {
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField;
  GetFieldName(strField);
  strOut = pInfo ? FormatText(pInfo->nSentence, strField) : CString();
}

void CRuleOb::GetRuleText(CString& strOut) const {
  FormatSentence(strOut);
  GetSummary(strOut);
}

void CRuleOb::GetDescription(CString& strOut) const {
  FormatSentence(strOut);
  AppendEventsText(strOut);
}

void CRuleOb::AppendEventsText(CString& strText) const {
  strText += "\r\n\r\n";
  strText += LoadText(IDS_RULE_APPLIES_WHEN);
  strText += "\r\n";
  const struct {
    int nBit;
    UINT nId;
  } lines[] = {{kInsert, IDS_RULE_ON_INSERT},
               {kUpdate, IDS_RULE_ON_UPDATE},
               {kSelect, IDS_RULE_ON_SELECT},
               {kDelete, IDS_RULE_ON_DELETE}};
  for (const auto& line : lines) {
    if (!(m_nEventMask & line.nBit)) continue;
    strText += LoadText(line.nId);
    strText += "\r\n";
  }
}

void CRuleOb::GetSummary(CString& strText) const {
  AppendEventsText(strText);
  // "%s" of the line is the message, inserted as it is (no formatting of
  // the user's text).
  CString strLine = LoadText(IDS_RULE_MESSAGE_LINE);
  // The user program's table has no message line.
  if (strLine.IsEmpty()) return;
  int nAt = strLine.Find("%s");
  if (nAt >= 0) strLine = strLine.Left(nAt) + m_strMessage + strLine.Mid(nAt + 2);
  strText += strLine;
  strText += "\r\n";
}

void CRuleOb::ShowMessage() const {
  CHelpFileScope scope(m_strHelpFile);
  AfxMessageBox(m_strMessage, MB_OK, UINT(m_nHelpContext));
}

BOOL CRuleOb::ReadDateTime(int nSqlType, CString& strText) {
  const int nBase = SqlBaseType(nSqlType);
  if (nBase != SQLTYPE_DATE && nBase != SQLTYPE_TIME && nBase != SQLTYPE_TIMESTAMP) return TRUE;
  CString strCopy(strText);
  if (::NormalizeDateTime(short(nBase), strCopy)) {
    strText = strCopy;
    return TRUE;
  }
  if (nBase == SQLTYPE_TIME) {
    // The EUR and JIS styles of a time are read too.
    CString strTrimmed(strText);
    strTrimmed.Trim();
    for (int nStyle : {sqlStyleEur, sqlStyleJis}) {
      CSqlTime time{};
      if (time.Parse(strTrimmed, nStyle) && IsRealTime(time)) {
        time.Format(strText, sqlStyleIso);
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CRuleOb::NormalizeDateTime(int nSqlType, CString& strText, BOOL bQuiet) {
  if (ReadDateTime(nSqlType, strText)) return TRUE;
  if (!bQuiet) {
    const int nBase = SqlBaseType(nSqlType);
    SetMessage(LoadText(nBase == SQLTYPE_DATE   ? IDS_RULE_BAD_DATE
                        : nBase == SQLTYPE_TIME ? IDS_RULE_BAD_TIME
                                                : IDS_RULE_BAD_TIMESTAMP));
  }
  return FALSE;
}

BOOL CRuleOb::OnCheck(const CRuleCheck& check, CObArray& failures) {
  if (!(m_nEventMask & check.nEvent)) return TRUE;
  IRuleChecker* pChecker = RuleChecker();
  // The designer installs no engine: it never judges values.
  if (!pChecker) return TRUE;
  if (Accept(*pChecker, check)) return TRUE;
  failures.Add(this);
  return FALSE;
}

CRuleOb* CloneRule(const CRuleOb& rule) {
  CRuleOb* pCopy = rule.Clone();
  pCopy->m_pOwner = rule.m_pOwner;
  pCopy->m_nTargetId = rule.m_nTargetId;
  pCopy->m_nConnector = rule.m_nConnector;
  pCopy->m_nEventMask = rule.m_nEventMask;
  pCopy->m_strMessage = rule.m_strMessage;
  pCopy->m_strHelpFile = rule.m_strHelpFile;
  pCopy->m_nHelpContext = rule.m_nHelpContext;
  pCopy->m_bStaticStatement = rule.m_bStaticStatement;
  pCopy->m_nSection = rule.m_nSection;
  CString strDefault;
  rule.GetText(strDefault);
  rule.m_bDefaultMessage = pCopy->m_bDefaultMessage = rule.m_strMessage == strDefault;
  return pCopy;
}
