// Row changes made outside the form's bound controls: a row of a grid or a
// list view inserted, updated or deleted, and the rows a primary-key change
// carries into dependent tables. The change is one INSERT, or one UPDATE or
// DELETE that names the row by its values (by its ROWID or its primary key
// where the caller allows), every value a host variable or a literal of its
// column's type. A row named by values that more than one row holds is not
// changed: the user is told, and the unit of work keeps what it holds.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "engine/BoundRowSections.h"
#include "engine/EngineText.h"
#include "engine/RowChange.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "engine/ViewListRows.h"
#include "userapp/ViewRowChange.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleItem.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/TextBoxCtrl.h"
#include "foundations/BusyIndicator.h"
#include "foundations/RealText.h"
#include "foundations/RelatedTables.h"
#include "foundations/RowIdentifier.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlText.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

namespace {

enum : UINT {
  IDS_APPLY_NOTHING_CHANGED = 33082,
  IDS_APPLY_GRID_ROW_GONE_UPDATE = 33169,
  IDS_APPLY_GRID_ROW_GONE_DELETE = 33167,
  IDS_APPLY_ROW_CHANGED = 33134,
  IDS_APPLY_NO_KEY_UPDATES = 33210,
  IDS_APPLY_TABLE_EDIT_ERROR = 33111,
  IDS_APPLY_LOB_UNREADABLE = 33964,  // "%1"
  kApplyActNextRow = 32835,
  kApplyActPrevRow = 33076,
};
constexpr LONG kErrRowChangeRolledBack = 33376;
constexpr WORD kNoLob = 0xFFFF;

BOOL IsHexText(const CString& s) {
  if (s.GetLength() % 2) return FALSE;
  for (int i = 0; i < s.GetLength(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return FALSE;
  return TRUE;
}

// One column of the request, as the statement sees it.
struct CRequestColumn {
  CString strName;
  short nType = SQLTYPE_VARCHAR;
  short nLobKind = -1;
  BOOL bBitData = FALSE;
  CString strPassword;

  BOOL IsLob() const {
    const int n = SqlBaseType(nType);
    return n == SQLTYPE_BLOB || n == SQLTYPE_CLOB || n == SQLTYPE_DBCLOB || nLobKind != -1;
  }
  BOOL IsRowId() const { return SqlBaseType(nType) == SQLTYPE_ROWID; }
};

// The contents of a large object's file as a host variable: bytes for a
// BLOB, text otherwise. FALSE when the file cannot be read.
BOOL BindLobFile(IAHostVariable& variable, const CRequestColumn& column, const CString& strPath) {
  std::ifstream in(strPath.str(), std::ios::binary);
  if (!in) return FALSE;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int nBase = SqlBaseType(column.nLobKind != -1 ? column.nLobKind : column.nType);
  if (nBase == SQLTYPE_BLOB) {
    CByteArray bytes;
    bytes.SetSize(INT_PTR(content.size()));
    for (size_t i = 0; i < content.size(); ++i) bytes[INT_PTR(i)] = BYTE(content[i]);
    variable.SetSqlType(SHORT(column.nType | 1));
    variable.SetLength(LONG(content.size()));
    variable.SetValue(COleVariant(bytes));
  } else {
    variable.SetSqlType(SHORT(column.nType | 1));
    variable.SetLength(LONG(content.size()));
    variable.SetValue(COleVariant(CString(content)));
  }
  return TRUE;
}

// A column's name as the engine keeps it: delimited names without their
// quotes (doubled quotes made single), other names upper-cased.
CString EngineColumnName(const CString& strName, char chQuote) {
  const int n = strName.GetLength();
  if (n >= 2 && (strName[0] == '"' || strName[0] == chQuote) && strName[n - 1] == strName[0]) {
    CString strInner = strName.Mid(1, n - 2);
    const char q[2] = {strName[0], 0};
    strInner.Replace(CString(q) + q, q);
    return strInner;
  }
  CString strUpper = strName;
  strUpper.MakeUpper();
  return strUpper;
}

}  // namespace

int COrlundView::ApplyRowChange(CRowChangeRequest* pRequest, CRelatedTables* pGraph, CRowIdentifier* pIdentifier) {
  if (!pRequest) return 7;
  CRowChangeRequest& req = *pRequest;
  const int nCode = req.nChangeCode;
  UINT nStatus = 0;
  if (nCode == CRowChangeRequest::kInsert) nStatus = IDS_ENG_INSERTING;
  else if (nCode == CRowChangeRequest::kUpdate) nStatus = IDS_ENG_UPDATING;
  else if (nCode == CRowChangeRequest::kDelete) nStatus = IDS_ENG_DELETING;
  const BOOL bSavedShow = m_bShowMessages;
  if (!nStatus || !req.pTable || !req.pColumnNames || !req.pSqlTypes) return 7;
  m_bShowMessages = req.bShowMessages;
  const BOOL bNested = m_bPropagating;
  std::unique_ptr<CBusyIndicator> pBusy;
  // The form's own row stays where it was: its row buttons come back as
  // they were, unless the change ended the search cursor.
  CRowButtonStates rowButtons;
  const BOOL bCursorWasOpen = m_bCursorOpen;
  if (!bNested) {
    rowButtons = SaveRowButtonStates(*this);
    SetActionButtonsBusy(TRUE, FALSE);
    pBusy = std::make_unique<CBusyIndicator>(m_pConnection, EngineString(nStatus));
  }
  CCorvelOb* pOb = req.pFormObject;
  const VyrControlKind kind = ControlKindOf(pOb);
  const BOOL bList = kind == VyrControlKind::listView;
  const BOOL bGrid = kind == VyrControlKind::grid;
  CFormCtrl* pCtrl = pOb ? GetObjectCtrl(pOb) : nullptr;
  CVyrColumn* pWorking = pCtrl ? GetColumnByCtrlId(int(pCtrl->GetControlID())) : nullptr;
  const short nSavedWorkingType = pWorking ? pWorking->GetSqlType() : short(SQLTYPE_UNDETERMINED);
  auto finish = [&](int nResult) {
    // The list's column served each of the row's types in turn.
    if (pWorking) pWorking->SetSqlType(nSavedWorkingType);
    if (pBusy) pBusy->End();
    if (!bNested) {
      SetActionButtonsBusy(FALSE, nCode != 0);
      RestoreRowButtonStates(*this, rowButtons);
      if (bCursorWasOpen && !m_bCursorOpen)
        for (UINT nId : {kApplyActNextRow, kApplyActPrevRow}) EnableActionButton(FALSE, nId);
    }
    m_bShowMessages = bSavedShow;
    return nResult;
  };
  // A message of the change: shown, or kept in the request.
  auto tell = [&](const CString& strText, UINT nType) {
    if (req.bShowMessages) return AfxMessageBox(strText, nType);
    req.strMessage = strText;
    return nType & MB_YESNO ? IDNO : IDOK;
  };

  std::vector<std::unique_ptr<CVyrColumn>> scratchColumns;
  std::unique_ptr<CRowIdentifier> pOwnIdentifier;
  // The change is a step of the unit of work: a Cancel at its question, or
  // a failure half way, takes back this row alone.
  CUnitStep step(UnitOfWork());
  // A list's change whose unit ended under it (its key's lookup, its
  // statement) is pending with the unit's others, the values typed shown
  // on its row.
  const LONG nLossesBefore = UnitOfWork().GetLosses();
  auto lostWithUnit = [&](const std::vector<int>& keyAt, int nFinish = -3) {
    const int nResult = finish(nFinish);
    if (bList && !bNested) ListChanges(pOb).LostWithUnit(req, keyAt);
    return nResult;
  };
  try {
    // The columns and the value lists the change works on: canonical copies.
    const INT_PTR n = req.pColumnNames->GetSize();
    std::vector<CRequestColumn> columns(static_cast<size_t>(n));
    CStringArray newValues, oldValues;
    for (INT_PTR i = 0; i < n; ++i) {
      CRequestColumn& c = columns[size_t(i)];
      c.strName = (*req.pColumnNames)[i];
      if (i < req.pSqlTypes->GetSize()) c.nType = short((*req.pSqlTypes)[i]);
      if (req.pLobTypes && i < req.pLobTypes->GetSize() && (*req.pLobTypes)[i] != kNoLob)
        c.nLobKind = short((*req.pLobTypes)[i]);
      if (req.pBitData && i < req.pBitData->GetSize()) c.bBitData = (*req.pBitData)[i] != 0;
      if (req.pPasswords && i < req.pPasswords->GetSize()) c.strPassword = (*req.pPasswords)[i];
      newValues.Add(req.pNewValues && i < req.pNewValues->GetSize() ? (*req.pNewValues)[i] : CString());
      oldValues.Add(req.pOldValues && i < req.pOldValues->GetSize() ? (*req.pOldValues)[i] : CString());
    }
    // Which of the values that name the row (an update's old ones, a
    // delete's) are NULL: said by the caller that read the row, or taken
    // from the NULL texts.
    std::vector<BOOL> rowNull(static_cast<size_t>(n), FALSE);
    {
      const CString& strEnterNullText = std::as_const(*this).GetEnterNullAs();
      const CString& strDisplayNullText = GetDisplayNullText();
      const CStringArray& named = nCode == CRowChangeRequest::kDelete ? newValues : oldValues;
      for (INT_PTR i = 0; i < n; ++i)
        rowNull[size_t(i)] = req.pOldNulls && i < req.pOldNulls->GetSize()
                                 ? (*req.pOldNulls)[i] != 0
                                 : named[i] == strEnterNullText || named[i] == strDisplayNullText;
    }

    // The change's statement first: a connection the server ended (a unit
    // it ended under an earlier action) logs on again, as for any action,
    // before the key's lookup asks the catalog on it.
    std::unique_ptr<IAStatement> pStatement(CreateStatement());
    if (!pStatement) return finish(7);
    // The row's table and its key.
    CRowIdentifier* pKey = pIdentifier;
    if (nCode != CRowChangeRequest::kInsert && !pKey) {
      pOwnIdentifier = std::make_unique<CRowIdentifier>(this);
      if (!pOwnIdentifier->DiscoverKey(*req.pTable))
        return UnitOfWork().GetLosses() != nLossesBefore ? lostWithUnit({}) : finish(7);
      pKey = pOwnIdentifier.get();
    }
    const INT_PTR nKeyCount = pKey ? pKey->GetKeyColumnNames().GetSize() : 0;
    // Where the request holds the table's key: a list's row change kept in
    // the unit finds its row by it once another user changed the row.
    std::vector<int> keyAt;
    for (INT_PTR k = 0; k < nKeyCount && bList; ++k) {
      const CString strKey = EngineColumnName(pKey->GetKeyColumnNames()[k], GetLiteralQuote());
      INT_PTR nAt = 0;
      while (nAt < n && EngineColumnName(columns[size_t(nAt)].strName, GetLiteralQuote()) != strKey) ++nAt;
      if (nAt == n) {
        keyAt.clear();
        break;
      }
      keyAt.push_back(int(nAt));
    }

    CWinApp* pApp = AfxGetApp();
    COrlundApp* pOptions = OrlundApp();
    const BOOL bHostVariables = pOptions ? pOptions->GetUseHostVariables(TRUE)
                                         : !pApp || pApp->GetProfileInt("Options", "UseHostVariables", 1) != 0;
    const char chQuote = GetLiteralQuote();
    // The statement's host variables, taken when the first is added (large
    // objects are host variables whatever the option says).
    std::unique_ptr<IAHostVariables> pVariables;
    auto variables = [&]() -> IAHostVariables* {
      if (pVariables) return pVariables.get();
      LPDISPATCH lp = pStatement->HostVariables(KoltMissingArg());
      if (!lp || IAError(lp, FALSE).GetIsError()) {
        CKoltResult failed(lp);
        tell(failed.GetDescription(), MB_OK);
        return nullptr;
      }
      pVariables = std::make_unique<IAHostVariables>(lp);
      return pVariables.get();
    };

    const int nEvent = nCode == CRowChangeRequest::kInsert   ? CRuleItem::kInsert
                       : nCode == CRowChangeRequest::kUpdate ? CRuleItem::kUpdate
                                                             : CRuleItem::kDelete;
    if (!bNested && !CheckUpdateRules(nEvent)) return finish(7);

    // The table's name, quoted where needed.
    CString strTable = *req.pTable;
    {
      CString masked = strTable;
      MaskQuotedText(masked, TRUE);
      const int nDot = masked.ReverseFind('.');
      if (nDot >= 0) {
        CString strOwner = strTable.Left(nDot), strName = strTable.Mid(nDot + 1);
        QuoteIdentifierIfNeeded(strOwner);
        QuoteIdentifierIfNeeded(strName);
        strTable = strOwner + "." + strName;
      } else {
        QuoteIdentifierIfNeeded(strTable);
      }
    }
    CString strColumnNames;  // unquoted names become the statement's own
    const CString& strEnterNull = std::as_const(*this).GetEnterNullAs();
    const CString& strDisplayNull = GetDisplayNullText();
    COrlundApp* pOrlund = OrlundApp();
    const CString strEnterDefault = pOrlund ? pOrlund->GetEnterDefaultAs() : CString("+");

    // A value made a literal of its column's type, refused values said.
    // Through the form object's control when there is one; a value that is
    // a literal already (a dependent row's key) stays one.
    int nRefused = -1;
    auto literalOf = [&](INT_PTR i, CString strValue, CString& strLiteral) -> BOOL {
      const CRequestColumn& c = columns[size_t(i)];
      if (c.bBitData) {
        CString strHex = strValue;
        if (IsOneQuotedLiteral(strHex, chQuote, FALSE)) CVyrColumn::UnquoteLiteral(strHex, strValue, chQuote);
        if (!IsHexText(strHex)) {
          nRefused = int(i);
          return FALSE;
        }
        strLiteral = "X'" + strHex + "'";
        return TRUE;
      }
      if (c.IsLob()) {
        strLiteral = strValue;
        return TRUE;
      }
      if (pCtrl && pWorking) {
        pWorking->SetSqlType(c.nType);
        pWorking->SetQuoteChar(chQuote);
        CString strMessage;
        COleVariant checked;
        // A row's values are each named by their own column, not by the
        // list's or grid's bound one.
        if (!pCtrl->ValidateColumnValue(EngineHost(), c.nType, strValue, c.strName, strMessage, &checked, FALSE)) {
          if (req.bShowMessages) {
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
            FocusControl(pWorking->GetObjectId(), 0);
          } else {
            req.strMessage = strMessage;
          }
          nRefused = int(i);
          return FALSE;
        }
        // A FLOAT keeps every digit it was read with.
        CString strChecked;
        if (!ExactRealText(checked, strChecked)) VariantToText(strChecked, checked);
        strLiteral = SqlBaseType(c.nType) == SQLTYPE_DECIMAL ? strValue : strChecked;
      } else if (IsQuotedSqlType(c.nType) && IsOneQuotedLiteral(strValue, chQuote, FALSE)) {
        CVyrColumn::UnquoteLiteral(strLiteral, strValue, chQuote);
      } else {
        strLiteral = strValue;
      }
      if (!MakeSqlLiteral(strLiteral, c.nType)) {
        CString strMessage;
        strMessage.Format("%s: %s", c.strName.GetString(), strValue.GetString());
        tell(strMessage, MB_OK | MB_ICONEXCLAMATION);
        nRefused = int(i);
        return FALSE;
      }
      return TRUE;
    };

    // Host variables and "&Var" parameters of the statement.
    CStringArray parameters;
    // A bound section's values carry their columns, which the component
    // matches with the columns the section was bound for.
    BOOL bNamedVariables = FALSE;
    auto addVariable = [&](INT_PTR i, const CString& strLiteral, BOOL bNull) -> BOOL {
      const CRequestColumn& c = columns[size_t(i)];
      IAHostVariables* pCollection = variables();
      if (!pCollection) return FALSE;
      LPDISPATCH lp = pCollection->Add();
      if (!lp || IAError(lp, FALSE).GetIsError()) {
        CKoltResult failed(lp);
        tell(failed.GetDescription(), MB_OK);
        return FALSE;
      }
      IAHostVariable variable(lp);
      if (bNamedVariables) variable.SetName(EngineColumnName(c.strName, chQuote));
      if (!bNull && c.IsLob()) {
        if (BindLobFile(variable, c, strLiteral)) return TRUE;
        CString strText = EngineString(IDS_APPLY_LOB_UNREADABLE);
        strText.Replace("%1", strLiteral);
        tell(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
      }
      auto pScratch = std::make_unique<CVyrColumn>(this);
      pScratch->SetSqlType(short(c.nType | 1));
      pScratch->SetQuoteChar(chQuote);
      CString strValue = strLiteral;
      if (c.bBitData && strValue.Left(2) == "X'") strValue = strValue.Mid(2, strValue.GetLength() - 3);
      const BOOL bOk = SetParameterValue(variable.m_lpDispatch, pScratch.get(), strValue, bNull, c.bBitData);
      scratchColumns.push_back(std::move(pScratch));
      if (!bOk) {
        // A value its column's check took and its host variable does not:
        // said with its column, the row keeping what was typed.
        CString strShown;
        CVyrColumn::UnquoteLiteral(strShown, strLiteral, chQuote);
        tell(UnboundValueText(c.strName, strShown), MB_OK | MB_ICONEXCLAMATION);
        nRefused = int(i);
      }
      return bOk;
    };
    // The text of one value in the statement: "?", an ENCRYPT parameter or
    // the literal (graphic literals in the G form where asked).
    auto render = [&](INT_PTR i, const CString& strLiteral, BOOL bNull, BOOL bGraphicPrefix, CString& strOut) -> BOOL {
      const CRequestColumn& c = columns[size_t(i)];
      const BOOL bEncrypt = !bList && (!c.strPassword.IsEmpty() || (m_bDecryptionPassword && c.bBitData));
      if (bEncrypt && !bNull) {
        CString strParameter = strLiteral;
        if (!IsOneQuotedLiteral(strParameter, chQuote, FALSE) && strParameter.Left(2) != "X'") {
          CString strQuoted;
          QuoteSqlString(strQuoted, strParameter, chQuote);
          strParameter = strQuoted;
        }
        parameters.Add(strParameter);
        CString strVar;
        strVar.Format("&Var%d", int(parameters.GetSize()));
        if (!c.strPassword.IsEmpty()) {
          CString strPassword = c.strPassword;
          if (!IsOneQuotedLiteral(strPassword, chQuote, FALSE)) QuoteSqlString(strPassword, c.strPassword, chQuote);
          strOut.Format("ENCRYPT(%s, %s)", strVar.GetString(), strPassword.GetString());
        } else {
          strOut.Format("ENCRYPT(%s)", strVar.GetString());
        }
        return TRUE;
      }
      if (bNull) {
        strOut = "NULL";
        return TRUE;
      }
      if (bHostVariables || c.IsLob()) {
        if (!addVariable(i, strLiteral, FALSE)) return FALSE;
        strOut = "?";
        return TRUE;
      }
      strOut = bGraphicPrefix && IsGraphicSqlType(c.nType) ? "G" + strLiteral : strLiteral;
      return TRUE;
    };

    // A list or grid bound to the form's package changes its rows through
    // its own sections: the statement's text is the section's, and its
    // host variables follow the section's markers, which run over the
    // table's columns in the table's order (an insert gives the columns the
    // object shows, the searched statements compare each of them with a
    // value and its NULL indicator).
    CBoundRowSections staticSections;
    CPanelAttributes* pStaticPanel = GetPanelAttributes();
    BOOL bStatic = (bList || bGrid) && GetBoundRowSections(pOb, pStaticPanel, staticSections);
    const int nStaticSection = nCode == CRowChangeRequest::kInsert   ? staticSections.nInsert
                               : nCode == CRowChangeRequest::kDelete ? staticSections.nDelete
                                                                     : staticSections.nUpdate;
    if (bStatic && nStaticSection < 0) bStatic = FALSE;
    bNamedVariables = bStatic;
    CString strSet, strWhere, strColumns, strValues;
    std::vector<CWhereValue> whereValues;
    BOOL bCountable = TRUE;
    BOOL bByKey = FALSE;
    if (bStatic) {
      if (!pKey) {
        pOwnIdentifier = std::make_unique<CRowIdentifier>(this);
        if (!pOwnIdentifier->DiscoverKey(*req.pTable))
        return UnitOfWork().GetLosses() != nLossesBefore ? lostWithUnit({}) : finish(7);
        pKey = pOwnIdentifier.get();
      }
      // The table's columns in its order, each with the request's column of
      // that name; the others join the request as NULL values of an insert.
      const CColumnDescriptorArray& described = pKey->GetKeyColumns();
      std::vector<INT_PTR> order;  // request index per table column
      std::vector<BOOL> shown;
      for (INT_PTR t = 0; t < described.GetSize(); ++t) {
        const CString strName = EngineColumnName(described[t].GetColumnName(), chQuote);
        INT_PTR nFound = -1;
        for (INT_PTR i = 0; i < n && nFound < 0; ++i)
          if (EngineColumnName(columns[size_t(i)].strName, chQuote) == strName) nFound = i;
        shown.push_back(nFound >= 0);
        if (nFound < 0) {
          CRequestColumn extra;
          extra.strName = described[t].GetColumnName();
          extra.nType = short(described[t].GetSqlType());
          columns.push_back(extra);
          newValues.Add(strEnterNull);
          oldValues.Add(strEnterNull);
          rowNull.push_back(TRUE);
          nFound = INT_PTR(columns.size()) - 1;
        }
        order.push_back(nFound);
      }
      BOOL bAnyShown = FALSE;
      for (BOOL b : shown) bAnyShown = bAnyShown || b;
      if (!bAnyShown) {
        tell(EngineString(IDS_ENG_ROW_NOT_IDENTIFIED), MB_OK | MB_ICONEXCLAMATION);
        return finish(7);
      }
      auto isNull = [&](const CString& s) { return s == strEnterNull || s == strDisplayNull; };
      // One value as a host variable (validated through the control first).
      auto bindValue = [&](INT_PTR i, const CString& strRaw, BOOL bNull, CString* pLiteral = nullptr) -> int {
        if (bNull) return addVariable(i, CString(), TRUE) ? 1 : 7;
        CString strLiteral;
        if (!literalOf(i, strRaw, strLiteral)) return 8 + nRefused;
        if (pLiteral) *pLiteral = strLiteral;
        return addVariable(i, strLiteral, FALSE) ? 1 : nRefused >= 0 ? 8 + nRefused : 7;
      };
      auto bindIndicator = [&](BOOL bNull) -> BOOL {
        IAHostVariables* pCollection = variables();
        if (!pCollection) return FALSE;
        LPDISPATCH lp = pCollection->Add();
        if (!lp || IAError(lp, FALSE).GetIsError()) {
          CKoltResult failed(lp);
          tell(failed.GetDescription(), MB_OK);
          return FALSE;
        }
        IAHostVariable indicator(lp);
        CKoltResult(indicator.SetInteger(COleVariant(LONG(bNull ? 1 : 0)), COleVariant(LONG(KoltDispatch::kSetterMode))));
        return TRUE;
      };
      // The searched statements' row clause: each shown column with its
      // value and NULL indicator; the rows it names are counted the same way.
      auto bindRow = [&](const CStringArray& values) -> int {
        for (size_t t = 0; t < order.size(); ++t) {
          if (!shown[t]) continue;
          const INT_PTR i = order[t];
          const CRequestColumn& c = columns[size_t(i)];
          const BOOL bNull = rowNull[size_t(i)];
          CString strLiteral;
          const int nBound = bindValue(i, values[i], bNull, &strLiteral);
          if (nBound != 1) return nBound;
          if (!bindIndicator(bNull)) return 7;
          if (!strWhere.IsEmpty()) strWhere += " AND ";
          strWhere += StaticRowPredicate(c.strName, IsLongTextSqlType(c.nType) ? " LIKE " : "=", CString());
          auto pScratch = std::make_unique<CVyrColumn>(this);
          pScratch->SetSqlType(short(c.nType | 1));
          pScratch->SetQuoteChar(chQuote);
          CWhereValue value;
          value.pColumn = pScratch.get();
          scratchColumns.push_back(std::move(pScratch));
          value.strValue = c.bBitData && strLiteral.Left(2) == "X'" ? strLiteral.Mid(2, strLiteral.GetLength() - 3)
                                                                     : strLiteral;
          value.bNull = bNull;
          value.bIndicator = TRUE;
          value.bBinary = c.bBitData;
          whereValues.push_back(value);
        }
        return 1;
      };
      int nBuilt = 1;
      if (nCode == CRowChangeRequest::kInsert) {
        // What the section's INSERT lists: the columns the object shows, so
        // that the others take their defaults (every column of the table in
        // a package bound before).
        const BOOL bShownOnly = pStaticPanel->SectionsAsUsed();
        for (size_t t = 0; t < order.size() && nBuilt == 1; ++t) {
          if (bShownOnly && !shown[t]) continue;
          const INT_PTR i = order[t];
          const CString& strRaw = newValues[i];
          nBuilt = bindValue(i, strRaw, isNull(strRaw) || strRaw.IsEmpty() || strRaw == strEnterDefault);
        }
      } else if (nCode == CRowChangeRequest::kDelete) {
        nBuilt = bindRow(newValues);
      } else {
        BOOL bChanged = FALSE;
        for (size_t t = 0; t < order.size(); ++t)
          if (shown[t] && newValues[order[t]] != oldValues[order[t]]) bChanged = TRUE;
        if (!bChanged) {
          if (bList) tell(EngineString(IDS_APPLY_NOTHING_CHANGED), MB_OK | MB_ICONINFORMATION);
          return finish(-2);
        }
        // The SET list: every shown column, changed or not.
        for (size_t t = 0; t < order.size() && nBuilt == 1; ++t) {
          if (!shown[t]) continue;
          const INT_PTR i = order[t];
          if (newValues[i] == strEnterDefault) {
            tell(EngineString(IDS_ENG_DEFAULT_ONLY_ON_INSERT), MB_OK | MB_ICONEXCLAMATION);
            if (req.bShowMessages && pWorking) FocusControl(pWorking->GetObjectId(), 0);
            return finish(8 + int(i));
          }
          nBuilt = bindValue(i, newValues[i], isNull(newValues[i]));
        }
        // The count of the rows named binds its own values: only the row
        // clause's go to it.
        if (nBuilt == 1) nBuilt = bindRow(oldValues);
      }
      if (nBuilt != 1) return finish(nBuilt);
      pStatement->SetPackageCollection(pStaticPanel->m_strPackageCollection);
      pStatement->SetPackageName(pStaticPanel->m_strPackageName);
      pStatement->SetConsistencyToken("3938973228655021");
      pStatement->SetSectionNumber(SHORT(nStaticSection));
      pStatement->SetBoolProperty8(FALSE);
    }

    if (!bStatic) {
    // SET list (update), from the last column to the first.
    std::vector<BOOL> unchanged(size_t(n), FALSE);
    if (nCode == CRowChangeRequest::kUpdate) {
      for (INT_PTR i = n - 1; i >= 0; --i) {
        const CRequestColumn& c = columns[size_t(i)];
        if (newValues[i] == oldValues[i]) {
          unchanged[size_t(i)] = oldValues[i] != strEnterNull;
          continue;
        }
        if (c.IsRowId()) continue;
        if (newValues[i] == strEnterDefault) {
          tell(EngineString(IDS_ENG_DEFAULT_ONLY_ON_INSERT), MB_OK | MB_ICONEXCLAMATION);
          if (req.bShowMessages && pWorking) FocusControl(pWorking->GetObjectId(), 0);
          return finish(8 + int(i));
        }
        CString strValue;
        const BOOL bNull = newValues[i] == strEnterNull;
        if (!bNull) {
          CString strLiteral;
          if (!literalOf(i, newValues[i], strLiteral)) return finish(8 + nRefused);
          if (!c.bBitData && !c.IsLob()) CVyrColumn::UnquoteLiteral(newValues[i], strLiteral, chQuote);
          if (!render(i, strLiteral, FALSE, FALSE, strValue)) return finish(nRefused >= 0 ? 8 + nRefused : 7);
        } else {
          strValue = "NULL";
        }
        if (!strSet.IsEmpty()) strSet += ",";
        strSet += c.strName + "=" + strValue;
      }
      if (strSet.IsEmpty()) {
        if (bList) tell(EngineString(IDS_APPLY_NOTHING_CHANGED), MB_OK | MB_ICONINFORMATION);
        return finish(-2);
      }
    }

    // WHERE (update, delete) or column and VALUES lists (insert).
    std::vector<BOOL> inWhere(size_t(n), TRUE);
    if (nCode != CRowChangeRequest::kInsert && req.bIdentifyByKey && bGrid) {
      INT_PTR nRowId = -1;
      for (INT_PTR i = 0; i < n && nRowId < 0; ++i)
        if (columns[size_t(i)].IsRowId()) nRowId = i;
      if (nRowId >= 0) {
        for (INT_PTR i = 0; i < n; ++i) inWhere[size_t(i)] = i == nRowId;
        bByKey = TRUE;
      } else if (nKeyCount > 0) {
        std::vector<BOOL> keys(size_t(n), FALSE);
        INT_PTR nFound = 0;
        for (INT_PTR k = 0; k < nKeyCount; ++k)
          for (INT_PTR i = 0; i < n; ++i)
            if (columns[size_t(i)].strName == pKey->GetKeyColumnNames()[k] && !keys[size_t(i)]) {
              keys[size_t(i)] = TRUE;
              ++nFound;
              break;
            }
        if (nFound == nKeyCount) {
          inWhere = keys;
          bByKey = TRUE;
        }
      }
    }
    const BOOL bServer15 = m_pServer && m_pServer->GetServerType() == 15;
    for (INT_PTR i = n - 1; i >= 0; --i) {
      const CRequestColumn& c = columns[size_t(i)];
      const CString& strRaw = nCode == CRowChangeRequest::kUpdate ? oldValues[i] : newValues[i];
      const BOOL bNull =
          nCode == CRowChangeRequest::kInsert ? strRaw == strEnterNull || strRaw == strDisplayNull : rowNull[size_t(i)];
      if (nCode == CRowChangeRequest::kInsert) {
        if (c.IsRowId() || strRaw == strEnterDefault || strRaw.IsEmpty()) continue;
        CString strValue;
        if (bNull) {
          strValue = "NULL";
        } else {
          CString strLiteral;
          if (!literalOf(i, strRaw, strLiteral)) return finish(8 + nRefused);
          if (!c.bBitData && !c.IsLob()) CVyrColumn::UnquoteLiteral(newValues[i], strLiteral, chQuote);
          if (!render(i, strLiteral, FALSE, TRUE, strValue)) return finish(nRefused >= 0 ? 8 + nRefused : 7);
        }
        if (!strColumns.IsEmpty()) {
          strColumns += ",";
          strValues += ",";
        }
        strColumns += c.strName;
        strValues += strValue;
        continue;
      }
      if (!inWhere[size_t(i)]) continue;
      if ((c.IsLob() || (bServer15 && IsLongTextSqlType(c.nType))) && !bNull) continue;
      CString strPredicate;
      if (bNull) {
        strPredicate = c.strName + " IS NULL";
      } else {
        CString strLiteral;
        if (!literalOf(i, strRaw, strLiteral)) return finish(8 + nRefused);
        if (!c.bBitData) {
          CString strPlain;
          CVyrColumn::UnquoteLiteral(strPlain, strLiteral, chQuote);
          if (nCode == CRowChangeRequest::kUpdate) {
            oldValues[i] = strPlain;
            if (newValues[i] == strRaw) newValues[i] = strPlain;
          }
        }
        CString strEscape;
        if (IsLongTextSqlType(c.nType)) EscapeLikeLiteral(c.nType, strEscape, strLiteral);
        CString strValue;
        const INT_PTR nParameters = parameters.GetSize();
        if (!render(i, strLiteral, FALSE, TRUE, strValue)) return finish(nRefused >= 0 ? 8 + nRefused : 7);
        if (parameters.GetSize() != nParameters) bCountable = FALSE;
        if (strValue == "?") {
          CVyrColumn* pScratch = scratchColumns.back().get();
          CString strBound = strLiteral;
          if (c.bBitData) strBound = strLiteral.Mid(2, strLiteral.GetLength() - 3);
          CWhereValue value;
          value.pColumn = pScratch;
          value.strValue = strBound;
          value.bBinary = c.bBitData;
          whereValues.push_back(value);
        }
        strPredicate = c.strName + (IsLongTextSqlType(c.nType) ? " LIKE " : "=") + strValue + strEscape;
      }
      if (!strWhere.IsEmpty()) strWhere += " AND ";
      strWhere += strPredicate;
    }
    if (nCode == CRowChangeRequest::kInsert && strColumns.IsEmpty()) {
      tell(EngineString(IDS_ENG_NO_COLUMN_VALUES), MB_OK | MB_ICONINFORMATION);
      return finish(7);
    }
    if (nCode != CRowChangeRequest::kInsert && strWhere.IsEmpty()) {
      tell(EngineString(IDS_ENG_ROW_NOT_IDENTIFIED), MB_OK | MB_ICONEXCLAMATION);
      return finish(7);
    }

    if (!step.Begin()) return finish(7);
    // A change of the primary key goes to the dependent tables first.
    if (nCode == CRowChangeRequest::kUpdate && pGraph && pGraph->IsBuilt() && !bNested) {
      CStringArray* pNew = req.pNewValues;
      CStringArray* pOld = req.pOldValues;
      req.pNewValues = &newValues;
      req.pOldValues = &oldValues;
      const int nPropagated = PropagateKeyUpdate(&req, pGraph);
      req.pNewValues = pNew;
      req.pOldValues = pOld;
      if (nPropagated != -4) {
        if (nPropagated == 1) step.Keep();
        return finish(nPropagated);
      }
      if (pBusy && !pBusy->IsActive()) pBusy = std::make_unique<CBusyIndicator>(m_pConnection, EngineString(nStatus));
    }
    }

    // The row must be the only one its values name: a change that would
    // reach several rows is not made.
    auto rowGone = [&]() {
      if (bGrid && req.bShowMessages) {
        const UINT nAsk = nCode == CRowChangeRequest::kUpdate ? IDS_APPLY_GRID_ROW_GONE_UPDATE
                                                              : IDS_APPLY_GRID_ROW_GONE_DELETE;
        if (AfxMessageBox(EngineString(nAsk), MB_YESNO | MB_ICONQUESTION) == IDYES && pCtrl && pWorking)
          LoadControlList(pCtrl, pWorking, -1, -1);
        return -5;
      }
      tell(EngineString(IDS_APPLY_ROW_CHANGED), MB_OK | MB_ICONEXCLAMATION);
      return req.bShowMessages ? 7 : -5;
    };
    // A large object opened in another program is written over the value
    // it was read as, which the view kept: a row that holds another value
    // now (another user's) is not changed without the user's word, by
    // whichever statement the change runs, a static section's too.
    std::vector<INT_PTR> launched;
    if (nCode == CRowChangeRequest::kUpdate && bCountable && !strWhere.IsEmpty()) {
      CString strLobWhere = strWhere;
      std::vector<CWhereValue> lobValues = whereValues;
      for (INT_PTR i = 0; i < n; ++i) {
        const CRequestColumn& c = columns[size_t(i)];
        const BOOL bNull = newValues[i] == strEnterNull || newValues[i] == strDisplayNull;
        const CString strRead = c.IsLob() && !bNull ? LobAsReadOf(newValues[i]) : CString();
        if (strRead.IsEmpty()) continue;
        auto pScratch = std::make_unique<CVyrColumn>(this);
        pScratch->SetSqlType(short(c.nType | 1));
        CWhereValue value;
        value.pColumn = pScratch.get();
        value.strValue = strRead;
        lobValues.push_back(value);
        scratchColumns.push_back(std::move(pScratch));
        strLobWhere += " AND " + c.strName + "=?";
        launched.push_back(i);
      }
      if (!launched.empty()) {
        const long nRows = CountRowsToChange(*this, strTable, strLobWhere, lobValues, &req.bWaitCancelled);
        if (nRows < 0) return finish(7);
        if (nRows == 0) return finish(rowGone());
      }
    }
    if (nCode != CRowChangeRequest::kInsert && !req.bSeveralRows && !bByKey && bCountable) {
      const long nRows = CountRowsToChange(*this, strTable, strWhere, whereValues, &req.bWaitCancelled);
      if (nRows < 0) return finish(7);
      if (nRows == 0) return finish(rowGone());
      if (nRows > 1) {
        CString strCount, strText = EngineString(IDS_ENG_SEVERAL_ROWS);
        strText.Replace("%1", FormatRowCount(strCount, nRows));
        tell(strText, MB_OK | MB_ICONEXCLAMATION);
        return finish(7);
      }
    }

    // The statement.
    CString strSql;
    if (bStatic)
      ;  // the section's own text
    else if (nCode == CRowChangeRequest::kInsert)
      strSql.Format("INSERT INTO %s (%s) VALUES (%s)", strTable.GetString(), strColumns.GetString(),
                    strValues.GetString());
    else if (nCode == CRowChangeRequest::kUpdate)
      strSql.Format("UPDATE %s SET %s WHERE %s", strTable.GetString(), strSet.GetString(), strWhere.GetString());
    else
      strSql.Format("DELETE FROM %s WHERE %s", strTable.GetString(), strWhere.GetString());
    if (!bStatic) pStatement->SetSqlText(strSql);
    for (INT_PTR p = 0; p < parameters.GetSize(); ++p) {
      LPDISPATCH lp = pStatement->Parameters(COleVariant(SHORT(p)));
      if (!lp || IAError(lp, FALSE).GetIsError()) {
        CKoltResult failed(lp);
        tell(failed.GetDescription(), MB_OK);
        return finish(7);
      }
      IAParameter(lp).SetValue(parameters[p]);
    }
    // A change of one row that reaches more is undone alone: the rest of
    // the unit of work stays.
    if (nCode != CRowChangeRequest::kInsert && !req.bSeveralRows) pStatement->SetSingleRowChange(TRUE);
    CKoltResult executed(pStatement->Execute());
    if (executed.IsError()) {
      // A change that ended the unit of work (a deadlock, a lost
      // connection, the engine's own end) lost the unit's other changes
      // too: its owner says so once, with the reason, also where the
      // change keeps its other messages for its caller.
      const CString strReason = executed.GetDescription();
      if (UnitEnded(strReason)) return lostWithUnit(keyAt);
      if (executed.GetCode() == kErrRowChangeRolledBack) {
        UnitOfWork().EndAfterError(strReason);
        return lostWithUnit(keyAt);
      }
      req.bWaitCancelled = executed.GetCode() == -952;
      tell(strReason, MB_OK);
      // A list's change that failed alone waiting for another user's lock
      // (its wait cancelled, or timed out under auto-commit) is pending, as
      // the form's own typed values are: the list's editor reads its row
      // again, and the values typed would be gone.
      if (executed.GetCode() == -952 || executed.GetCode() == -911) return lostWithUnit(keyAt, 7);
      return finish(7);
    }
    if (executed.GetCode() == 100) return finish(rowGone());
    if (IsUndoneSeveralRowChange(executed.GetCode(), executed.GetSqlState())) {
      CString strCount, strText = EngineString(IDS_ENG_CHANGE_UNDONE);
      strText.Replace("%1", FormatRowCount(strCount, executed.GetRowCount()));
      tell(strText, MB_OK | MB_ICONEXCLAMATION);
      return finish(7);
    }
    if (executed.GetCode() != 0) {
      if (req.bShowMessages) {
        ReportSqlError(executed.Get());
      } else {
        COleVariant message = IASqlStatus(executed.Get(), FALSE).GetMessageVariant();
        req.strMessage = message.vt == VT_BSTR ? AfxBstrToString(message.bstrVal) : CString();
      }
      return finish(7);
    }
    const long nChanged = executed.GetRowCount();
    req.nRowsAffected = int(nChanged);
    if (nCode != CRowChangeRequest::kInsert && !req.bSeveralRows && nChanged != 1) {
      // Another user gave the row's values to a second row between the
      // count and the change: what the change did is undone, alone.
      step.Undo();
      if (nChanged == 0) return finish(rowGone());
      CString strCount, strText = EngineString(IDS_ENG_SEVERAL_ROWS);
      strText.Replace("%1", FormatRowCount(strCount, nChanged));
      tell(strText, MB_OK | MB_ICONEXCLAMATION);
      return finish(7);
    }
    UnitOfWork().Wrote(req.bSeveralRows ? int(nChanged) : 1);
    // The launched files written are what the table holds now.
    for (const INT_PTR i : launched) RecordLobAsRead(newValues[i]);

    // Confirmations, asked once the statement ran and the busy state ended.
    if (pBusy) pBusy->End();
    BOOL bRollback = FALSE;
    if (req.bConfirm && !req.bSeveralRows && pOrlund) {
      const UINT nButtons = (m_pServer && m_pServer->GetAutoCommit() ? MB_OK : MB_OKCANCEL) | MB_ICONINFORMATION;
      UINT nAsk = 0;
      if (nCode == CRowChangeRequest::kUpdate && pOrlund->GetConfirmOnUpdate()) nAsk = IDS_ENG_CONFIRM_UPDATE_ONE;
      else if (nCode == CRowChangeRequest::kDelete && pOrlund->GetConfirmOnDelete()) nAsk = IDS_ENG_CONFIRM_DELETE_ONE;
      else if (nCode == CRowChangeRequest::kInsert && pOrlund->GetConfirmOnInsert()) nAsk = IDS_ENG_CONFIRM_INSERT;
      if (nAsk && AfxMessageBox(EngineString(nAsk), nButtons) == IDCANCEL) bRollback = TRUE;
    }

    // The end of the change: the user's Cancel takes back this row alone.
    if (bRollback) {
      step.Undo();
      if (pWorking) pWorking->SetSqlType(nSavedWorkingType);
      if (bList && !bNested && pCtrl && pWorking) LoadControlList(pCtrl, pWorking, -1, -1);
      return finish(2);
    }
    step.Keep();
    if (bList && !bNested) {
      // The list view's change stays in the unit of work with the form's:
      // should the unit end without it, it comes back pending.
      ListChanges(pOb).Written(req, UnitOfWork(), keyAt);
      // A refused commit gave the change back: pending, not written.
      if (!EndTransactionIfDue(FALSE, TRUE)) return finish(7);
    }
    if (pWorking) pWorking->SetSqlType(nSavedWorkingType);

    // The list view shows the change.
    if (bList && !bNested && pCtrl && pWorking) {
      CListViewRows* pRows = GetListViewRows(pOb);
      auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(pOb));
      const BOOL bLobs = pRows && pRows->HasLobColumn();
      CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
      CString strListSql = pRecord && pRecord->m_valueSourceTexts.GetSize() ? pRecord->m_valueSourceTexts[0] : CString();
      strListSql.MakeUpper();
      // A row read again by its position is the same row only where the
      // list's SELECT orders its rows.
      const BOOL bOrdered = strListSql.Find("ORDER BY") >= 0;
      if (nCode == CRowChangeRequest::kUpdate && !bLobs && bOrdered && pRows && req.nListRow >= 0) {
        LoadControlList(pCtrl, pWorking, pRows->ResultRow(req.nListRow), req.nListRow);
      } else if (nCode == CRowChangeRequest::kDelete && !bLobs && pList && req.nListRow >= 0 &&
                 req.nListRow < pList->GetItemCount()) {
        pList->DeleteItem(req.nListRow);
        for (CRowValueList& values : pCtrl->m_valueColumns)
          if (pRows && pRows->ResultRow(req.nListRow) < values.GetSize()) values.RemoveAt(pRows->ResultRow(req.nListRow));
        if (pRows && size_t(pRows->ResultRow(req.nListRow)) < pRows->readRows.size())
          pRows->readRows.erase(pRows->readRows.begin() + pRows->ResultRow(req.nListRow));
        if (pRows && req.nListRow < pRows->rowMap.GetSize()) {
          const DWORD nGone = pRows->rowMap[req.nListRow];
          pRows->rowMap.RemoveAt(req.nListRow);
          for (INT_PTR r = 0; r < pRows->rowMap.GetSize(); ++r)
            if (pRows->rowMap[r] > nGone) --pRows->rowMap[r];
        }
      } else {
        LoadControlList(pCtrl, pWorking, -1, -1);
      }
      ResetRefreshedControls();
    }
    return finish(1);
  } catch (CException* e) {
    // A statement that could not be made (a value that cannot be bound, a
    // file that cannot be read) says why, once what it did is undone.
    step.Undo();
    if (pBusy) pBusy->End();
    if (req.bShowMessages) e->ReportError(MB_OK | MB_ICONEXCLAMATION);
    else req.strMessage = e->GetErrorMessage();
    e->Delete();
    return finish(7);
  } catch (int) {
  }
  // What the change did so far goes with its step.
  step.Undo();
  return finish(7);
}

int COrlundView::PropagateKeyUpdate(CRowChangeRequest* pRequest, CRelatedTables* pGraph) {
  if (!pRequest || !pGraph || !pRequest->pColumnNames || !pRequest->pSqlTypes) return -4;
  CRowChangeRequest& req = *pRequest;
  const char chQuote = GetLiteralQuote();
  const CString& strEnterNull = std::as_const(*this).GetEnterNullAs();
  const CString& strDisplayNull = GetDisplayNullText();

  // The values as SQL literals, which the graph counts and compares with.
  const INT_PTR n = req.pColumnNames->GetSize();
  CStringArray names, newLiterals, oldLiterals;
  CWordArray types;
  auto literal = [&](CString strValue, short nType, BOOL bNull) {
    if (bNull) return strDisplayNull;
    const int nBase = SqlBaseType(nType);
    if (nBase == SQLTYPE_DATE || nBase == SQLTYPE_TIME || nBase == SQLTYPE_TIMESTAMP) {
      CRuleDataTypeOb converter;
      converter.NormalizeDateTime(short(nBase), strValue, 0);
    }
    if (IsQuotedSqlType(nType)) {
      if (IsOneQuotedLiteral(strValue, chQuote, FALSE)) return strValue;
      CString strQuoted;
      QuoteSqlString(strQuoted, strValue, chQuote);
      return strQuoted;
    }
    CString strNumber = strValue;
    if ((nBase == SQLTYPE_DECIMAL || nBase == SQLTYPE_NUMERIC) && BuildSqlLiteral(strNumber, nType, chQuote, '.')) {
      // Every digit kept; a scale's trailing zeros dropped, so that 1.50
      // and 1.5 are one key.
      if (strNumber.Find('.') >= 0 && strNumber.FindOneOf("Ee") < 0) {
        strNumber.TrimRight('0');
        strNumber.TrimRight('.');
      }
      return strNumber;
    }
    BuildSqlLiteral(strNumber, nType, chQuote, '.');
    return strNumber;
  };
  for (INT_PTR i = 0; i < n; ++i) {
    const short nType = i < req.pSqlTypes->GetSize() ? short((*req.pSqlTypes)[i]) : short(SQLTYPE_VARCHAR);
    names.Add((*req.pColumnNames)[i]);
    types.Add(WORD(nType));
    const CString strNew = req.pNewValues && i < req.pNewValues->GetSize() ? (*req.pNewValues)[i] : CString();
    const CString strOld = req.pOldValues && i < req.pOldValues->GetSize() ? (*req.pOldValues)[i] : CString();
    const BOOL bOldNull = req.pOldNulls && i < req.pOldNulls->GetSize() ? (*req.pOldNulls)[i] != 0
                                                                        : strOld == strEnterNull || strOld == strDisplayNull;
    // A value left as it was is NULL as it was.
    newLiterals.Add(
        literal(strNew, nType, strNew == strOld ? bOldNull : strNew == strEnterNull || strNew == strDisplayNull));
    oldLiterals.Add(literal(strOld, nType, bOldNull));
  }

  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_UPDATING));
  CStringArray lines;
  if (pGraph->CheckKeyUpdate(names, types, newLiterals, oldLiterals, lines) <= 0) return -4;
  const VyrControlKind kind = ControlKindOf(req.pFormObject);
  if (!m_bPkUpdates) {
    const CString strText = EngineString(IDS_APPLY_NO_KEY_UPDATES);
    busy.End();
    if (!req.pFormObject || (kind == VyrControlKind::grid && req.bShowMessages))
      AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    else
      req.strMessage = strText;
    return 7;
  }

  // Every change below belongs to this one: a failure undoes them all.
  const BOOL bWasPropagating = m_bPropagating;
  m_bPropagating = TRUE;
  int nFailed = 0;
  auto change = [&](CString strTable, const CStringArray& columns, const CWordArray& columnTypes,
                    const CStringArray& newValues, const CStringArray& oldValues, int nCode, BOOL bSeveral) {
    CRowChangeRequest child;
    CStringArray columnsCopy, newCopy, oldCopy;
    CWordArray typesCopy;
    columnsCopy.Copy(columns);
    newCopy.Copy(newValues);
    oldCopy.Copy(oldValues);
    typesCopy.Copy(columnTypes);
    child.pTable = &strTable;
    child.pColumnNames = &columnsCopy;
    child.pSqlTypes = &typesCopy;
    child.pNewValues = &newCopy;
    child.pOldValues = &oldCopy;
    child.nChangeCode = nCode;
    child.bSeveralRows = bSeveral;
    child.bShowMessages = req.bShowMessages;
    const int nResult = ApplyRowChange(&child, nullptr, nullptr);
    if (nResult != 1) {
      if (!child.strMessage.IsEmpty()) req.strMessage = child.strMessage;
      nFailed = nResult;
      throw nResult;
    }
    req.nDependentRowsChanged += child.nRowsAffected;
  };
  // The type of each of a described table's columns, by name.
  auto typesOf = [](const CRowIdentifier& identifier, const CStringArray& columns) {
    CWordArray out;
    const CColumnDescriptorArray& described = identifier.GetKeyColumns();
    for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
      WORD nType = WORD(SQLTYPE_VARCHAR);
      for (INT_PTR d = 0; d < described.GetSize(); ++d)
        if (described[d].GetColumnName() == columns[i]) nType = WORD(described[d].GetSqlType());
      out.Add(nType);
    }
    return out;
  };

  std::vector<std::pair<CString, std::unique_ptr<CChildUpdateInfo>>> copied;
  // The key change and the rows it carries along are one step of the unit
  // of work, kept or taken back as a whole.
  CUnitStep step(UnitOfWork());
  if (!step.Begin()) return 7;
  try {
    // The row with its new key, complete: every column of the table, the
    // changed ones with their new values.
    CRowIdentifier root(this);
    if (!root.DiscoverKey(*req.pTable)) throw 7;
    {
      CStringArray columns;
      CWordArray columnTypes;
      columns.Copy(names);
      columnTypes.Copy(types);
      CPtrArray rows;
      const BOOL bFound = root.FindRowKeys(columns, columnTypes, oldLiterals, rows);
      std::unique_ptr<CStringArray> pRow(rows.GetSize() == 1 ? static_cast<CStringArray*>(rows[0]) : nullptr);
      for (INT_PTR r = pRow ? 1 : 0; r < rows.GetSize(); ++r) delete static_cast<CStringArray*>(rows[r]);
      if (!bFound || !pRow) {
        const CString strText = EngineString(IDS_APPLY_ROW_CHANGED);
        if (req.bShowMessages) AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        else req.strMessage = strText;
        nFailed = -5;
        throw -5;
      }
      CStringArray values;
      values.Copy(*pRow);
      for (INT_PTR i = 0; i < n && i < values.GetSize(); ++i) values[i] = newLiterals[i];
      change(*req.pTable, columns, columnTypes, values, values, CRowChangeRequest::kInsert, FALSE);
    }

    // Each dependent table follows: its rows moved to the new key, or
    // copied with it where their own key changes and others depend on them.
    for (LONG nChild = 0;; ++nChild) {
      auto pInfo = std::make_unique<CChildUpdateInfo>();
      pInfo->nIndex = nChild;
      if (!pGraph->GetChild(*pInfo)) break;
      const CString strChild = QualifiedTableName(pInfo->strOwner, pInfo->strTable);
      CRowIdentifier identifier(this);
      if (!identifier.DiscoverKey(strChild)) throw 7;
      const CWordArray childTypes = typesOf(identifier, pInfo->columns);
      if (pInfo->nReferencingTables > 0) {
        CStringArray columns;
        CWordArray columnTypes;
        columns.Copy(pInfo->columns);
        columnTypes.Copy(childTypes);
        CPtrArray rows;
        const BOOL bRead = identifier.FindRowKeys(columns, columnTypes, pInfo->oldValues, rows);
        std::vector<std::unique_ptr<CStringArray>> owned;
        for (INT_PTR r = 0; r < rows.GetSize(); ++r) owned.emplace_back(static_cast<CStringArray*>(rows[r]));
        if (!bRead) throw 7;
        for (auto& pRow : owned) {
          CStringArray values;
          values.Copy(*pRow);
          for (INT_PTR k = 0; k < pInfo->columns.GetSize() && k < values.GetSize(); ++k)
            values[k] = pInfo->newValues[k];
          change(strChild, columns, columnTypes, values, values, CRowChangeRequest::kInsert, FALSE);
        }
        copied.emplace_back(strChild, std::move(pInfo));
      } else {
        change(strChild, pInfo->columns, childTypes, pInfo->newValues, pInfo->oldValues, CRowChangeRequest::kUpdate,
               TRUE);
      }
    }
    // The copied rows' old originals go, the last table first.
    for (auto it = copied.rbegin(); it != copied.rend(); ++it) {
      CRowIdentifier identifier(this);
      if (!identifier.DiscoverKey(it->first)) throw 7;
      const CChildUpdateInfo& info = *it->second;
      change(it->first, info.columns, typesOf(identifier, info.columns), info.oldValues, info.oldValues,
             CRowChangeRequest::kDelete, TRUE);
    }
    // And the row with the old key.
    change(*req.pTable, names, types, oldLiterals, oldLiterals, CRowChangeRequest::kDelete, FALSE);
  } catch (int nCode) {
    m_bPropagating = bWasPropagating;
    busy.End();
    step.Undo();
    return nFailed ? nFailed : nCode;
  } catch (CException* e) {
    e->Delete();
    m_bPropagating = bWasPropagating;
    busy.End();
    step.Undo();
    return 7;
  }
  m_bPropagating = bWasPropagating;
  busy.End();

  if (req.bConfirm) {
    CString strText;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) strText += (i ? "\n" : "") + lines[i];
    const UINT nButtons = (m_pServer && m_pServer->GetAutoCommit() ? MB_OK : MB_OKCANCEL) | MB_ICONINFORMATION;
    if (AfxMessageBox(strText, nButtons) == IDCANCEL) {
      step.Undo();
      return 2;
    }
  }
  step.Keep();
  if (kind == VyrControlKind::listView) {
    CFormCtrl* pCtrl = GetObjectCtrl(req.pFormObject);
    CVyrColumn* pColumn = pCtrl ? GetColumnByCtrlId(int(pCtrl->GetControlID())) : nullptr;
    ListChanges(req.pFormObject).Written(req, UnitOfWork());
    if (!EndTransactionIfDue(FALSE, TRUE)) return 7;
    if (pCtrl && pColumn) LoadControlList(pCtrl, pColumn, -1, -1);
  }
  return 1;
}
