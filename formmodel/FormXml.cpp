// The XML form file's description half: FORM with the form's binding and
// window, and one CONTROL element per form object (written from the last
// object to the first, so the tab order counts up).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "afx/File.h"
#include "afx/MsgBox.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/XmlDocument.h"
#include "foundations/XmlElement.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxAttributes.h"
#include "formmodel/ComboBoxAttributes.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/ListGridSettings.h"
#include "formmodel/ListExtCtrlAttributes.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/SortCondition.h"
#include "formmodel/SqlSource.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTexts.h"
#include "formmodel/XmlFormParts.h"
#include "trimvel/DrawObs.h"

namespace {
// Each program makes its own form objects under the stored class names, so
// an object's kind is the name of its class or of a class it derives from.
BOOL IsKind(const CObject* pOb, const char* pszClassName) {
  // Walks from the object's own class up through its bases, so a class derived from CVwEdit in one
  // program still counts as CVwEdit there. An object can therefore match more than one name, and
  // tests in a row depend on their order.
  for (const CRuntimeClass* pClass = pOb->GetRuntimeClass(); pClass; pClass = pClass->GetBaseClass())
    if (std::strcmp(pClass->m_lpszClassName, pszClassName) == 0) return TRUE;
  return FALSE;
}

// Makes the element under pParent; callers keep the pointer only to fill the element further and
// never free it. A null pText leaves it without a text node, whereas AddText passes a text even
// when it is empty.
CXmlElement* AddElement(CXmlElement* pParent, LPCTSTR lpszName, const CString* pText = nullptr) {
  CXmlElement* p = CXmlElement::Create(pParent, CXmlElement::kindElement, nullptr);
  p->SetName(lpszName);
  if (pText) p->AddText(*pText);
  return p;
}
void AddText(CXmlElement* pParent, LPCTSTR lpszName, const CString& strText) {
  AddElement(pParent, lpszName, &strText);
}
// The arguments go to Format unchecked, so each must have exactly the type its specifier reads.
// This is why callers cast, as with int(i + 1) for %d: an INT_PTR is wider than an int in a 64-bit
// program.
CString Fmt(const char* pszFormat, auto... args) {
  CString s;
  s.Format(pszFormat, args...);
  return s;
}
CString Flag(BOOL b) { return b ? "true" : "false"; }
CString Unsigned(ULONG n) { return Fmt("%lu", n); }
// Keeps only the low 16 bits: 3 is written as 3, -1 as 65535 and 65537 as 1.
CString Short(LONG n) { return Fmt("%hu", WORD(n)); }
void AddColor(CXmlElement* pParent, LPCTSTR lpszPrefix, COLORREF cr) {
  AddText(pParent, CString(lpszPrefix) + "R", Short(GetRValue(cr)));
  AddText(pParent, CString(lpszPrefix) + "G", Short(GetGValue(cr)));
  AddText(pParent, CString(lpszPrefix) + "B", Short(GetBValue(cr)));
}

// Action numbers of the button-action keywords, by caption id.
const UINT kActionCaptions[] = {32934, 32835, 32818, 32949, 32792, 32779, 32857, 32845, 32780, 32815,
                                32807, 33049, 33041, 33110, 33190, 33188, 33223, 33076, 33264, 33249};

// The number written as CONTROLTYPE; the first test that matches decides. An object of none of
// these kinds gives 0 and is still written as a control, only without font data.
int ControlType(const CObject* pOb) {
  if (IsKind(pOb, "CVwEdit")) return 1;
  if (IsKind(pOb, "CVwMLEdit")) return 2;
  if (IsKind(pOb, "CVwBtn")) return 3;
  if (IsKind(pOb, "CVwCombo")) return 4;
  if (IsKind(pOb, "CVwListBox")) return 5;
  if (pOb->IsKindOf(RUNTIME_CLASS(CTextOb))) return 6;
  if (IsKind(pOb, "CVwBorderOb")) return 7;
  if (IsKind(pOb, "CVwLineOb")) return 8;
  if (IsKind(pOb, "CVwListExtCtrlOb")) return 9;
  if (IsKind(pOb, "CVwCheck")) return 10;
  return 0;
}
BOOL IsEditKind(const CObject* pOb) {
  return IsKind(pOb, "CVwEdit") || IsKind(pOb, "CVwMLEdit");
}
BOOL IsListKind(const CObject* pOb) {
  return IsKind(pOb, "CVwListExtCtrlOb") || IsKind(pOb, "CVwListBox") ||
         IsKind(pOb, "CVwCombo");
}

// The panel's identifier quote; a form read from a file has no server
// object until it connects, and takes the quote style it was saved with.
char IdentifierQuote(const CPanelAttributes& panel) {
  if (panel.GetServerObject()) return panel.GetIdentifierQuote();
  return panel.m_serverDescription.nQuoteStyle ? '\'' : '"';
}

CString CanonicalName(CString strName, char chQuote) {
  // Taking the quotes off first makes a name come out the same whether it was stored with them or
  // not. strName is passed by value, so the table's own name stays as it was.
  CSqlIdentifierHelper::Unquote(strName, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
  return strName;
}

// Names as column references write them: in canonical quoting with the
// panel's identifier quote, but as they are on servers of type 15.
class RefNames {
public:
  explicit RefNames(const CPanelAttributes& panel) {
    IAServer* pServer = panel.GetServerObject();
    m_bAsTheyAre = pServer && pServer->GetServerType() == 15;
    if (!m_bAsTheyAre) m_chQuote = IdentifierQuote(panel);
  }
  CString operator()(const CString& strName) const {
    return m_bAsTheyAre ? strName : CanonicalName(strName, m_chQuote);
  }

private:
  BOOL m_bAsTheyAre = FALSE;
  char m_chQuote = '"';
};

// The record of an object's control descriptor, as the record kind T.
template <class T>
T* RecordOf(CObject* pOb) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  // Null both for an object without a descriptor and for one whose record is of another kind, so
  // callers need a single test. The cast also accepts a record derived from T.
  return pCtrl ? dynamic_cast<T*>(pCtrl->GetAttributes()) : nullptr;
}
BOOL ReadsFormats(const CObject* pOb) {
  return IsEditKind(pOb) || IsKind(pOb, "CVwCombo") || IsKind(pOb, "CVwListBox");
}

constexpr const char* kSpecialRegister = "Special Register: ";
// Puts the mark into the value itself: CURRENT DATE as a register is written as 'Special Register:
// CURRENT DATE', while the same text as a literal stays bare.
CString Flagged(const CString& strValue, BOOL bSpecialRegister) {
  return bSpecialRegister ? CString(kSpecialRegister) + strValue : strValue;
}
CString At(const CStringArray& list, INT_PTR i) { return i < list.GetSize() ? list[i] : CString(); }
// The column a LOB launch's settings name: their table and column indexes
// as decimal texts in elements 2 and 3.
CColumnBinding LaunchedColumn(const CStringArray& settings) {
  CColumnBinding binding;
  // Four elements are needed before 2 and 3 can be read. With '1' and '4' there, the result is
  // table 1, column 4. Text that is no number reads as 0, the first table or column, since strtol
  // reports nothing here.
  if (settings.GetSize() <= 3) return binding;
  binding.nTableIndex = LONG(strtol(settings[2], nullptr, 10));
  binding.nColumnIndex = LONG(SHORT(strtol(settings[3], nullptr, 10)));
  return binding;
}
// A column of a table whose columns the form does not know (a table
// described without its server): there is nothing to hold it against,
// and the user program takes the table's columns from the server. Such a
// column is taken as it is, whatever names it.
BOOL IsUnknownColumn(const CPanelAttributes& panel, const CColumnBinding& binding) {
  const CTable* pTable = panel.GetTableAt(int(binding.nTableIndex));
  IAColumns* pColumns = pTable ? pTable->GetColumns() : nullptr;
  // Needs an existing table and a column index of 0 or more; a binding that lacks one of them is
  // broken and not merely unknown. An empty column list counts like a missing one.
  return pTable && binding.nColumnIndex >= 0 && (!pColumns || pColumns->GetCount() == 0);
}
// Reads parallel arrays of unequal length: past the end the result is 0, as it is an empty string
// in the CString overload above. Adding 0 makes the return type a plain number, not a reference
// into the array. Only the upper bound is tested, so i must not be negative.
template <class A>
auto At(const A& list, INT_PTR i) -> decltype(list[i] + 0) {
  return i < list.GetSize() ? list[i] + 0 : 0;
}
}  // namespace

BOOL CVyrDoc::GetColumnRefText(const CColumnBinding& binding, CString& strText, BOOL& bNumeric) const {
  const CPanelAttributes& panel = *m_pPanel;
  // The table index is checked before the table is used. Each return of FALSE comes before strText
  // and bNumeric are set, so both keep what the caller put there; callers that reuse them have to
  // empty them.
  if (binding.nTableIndex < 0 || binding.nTableIndex >= panel.GetTableCount()) return FALSE;
  CTable* pTable = panel.GetTableAt(int(binding.nTableIndex));
  IAColumns* pColumns = pTable->GetColumns();
  if (!pColumns || pColumns->GetCount() == 0) return FALSE;
  IAColumn* pColumn = nullptr;
  try {
    pColumn = pColumns->GetItemChecked(SHORT(binding.nColumnIndex));
  } catch (IAError* e) {
    // An index the collection does not hold: no reference, no message.
    delete e;
    return FALSE;
  }
  if (!pColumn) return FALSE;
  const RefNames names(panel);
  // The columns of a later use of a table (a self-join) go by its
  // correlation name, so that a reader tells the two uses apart.
  const CString strCorrelation = panel.GetCorrelationName(int(binding.nTableIndex), IdentifierQuote(panel));
  // Column QTY of ADM.ORDERS gives ADM.ORDERS.QTY; when the table use has the correlation name B,
  // owner and table give way to it and the text is B.QTY.
  strText = (strCorrelation.IsEmpty() ? names(pTable->GetOwner()) + "." + names(pTable->GetName()) : strCorrelation) +
            "." + names(pColumn->GetName());
  bNumeric = pColumn->GetBoolProperty10();
  delete pColumn;
  return TRUE;
}

CString CVyrDoc::DescribeBrokenConditions() const {
  // A side as the message names it: its reference, or "?" for the column
  // (and the table) the form does not have.
  auto side = [this](LONG nTable, LONG nColumn, BOOL& bBroken) {
    CString strText;
    BOOL bNumeric = FALSE;
    if (GetColumnRefText({nTable, nColumn}, strText, bNumeric)) return strText;
    // A column of a table without known columns does not make the condition broken. Its side still
    // gets a text ending in .? because the message line names both sides, and the other one may be
    // broken.
    if (!IsUnknownColumn(*m_pPanel, {nTable, nColumn})) bBroken = TRUE;
    const CTable* pTable = m_pPanel->GetTableAt(int(nTable));
    if (!pTable) return CString("?.?");
    const RefNames names(*m_pPanel);
    return names(pTable->GetOwner()) + "." + names(pTable->GetName()) + ".?";
  };
  CString strList, strLine;
  const CObArray& joins = m_pPanel->GetJoinConditions();
  for (INT_PTR i = 0; i < joins.GetSize(); ++i) {
    const auto* pJoin = static_cast<const CJoinCondition*>(joins[i]);
    BOOL bBroken = FALSE;
    const CString strLeft = side(pJoin->m_nLeftTable, pJoin->m_nLeftColumn, bBroken);
    const CString strRight = side(pJoin->m_nRightTable, pJoin->m_nRightColumn, bBroken);
    // Only broken conditions add a line, so an empty result means that there are none;
    // BuildFormXml relies on that.
    if (!bBroken) continue;
    strLine.FormatMessage(kBrokenJoinLine, Fmt("%d", int(i + 1)).GetString(), strLeft.GetString(),
                          strRight.GetString());
    strList += strLine;
  }
  const CObArray& sorts = m_pPanel->GetSortConditions();
  for (INT_PTR i = 0; i < sorts.GetSize(); ++i) {
    const auto* pSort = static_cast<const CSortCondition*>(sorts[i]);
    BOOL bBroken = FALSE;
    const CString strColumn = side(pSort->m_nTable, pSort->m_nColumn, bBroken);
    if (!bBroken) continue;
    strLine.FormatMessage(kBrokenSortLine, Fmt("%d", int(i + 1)).GetString(), strColumn.GetString());
    strList += strLine;
  }
  return strList;
}

CString CVyrDoc::DescribeBrokenBindings() const {
  // The column as the message names it: the table's name and "?", or "?.?"
  // without the table.
  auto missing = [this](LONG nTable) {
    const CTable* pTable = m_pPanel->GetTableAt(int(nTable));
    if (!pTable) return CString("?.?");
    const RefNames names(*m_pPanel);
    return names(pTable->GetOwner()) + "." + names(pTable->GetName()) + ".?";
  };
  auto resolves = [this](const CColumnBinding& binding) {
    CString strText;
    BOOL bNumeric = FALSE;
    return GetColumnRefText(binding, strText, bNumeric) || IsUnknownColumn(*m_pPanel, binding);
  };
  // A LOB launch, also one step of a multiple action, opens its column: with
  // LOB settings that name no column of the form's tables it has nothing to
  // open, and its description would say so with an empty column.
  std::function<const CActionBtnAttributes*(const CActionBtnAttributes&, int)> brokenLaunch =
      [&](const CActionBtnAttributes& action, int nDepth) -> const CActionBtnAttributes* {
    // Action 20 is the LOB launch that WriteButtonActionXml describes. With 3 or fewer settings no
    // column is named, so there is nothing to check and the action passes.
    if (GetActionNumber(action) == 20 && action.m_secondList.GetSize() > 3 &&
        !resolves(LaunchedColumn(action.m_secondList)))
      return &action;
    // The record at the deepest level has been tested above; only its sub-actions are not entered.
    // The limit also ends the recursion.
    if (nDepth >= CActionBtnAttributes::kMaxNesting) return nullptr;
    for (int i = 0; i < action.GetSubActionCount(); ++i)
      if (const CActionBtnAttributes* pBroken = brokenLaunch(*action.GetSubAction(i), nDepth + 1)) return pBroken;
    return nullptr;
  };
  CString strList, strLine;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    LONG nTable = -1;
    if (auto* pButton = dynamic_cast<CActionBtnCtrl*>(pCtrl)) {
      // Depth 0 is the button's own record. The search stops at the first broken launch, so a
      // button adds at most one line even when several of its steps are broken.
      const CActionBtnAttributes* pBroken = brokenLaunch(pButton->GetRecord(), 0);
      if (!pBroken) continue;
      nTable = LaunchedColumn(pBroken->m_secondList).nTableIndex;
    } else {
      // A data control bound to a column keeps it only while the form has it.
      const CColumnBinding* pBinding = GetControlColumnBinding(pOb);
      if (!pBinding || !pBinding->IsBound() || resolves(*pBinding)) continue;
      nTable = pBinding->nTableIndex;
    }
    strLine.FormatMessage(kBrokenBindingLine, pOb->GetCode().GetString(), missing(nTable).GetString());
    strList += strLine;
  }
  return strList;
}

// Writes a group's items in their order, and for a nested group calls itself with the new
// RULEGROUP element as parent, so the XML nests as the groups do. The group passed in is not
// described here: its element, and any logic attribute, is the caller's affair.
void CVyrDoc::WriteRulesXml(CXmlElement* pParent, const CRuleGroup* pGroup) {
  const CObArray& items = pGroup->GetItems();
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    if (auto* pNested = dynamic_cast<const CRuleGroup*>(items[i])) {
      CXmlElement* pElement = AddElement(pParent, "RULEGROUP");
      pElement->AddAttribute("logic", Short(pNested->GetConnector()));
      WriteRulesXml(pElement, pNested);
      continue;
    }
    auto* pRule = dynamic_cast<const CRuleOb*>(items[i]);
    if (!pRule) continue;
    CXmlElement* pElement = AddElement(pParent, "RULE");
    pElement->AddAttribute("controlid", Unsigned(ULONG(pRule->GetTargetId())));
    AddText(pElement, "RULETYPE", Unsigned(ULONG(pRule->GetType())));
    auto writeList = [&](LPCTSTR lpszName, const CRuleValueList& list) {
      for (INT_PTR k = 0; k < list.m_values.GetSize(); ++k) {
        CXmlElement* p = AddElement(pElement, lpszName);
        p->AddAttribute("stringid", Unsigned(ULONG(k)));
        p->AddText(Flagged(list.m_values[k], list.IsFlagged(int(k))));
      }
    };
    // Only the elements peculiar to a kind of rule are chosen here; a rule that matches no cast
    // goes on to the common ones below.
    if (auto* pLength = dynamic_cast<const CRuleLengthOb*>(pRule)) {
      AddText(pElement, "LENGTH", Unsigned(ULONG(pLength->GetLength())));
    } else if (auto* pBetween = dynamic_cast<const CRuleValBetweenOb*>(pRule)) {
      AddText(pElement, "FIRSTVALUE", Flagged(pBetween->GetLowValue(), pBetween->IsLowSpecialRegister()));
      AddText(pElement, "SECONDVALUE", Flagged(pBetween->GetHighValue(), pBetween->IsHighSpecialRegister()));
    } else if (auto* pString = dynamic_cast<const CRuleStringOb*>(pRule)) {
      AddText(pElement, "STRINGSOURCE", pString->GetSource() == 1 ? "Select" : "Literal");
      writeList("STRINGS", pString->GetValueList());
    } else if (auto* pList = dynamic_cast<const CRuleListOb*>(pRule)) {
      int nMode = pList->GetSource();
      // 0 is Literal, 1 is Select and every other value becomes Existing Values.
      AddText(pElement, "LISTSOURCE", nMode == 0 ? "Literal" : nMode == 1 ? "Select" : "Existing Values");
      writeList("LISTSTRINGS", pList->GetValueList());
    } else if (auto* pValue = dynamic_cast<const CRuleValueOb*>(pRule)) {
      AddText(pElement, "VALUE", Flagged(pValue->GetValue(), pValue->IsSpecialRegister()));
    }
    AddText(pElement, "ERRORMESSAGE", pRule->GetMessage());
    AddText(pElement, "HELPFILE", pRule->GetHelpFile());
    AddText(pElement, "HELPCONTEXTID", Unsigned(ULONG(pRule->GetHelpContext())));
    AddText(pElement, "ONINSERT", Flag(pRule->IsOnInsert()));
    AddText(pElement, "ONUPDATE", Flag(pRule->IsOnUpdate()));
    AddText(pElement, "ONDELETE", Flag(pRule->IsOnDelete()));
    AddText(pElement, "ONSELECT", Flag(pRule->IsOnSelect()));
  }
}

// m_valueSourceTexts serves two ways: the fixed values of a list here, and the SELECT statement as
// element 0 in GetSelectStatement. BuildFormXml chooses the reader by comparing the value source
// with the two captions.
void CVyrDoc::WriteListValuesXml(CObject* pOb, CXmlElement* pList) {
  auto* pRecord = RecordOf<CTextBoxAttributes>(pOb);
  if (!pRecord) return;
  for (INT_PTR k = 0; k < pRecord->m_valueSourceTexts.GetSize(); ++k) {
    CXmlElement* p = AddElement(pList, "LISTVALUE");
    p->AddAttribute("listid", Unsigned(ULONG(k)));
    p->AddText(pRecord->m_valueSourceTexts[k]);
  }
}

void CVyrDoc::GetSelectStatement(CObject* pOb, CString& strStatement) {
  strStatement.Empty();
  if (auto* pRecord = RecordOf<CTextBoxAttributes>(pOb)) strStatement = At(pRecord->m_valueSourceTexts, 0);
}

void CVyrDoc::WriteContentControlsXml(CObject* pOb, CXmlElement* pContent) {
  auto* pRecord = RecordOf<CTextBoxAttributes>(pOb);
  if (!pRecord) return;
  for (INT_PTR k = 0; k < pRecord->m_refreshControls.GetSize(); ++k) {
    CXmlElement* p = AddElement(pContent, "CONTENTCTRL");
    p->AddAttribute("contentid", Unsigned(ULONG(k)));
    p->AddText(pRecord->m_refreshControls[k]);
  }
}

void CVyrDoc::WriteDefaultResultXml(CObject* pOb, CXmlElement* pDefault) {
  auto* pRecord = RecordOf<CComboBoxAttributes>(pOb);
  if (!pRecord) return;
  const CStringArray& values = pRecord->GetListValues();
  // Without default results there is nothing to pair, and no reason to
  // describe the list's SELECT for its column names.
  if (values.IsEmpty()) return;
  const CStringArray& names = pRecord->GetResultColumns(m_pPanel.get());
  // Pairs stop at the shorter array: 3 columns with 2 stored values give DRID 0 and 1.
  INT_PTR n = std::min(names.GetSize(), values.GetSize());
  for (INT_PTR k = 0; k < n; ++k) {
    CXmlElement* p = AddElement(pDefault, "DRCOLUMN");
    p->AddAttribute("DRID", Unsigned(ULONG(k)));
    AddText(p, "NAME", names[k]);
    AddText(p, "VALUE", values[k]);
  }
}

void CVyrDoc::WriteGridColumnsXml(CObject* pOb, CXmlElement* pGridFormat) {
  auto* pRecord = RecordOf<CListExtCtrlAttributes>(pOb);
  if (!pRecord) return;
  CListCtrlSettings settings;
  auto* pList = dynamic_cast<const IListSettingsSource*>(pOb);
  if (pList) pList->GetListSettings(settings);
  CString strNone = FormModelHost().GetCaption(33051);
  // The names decide how many columns are written; the other arrays are read through At because
  // they may be shorter. With 5 names and 3 widths, columns 3 and 4 get GRIDWIDTH 0.
  for (INT_PTR k = 0; k < pRecord->m_columnNames.GetSize(); ++k) {
    CXmlElement* p = AddElement(pGridFormat, "GRIDCOLUMN");
    p->AddAttribute("columnid", Unsigned(ULONG(k)));
    AddText(p, "GRIDNAME", pRecord->m_columnNames[k]);
    AddText(p, "GRIDHEADER", At(pRecord->m_columnHeadings, k));
    AddText(p, "GRIDWIDTH", Unsigned(ULONG(At(pRecord->m_columnWidths, k))));
    AddText(p, "GRIDALIGNMENT", Unsigned(ULONG(At(pRecord->m_columnAlignments, k))));
    // An empty format is no format, as the user program reads it.
    const CString strFormat = At(pRecord->m_columnFormats, k);
    // A format equal to the caption for none counts as unformatted too. The comparison is with the
    // caption text, so it holds while the host gives the same text the format was stored with.
    AddText(p, "GRIDFORMATTED", Flag(!strFormat.IsEmpty() && strFormat != strNone));
    AddText(p, "GRIDDECIMALS", Unsigned(ULONG(At(pRecord->m_columnDecimals, k))));
    AddText(p, "GRIDSEPARATOR", Flag(At(pRecord->m_columnThousands, k) != 0));
    AddText(p, "GRIDNEGATIVE", Short(At(pRecord->m_columnNegativeFormats, k)));
    BOOL bCurrency = At(pRecord->m_columnCurrency, k) != 0;
    AddText(p, "GRIDCURRENCY", Flag(bCurrency));
    if (bCurrency) {
      AddText(p, "GRIDCURRENCYPOS", Short(At(pRecord->m_columnCurrencyPositions, k)));
      AddText(p, "GRIDCURRENCYSYMBOL", At(pRecord->m_columnCurrencySymbols, k));
    }
    AddText(p, "GRIDPERCENTAGE", Flag(At(pRecord->m_columnPercentage, k) != 0));
    AddText(p, "GRIDSCIENTIFIC", Flag(At(pRecord->m_columnScientific, k) != 0));
    // Written for icon-style lists alone; settings still has its initial values when the object is
    // no settings source, which is why pList is tested first.
    if (pList && settings.nListStyle == kListStyleIcon) AddText(p, "GRIDLOCKEDPOSITION", Flag(At(pRecord->m_columnLocked, k) != 0));
  }
}

// An action is stored as its caption text and gets its number from the place of that caption in
// kActionCaptions, counted from 1: 33041 is the thirteenth entry and gives 13, the case that
// writes REFRESH. The order of the table must stay as it is, because the switch in
// WriteButtonActionXml and the test for 20 in DescribeBrokenBindings go by these numbers. An empty
// text, or one that matches no caption, gives 0.
WORD CVyrDoc::GetActionNumber(const CActionBtnAttributes& action) {
  if (action.m_strAction.IsEmpty()) return 0;
  IFormModelHost& host = FormModelHost();
  for (int i = 0; i < int(std::size(kActionCaptions)); ++i)
    if (action.m_strAction == host.GetCaption(kActionCaptions[i])) return WORD(i + 1);
  return 0;
}

BOOL CVyrDoc::GetActionStrings(const CActionBtnAttributes& action, CStringArray& strings) {
  strings.Copy(action.m_params);
  return !strings.IsEmpty();
}

void CVyrDoc::WriteRefreshControlsXml(const CActionBtnAttributes& action, CXmlElement* pRefresh) {
  for (INT_PTR i = 0; i < action.m_params.GetSize(); ++i) {
    CXmlElement* p = AddElement(pRefresh, "REFRESHCTRL");
    p->AddAttribute("refreshid", Unsigned(ULONG(i)));
    p->AddText(action.m_params[i]);
  }
}

// Writes the number and then just the elements that its case needs; numbers without a case, 0
// included, leave BUTTONACTION alone. Elements are added to pParent directly, which is the CONTROL
// for a button and an ACTION for a step of a multiple action.
void CVyrDoc::WriteButtonActionXml(CXmlElement* pParent, const CActionBtnAttributes* pAction) {
  const CActionBtnAttributes& action = *pAction;
  WORD nNumber = GetActionNumber(action);
  AddText(pParent, "BUTTONACTION", Short(nNumber));
  CStringArray params;
  GetActionStrings(action, params);
  CString strFirst = At(params, 0);
  switch (nNumber) {
    case 12:
    case 14:
      AddText(pParent, "LAUNCH", strFirst);
      break;
    case 13:
      WriteRefreshControlsXml(action, AddElement(pParent, "REFRESH"));
      break;
    case 15: {
      AddText(pParent, "RUNSQL", strFirst);
      // The message needs a second parameter that is not empty. An empty text and a missing one
      // both write RUNSQLMESSAGE false and no text element.
      BOOL bMessage = params.GetSize() >= 2 && !params[1].IsEmpty();
      AddText(pParent, "RUNSQLMESSAGE", Flag(bMessage));
      if (bMessage) AddText(pParent, "RUNSQLMESSAGETEXT", params[1]);
      break;
    }
    case 16:
      AddText(pParent, "OPENFORM", action.GetFormPath());
      AddText(pParent, "OPENFROMSERVER", Flag(action.IsServerForm()));
      // m_params and m_secondList run in parallel here: entry i of one is the master control and
      // entry i of the other its child. A missing partner is written as an empty CHILDCONTROL.
      for (INT_PTR i = 0; i < params.GetSize(); ++i) {
        CXmlElement* pLink = AddElement(pParent, "LINKEDCONTROLS");
        pLink->AddAttribute("id", Unsigned(ULONG(i)));
        AddText(pLink, "MASTERCONTROL", params[i]);
        AddText(pLink, "CHILDCONTROL", At(action.m_secondList, i));
      }
      AddText(pParent, "REFRESHCONTROLS", Flag(action.IsLinkControls()));
      AddText(pParent, "CLOSEMASTERFORM", Flag(action.GetCloseCurrent()));
      break;
    case 17: {
      CXmlElement* pMultiple = AddElement(pParent, "MULTIPLE");
      // Each step is written by this same method, so a step may itself be a multiple action. The
      // ids count from 0 within their own MULTIPLE.
      for (int i = 0; i < action.GetSubActionCount(); ++i) {
        CXmlElement* pSub = AddElement(pMultiple, "ACTION");
        pSub->AddAttribute("id", Fmt("%d", i));
        WriteButtonActionXml(pSub, action.GetSubAction(i));
      }
      break;
    }
    case 20: {
      CXmlElement* pLob = AddElement(pParent, "LAUNCHLOB");
      const CStringArray& settings = action.m_secondList;
      // The settings hold the extension in 0, the mapping mark in 1, table and column in 2 and 3,
      // and value pairs from 4 on. With fewer than four LAUNCHLOB stays empty.
      if (settings.GetSize() <= 3) break;
      CString strColumn;
      BOOL bNumeric = FALSE;
      if (!GetColumnRefText(LaunchedColumn(settings), strColumn, bNumeric)) strColumn.Empty();
      AddText(pLob, "COLUMN", strColumn);
      // A mapping wins over an extension: if element 1 is filled, element 0 is not looked at.
      if (!settings[1].IsEmpty()) {
        AddText(pLob, "MAPPINGCONTROL", strFirst);
        // Testing k + 1 keeps a pair from being read past the end. With 9 settings the pairs are
        // 4/5 and 6/7 with ids 0 and 1, and element 8, which has no partner, is left out.
        for (INT_PTR k = 4; k + 1 < settings.GetSize(); k += 2) {
          CXmlElement* pPair = AddElement(pLob, "MAPPINGVALUES");
          pPair->AddAttribute("id", Fmt("%d", int((k - 4) / 2)));
          AddText(pPair, "VALUE", settings[k]);
          AddText(pPair, "MAPPINGVALUE", settings[k + 1]);
        }
      } else if (!settings[0].IsEmpty()) {
        AddText(pLob, "EXTENSION", settings[0]);
      }
      break;
    }
    default:
      break;
  }
}

void CVyrDoc::WriteCheckBoxXml(CObject* pOb, CXmlElement* pControl) {
  auto* pRecord = RecordOf<CCheckBoxAttributes>(pOb);
  if (!pRecord) return;
  CString v[7];
  pRecord->GetCheckBoxValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  // v[0] to v[4] are written only for a box with a table index other than -1; v[5] and v[6] go out
  // for each check box.
  if (pRecord->GetColumnBinding()->nTableIndex != -1) {
    AddText(pControl, "CHECKBOXSTATE", v[0]);
    AddText(pControl, "CHECKBOXCONDITION", v[1]);
    AddText(pControl, "CHECKBOXVALUE", v[2]);
    AddText(pControl, "VALUEUPDINSDELCHK", v[3]);
    AddText(pControl, "VALUEUPDINSDELUNCHK", v[4]);
  }
  AddText(pControl, "VALUEREFERBACKCHK", v[5]);
  AddText(pControl, "VALUEREFERBACKUNCHK", v[6]);
}

const CColumnBinding* CVyrDoc::GetControlColumnBinding(CObject* pOb) const {
  // Null for an object without a text box record, so callers test for that before they look at the
  // indexes. The binding belongs to the record and is only lent.
  auto* pRecord = RecordOf<CTextBoxAttributes>(pOb);
  return pRecord ? pRecord->GetColumnBinding() : nullptr;
}

BOOL CVyrDoc::GetValueSource(CObject* pOb, CString& strSource) const {
  // Only list kinds have a value source that counts: an edit field may have the same record, yet
  // gets FALSE, and strSource is then left as it was.
  auto* pRecord = IsListKind(pOb) ? RecordOf<CTextBoxAttributes>(pOb) : nullptr;
  if (!pRecord) return FALSE;
  strSource = pRecord->m_strValueSource;
  return !strSource.IsEmpty();
}

LONG CVyrDoc::GetRefreshFrequency(CObject* pOb) const {
  auto* pRecord = IsListKind(pOb) ? RecordOf<CTextBoxAttributes>(pOb) : nullptr;
  return pRecord ? pRecord->m_nRefreshFrequency : 0;
}

LONG CVyrDoc::GetBoundColumnNumber(CObject* pOb) const {
  auto* pRecord = IsListKind(pOb) ? RecordOf<CTextBoxAttributes>(pOb) : nullptr;
  return pRecord ? pRecord->m_nBoundColumn : 0;
}

void CVyrDoc::GetControlDefaultValue(CObject* pOb, CString& strValue) const {
  auto* pRecord = IsEditKind(pOb) || IsListKind(pOb) ? RecordOf<CTextBoxAttributes>(pOb) : nullptr;
  if (pRecord) strValue = pRecord->GetDefaultValue();
}

void CVyrDoc::GetIgnoreFlags(CObject* pOb, LONG& bSelect, LONG& bUpdateWhere, LONG& bUpdateSet, LONG& bInsert) const {
  bSelect = bUpdateWhere = bUpdateSet = bInsert = 0;
  auto* pRecord = IsEditKind(pOb) || IsListKind(pOb) ? RecordOf<CTextBoxAttributes>(pOb) : nullptr;
  if (!pRecord) return;
  bSelect = pRecord->IsIgnoredOnSelect();
  bUpdateWhere = pRecord->IsIgnoredOnUpdateWhere();
  bUpdateSet = pRecord->IsIgnoredOnUpdateSet();
  bInsert = pRecord->IsIgnoredOnInsert();
}

void CVyrDoc::GetReplacementValues(CObject* pOb, CStringArray& actions, CStringArray& kinds,
                                   CStringArray& texts) const {
  actions.RemoveAll();
  kinds.RemoveAll();
  texts.RemoveAll();
  // Edit fields and combo boxes alone; for other kinds the three arrays come back empty.
  BOOL bKind = IsEditKind(pOb) || IsKind(pOb, "CVwCombo");
  auto* pRecord = bKind ? RecordOf<CTextBoxAttributes>(pOb) : nullptr;
  if (!pRecord) return;
  for (int k = 0; k < pRecord->GetReplaceValueCount(); ++k) {
    CSqlSource* pSource = pRecord->GetReplaceValue(k);
    // A gap ends the list. The three adds below go together, so the arrays have equal length and
    // BuildFormXml can index all three by the count of the first.
    if (!pSource) break;
    actions.Add(pSource->m_strAction);
    kinds.Add(pSource->m_strKind);
    texts.Add(pSource->m_strText);
  }
}

void CVyrDoc::GetHexFormat(CObject* pOb, CString& strHex, CString& strLowerCase, CString& strRestrictLength) const {
  // For kinds that do not read formats the strings stay untouched, and the defaults set by
  // BuildFormXml are what it then works with. GetNumberFormat follows the same rule.
  auto* pRecord = ReadsFormats(pOb) ? RecordOf<CTextBoxAttributes>(pOb) : nullptr;
  if (!pRecord) return;
  strHex = Flag(pRecord->IsHexDisplay());
  strLowerCase = Flag(pRecord->IsLowerCaseHex());
  strRestrictLength = Flag(pRecord->IsLimitedToColumnLength());
}

void CVyrDoc::GetNumberFormat(CObject* pOb, CString& strDecimals, CString& strSeparator, CString& strNegative,
                              CString& strCurrency, CString& strCurrencyPos, CString& strCurrencySymbol,
                              CString& strPercentage, CString& strScientific) const {
  auto* pRecord = ReadsFormats(pOb) ? RecordOf<CTextBoxAttributes>(pOb) : nullptr;
  if (!pRecord) return;
  strDecimals = Unsigned(ULONG(pRecord->GetDecimals()));
  strSeparator = Flag(pRecord->UsesThousandsSeparator());
  strNegative = Short(pRecord->GetNegativeFormat());
  strCurrency = Flag(pRecord->IsCurrency());
  strCurrencyPos = Short(pRecord->GetCurrencyPosition());
  strCurrencySymbol = pRecord->GetCurrencySymbol();
  strPercentage = Flag(pRecord->IsPercentage());
  strScientific = Flag(pRecord->IsScientific());
}

// Adds one FORM element under the document's root: tables, joins and orders are first gathered as
// texts, then come the form's own elements, the rules and the controls. FALSE does not mean that
// nothing was built: the document is complete except for what could not be named.
BOOL CVyrDoc::BuildFormXml(LPCTSTR lpszOwner, LPCTSTR lpszName, LPCTSTR lpszRemarks, LONG bShare,
                           CXmlDocument* pDoc) {
  CPanelAttributes& panel = *m_pPanel;
  char chQuote = IdentifierQuote(panel);
  CString strTables;
  for (int i = 0; i < panel.GetTableCount(); ++i) {
    CTable* pTable = panel.GetTableAt(i);
    if (i) strTables += ",";
    strTables += CanonicalName(pTable->GetOwner(), chQuote) + "." + CanonicalName(pTable->GetName(), chQuote);
    // A later use of a table (a self-join) by the name the user program's
    // SQL gives it, as its columns are named below.
    const CString strCorrelation = panel.GetCorrelationName(i, chQuote);
    if (!strCorrelation.IsEmpty()) strTables += " " + strCorrelation;
  }
  // A condition or control that names a column the form's tables lack has
  // no text here: it is left out, and the result tells the caller, who
  // must not store what is built. One on a table whose columns the form
  // does not know is left out alike (its control's COLUMN is empty).
  BOOL bWhole = DescribeBrokenBindings().IsEmpty() && DescribeBrokenConditions().IsEmpty();
  CString strJoins;
  CObArray& joins = panel.GetJoinConditions();
  for (INT_PTR i = 0; i < joins.GetSize(); ++i) {
    auto* pJoin = static_cast<CJoinCondition*>(joins[i]);
    CString strLeft, strRight;
    BOOL bNumeric = FALSE;
    // Both sides must resolve, as half a condition has no meaning. The first column's text may be
    // set already when the second fails, but it is local to this turn.
    if (!GetColumnRefText({pJoin->m_nLeftTable, pJoin->m_nLeftColumn}, strLeft, bNumeric) ||
        !GetColumnRefText({pJoin->m_nRightTable, pJoin->m_nRightColumn}, strRight, bNumeric))
      continue;
    // Asks the text and not i: when join 0 was left out, join 1 must start without AND. TABLES
    // above can go by i, as no table is left out.
    if (!strJoins.IsEmpty()) strJoins += " AND ";
    strJoins += strLeft + "=" + strRight;
  }
  CString strOrders;
  CObArray& sorts = panel.GetSortConditions();
  for (INT_PTR i = 0; i < sorts.GetSize(); ++i) {
    auto* pSort = static_cast<CSortCondition*>(sorts[i]);
    CString strColumn;
    BOOL bNumeric = FALSE;
    if (!GetColumnRefText({pSort->m_nTable, pSort->m_nColumn}, strColumn, bNumeric)) continue;
    if (!strOrders.IsEmpty()) strOrders += ",";
    strOrders += strColumn + (pSort->m_bAscending ? " ASC" : " DESC");
  }
  CString strPrimary;
  if (CTable* pPrimary = panel.GetPrimaryTable()) pPrimary->GetQualifiedName(strPrimary);
  // A form read from a file has no server object until it connects: its
  // server name is what it was saved with.
  IAServer* pServer = panel.GetServerObject();
  CString strServer = pServer ? pServer->GetName() : panel.GetServer();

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
  AddText(pForm, "JOINS", strJoins);
  AddText(pForm, "ORDERS", strOrders);
  // The form's own caption: a form's window title may be a catalog name or
  // a new form's number.
  CCorvelFrameOb* pFrameOb = GetFrameOb();
  AddText(pForm, "TITLE", pFrameOb && !pFrameOb->m_strCaption.IsEmpty() ? pFrameOb->m_strCaption : GetTitle());
  CCorvelViewOb* pViewOb = GetViewOb();
  AddText(pForm, "HEIGHT", Unsigned(pViewOb ? ULONG(pViewOb->m_nHeight) : 0));
  AddText(pForm, "WIDTH", Unsigned(pViewOb ? ULONG(pViewOb->m_nWidth) : 0));
  AddColor(pForm, "BACKCOLOR", pViewOb ? pViewOb->m_crBkgnd : RGB(255, 255, 255));
  if (!m_pRules->IsEmpty()) WriteRulesXml(AddElement(pForm, "RULES"), m_pRules.get());

  // A value source is stored as caption text, so the two captions are fetched once here and
  // compared inside the loop.
  const CString strSelectCaption = FormModelHost().GetCaption(32937);
  const CString strListCaption = FormModelHost().GetCaption(32808);
  INT_PTR n = GetObCount();
  // The test sees the old value and the body the lowered one, so i runs from n - 1 down to 0.
  // TABORDER is n - i: with 3 objects, indexes 2, 1 and 0 get 1, 2 and 3.
  for (INT_PTR i = n; i-- > 0;) {
    CCorvelOb* pOb = GetOb(i);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    int nType = ControlType(pOb);
    auto* pCtrlOb = dynamic_cast<CCorvelCtrl*>(pOb);
    BOOL bList = IsListKind(pOb);
    CXmlElement* pControl = AddElement(pForm, "CONTROL");
    pControl->AddAttribute("id", Fmt("%li", long(GetObjectCtrlId(pOb))));
    AddText(pControl, "CONTROLNAME", pOb->GetCode());
    AddText(pControl, "CONTROLTYPE", Fmt("%d", nType));
    CRect rect = pOb->GetRect();
    AddText(pControl, "HEIGHT", Unsigned(ULONG(rect.bottom - rect.top)));
    AddText(pControl, "WIDTH", Unsigned(ULONG(rect.right - rect.left)));
    AddText(pControl, "LEFT", Unsigned(ULONG(rect.left)));
    AddText(pControl, "TOP", Unsigned(ULONG(rect.top)));
    LONG nAnchorHorz = 0, nAnchorVert = 0;
    GetObjectAnchors(pOb, nAnchorHorz, nAnchorVert);
    AddText(pControl, "ANCHORSHORZ", Fmt("%d", int(nAnchorHorz)));
    AddText(pControl, "ANCHORSVERT", Fmt("%d", int(nAnchorVert)));
    AddText(pControl, "ENABLED", Flag(pOb->GetEnableEx() != 0));
    // Only the first character of the text counts; an empty text, or one that starts with anything
    // but 1, gives false.
    AddText(pControl, "VISIBLE", Flag(pOb->GetVisibleRun().GetText().Left(1) == "1"));
    AddColor(pControl, "BACKCOLOR", pOb->GetBkgndColor());
    AddColor(pControl, "FORECOLOR", pOb->GetColor());
    CString strFontName, strFontStyle("0"), strFontSize("0");
    if (nType != 0 && nType != 8) {
      LOGFONT lf{};
      pOb->GetFont(&lf, TRUE);
      strFontName = lf.lfFaceName;
      // LOGFONT gives a character height as a negative number, so -12 is written as 12.
      strFontSize = Unsigned(ULONG(-lf.lfHeight));
      // Weight 400 is normal and 700 bold: 1 is plain, 2 italic, 3 bold, 4 bold italic. Any other
      // weight leaves the style at 0.
      if (lf.lfWeight == 400) strFontStyle = lf.lfItalic ? "2" : "1";
      else if (lf.lfWeight == 700) strFontStyle = lf.lfItalic ? "4" : "3";
    }
    AddText(pControl, "FONTNAME", strFontName);
    AddText(pControl, "FONTSTYLE", strFontStyle);
    AddText(pControl, "FONTSIZE", strFontSize);
    auto* pLine = IsKind(pOb, "CVwLineOb") ? dynamic_cast<CLineOb*>(pOb) : nullptr;
    AddText(pControl, "PENWIDTH", pLine ? Short(pLine->m_nPenWidth) : CString("0"));
    CString strText = pOb->GetText(), strSource;
    // For a list TEXT carries the value source and not the object's own text, and strSource goes
    // on to decide below between SQLSELECT and LIST.
    if (bList && pCtrl) {
      GetValueSource(pOb, strSource);
      strText = strSource;
    }
    BOOL bSelectFed = bList && pCtrl && strSource == strSelectCaption;
    AddText(pControl, "TEXT", strText);
    CString strDefault;
    GetControlDefaultValue(pOb, strDefault);
    if (!strDefault.IsEmpty()) AddText(pControl, "DEFAULTVALUE", strDefault);
    LONG bIgnore[4];
    GetIgnoreFlags(pOb, bIgnore[0], bIgnore[1], bIgnore[2], bIgnore[3]);
    const char* const ignoreNames[] = {"IGNOREONSELECT", "IGNOREONUPDATEWHERE", "IGNOREONUPDATESET", "IGNOREONINSERT"};
    // The names stand in the order of the four arguments of GetIgnoreFlags. A flag that is off is
    // not written at all, so its absence stands for false.
    for (int k = 0; k < 4; ++k)
      if (bIgnore[k]) AddText(pControl, ignoreNames[k], "true");
    if (bList) {
      if (bSelectFed) {
        CString strSelect;
        GetSelectStatement(pOb, strSelect);
        AddText(pControl, "SQLSELECT", strSelect);
      } else if (pCtrl && strSource == strListCaption) {
        WriteListValuesXml(pOb, AddElement(pControl, "LIST"));
      }
      CString strFrequency = Short(GetRefreshFrequency(pOb));
      AddText(pControl, "REFRESHFREQUENCY", strFrequency);
      if (strFrequency == "3") WriteContentControlsXml(pOb, AddElement(pControl, "CONTENTREFRESH"));
      AddText(pControl, "BOUNDCOLUMN", Short(GetBoundColumnNumber(pOb)));
      // The element is made before the call, so each list has a DEFAULTRESULT, empty when there is
      // nothing to pair.
      WriteDefaultResultXml(pOb, AddElement(pControl, "DEFAULTRESULT"));
    }
    if (IsKind(pOb, "CVwCheck")) WriteCheckBoxXml(pOb, pControl);
    AddText(pControl, "ALIGNMENT", Short(pOb->GetAlign()));
    AddText(pControl, "TABSTOP", Flag(pCtrlOb && pCtrlOb->GetTabStop() == WS_TABSTOP));
    AddText(pControl, "TABORDER", Unsigned(ULONG(n - i)));
    // pCtrlOb is part of the flag, so the style tests below reach the pointer only when there is
    // one. bScrolls further down works the same way.
    BOOL bEdit = IsEditKind(pOb) && pCtrlOb;
    AddText(pControl, "READONLY", Flag(bEdit && pCtrlOb->IsReadOnly()));
    AddText(pControl, "UPPERCASE", Flag(bEdit && (pCtrlOb->m_dwStyle & CS_CORVEL_UPPER)));
    AddText(pControl, "PASSWORDCHAR", bEdit && (pCtrlOb->m_dwStyle & CS_CORVEL_PASSWORD) ? "*" : "");
    if (IsKind(pOb, "CVwBtn")) {
      if (auto* pBtn = dynamic_cast<CActionBtnCtrl*>(pCtrl)) WriteButtonActionXml(pControl, &pBtn->GetRecord());
    } else {
      AddText(pControl, "BUTTONACTION", "0");
    }
    BOOL bScrolls = pCtrlOb && (IsKind(pOb, "CVwMLEdit") || IsKind(pOb, "CVwListBox"));
    AddText(pControl, "HSCROLL", Flag(bScrolls && (pCtrlOb->m_dwStyle & CS_CORVEL_HSCROLL)));
    AddText(pControl, "VSCROLL", Flag(bScrolls && (pCtrlOb->m_dwStyle & CS_CORVEL_VSCROLL)));

    CString strColumn;
    BOOL bNumeric = FALSE;
    // A column that does not resolve gives an empty COLUMN and leaves bNumeric FALSE. Both matter
    // below, where they decide the format elements.
    const CColumnBinding* pBinding = GetControlColumnBinding(pOb);
    if (pBinding && pBinding->nTableIndex != -1 && !GetColumnRefText(*pBinding, strColumn, bNumeric))
      strColumn.Empty();
    AddText(pControl, "COLUMN", strColumn);

    CStringArray actions, kinds, texts;
    GetReplacementValues(pOb, actions, kinds, texts);
    for (INT_PTR k = 0; k < actions.GetSize(); ++k) {
      CXmlElement* pReplace = AddElement(pControl, "REPLACEVALUE");
      pReplace->AddAttribute("action", actions[k]);
      AddText(pReplace, "VALUE", kinds[k]);
      AddText(pReplace, "LITERAL", texts[k]);
    }

    // A SELECT-fed list without a column has no column type to decide its
    // format from: it is written unformatted.
    CString strDecimals, strSeparator("false"), strNegative, strCurrency("false"), strCurrencyPos,
        strCurrencySymbol, strPercentage("false"), strScientific("false");
    CString strHex("false"), strLowerHex("false"), strRestrict("false");
    // The column decides: a numeric one takes number formats, another one hex settings, and
    // without a column the defaults above stand. A control on a numeric column therefore never
    // gets HEXFORMAT, as strHex remains false.
    BOOL bFormatted = !strColumn.IsEmpty() && bNumeric;
    if (bFormatted)
      GetNumberFormat(pOb, strDecimals, strSeparator, strNegative, strCurrency, strCurrencyPos, strCurrencySymbol,
                      strPercentage, strScientific);
    else if (!strColumn.IsEmpty())
      GetHexFormat(pOb, strHex, strLowerHex, strRestrict);
    AddText(pControl, "FORMATTED", Flag(bFormatted));
    if (bFormatted) {
      AddText(pControl, "DECIMALS", strDecimals);
      AddText(pControl, "SEPARATOR", strSeparator);
      AddText(pControl, "NEGATIVE", strNegative);
      AddText(pControl, "CURRENCY", strCurrency);
      if (strCurrency == "true") {
        AddText(pControl, "CURRENCYPOS", strCurrencyPos);
        AddText(pControl, "CURRENCYSYMBOL", strCurrencySymbol);
      }
      AddText(pControl, "PERCENTAGE", strPercentage);
      AddText(pControl, "SCIENTIFIC", strScientific);
    }
    if (strHex == "true") {
      AddText(pControl, "HEXFORMAT", "true");
      AddText(pControl, "LOWERCASEHEX", strLowerHex);
    }
    if (strRestrict == "true") AddText(pControl, "RESTRICTLENGTH", "true");
    if (auto* pList = dynamic_cast<const IListSettingsSource*>(pOb)) {
      CListCtrlSettings settings;
      pList->GetListSettings(settings);
      AddText(pControl, "SHOWGRID", Flag(settings.bShowGrid));
      AddText(pControl, "GRIDEDIT", Flag(settings.bAllowEditTable));
      WriteGridColumnsXml(pOb, AddElement(pControl, "GRIDFORMAT"));
    }
    CFormProgress::Step();
  }
  return bWhole;
}

BOOL CVyrDoc::WriteDeveloperData(CXmlDocument* pDoc) {
  CWaitCursor wait;
  CByteArray archive;
  StoreArchive(archive);
  CString strText = PackDesignerData(archive.GetData(), size_t(archive.GetSize()));
  // If BuildFormXml has run on the document, its FORM is found and the data joins it; otherwise a
  // FORM is made that holds the designer data alone.
  CXmlElement* pForm = pDoc->FindElement("FORM");
  if (!pForm) pForm = AddElement(pDoc->GetRoot(), "FORM");
  CXmlElement* pData = AddElement(pForm, "DEVELOPERDATA");
  int nLength = strText.GetLength();
  // Rounds up: a text one character longer than two parts makes 3, exactly two parts make 2, and
  // an empty text makes 0, which leaves PARTS as the only child.
  int nParts = (nLength + kDesignerPartLength - 1) / kDesignerPartLength;
  AddText(pData, "PARTS", Fmt("%d", nParts));
  // The parts are named 0, 1 and so on, in order, so that joining PARTS of them gives the text
  // back. Mid cuts the last one short where the text ends.
  for (int i = 0; i < nParts; ++i)
    AddText(pData, Fmt("%d", i), strText.Mid(i * kDesignerPartLength, kDesignerPartLength));
  return TRUE;
}

BOOL CVyrDoc::LoadXmlFormFile(LPCTSTR lpszPathName, LPCTSTR lpszNoDesignerData) {
  CByteArray archive;
  // The form comes back from the packed designer data alone; the elements written by BuildFormXml
  // are not read here. Every outcome but kRead shows its message and returns before LoadArchive is
  // reached, so the document keeps what it held.
  switch (ReadDesignerDataFileChecked(lpszPathName, archive)) {
    case DesignerData::kNone:
      AfxMessageBox(lpszNoDesignerData, MB_OK);
      return FALSE;
    case DesignerData::kDamaged:
      AfxMessageBox(DamagedFormText(lpszPathName), MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    case DesignerData::kTooLarge:
      AfxMessageBox(FormLimitText(lpszPathName, FALSE, FormBytesLimitText()), MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    case DesignerData::kRead:
      break;
  }
  CWaitCursor wait;
  return LoadArchive(archive.GetData(), size_t(archive.GetSize()), lpszPathName);
}
