// Value texts made SQL literals, and the value a parent form hands its
// linked child form: put into the child's matching control, or used to
// narrow the rows of the child's list view.
#include "afx/Coll.h"
#include "engine/EngineText.h"
#include "engine/GridWindow.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/ListExtCtrlAttributes.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/OrlundView.h"

// Delivers a linked value to a control and turns value texts into SQL literals. The overload
// taking strings only casts and forwards to the one taking a CCorvelOb, which stores the value in
// the control's column first and then branches on the control's kind. Text controls show it, combo
// and list boxes select the entry found for it, and list views and grids get a SELECT narrowed by
// a condition on one column. m_nReceivedLinks goes up where a branch runs to its end, not on an
// early return.
BOOL COrlundView::MakeSqlLiteral(CString& strText, short nSqlType) {
  return BuildSqlLiteral(strText, nSqlType, GetLiteralQuote(), GetDecimalChar());
}

void COrlundView::SelectLinkedValue(CObject* pLinked, const CString&, const CString& strTarget,
                                    const CString& strValue) {
  SelectLinkedValue(dynamic_cast<CCorvelOb*>(pLinked), &strTarget, &strValue);
}

void COrlundView::SelectLinkedValue(CCorvelOb* pOb, const CString* pColumnName, const CString* pValue) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  CVyrColumn* pColumn = pCtrl ? GetColumnByCtrlId(int(pCtrl->GetControlID())) : nullptr;
  if (!pCtrl || !pColumn) return;
  const CString strValue = pValue ? *pValue : CString();
  // The column takes the value before the control's kind is looked at, so it holds it even when a
  // later return leaves the control itself untouched.
  pColumn->SetEditText(strValue);
  const VyrControlKind kind = ControlKindOf(pOb);
  CWnd* pWnd = ControlWindowOf(pOb);
  switch (kind) {
    case VyrControlKind::edit:
    case VyrControlKind::multiLineEdit:
      SetControlWindowText(pOb, pColumn->GetEditText());
      ++m_nReceivedLinks;
      return;
    case VyrControlKind::comboBox:
    case VyrControlKind::listBox: {
      const BOOL bCombo = kind == VyrControlKind::comboBox;
      if (pWnd) pWnd->SendMessage(bCombo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(FindListItemExact(pWnd, bCombo, strValue)));
      ++m_nReceivedLinks;
      return;
    }
    case VyrControlKind::listView:
    case VyrControlKind::grid:
      break;
    default:
      return;
  }
  auto* pRecord = dynamic_cast<CListExtCtrlAttributes*>(pCtrl->GetAttributes());
  if (!pRecord) return;
  IFormGridWindow* pGrid = FormGridOf(pOb);
  CString strName;
  // Stays undetermined when the name is not among the columns or has no type beside it; the
  // literal is then built for that type.
  short nType = SQLTYPE_UNDETERMINED;
  if (pGrid && pGrid->HasDataSource() && pGrid->GetColumnCount() > 0) {
    // A grid knows its columns from the rows it reads.
    if (pColumnName && !pColumnName->IsEmpty()) strName = *pColumnName;
    else pGrid->GetColumnName(0, strName);
    CWordArray types;
    pGrid->GetColumnTypes(types);
    const int nAt = FindGridColumn(*pGrid, strName);
    if (nAt >= 0 && nAt < types.GetSize()) nType = short(types[nAt]);
  } else {
    if (pRecord->GetColumnCount() == 0) return;
    // Without a column name the first column is the one compared, as with the grid above.
    strName = pColumnName && !pColumnName->IsEmpty() ? *pColumnName : pRecord->m_columnNames[0];
    for (INT_PTR i = 0; i < pRecord->m_columnNames.GetSize(); ++i)
      if (pRecord->m_columnNames[i] == strName) {
        if (i < pRecord->m_resultColumnTypes.GetSize()) nType = short(pRecord->m_resultColumnTypes[i]);
        break;
      }
  }
  if (pRecord->m_strValueSource.IsEmpty()) return;
  // NULL arrives as text, either as the user enters it or as it is displayed. It must be known
  // before a literal is made, or that text would be compared as a value.
  const BOOL bNull = strValue == EngineHost().GetEnterNullAs() || strValue == GetDisplayNullText();
  CString strLiteral = strValue;
  // A text with letters in it is no number, and so narrows to no row.
  if (!bNull && (!MakeSqlLiteral(strLiteral, nType) || (!IsQuotedSqlType(nType) && !HasNoStrayLetter(strValue))))
    strLiteral.Empty();
  // Without a usable literal no row can match, so the list is emptied instead of keeping the rows
  // of an earlier value.
  if (strLiteral.IsEmpty() && !bNull) {
    if (auto* pList = dynamic_cast<CListCtrl*>(pWnd)) pList->DeleteAllItems();
    if (pGrid) pGrid->RemoveAllRows();
    return;
  }
  const int nBase = SqlBaseType(nType);
  CString strCondition = strName;
  if (bNull) {
    // In SQL "= NULL" is never true, so a NULL value needs its own test.
    strCondition += " IS NULL";
  } else {
    // With column NAME and literal 'abc', a VARCHAR gives NAME='abc', a LONG VARCHAR gives NAME
    // LIKE 'abc' and a VARGRAPHIC gives NAME=G'abc'.
    strCondition += nBase == SQLTYPE_LONG_VARCHAR || nBase == SQLTYPE_LONG_VARGRAPHIC ? " LIKE " : "=";
    if (nBase == SQLTYPE_VARGRAPHIC || nBase == SQLTYPE_GRAPHIC || nBase == SQLTYPE_LONG_VARGRAPHIC)
      strCondition += "G";
    strCondition += strLiteral;
  }
  CString strSql;
  if (pRecord->m_strValueSource == EngineString(IDS_SOURCE_EXISTING)) {
    if (!pColumn->IsBound()) return;
    CString strInner;
    // For column CITY and qualified table T the final text is SELECT DISTINCT * FROM (SELECT CITY
    // FROM T) AS TEMP WHERE CITY='abc'. The condition can name only what the inner SELECT returns.
    strInner.Format("SELECT %s FROM %s", pColumn->GetColumnName().GetString(),
                    QualifiedTableName(pColumn->GetOwner(), pColumn->GetTableName()).GetString());
    strSql.Format("SELECT DISTINCT %s FROM (%s) AS TEMP WHERE %s", "*", strInner.GetString(), strCondition.GetString());
  } else if (pRecord->m_strValueSource == EngineString(IDS_SOURCE_SELECT)) {
    // The control's own first SELECT is filtered each time, never a filter
    // made before; a grid's is remembered from its rows when the record
    // has none.
    if (pRecord->m_valueSourceTexts.GetSize() == 0 || pRecord->m_valueSourceTexts[0].IsEmpty()) {
      CString strFirst;
      if (pGrid) pGrid->GetStatementText(strFirst);
      if (strFirst.IsEmpty()) return;
      pRecord->m_valueSourceTexts.SetAtGrow(0, strFirst);
    }
    strSql.Format("SELECT %s FROM (%s) AS TEMP WHERE %s", "*", pRecord->m_valueSourceTexts[0].GetString(),
                  strCondition.GetString());
  }
  // Any other value source leaves strSql empty: neither branch runs, the rows stay, and the link
  // is still counted below.
  if (!strSql.IsEmpty() && kind == VyrControlKind::listView) {
    LoadValueList(strSql, pColumn, pOb, pRecord, -1, -1);
    if (auto* pList = dynamic_cast<CListCtrl*>(pWnd))
      if (pList->GetItemCount() > 0) pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else if (!strSql.IsEmpty() && pGrid) {
    // The grid reads the narrowed rows (its pending changes written first).
    if (pGrid->HasDataSource()) {
      pGrid->SetStatementText(strSql);
      pGrid->Refresh();
    } else {
      LoadGridRows(pCtrl, pOb, strSql);
    }
    pGrid->ShowRow(0);
  }
  ++m_nReceivedLinks;
}
