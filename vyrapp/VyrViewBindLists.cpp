// The bind's statements for value lists, table-backed rules and list
// controls, and the view's helpers that read a list's SELECT and rewrite
// its control references into host-variable markers.
#include <memory>

#include "afx/MsgBox.h"
#include "com/OleVariant.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltStatement.h"
#include "vyrapp/PackageBinder.h"
#include "vyrapp/VyrView.h"

namespace {

// The id of a string resource. ReferenceVariables loads its text and compares it with a list's
// m_strValueSource to tell a list that is filled by a SELECT.
constexpr UINT kListSelectKind = 32937;  // "Select 陳述式"

// Statement texts pass two blanks for pszBy, which keeps the length of the text, and texts to be
// parsed pass one. A lone CR or LF stays as it is.
CString CrLfToBlanks(const CString& strText, const char* pszBy) {
  CString s = strText;
  s.Replace("\r\n", pszBy);
  return s;
}

// Also accepts classes derived from these three. A null object gives FALSE.
BOOL IsBindListObject(CCorvelOb* pOb) {
  using namespace vyr;
  return dynamic_cast<CVwListBox*>(pOb) || dynamic_cast<CVwListExtCtrlOb*>(pOb) || dynamic_cast<CVwCombo*>(pOb);
}

// Null when the object has no control or its record is not a text box's, so callers test the
// result unless their list holds only objects with such a record.
CTextBoxAttributes* ListRecordOf(CCorvelOb* pOb) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  return pCtrl ? dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes()) : nullptr;
}

// The list's first SQL text, empty when it has none.
CString FirstListText(CCorvelOb* pOb) {
  CTextBoxAttributes* pRecord = ListRecordOf(pOb);
  return pRecord && pRecord->m_valueSourceTexts.GetSize() > 0 ? pRecord->m_valueSourceTexts[0] : CString();
}

// NormalizeSqlText drops the blanks on either side of these characters.
BOOL IsSeparator(char ch) { return ch == ',' || ch == '=' || ch == '<' || ch == '>'; }

// The panel's table of that qualified name, else one read from the server
// ("SELECT * FROM" the name on the form's connection) and added to the
// panel and to added. Throws CPackageBinder::Failure when it cannot be read.
CTable* FindOrReadTable(CPanelAttributes& panel, const CString& strQualified, CKoltConnection* pConnection,
                        CPtrArray& added) {
  // A table the panel already has costs no request. The connection may therefore be null as long
  // as no unknown name comes up.
  const int nIndex = panel.FindTableByName(strQualified);
  if (nIndex >= 0) return panel.GetTableAt(nIndex);
  if (!pConnection) throw CPackageBinder::Failure{};
  std::unique_ptr<CKoltStatement> pStatement(pConnection->NewStatement());
  if (!pStatement) throw CPackageBinder::Failure{};
  // The name goes into the text as it stands, so any quotes it needs must already be in it.
  pStatement->m_dispatch.SetSqlText("SELECT * FROM " + strQualified);
  if (!pStatement->Prepare()) throw CPackageBinder::Failure{};
  IAColumns* pColumns = pStatement->GetColumns();
  if (!pColumns) throw CPackageBinder::Failure{};
  auto* pTable = new CTable;
  // Split at the first dot: S.T gives owner S and name T. Without a dot the owner is empty.
  const int nDot = strQualified.Find('.');
  pTable->SetOwner(nDot >= 0 ? strQualified.Left(nDot) : CString());
  pTable->SetName(nDot >= 0 ? strQualified.Mid(nDot + 1) : strQualified);
  pTable->SetColumns(pColumns);
  // The same pointer goes into both lists: the panel's lets the next lookup by name find the
  // table, and added tells the caller which tables the bind brought in.
  added.Add(pTable);
  panel.AddTable(pTable);
  return pTable;
}

}  // namespace

// ---- text helpers ----

void NormalizeSqlText(CString& strSql, BOOL bUpper) {
  // Reads from a copy and builds the result in out. With bUpper, "select a , b  from t" becomes
  // "SELECT A,B FROM T": the blanks around the comma go and the double blank becomes one.
  strSql.Trim(" ");
  const CString strIn = strSql;
  const int n = strIn.GetLength();
  CString out;
  BOOL bQuoted = FALSE;
  for (int i = 0; i < n; ++i) {
    const char ch = strIn[i];
    if (static_cast<unsigned char>(ch) >= 0x80) {
      out += ch;  // a byte of a multi-byte character, copied as it is
    } else if (ch == '"') {
      // A doubled quote inside a quoted name switches the state twice and so leaves it as it was.
      bQuoted = !bQuoted;
      out += ch;
    } else if (bQuoted) {
      out += ch;
    } else if (ch == ' ') {
      // j runs to the first character after the blanks, or to n. Setting i to j - 1 below lets the
      // loop's own step land on that character.
      int j = i;
      while (j < n && strIn[j] == ' ') ++j;
      // Looks at the text already written, whose last character is what the run of blanks follows.
      const BOOL bAfterSeparator = !out.IsEmpty() && IsSeparator(out[out.GetLength() - 1]);
      const BOOL bBeforeSeparator = j < n && IsSeparator(strIn[j]);
      if (!bAfterSeparator && !bBeforeSeparator) out += ' ';
      i = j - 1;
    } else {
      // Folds only a to z, and only outside double quotes, where the case of a name counts.
      out += bUpper && ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
    }
  }
  strSql = out;
}

// ---- the view's helpers ----

void CVyrView::CollectObjectRules(CRuleGroup& group, CObArray& out, CCorvelOb* pOb) {
  // Walks the tree depth first, so out receives the rules in tree order. It gets pointers to the
  // tree's own rules, not copies.
  const int nId = int(GetObjectCtrlId(pOb));
  CObArray& items = group.GetItems();
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    CObject* pItem = items[i];
    if (auto* pSub = dynamic_cast<CRuleGroup*>(pItem)) {
      CollectObjectRules(*pSub, out, pOb);
      continue;
    }
    auto* pRule = dynamic_cast<CRuleOb*>(pItem);
    if (!pRule || !pRule->AppliesTo(nId)) continue;
    // RuleStatements builds lookups for these four kinds only.
    if (dynamic_cast<CRuleListOb*>(pRule) || dynamic_cast<CRuleValueOb*>(pRule) ||
        dynamic_cast<CRuleValBetweenOb*>(pRule) || dynamic_cast<CRuleStringOb*>(pRule))
      out.Add(pRule);
  }
}

// Changes strSql in place to its normalized upper-case form, so callers pass a working copy. FALSE
// means that the text has no SELECT or FROM, does not name exactly one table, or that there is no
// document. A table that cannot be read throws instead. TRUE may still come with no columns, so
// callers test the size or the index.
BOOL CVyrView::ParseListSelect(CString& strSql, CString& strTable, CStringArray& columns, CKoltConnection* pConnection,
                               CPtrArray& addedTables) {
  strTable.Empty();
  columns.RemoveAll();
  // The searches below look for upper-case words with single blanks around them. Line breaks must
  // already be blanks, which the callers see to with CrLfToBlanks.
  NormalizeSqlText(strSql, TRUE);
  const int nSelect = strSql.Find("SELECT");
  if (nSelect < 0) return FALSE;
  const int nDistinct = strSql.Find("SELECT DISTINCT ");
  // 16 and 7 are the lengths of "SELECT DISTINCT " and "SELECT ". In "SELECT A,B FROM T" the list
  // starts at 7, " FROM " is found at 10, the list is the 3 characters between, and the table name
  // starts at 16.
  const int nListStart = nDistinct >= 0 ? nDistinct + 16 : nSelect + 7;
  // Starts one character early, on the blank before the list, so that an empty list still finds
  // its FROM. nFrom is then less than nListStart and the list is taken as empty.
  const int nFrom = strSql.Find(" FROM ", nListStart - 1);
  if (nFrom < 0) return FALSE;
  // The table name runs to the first blank outside quotes: what follows
  // (WHERE, ORDER BY, FOR ...) is no part of it.
  CString strRest = strSql.Mid(nFrom + 6);
  BOOL bQuoted = FALSE;
  int nEnd = 0;
  for (; nEnd < strRest.GetLength(); ++nEnd) {
    if (strRest[nEnd] == '"') bQuoted = !bQuoted;
    else if (strRest[nEnd] == ' ' && !bQuoted) break;
  }
  strTable = strRest.Left(nEnd);
  // Normalizing has removed the blanks around commas, so "T1, T2" arrives here as the single word
  // "T1,T2" and is refused.
  if (strTable.IsEmpty() || strTable.Find(',') >= 0) return FALSE;
  const CString strList = nFrom > nListStart ? strSql.Mid(nListStart, nFrom - nListStart) : CString();
  CVyrDoc* pDoc = GetDocument();
  if (!pDoc) return FALSE;
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  IAServer* pServer = panel.GetServerObject();
  // For this server type names stay as they are written or read; for the others they go through
  // the identifier quoting.
  const BOOL bPlain = pServer && pServer->GetServerType() == 15;
  const char chQuote = panel.GetIdentifierQuote();
  if (strList != "*") {
    int nStart = 0;
    for (;;) {
      // nStart turns negative once no item is left, so it is tested before the item is used.
      CString strItem = strList.Tokenize(",", nStart);
      if (nStart < 0) break;
      strItem.Trim(" ");
      if (!bPlain) {
        // Taking the quotes off first gives a name one form whether or not the query quoted it.
        // Later steps compare these strings exactly with the table's column names.
        CSqlIdentifierHelper::Unquote(strItem, chQuote);
        CSqlIdentifierHelper::QuoteIfNeeded(strItem, chQuote);
      }
      columns.Add(strItem);
    }
    return TRUE;
  }
  // Only "*" needs the table itself here, so a written list neither asks the server nor adds a
  // table.
  CTable* pTable = FindOrReadTable(panel, strTable, pConnection, addedTables);
  IAColumns* pColumns = pTable->GetColumns();
  const SHORT nCount = pColumns ? pColumns->GetCount() : 0;
  for (SHORT i = 0; i < nCount; ++i) {
    std::unique_ptr<IAColumn> pColumn;
    try {
      // The thrown error object belongs to the catcher: it is deleted and the bind's own Failure
      // goes on in its place.
      pColumn.reset(pColumns->GetItemChecked(i));
    } catch (IAError* e) {
      delete e;
      throw CPackageBinder::Failure{};
    }
    columns.Add(bPlain ? pColumn->GetName() : pColumn->GetQuotedName(SHORT(chQuote)));
  }
  return TRUE;
}

// strLeft is the text before a reference. From "WHERE B >= " it takes the operand "B" and leaves
// "WHERE (B >= ". The caller must add the closing parenthesis.
void CVyrView::WrapReferenceOperand(CString& strLeft, CString& strOperand) {
  strOperand.Empty();
  CVyrDoc* pDoc = GetDocument();
  const char chQuote = pDoc ? pDoc->GetPanelRecord().GetIdentifierQuote() : '"';
  // Passed over: blanks, then the comparison operator (one character or
  // two, such as ">=" and "<>"), then blanks again.
  int i = strLeft.GetLength() - 1;
  while (i >= 0 && strLeft[i] == ' ') --i;
  while (i >= 0 && (strLeft[i] == '=' || strLeft[i] == '<' || strLeft[i] == '>' || strLeft[i] == '!')) --i;
  while (i >= 0 && strLeft[i] == ' ') --i;
  const int nEnd = i + 1;
  BOOL bQuoted = FALSE;
  // Scans backwards, so a quoted name with blanks or commas in it stays whole. It stops at the
  // start of the text when nothing else ends the operand.
  for (; i >= 0; --i) {
    const char ch = strLeft[i];
    if (ch == chQuote) bQuoted = !bQuoted;
    else if (!bQuoted && (ch == ' ' || ch == '(' || ch == ',')) break;
  }
  const int nStart = i + 1;
  // The operand is copied before the insertion, which moves it one place to the right.
  strOperand = strLeft.Mid(nStart, nEnd - nStart);
  strLeft.Insert(nStart, '(');
}

// Each reference becomes a comparison that also matches NULL. With ? as the marker, "WHERE B =
// [C1:2]" becomes "WHERE (B = ? OR (?=1 AND B IS NULL))", with code C1 and column 2. Every
// reference thus needs two host variables, a value and a null flag, which ReferenceVariables
// supplies.
void CVyrView::ReplaceControlReferences(CString& strSql, CObArray& objects, CWordArray& columns,
                                        const CString& strMarker) {
  objects.RemoveAll();
  columns.RemoveAll();
  CStringArray codes;
  // Searches from the start each time. That ends because each pass removes one reference and the
  // operand it repeats lies before the first bracket; the marker must hold no bracket either.
  for (int nOpen; (nOpen = strSql.Find('[')) >= 0;) {
    const int nClose = strSql.Find(']', nOpen);
    // An unclosed bracket drops all references found so far. The empty objects array tells
    // SelectListStatements to leave the list out.
    if (nClose < 0) {
      codes.RemoveAll();
      columns.RemoveAll();
      break;
    }
    CString strRef = strSql.Mid(nOpen + 1, nClose - nOpen - 1);
    strRef.Remove('\'');
    // Columns count from 1 in the text. 0 means that none was given, and ReferenceVariables then
    // takes the first.
    WORD nColumn = 0;
    if (const int nColon = strRef.Find(':'); nColon >= 0) {
      nColumn = WORD(atoi(strRef.Mid(nColon + 1)));
      strRef = strRef.Left(nColon);
    }
    CString strLeft = strSql.Left(nOpen), strOperand;
    const CString strRight = strSql.Mid(nClose + 1);
    WrapReferenceOperand(strLeft, strOperand);
    CString strTest;
    // The last parenthesis closes the one that WrapReferenceOperand put before the operand.
    strTest.Format("%s OR (%s=1 AND %s IS NULL))", strMarker.GetString(), strMarker.GetString(),
                   strOperand.GetString());
    strSql = strLeft + strTest + strRight;
    codes.Add(strRef);
    columns.Add(nColumn);
  }
  // objects and columns run in parallel, one entry for each reference, so a control named twice
  // appears twice.
  for (INT_PTR i = 0; i < codes.GetSize(); ++i) objects.Add(GetObByCode(codes[i]));
}

// ---- the binder's list statements ----

CTable* CPackageBinder::TableNamed(const CString& strQualified) {
  return FindOrReadTable(*m_pPanel, strQualified, m_pConnection, m_addedTables);
}

// Goes from the control's record to its binding, its table and the column at the bound index. On
// FALSE, out is unchanged. On TRUE every step of that chain exists, and callers then follow it
// without tests of their own.
BOOL CPackageBinder::BoundColumn(CCorvelOb* pOb, Column& out) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
  const CColumnBinding* pBinding = pRecord ? pRecord->GetColumnBinding() : nullptr;
  if (!pBinding || !pBinding->IsBound()) return FALSE;
  CTable* pTable = m_pPanel->GetTableAt(int(pBinding->nTableIndex));
  if (!pTable) return FALSE;
  std::vector<Column> cols;
  ReadColumns(pTable->GetColumns(), cols);
  if (size_t(pBinding->nColumnIndex) >= cols.size()) return FALSE;
  out = cols[size_t(pBinding->nColumnIndex)];
  return TRUE;
}

// Gives each bound value list a cursor over the distinct values of its column. It must run before
// RuleStatements, which reuses these cursors. Each object in m_valueLists must have a text box
// record.
void CPackageBinder::ValueListStatements() {
  for (size_t k = 0; k < m_valueLists.size(); ++k) {
    CCorvelOb* pOb = m_valueLists[k];
    // The number follows the position in the list, so an unbound object leaves a gap and does not
    // shift the others.
    const int nSection = kFirstValueList + int(k);
    Column column;
    if (!BoundColumn(pOb, column)) continue;
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    CTable* pTable = m_pPanel->GetTableAt(int(pCtrl->GetAttributes()->GetColumnBinding()->nTableIndex));
    const CString strTable = m_pPanel->GetTableSqlName(*pTable);
    CString strText;
    strText.Format("DECLARE CURSOR%d CURSOR FOR SELECT DISTINCT %s FROM %s", nSection, column.strName.GetString(),
                   strTable.GetString());
    CTextBoxAttributes* pRecord = ListRecordOf(pOb);
    // These two fields hold the section in the form; RuleStatements reads them to share the
    // cursor.
    pRecord->m_nOptionalValue = nSection;
    pRecord->m_bOptionalValuePresent = 1;
    AddStatement(strText, nSection, {});
  }
}

void CPackageBinder::RuleStatements() {
  // Read before the loop, so the panel must have a primary table even when there are no rules.
  const CString strPrimary = m_pPanel->GetTableSqlName(*m_pPanel->GetPrimaryTable());
  auto distinct = [&](const CString& strList, const CString& strTable) {
    return "SELECT DISTINCT " + strList + " FROM " + strTable;
  };
  // The selected (expression) entries of a written list, joined; empty
  // when the flags do not match the entries or none is selected.
  auto flagged = [](const CRuleValueList& list) {
    // Values A, B, C with flags 1, 0, 1 give "A,C".
    CString s;
    if (list.m_values.GetSize() != list.m_flags.GetSize()) return s;
    for (INT_PTR i = 0; i < list.m_values.GetSize(); ++i)
      if (list.m_flags[i] == 1) s += (s.IsEmpty() ? "" : ",") + list.m_values[i];
    return s;
  };
  for (INT_PTR k = 0; k < m_rules.GetSize(); ++k) {
    auto* pRule = static_cast<CRuleOb*>(m_rules[k]);
    const int nSection = kFirstRule + int(k);
    CString strLookup;
    if (auto* pList = dynamic_cast<CRuleListOb*>(pRule)) {
      const CRuleValueList& list = pList->GetValueList();
      // For this source the first value is the whole SELECT text, not a value to compare with.
      if (list.m_nSource == CRuleValueList::kSelect) {
        if (list.m_values.GetSize() > 0) strLookup = list.m_values[0];
      } else if (list.m_nSource == CRuleValueList::kColumnValues) {
        CCorvelOb* pOb = m_view.FindObjectByCtrlId(pRule->GetTargetId());
        CTextBoxAttributes* pRecord = pOb && IsBindListObject(pOb) ? ListRecordOf(pOb) : nullptr;
        // SelectListStatements writes the same two fields, so it must run after this method.
        // Otherwise a rule on the column's values would take the cursor of the list's own SELECT.
        if (pRecord && pRecord->m_bOptionalValuePresent && pRecord->m_nOptionalValue > 0) {
          // The list's own cursor reads the same values.
          pRule->SetSection(int(pRecord->m_nOptionalValue));
          pRule->SetStaticStatement(TRUE);
          continue;
        }
        // A list filled by its own SELECT has no cursor of the column's
        // values yet: the rule gets one of its own, as an edit's rule does.
        Column column;
        if (pOb && (IsBindListObject(pOb) || dynamic_cast<vyr::CVwEdit*>(pOb) || dynamic_cast<vyr::CVwMLEdit*>(pOb)) &&
            BoundColumn(pOb, column)) {
          const CTable* pTable =
              m_pPanel->GetTableAt(int(GetObjectCtrl(pOb)->GetAttributes()->GetColumnBinding()->nTableIndex));
          strLookup = distinct(column.strName, m_pPanel->GetTableSqlName(*pTable));
        }
      } else if (const CString s = flagged(list); !s.IsEmpty()) {
        strLookup = distinct(s, strPrimary);
      }
    } else if (auto* pString = dynamic_cast<CRuleStringOb*>(pRule)) {
      const CRuleValueList& list = pString->GetValueList();
      if (list.m_nSource == CRuleValueList::kSelect) {
        if (list.m_values.GetSize() > 0) strLookup = list.m_values[0];
      } else if (const CString s = flagged(list); !s.IsEmpty()) {
        strLookup = distinct(s, strPrimary);
      }
    } else if (auto* pValue = dynamic_cast<CRuleValueOb*>(pRule)) {
      // A plain constant needs no lookup. A special register is selected from the primary table,
      // and DISTINCT reduces the equal values of its rows to one.
      if (pValue->IsSpecialRegister()) strLookup = distinct(pValue->GetValue(), strPrimary);
    } else if (auto* pBetween = dynamic_cast<CRuleValBetweenOb*>(pRule)) {
      CString s;
      if (pBetween->IsLowSpecialRegister()) s = pBetween->GetLowValue();
      // With registers X and Y as both ends the lookup selects "X,Y", low end first. With only one
      // such end it selects a single column.
      if (pBetween->IsHighSpecialRegister()) s += (s.IsEmpty() ? "" : ",") + pBetween->GetHighValue();
      if (!s.IsEmpty()) strLookup = distinct(s, strPrimary);
    }
    // A rule without a lookup gets no statement, and its section number stays unused.
    if (strLookup.IsEmpty()) continue;
    CString strText;
    strText.Format("DECLARE CURSOR%d CURSOR FOR ", nSection);
    strText += CrLfToBlanks(strLookup, "  ");
    pRule->SetSection(nSection);
    pRule->SetStaticStatement(TRUE);
    AddStatement(strText, nSection, {});
  }
}

// Adds two variables for each resolved reference, the value and then its null flag, in the order
// of the two markers ReplaceControlReferences wrote.
void CPackageBinder::ReferenceVariables(const CObArray& objects, const CWordArray& columns,
                                        std::vector<HostVar>& vars) {
  for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
    auto* pOb = static_cast<CCorvelOb*>(objects[i]);
    if (!pOb) continue;
    Column column;
    BOOL bFound = FALSE;
    CTextBoxAttributes* pRecord = IsBindListObject(pOb) ? ListRecordOf(pOb) : nullptr;
    if (dynamic_cast<vyr::CVwEdit*>(pOb) || dynamic_cast<vyr::CVwMLEdit*>(pOb)) {
      bFound = BoundColumn(pOb, column);
    } else if (pRecord && pRecord->m_strValueSource == CRuleOb::LoadText(kListSelectKind)) {
      CString strSql = CrLfToBlanks(FirstListText(pOb), " "), strTable;
      CStringArray items;
      if (m_view.ParseListSelect(strSql, strTable, items, m_pConnection, m_addedTables)) {
        // Turns the count from 1 into an index: 2 gives 1, and both 1 and 0 give the first column.
        const INT_PTR nItem = columns[i] > 0 ? INT_PTR(columns[i]) - 1 : 0;
        if (nItem < items.GetSize()) {
          std::vector<Column> cols;
          // ParseListSelect reads the table only for "*". With a written list this call may be the
          // one that reads it and adds it to the panel.
          ReadColumns(TableNamed(strTable)->GetColumns(), cols);
          for (const Column& c : cols)
            if (c.strName == items[nItem]) {
              column = c;
              bFound = TRUE;
              break;
            }
        }
      }
    } else if (pRecord) {
      bFound = BoundColumn(pOb, column);
    }
    if (!bFound) continue;
    vars.push_back(column.var);
    vars.push_back(Flag(column.strName + "IsNull"));
  }
}

void CPackageBinder::SelectListStatements() {
  for (size_t k = 0; k < m_selectLists.size(); ++k) {
    CCorvelOb* pOb = m_selectLists[k];
    const int nSection = kFirstSelectList + int(k);
    CString strLookup = CrLfToBlanks(FirstListText(pOb), "  ");
    // Kept from before the references are replaced, so that the table and columns below are parsed
    // from the text as it was written.
    const CString strCopy = strLookup;
    std::vector<HostVar> vars;
    if (strLookup.Find('[') >= 0) {
      CObArray objects;
      CWordArray columns;
      m_view.ReplaceControlReferences(strLookup, objects, columns, m_strMarker);
      if (objects.GetSize() == 0) continue;
      ReferenceVariables(objects, columns, vars);
    }
    CTextBoxAttributes* pRecord = ListRecordOf(pOb);
    pRecord->m_nOptionalValue = nSection;
    pRecord->m_bOptionalValuePresent = 1;
    CString strText;
    strText.Format("DECLARE CURSOR%d CURSOR FOR ", nSection);
    strText += strLookup;
    // Only list controls change rows through their cursor. If the SELECT cannot be parsed, the
    // control still gets its cursor, but a plain one without FOR UPDATE.
    if (dynamic_cast<vyr::CVwListExtCtrlOb*>(pOb)) {
      CString strSql = strCopy, strTable;
      CStringArray items;
      if (m_view.ParseListSelect(strSql, strTable, items, m_pConnection, m_addedTables) && items.GetSize() > 0) {
        strText += " FOR UPDATE OF ";
        for (INT_PTR i = 0; i < items.GetSize(); ++i) strText += (i ? "," : "") + items[i];
        // ListCtrlStatements finds the cursor here, so it must run after this method. A control
        // with no entry gets no statements for changing rows.
        m_cursorSections[pOb] = nSection;
      }
    }
    AddStatement(strText, nSection, vars);
  }
}

// Gives each list control five sections from nBase: insert, delete by values, update by values,
// delete at the cursor, update at the cursor. The second control (k = 1) starts at kFirstListCtrl
// + 5.
void CPackageBinder::ListCtrlStatements() {
  for (size_t k = 0; k < m_selectCtrls.size(); ++k) {
    auto* pList = static_cast<vyr::CVwListExtCtrlOb*>(m_selectCtrls[k]);
    const int nBase = kFirstListCtrl + 5 * int(k);
    const auto cursor = m_cursorSections.find(pList);
    if (cursor == m_cursorSections.end()) continue;
    CString strSql = CrLfToBlanks(FirstListText(pList), " "), strTable;
    CStringArray items;
    if (!m_view.ParseListSelect(strSql, strTable, items, m_pConnection, m_addedTables) || items.GetSize() == 0)
      continue;
    CTable* pTable = TableNamed(strTable);
    const CString strQualified = m_pPanel->GetTableSqlName(*pTable);
    std::vector<Column> cols;
    ReadColumns(pTable->GetColumns(), cols);
    std::vector<bool> bound(cols.size(), false);
    // Marks the selected columns in the table's order. A column the SELECT names twice is still
    // marked once.
    for (size_t i = 0; i < cols.size(); ++i)
      for (INT_PTR j = 0; j < items.GetSize() && !bound[i]; ++j) bound[i] = cols[i].strName == items[j];
    // The insert names the columns the list writes: the others take their
    // defaults.
    const CString& M = m_strMarker;
    CString strColumns, strValues, strRow, strSet;
    for (size_t i = 0; i < cols.size(); ++i) {
      const CString& N = cols[i].strName;
      if (!bound[i]) continue;
      // One test serves all four strings, since they grow together and strSet is the last to be
      // extended.
      const BOOL bFirst = strSet.IsEmpty();
      strColumns += (bFirst ? "" : ",") + N;
      strValues += (bFirst ? "" : ",") + M;
      // In SQL a comparison with NULL is never true, so a row holding NULL is found through the
      // second half, where the flag is 1.
      strRow += (bFirst ? "" : " AND ") + ("(" + N + "=" + M + " OR (" + M + "=1 AND " + N + " IS NULL))");
      strSet += (bFirst ? "" : ",") + (N + "=" + M);
    }
    // With two marked columns these end up with 2, 4, 6 and 2 variables, the number of markers in
    // each statement's text.
    std::vector<HostVar> insert, remove, update, positioned;
    for (size_t i = cols.size(); i-- > 0;) {
      if (!bound[i]) continue;
      insert.push_back(cols[i].var);
      remove.push_back(cols[i].var);
      remove.push_back(Flag(cols[i].strName + "IsNull"));
      update.push_back(cols[i].var);
    }
    for (size_t i = cols.size(); i-- > 0;) {
      if (!bound[i]) continue;
      positioned.push_back(cols[i].var);
      update.push_back(cols[i].var);
      update.push_back(Flag(cols[i].strName + "IsNull"));
    }
    // Points into strQualified, which must not change while T is in use.
    const char* T = strQualified.GetString();
    CString s;
    s.Format("INSERT INTO %s (%s) VALUES (%s)", T, strColumns.GetString(), strValues.GetString());
    AddStatement(s, nBase, insert);
    s.Format("DELETE FROM %s WHERE %s", T, strRow.GetString());
    AddStatement(s, nBase + 1, remove);
    s.Format("UPDATE %s SET %s WHERE %s", T, strSet.GetString(), strRow.GetString());
    AddStatement(s, nBase + 2, update);
    // The number must be that of the cursor SelectListStatements declared for this control, as it
    // makes up the cursor's name.
    s.Format("UPDATE %s SET %s WHERE CURRENT OF CURSOR%d", T, strSet.GetString(), cursor->second);
    AddStatement(s, nBase + 4, positioned);
    s.Format("DELETE FROM %s WHERE CURRENT OF CURSOR%d", T, cursor->second);
    // Added after nBase + 4, which does no harm to the numbering: the section is passed with each
    // statement and does not come from the order of the calls.
    AddStatement(s, nBase + 3, {});
    // Stores the five numbers with the control by the same offsets, so values[0] is the insert and
    // values[4] the update at the cursor. A change to the offsets above changes what these entries
    // mean.
    CListGridPlacement& placement = pList->m_settings.placement;
    placement.nFlag = 1;
    for (int i = 0; i < 5; ++i) placement.values[i] = nBase + i;
  }
}
