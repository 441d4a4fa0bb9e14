// Value lists of list controls: a control's content statement (its
// references to other controls bound again on every load) run into the
// control's items and into one value list per result column, parallel to
// the items; the default result of a list that got no row; one list-view
// row read again after it changed; and the rows of a search copied into the
// controls' row lists.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "engine/GridWindow.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "engine/ViewListRows.h"
#include "formmodel/ComboBoxAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/ListExtCtrlAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltRowReader.h"
#include "foundations/RealText.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlStatement.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "runtime/ListCtrlRt.h"
#include "runtime/VwOtherObs.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

namespace {

constexpr UINT IDS_LIST_LIMIT_REACHED = 33131;
constexpr WORD kNoLobKind = 0xFFFF;
// Rows per read of the component while the row lists fill.
constexpr LONG kListReadRows = 256;

// The LOB kind of a described column, kNoLobKind for none.
WORD LobKindOf(IAColumn& column) {
  if (column.GetBlobFlag17() || column.GetBlobFlag18()) return 404;
  if (column.GetClobFlag()) return 408;
  if (column.GetDbclobFlag()) return 412;
  return kNoLobKind;
}

// The scale of described column j (0 when it cannot be read).
WORD ColumnScale(IAColumns& described, INT_PTR j) {
  CKoltResult item(described.Item(COleVariant(SHORT(j))));
  if (item.IsError() || item.IsNothing()) return 0;
  return WORD(IAColumn(item.Get(), FALSE).GetScale());
}

// Column j's number format becomes the record's current one, which the
// values of that column are shown by.
void UseColumnFormat(CListExtCtrlAttributes& record, INT_PTR j) {
  if (j < record.m_columnDecimals.GetSize()) record.m_nDecimals = record.m_columnDecimals[j];
  if (j < record.m_columnThousands.GetSize()) record.m_bThousandsSeparator = record.m_columnThousands[j];
  if (j < record.m_columnNegativeFormats.GetSize()) record.m_nNegativeFormat = record.m_columnNegativeFormats[j];
  if (j < record.m_columnCurrencySymbols.GetSize()) record.m_strCurrencySymbol = record.m_columnCurrencySymbols[j];
  if (j < record.m_columnCurrency.GetSize()) record.m_bCurrency = record.m_columnCurrency[j];
  if (j < record.m_columnScientific.GetSize()) record.m_bScientific = record.m_columnScientific[j];
  if (j < record.m_columnPercentage.GetSize()) record.m_bPercentage = record.m_columnPercentage[j];
  if (j < record.m_columnCurrencyPositions.GetSize()) record.m_nCurrencyPosition = record.m_columnCurrencyPositions[j];
}

// The text a list row's value names the row by when the row changes, as
// the grid keeps its cells: a FLOAT with every digit it needs, a text as
// the engine gave it (a CHAR's blanks, an empty string), a decimal, date or
// time in the user's style; other values as shown.
CString ListReadText(const VARIANT& value, short nType, const CString& strValueText, const CString& strShown) {
  CString strText;
  if (ExactRealText(value, strText)) return strText;
  if (value.vt != VT_BSTR) return strShown;
  strText = strValueText;
  const int nBase = SqlBaseType(nType);
  if (nBase == SQLTYPE_DECIMAL || nBase == SQLTYPE_NUMERIC) ServerDecimalToLocal(strText);
  else IsoDateOrTimeToLocal(nBase, strText);
  return strText;
}

void EmptyListControl(CCorvelOb* pOb, VyrControlKind kind) {
  CWnd* pWnd = ControlWindowOf(pOb);
  if (!pWnd) return;
  if (kind == VyrControlKind::listView) {
    if (auto* pList = dynamic_cast<CListCtrl*>(pWnd)) pList->DeleteAllItems();
  } else if (kind == VyrControlKind::listBox || kind == VyrControlKind::comboBox) {
    pWnd->SendMessage(kind == VyrControlKind::comboBox ? CB_RESETCONTENT : LB_RESETCONTENT);
  }
}

}  // namespace

CListViewRows* COrlundView::GetListViewRows(CCorvelOb* pListOb) {
  auto it = m_listRows.find(pListOb);
  return it == m_listRows.end() ? nullptr : it->second;
}

void COrlundView::OnListRowsSorted(CCorvelOb* pListOb, const CDWordArray& previous) {
  CListViewRows* pRows = GetListViewRows(pListOb);
  if (!pRows) return;
  // Each list row keeps naming the fetched row it shows.
  CDWordArray map;
  map.SetSize(previous.GetSize());
  for (INT_PTR j = 0; j < previous.GetSize(); ++j) map[j] = DWORD(pRows->ResultRow(int(previous[j])));
  pRows->rowMap.Copy(map);
}

BOOL COrlundView::ShowDefaultResult(CCorvelOb* pListOb) {
  const VyrControlKind kind = ControlKindOf(pListOb);
  if (!IsListKind(kind)) return FALSE;
  CFormCtrl* pCtrl = GetObjectCtrl(pListOb);
  auto* pRecord = pCtrl ? dynamic_cast<CComboBoxAttributes*>(pCtrl->GetAttributes()) : nullptr;
  if (!pRecord) return FALSE;
  const CStringArray& defaults = pRecord->GetListValues();
  if (kind == VyrControlKind::grid) {
    // The grid's columns stand for its value lists: its rows live in its
    // data source. The default row is not a table row: it cannot be edited.
    IFormGridWindow* pGrid = FormGridOf(pListOb);
    if (!pGrid || !pGrid->HasDataSource()) return FALSE;
    const INT_PTR nGrid = std::min<INT_PTR>(pGrid->GetColumnCount(), defaults.GetSize());
    if (nGrid <= 0) return FALSE;
    CStringArray values;
    for (INT_PTR i = 0; i < nGrid; ++i) values.Add(defaults[i]);
    pGrid->SetAllowEdit(FALSE);
    pGrid->LoadSingleRow(values);
    return TRUE;
  }
  const INT_PTR m = std::min<INT_PTR>(INT_PTR(pCtrl->m_valueColumns.size()), defaults.GetSize());
  CWnd* pWnd = ControlWindowOf(pListOb);
  auto* pList = dynamic_cast<CListCtrl*>(pWnd);
  if (kind == VyrControlKind::listView && pList) {
    const int nItem = pList->GetNextItem(-1, LVNI_SELECTED);
    if (nItem >= 0) pList->SetItemState(nItem, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  const CString& strDisplayNull = GetDisplayNullText();
  const CString& strEnterNull = std::as_const(*this).GetEnterNullAs();
  for (INT_PTR i = 0; i < m; ++i) {
    const CString& v = defaults[i];
    const CString strShown = v.IsEmpty() ? strDisplayNull : v;
    if (kind == VyrControlKind::listView) {
      if (pList) {
        if (pList->GetItemCount() == 0) pList->InsertItem(0, "");
        pList->SetItemText(0, int(i), strShown);
      }
    } else if (i == 0 && pWnd) {
      const BOOL bCombo = kind == VyrControlKind::comboBox;
      pWnd->SendMessage(bCombo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strShown.GetString()));
    }
    pCtrl->m_valueColumns[size_t(i)].Add(v.IsEmpty() ? strEnterNull : v);
  }
  return m > 0;
}

void COrlundView::LoadValueList(CString& strText, CVyrColumn* pColumn, CCorvelOb* pOb, CCtrlAttributes* pAttributes,
                                int nRow, int nItem) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  auto* pRecord = dynamic_cast<CTextBoxAttributes*>(pAttributes);
  if (!pCtrl || !pRecord || !pColumn) return;
  const VyrControlKind kind = ControlKindOf(pOb);
  CPanelAttributes* pPanel = GetPanelAttributes();

  std::vector<CString> tables, aliases;
  CString strSelectList;
  CSqlStatement analysed(m_pConnection, m_pServer);
  analysed.SetConnectionUnit(&UnitOfWork());
  analysed.Analyze(strText, tables, aliases, strSelectList);
  const BOOL bCall = analysed.IsCall();

  // A list is filtered (a linked parent's value) with another text than
  // the one its statement was made from: it starts anew.
  auto prepared = m_listTexts.find(pRecord);
  if (pRecord->m_bListStatementPrepared && (prepared == m_listTexts.end() || prepared->second != strText))
    pRecord->ResetListState();
  if (!pRecord->m_pListStatement) {
    if (strText.IsEmpty()) return;
    if (!(pRecord->m_pListStatement = CreateStatement())) return;
  }
  IAStatement* pStatement = pRecord->m_pListStatement;
  const BOOL bStatic = pPanel && pPanel->m_bStaticPackage && pRecord->m_bOptionalValuePresent &&
                       pRecord->m_nOptionalValue > 0;
  if (!pRecord->m_bListStatementPrepared) {
    CString strResolved = strText;
    ResolveControlReferences(pOb, pRecord->m_listReferences, strResolved, TRUE, bCall);
    if (bCall) ParameterizeLiterals(strResolved, &pRecord->m_listReferences);
    pRecord->m_bListStatementPrepared = TRUE;
    m_listTexts[pRecord] = strText;
    if (!bStatic) pStatement->SetSqlText(strResolved);
  }
  if (bStatic) {
    pStatement->SetPackageCollection(pPanel->m_strPackageCollection);
    pStatement->SetPackageName(pPanel->m_strPackageName);
    pStatement->SetConsistencyToken("3938973228655021");
    pStatement->SetSectionNumber(SHORT(pRecord->m_nOptionalValue));
    pStatement->SetBoolProperty8(FALSE);
  }

  int nBound = 2;
  if (pRecord->m_listReferences.GetSize() > 0) {
    // A bound section tests each reference against its value and its NULL
    // flag: two host variables a reference.
    if (bStatic || bCall) BindParameterValues(pRecord->m_listReferences, pStatement, bStatic);
    else nBound = BindParameterTexts(pRecord->m_listReferences, pStatement);
    if (nBound != 2) {
      EmptyListControl(pOb, kind);
      for (CRowValueList& values : pCtrl->m_valueColumns) values.RemoveAll();
      if (nBound == 0) return;
    }
  }

  auto* pListRecord = dynamic_cast<CListExtCtrlAttributes*>(pRecord);
  auto* pListCtrl = dynamic_cast<CListExtCtrl*>(pCtrl);
  auto* pList = kind == VyrControlKind::listView ? dynamic_cast<CListCtrl*>(ControlWindowOf(pOb)) : nullptr;
  CListViewRows* pRows = nullptr;
  if (kind == VyrControlKind::listView) {
    pRows = GetListViewRows(pOb);
    if (!pRows) pRows = m_listRows[pOb] = new CListViewRows;
    if (nRow == -1 && pListCtrl) {
      pListCtrl->ClearRowValues();
      pListCtrl->ClearRowTexts();
    }
  }

  CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_DATA));
  if (nRow != -1) pStatement->SetBoolProperty10(TRUE);
  // The form's text runs as the form opens and at Refresh, not at the
  // user's command: it may only read.
  pStatement->SetReadsOnly(TRUE);
  // A refusal to write names the control, whose list stays empty; on
  // PostgreSQL it may come with a later fetch, where the rows are computed.
  auto writeRefused = [&](CKoltResult& result) {
    if (result.IsNothing() || result.GetCode() >= 0) return FALSE;
    busy.End();
    CString strName;
    GetControlName(int(pColumn->GetObjectId()), strName);
    if (!ShowWriteRefused(result, strName)) return FALSE;
    EmptyListControl(pOb, kind);
    return TRUE;
  };
  {
    CKoltResult run(bCall ? pStatement->Execute() : pStatement->Open());
    if (writeRefused(run)) return;
    if (run.IsError()) {
      busy.End();
      ReportFailure(run);
      return;
    }
    if (!run.IsNothing() && run.GetCode() < 0) {
      busy.End();
      ReportSqlError(run.Get());
      return;
    }
  }

  CWnd* pWnd = ControlWindowOf(pOb);
  const BOOL bCombo = kind == VyrControlKind::comboBox;
  CString strRemembered;
  if (nRow == -1) {
    for (CRowValueList& values : pCtrl->m_valueColumns) values.RemoveAll();
    if (pRows) {
      pRows->rowMap.RemoveAll();
      pRows->readRows.clear();
    }
    if (auto* pListBox = dynamic_cast<orlund::CVwListBox*>(pOb)) pListBox->m_nLastSel = -1;
    if (!pColumn->GetValueText().IsEmpty()) strRemembered = pColumn->GetDisplayText(this);
  }

  CVyrColumn converter(this);
  converter.SetObjectId(pColumn->GetObjectId());
  converter.SetQuoteChar(GetLiteralQuote());
  CWordArray types, lobKinds;
  const LONG nLimit = pRecord->m_nRowLimit > 0 ? pRecord->m_nRowLimit : 0;
  int nFetched = 0;
  BOOL bFailed = FALSE;
  for (int nAt = nRow == -1 ? 0 : nRow;; ++nAt) {
    CKoltResult fetched(pStatement->Fetch(COleVariant(LONG(nAt))));
    if (writeRefused(fetched)) return;
    if (fetched.IsError()) {
      busy.End();
      ReportFailure(fetched);
      bFailed = TRUE;
      break;
    }
    if (fetched.GetCode() != 0 && fetched.GetCode() != 1) break;
    if (types.GetSize() == 0) {
      CKoltResult columns(pStatement->GetColumns());
      if (columns.IsError() || columns.IsNothing()) break;
      IAColumns described(columns.Get(), FALSE);
      const SHORT nCount = described.GetCount();
      CStringArray names, typeTexts;
      for (SHORT j = 0; j < nCount; ++j) {
        CKoltResult item(described.Item(COleVariant(j)));
        if (item.IsError() || item.IsNothing()) {
          types.Add(WORD(SQLTYPE_VARCHAR));
          lobKinds.Add(kNoLobKind);
          names.Add(CString());
          typeTexts.Add(CString());
          continue;
        }
        IAColumn column(item.Get(), FALSE);
        const SHORT nType = column.GetSqlType();
        types.Add(WORD(nType));
        lobKinds.Add(LobKindOf(column));
        names.Add(m_pServer && m_pServer->GetServerType() == 15 ? column.GetName()
                                                                 : column.GetQuotedName(SHORT(GetIdentifierQuote())));
        typeTexts.Add(column.GetTypeName() + (nType & 1 ? "" : " NOT NULL"));
      }
      pRecord->m_bListDescribed = TRUE;
      pRecord->m_nListColumnCount = WORD(nCount);
      pRecord->m_resultColumnTypes.RemoveAll();
      for (INT_PTR j = 0; j < types.GetSize(); ++j) pRecord->m_resultColumnTypes.Add(types[j]);
      if (nCount > 0) {
        pRecord->m_strFirstListColumnName = names[0];
        pRecord->m_nFirstListColumnType = types[0];
      }
      if (pRecord->m_resultColumnNames.GetSize() == 0) pRecord->m_resultColumnNames.Copy(names);
      if (pRows) {
        pRows->columnNames.Copy(names);
        pRows->columnTypes.Copy(types);
        // The list sorts each column by its type.
        if (auto* pListOb = dynamic_cast<orlund::CListCtrlRt*>(pOb)) pListOb->m_columnTypes.Copy(types);
        pRows->lobKinds.Copy(lobKinds);
        pRows->typeTexts.Copy(typeTexts);
      }
      if (pList && pListRecord && pList->GetHeaderCtrl()->GetItemCount() == 0) {
        // The list shows its columns as a report.
        pList->ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
        if (bCall && pListRecord->GetColumnCount() == 0) {
          CRect rc;
          pList->GetClientRect(&rc);
          for (INT_PTR j = 0; j < names.GetSize(); ++j) {
            pListRecord->AddColumn(names[j], names[j], UINT(std::max(10, (rc.Width() - 20) / int(names.GetSize()))));
            const int nBase = SqlBaseType(short(types[j]));
            char szDigits[8] = "2";
            GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IDIGITS, szDigits, int(sizeof szDigits));
            const BOOL bWhole = nBase == SQLTYPE_INTEGER || nBase == SQLTYPE_SMALLINT || nBase == SQLTYPE_BIGINT;
            pListRecord->m_columnDecimals[j] = WORD(nBase == SQLTYPE_FLOAT ? std::atoi(szDigits)
                                                    : nBase == SQLTYPE_DECIMAL || nBase == SQLTYPE_NUMERIC
                                                        ? ColumnScale(described, j)
                                                    : bWhole ? 0
                                                             : 10);
          }
        }
        for (INT_PTR j = 0; j < names.GetSize(); ++j) {
          const BOOL bKnown = j < pListRecord->GetColumnCount();
          const CString strHeading = bKnown && !pListRecord->m_columnHeadings[j].IsEmpty()
                                         ? pListRecord->m_columnHeadings[j]
                                         : names[j];
          const int nWidth = bKnown ? int(pListRecord->m_columnWidths[j]) : 75;
          const int nAlign = bKnown && j < pListRecord->m_columnAlignments.GetSize()
                                 ? int(pListRecord->m_columnAlignments[j])
                                 : LVCFMT_LEFT;
          pList->InsertColumn(int(j), strHeading, nAlign, nWidth);
        }
      }
      // A control of no table column takes the type of what it lists.
      if (!pColumn->IsBound() && nCount > 0) pColumn->SetSqlType(short(types[0]));
      if (nRow == -1) pCtrl->m_valueColumns.assign(size_t(nCount), CRowValueList());
      else if (pCtrl->m_valueColumns.size() < size_t(nCount)) pCtrl->m_valueColumns.resize(size_t(nCount));
      // A reference without a value: the rows are not the control's.
      if (nBound == 1) break;
    }

    const int nItemAt = nRow == -1 ? nFetched : nItem;
    int nInsertedAt = -1;
    for (INT_PTR j = 0; j < types.GetSize(); ++j) {
      if (pListRecord && kind == VyrControlKind::listView) UseColumnFormat(*pListRecord, j);
      converter.SetSqlType(short(types[j]));
      converter.SetLongDataLobType(short(lobKinds[j] == kNoLobKind ? -1 : lobKinds[j]));
      COleVariant value = pStatement->GetValue(COleVariant(LONG(j)));
      converter.SetValue(value, FALSE);
      CString strShown;
      if (!converter.GetLobPlaceholder(strShown)) strShown = converter.GetDisplayText(this);
      CRowValueList& values = pCtrl->m_valueColumns[size_t(j)];
      switch (kind) {
        case VyrControlKind::edit:
        case VyrControlKind::multiLineEdit:
          if (j == 0 && nFetched == 0) SetControlWindowText(pOb, strShown);
          values.Add(converter.GetValueText());
          break;
        case VyrControlKind::comboBox:
        case VyrControlKind::listBox:
          if (j == 0 && pWnd)
            nInsertedAt = int(pWnd->SendMessage(bCombo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                                                reinterpret_cast<LPARAM>(strShown.GetString())));
          // The control may sort its items: the lists follow.
          if (nInsertedAt >= 0 && nInsertedAt <= values.GetSize()) values.InsertAt(nInsertedAt, converter.GetValueText());
          else values.Add(converter.GetValueText());
          break;
        case VyrControlKind::listView:
          if (pList) {
            if (nItemAt >= pList->GetItemCount()) pList->InsertItem(nItemAt, "");
            pList->SetItemText(nItemAt, int(j), strShown);
          }
          if (pRows)
            pRows->SetReadValue(nRow == -1 ? nFetched : nRow, j,
                                ListReadText(value, short(types[j]), converter.GetValueText(), strShown),
                                value.vt == VT_EMPTY || value.vt == VT_NULL);
          if (pListCtrl && lobKinds[j] != kNoLobKind) {
            pListCtrl->AddRowValue(value);
            if (converter.GetLongDataLobType() != -1) pListCtrl->AddRowText(converter.GetValueText());
          }
          if (nRow == -1) values.Add(converter.GetValueText());
          else if (nRow < values.GetSize()) values.SetAt(nRow, converter.GetValueText());
          else values.Add(converter.GetValueText());
          break;
        default:
          values.Add(converter.GetValueText());
          break;
      }
    }
    if (pRows && nRow == -1) pRows->rowMap.Add(DWORD(nFetched));
    ++nFetched;
    if (nRow != -1) break;
    if (nLimit > 0 && nFetched >= nLimit) break;
  }
  CKoltResult(pStatement->Close());
  busy.End();
  if (bFailed || nRow != -1) return;

  if (nFetched == 0 || nBound == 1) {
    if (ShowDefaultResult(pOb)) nFetched = 1;
  }
  if (pList) {
    for (int i = pList->GetItemCount() - 1; i >= nFetched; --i) pList->DeleteItem(i);
    const int nSelected = pList->GetNextItem(-1, LVNI_SELECTED);
    if (nSelected >= 0) pList->SetItemState(nSelected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Rows a lost unit of work gave back show what was typed.
    ShowPendingListRows(pOb);
  }
  if (!strRemembered.IsEmpty()) SetControlValue(strRemembered, pOb);
  if (nLimit > 0 && nFetched >= nLimit && nBound == 2)
    EngineMessageBox(IDS_LIST_LIMIT_REACHED, MB_OK | MB_ICONINFORMATION);
}

void COrlundView::FetchRowsIntoControlLists() {
  if (!m_pStatement) return;
  try {
    CBusyIndicator busy(m_pConnection, EngineString(IDS_ENG_FETCHING_DATA));
    // The bound columns in select-list order, each with the descriptor
    // whose first row list receives its texts. A list control with a
    // content source of its own keeps its value lists.
    std::vector<std::pair<CFormCtrl*, CVyrColumn*>> pairs;
    for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
      auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
      CFormCtrl* pCtrl = GetObjectCtrl(GetObjectByCtrlId(pColumn->GetObjectId()));
      if (pCtrl) pCtrl->SetControlID(pColumn->GetObjectId());
      if (!pColumn->IsBound()) continue;
      CTextBoxAttributes* pRecord = TextBoxRecordOf(pCtrl);
      const BOOL bOwnList = !pCtrl || (pRecord && !pRecord->m_strValueSource.IsEmpty() &&
                                       IsListKind(ControlKindOf(GetObjectByCtrlId(pColumn->GetObjectId()))));
      pairs.emplace_back(bOwnList ? nullptr : pCtrl, pColumn);
      if (bOwnList) continue;
      for (CRowValueList& values : pCtrl->m_valueColumns) values.RemoveAll();
      if (pCtrl->m_valueColumns.empty()) pCtrl->m_valueColumns.resize(1);
    }
    // Rows come in blocks; each list keeps its cells, to be formatted by a
    // format made once per column when an entry is read (browsing shows a
    // few rows of many). The last row of each block also goes into the
    // columns, which thus end holding the last row read, as row by row.
    for (auto [pCtrl, pColumn] : pairs) {
      if (!pCtrl) continue;
      CColumnNumberFormat format;
      GetNumberFormat(pColumn->GetObjectId(), format);
      pCtrl->m_valueColumns[0].SetCellFormat(std::make_shared<CVyrColumn::CFetchedTextFormat>(*pColumn, format, this));
    }
    CKoltRowReader reader(*m_pStatement);
    COleVariant value;
    // Each row's identity joins the rows found: the walk has all of them.
    std::vector<std::unique_ptr<CVyrColumn>> identityColumns;
    for (LONG nAt : m_identityAt) {
      if (size_t(nAt) >= pairs.size()) continue;
      identityColumns.push_back(std::make_unique<CVyrColumn>(GetColumnHost()));
      identityColumns.back()->CopyValueFrom(*pairs[size_t(nAt)].second);
    }
    const BOOL bIdentities = identityColumns.size() == m_identityAt.size() && !identityColumns.empty();
    std::vector<std::string> identity(identityColumns.size());
    for (LONG nRow = 0;;) {
      reader.Read(nRow, kListReadRows);
      const LONG nRows = reader.GetRowCount();
      const size_t nCells = std::min(pairs.size(), size_t(std::max<LONG>(reader.GetColumnCount(), 0)));
      for (LONG r = 0; r < nRows; ++r) {
        const KoltCell* pCells = reader.GetRow(r);
        if (bIdentities && m_bWalk) {
          for (size_t k = 0; k < identityColumns.size(); ++k) {
            const size_t nAt = size_t(m_identityAt[k]);
            if (nAt >= nCells) continue;
            identity[k] = IdentityTextOf(pCells[nAt], *identityColumns[k]);
          }
          m_foundRows.Append(identity);
        }
        for (size_t j = 0; j < nCells; ++j) {
          auto [pCtrl, pColumn] = pairs[j];
          if (r + 1 == nRows) {
            CKoltRowReader::CellToVariant(pCells[j], value);
            pColumn->SetValue(value, FALSE);
            if (pCtrl) pCtrl->m_valueColumns[0].Add(pColumn->GetDisplayText(this));
          } else if (pCtrl) {
            pCtrl->m_valueColumns[0].AddCell(pCells[j]);
          }
        }
      }
      nRow += nRows;
      if (reader.GetError()) {
        CKoltResult fetched(reader.TakeError());
        busy.End();
        ReportFailure(fetched);
        break;
      }
      if (reader.GetSqlCode() != 0) {
        if (reader.IsEnd() && bIdentities && m_bWalk) m_foundRows.SetComplete(true);
        break;
      }
    }
  } catch (CException* e) {
    e->Delete();
  }
}
