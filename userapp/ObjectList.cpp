// The object list: a form built at run time in which the user lists a
// server's stored forms, tables, views and aliases by owner and name
// patterns, and opens, modifies or deletes what was found. Its objects are
// ordinary run-time objects; the view's mode (2) makes the view treat them
// as the object list. Listing runs numbered sections of the product's
// package (and, for tables on servers of type 15, the component's own).
#include <cstring>
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "commonui/CatalogSections.h"
#include "commonui/LogOn.h"
#include "engine/ViewEngineSupport.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltErrors.h"
#include "foundations/SqlIdentifierHelper.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormStore.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwListExtCtrlOb.h"
#include "runtime/VwOtherObs.h"
#include "ui/ComboBox.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "userapp/CatalogAccess.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/ExtLF.h"

namespace {

// The captions are also state: the type combo and the three action buttons are read back by
// comparing their text with these strings. Two strings that must be told apart, such as
// IDS_OL_MODIFY and IDS_OL_FORM_VIEW, therefore need different texts in every language.
enum : UINT {
  IDS_OL_OWNER = 32849,
  IDS_OL_NAME = 32825,
  IDS_OL_REMARKS = 32853,
  IDS_OL_TYPE = 33087,
  IDS_OL_DATABASE = 33136,
  IDS_OL_TABLESPACE = 33142,
  IDS_OL_SEARCH = 32934,
  IDS_OL_TITLE = 33318,
  IDS_OL_SERVER = 33330,
  IDS_OL_ADD_TO_LIST = 33351,
  IDS_OL_OPEN = 33314,
  IDS_OL_MODIFY = 33313,
  IDS_OL_DELETE = 33309,
  IDS_OL_FORM = 33310,
  IDS_OL_TABLE = 33315,
  IDS_OL_VIEW = 33316,
  IDS_OL_ALIAS = 33307,
  IDS_OL_ALL_TYPES = 33308,
  IDS_OL_TABLE_VIEW = 33312,
  IDS_OL_FORM_VIEW = 33311,
  IDS_OL_EDIT_WIZARD = 33317,
  IDS_OL_NOT_FSE = 33303,
  IDS_OL_CONFIRM_DELETE = 33026,
  IDS_OL_KIND_ALIAS = 33132,
  IDS_OL_KIND_TABLE = 33022,
  IDS_OL_KIND_VIEW = 33145,
  IDS_OL_NO_FORMS = 32968,
  IDS_OL_NO_TABLES = 32840,
  IDS_OL_NO_VIEWS = 33423,
  IDS_OL_NO_ALIASES = 33420,
  IDS_OL_NO_OBJECTS = 33422,
  IDS_OL_NO_CATALOG = 33436,
  IDS_OL_TITLE_FONT = 33042,
};

// Control ids of the object list's objects.
enum : int {
  // BuildObjectListForm gives each control its id, and the view's methods find the objects again
  // through GetObjectByCtrlId, so the values must stay distinct within the form.
  kServerCombo = 0, kOwnerEdit = 1, kNameEdit = 2, kTypeCombo = 3, kDatabaseEdit = 4, kTablespaceEdit = 5,
  kResultList = 6, kRefreshButton = 7, kOpenButton = 8, kModifyButton = 9, kDeleteButton = 10, kAddButton = 11,
};

// Background of the database and tablespace fields: gray while they are disabled, white while they
// take a pattern.
constexpr COLORREF kDisabledBack = RGB(200, 200, 200);
constexpr COLORREF kEnabledBack = RGB(255, 255, 255);

CString OlString(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// The result list, whose selection changes and double clicks are the
// object list's actions (it keeps the list object's class name).
class CObjectListCtrlOb : public orlund::CVwListExtCtrlOb {
public:
  // In mode 2 the base class sees no event at all: two notifications are acted on, and the rest
  // are answered with 0. A double click is passed on as a press of the Open button, so it does
  // whatever that button's caption currently says.
  int CtrlEvent(int nEvent, int nCode) override {
    auto* pView = dynamic_cast<COrlundView*>(GetParentView());
    if (!pView || pView->GetViewMode() != 2) return orlund::CVwListExtCtrlOb::CtrlEvent(nEvent, nCode);
    if (nCode == int(LVN_ITEMCHANGED)) pView->OnObjectListAction(kResultList);
    else if (nCode == int(NM_DBLCLK)) pView->OnObjectListAction(kOpenButton);
    return 0;
  }
};

// Null when the object has no window or a window of another class; callers test for it before
// touching the list or combo.
CListCtrl* ListOf(CCorvelOb* pOb) { return dynamic_cast<CListCtrl*>(ControlWindowOf(pOb)); }
CComboBox* ComboOf(CCorvelOb* pOb) { return dynamic_cast<CComboBox*>(ControlWindowOf(pOb)); }
// A control's window text, or the object's own text while it has no window.
CString WindowText(CCorvelOb* pOb) { return ControlWindowOf(pOb) ? ControlWindowText(pOb) : pOb ? pOb->GetText() : CString(); }
// The text goes to the object and to its window, so WindowText gives the same answer whether or
// not the window exists yet.
void SetWindowTextOf(CCorvelOb* pOb, const CString& strText) {
  if (!pOb) return;
  pOb->SetText(strText);
  SetControlWindowText(pOb, strText);
  pOb->Invalidate();
}
// Object state and window state are changed together; a null object is ignored, so callers can
// pass a lookup result straight in.
void EnableOb(CCorvelOb* pOb, BOOL bEnable) {
  if (!pOb) return;
  pOb->SetEnableEx(long(bEnable ? 1 : 0));
  pOb->OnStateChanged();
  if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->EnableWindow(bEnable);
  pOb->Invalidate();
}

// A host variable value of a listing section.
struct OlValue {
  // Selects the setter Bind calls. Char uses text; the other two use number, which is narrowed to
  // SHORT for Smallint.
  enum Kind { Char, Integer, Smallint } kind;
  CString text;
  LONG number = 0;
};

// One listing: the section run with its values, every row's first
// nColumns values as texts and the kinds column (forms).
class CListingRun {
public:
  // Only references are kept, so the statement and the connection must outlive the run. Bind comes
  // first, then Fetch.
  CListingRun(IAStatement& statement, IAConnection& connection) : m_statement(statement), m_connection(connection) {}

  // FALSE after a message.
  BOOL Bind(const CString& strCollection, const char* pszPackage, const char* pszToken, SHORT nSection,
            const std::vector<OlValue>& values) {
    // Collection, package, token and section number together name the section to run, so all four
    // are set before its host variables are asked for.
    m_statement.SetPackageCollection(strCollection);
    m_statement.SetPackageName(pszPackage);
    m_statement.SetConsistencyToken(pszToken);
    m_statement.SetSectionNumber(nSection);
    LPDISPATCH pVariables = m_statement.HostVariables(KoltMissingArg());
    if (!pVariables) return TRUE;
    IAHostVariables variables(pVariables, TRUE);
    if (IAError(pVariables, FALSE).GetIsError()) return Report(pVariables);
    for (size_t i = 0; i < values.size(); ++i) {
      LPDISPATCH pAdded = variables.Add();
      // IAError with FALSE only looks at the result and leaves the reference here. On failure
      // Report takes that reference over; otherwise the next line releases it.
      if (pAdded && IAError(pAdded, FALSE).GetIsError()) return Report(pAdded);
      if (pAdded) pAdded->Release();
      // Variables are addressed by position from 0, so the order of the values must be the order
      // of the section's host variables.
      LPDISPATCH pItem = m_statement.HostVariables(COleVariant(LONG(i)));
      if (!pItem) continue;
      IAHostVariable variable(pItem, TRUE);
      const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
      LPDISPATCH pSet = nullptr;
      const OlValue& v = values[i];
      if (v.kind == OlValue::Char) pSet = variable.SetChar(COleVariant(v.text), mode);
      else if (v.kind == OlValue::Integer) pSet = variable.SetInteger(COleVariant(v.number), mode);
      else pSet = variable.SetSmallint(COleVariant(SHORT(v.number)), mode);
      if (pSet && IAError(pSet, FALSE).GetIsError()) return Report(pSet);
      if (pSet) pSet->Release();
    }
    return TRUE;
  }

  // -1 after a message, else the rows read.
  int Fetch(int nColumns, std::vector<std::vector<CString>>& rows, std::vector<LONG>* pKinds, int nKindColumn) {
    LPDISPATCH pOpened = m_statement.Open();
    if (pOpened && IAError(pOpened, FALSE).GetIsError()) return ReportAndRollback(pOpened);
    if (pOpened) pOpened->Release();
    int nRows = 0;
    std::vector<COleVariant> values;
    for (;;) {
      LPDISPATCH pFetched = m_statement.Fetch(COleVariant(LONG(-1)));
      // The code stays 0 when Fetch returns no object, and the row is then read as after a plain
      // success.
      LONG nCode = 0;
      if (pFetched) {
        if (IAError(pFetched, FALSE).GetIsError()) return ReportAndRollback(pFetched);
        nCode = IASqlStatus(pFetched, FALSE).GetSqlCode();
        // Codes 0 and 1 both deliver a row, and the no-more-rows code ends the loop below. Any
        // other code shows its text and abandons the listing.
        if (nCode != 0 && nCode != 1 && nCode != KoltDispatch::kSqlCodeNoMoreRows) {
          AfxMessageBox(IASqlStatus(pFetched, FALSE).GetMessageText(), MB_OK);
          pFetched->Release();
          return -1;
        }
        pFetched->Release();
      }
      if (nCode == KoltDispatch::kSqlCodeNoMoreRows) break;
      std::vector<CString> row;
      try {
        // The row's values in one call; a column beyond them is asked for
        // alone, and its error reported as before.
        m_statement.GetRowValuesChecked(values);
        // The value is moved out of the vector, so a column can be taken this way only once per
        // row. A column past the end of the vector is asked for singly.
        auto valueAt = [&](int c) {
          return size_t(c) < values.size() ? std::move(values[size_t(c)]) : m_statement.GetValueChecked(c);
        };
        for (int c = 0; c < nColumns; ++c) {
          COleVariant value = valueAt(c);
          CString s;
          // An empty or NULL column becomes an empty text; only real values are converted to a
          // string.
          if (value.vt != VT_EMPTY && value.vt != VT_NULL) {
            value.ChangeType(VT_BSTR);
            s = AfxBstrToString(value.bstrVal);
          }
          row.push_back(s);
        }
        if (pKinds) {
          // A kind column among the first nColumns has already been moved out by the loop above,
          // so it must be read afresh. With forms nColumns is 3 and the kind is column 3, the
          // first one after the texts, so valueAt still has it.
          COleVariant kind = nKindColumn < nColumns ? m_statement.GetValueChecked(nKindColumn) : valueAt(nKindColumn);
          // A NULL kind counts as 0. That is not 4, so the row will not allow Modify or Delete.
          LONG n = 0;
          if (kind.vt != VT_EMPTY && kind.vt != VT_NULL) {
            kind.ChangeType(VT_I4);
            n = kind.lVal;
          }
          // One kind is pushed for each row, which keeps pKinds parallel to rows; the caller uses
          // the same index for both.
          pKinds->push_back(n);
        }
      } catch (IAError* pError) {
        AfxMessageBox(pError->GetDescription(), MB_OK);
        delete pError;
        return -1;
      } catch (CException* e) {
        // Other exceptions, such as a failed type conversion, end the listing without a message;
        // the caller just sees -1.
        e->Delete();
        return -1;
      }
      rows.push_back(row);
      ++nRows;
    }
    // All rows are in memory by now, so the result of closing is released without being examined.
    LPDISPATCH pClosed = m_statement.Close();
    if (pClosed) pClosed->Release();
    return nRows;
  }

private:
  // Takes over the reference to pResult. The constant FALSE lets Bind report and return in one
  // statement.
  BOOL Report(LPDISPATCH pResult) {
    IAError error(pResult, TRUE);
    AfxMessageBox(error.GetDescription(), MB_OK);
    return FALSE;
  }
  int ReportAndRollback(LPDISPATCH pResult) {
    IAError error(pResult, TRUE);
    // A rollback is made only for errors that mean the unit of work is lost, and it comes before
    // the message box so that it does not wait for the user. Takes over pResult like Report.
    if (IsUnitOfWorkLost(error.GetCode())) {
      LPDISPATCH p = m_connection.Rollback();
      if (p) p->Release();
    }
    AfxMessageBox(error.GetDescription(), MB_OK);
    return -1;
  }

  IAStatement& m_statement;
  IAConnection& m_connection;
};

// The result is exactly eight characters: "ABC" with a blank becomes "ABC" and five blanks, and a
// longer text is cut to its first eight.
CString PadTo8(CString s, char ch) {
  while (s.GetLength() < 8) s += ch;
  return s.Left(8);
}

}  // namespace

// ---- the form ----

BOOL COrlundDoc::BuildObjectListForm() {
  COrlundView* pView = GetFormView();
  // Without a form view nothing is built. The view and frame objects below are created only if the
  // document has none yet.
  if (!pView) return FALSE;
  if (!GetViewOb()) SetViewOb(new orlund::CVyrViewOb);
  if (!GetFrameOb()) SetFrameOb(new orlund::CVyrFrameOb);
  LOGFONT messageFont{};
  // Null when the system's message font cannot be read; ApplyMessageFont is called in either case.
  const LOGFONT* pMessageFont = GetSystemMessageFont(messageFont) ? &messageFont : nullptr;
  auto font = [&](CCorvelOb* pOb) { ApplyMessageFont(pOb, pMessageFont); };
  // Steps common to all objects here. The code given is the key by which GetObByCode finds the
  // object later.
  auto prepare = [&](CCorvelOb* pOb, const CString& strCode) {
    pOb->SetParentView(pView);
    pOb->SetTracker();
    font(pOb);
    pOb->SetCode(strCode, -1);
  };
  // PlaceGeneratedObject receives both by address for each control; once the last one is placed
  // they give the size of the frame and the view.
  int nRight = 0, nBottom = 0;
  const CString strTitle = OlString(IDS_OL_TITLE);
  const int nTitleWidth = 24 * GeneratedTextUnits(strTitle);

  auto* pTitle = new orlund::CVwTextOb;
  prepare(pTitle, strTitle);
  pTitle->SetText(strTitle);
  pTitle->SetAlign(TA_CENTER);
  pTitle->m_nFlexHorz = 4;
  CExtLF titleFont;
  if (titleFont.Load(IDS_OL_TITLE_FONT)) pTitle->SetFont(titleFont);
  // SetFont may have put another font in place since prepare applied the message font, so it is
  // applied again.
  font(pTitle);
  // A provisional place: the title can be centered only when the form's full width is known, at
  // the end of this method.
  pTitle->SetRect(CRect(20, 0, 20 + nTitleWidth, 24));
  pView->Add(pTitle, TRUE, nullptr);

  auto label = [&](const char* pszCode, UINT nText, double dColumn, double dRow, int nWidth, LONG nFlex) {
    auto* pLabel = new orlund::CVwTextOb;
    prepare(pLabel, pszCode);
    pLabel->SetText(OlString(nText));
    pLabel->SetAlign(TA_LEFT);
    if (nFlex) pLabel->m_nFlexHorz = nFlex;
    // These helpers take the column before the row, while PlaceGeneratedObject takes the row
    // first.
    PlaceGeneratedObject(pLabel, dRow, dColumn, nWidth, 24, pView, &nRight, &nBottom);
  };
  auto combo = [&](const char* pszCode, int nId, double dColumn, double dRow, LONG nFlex) {
    auto* pCombo = new orlund::CVwCombo;
    prepare(pCombo, pszCode);
    // The low two bits hold the combo's kind, so they are cleared before CBS_DROPDOWNLIST (3) is
    // set. The user can then only choose an entry, which matters because the type is recognized by
    // its text.
    pCombo->m_dwStyle2 = (pCombo->m_dwStyle2 & ~DWORD(0x3)) | CBS_DROPDOWNLIST;
    pCombo->m_nFlexHorz = nFlex;
    auto* pCtrl = new CComboBoxCtrl;
    pCtrl->SetControlID(nId);
    pCombo->m_pCtrl = pCtrl;
    PlaceGeneratedObject(pCombo, dRow, dColumn, 125, 1, pView, &nRight, &nBottom);
  };
  auto edit = [&](const char* pszCode, int nId, double dColumn, double dRow, LONG nFlex) {
    auto* pEdit = new orlund::CVwEdit;
    prepare(pEdit, pszCode);
    pEdit->SetAlign(0);
    pEdit->m_nFlexHorz = nFlex;
    auto* pCtrl = new CTextBoxCtrl;
    pCtrl->SetControlID(nId);
    pEdit->m_pCtrl = pCtrl;
    PlaceGeneratedObject(pEdit, dRow, dColumn, 125, 24, pView, &nRight, &nBottom);
  };
  auto button = [&](const char* pszCode, UINT nText, int nId, double dColumn, double dRow, BOOL bMovesDown) {
    auto* pButton = new orlund::CVwBtn;
    prepare(pButton, pszCode);
    pButton->SetText(OlString(nText));
    pButton->m_nFlexHorz = 1;
    // Set for the three buttons below the result list, which has a vertical flex of its own; the
    // two buttons beside the filters go without.
    if (bMovesDown) pButton->m_nFlexVert = 1;
    auto* pCtrl = new CActionBtnCtrl;
    pCtrl->SetControlID(nId);
    pButton->m_pCtrl = pCtrl;
    PlaceGeneratedObject(pButton, dRow, dColumn, 78, 27, pView, &nRight, &nBottom);
  };

  label("lblServer", IDS_OL_SERVER, 1, 1.4, nTitleWidth, 0);
  combo("comboServer", kServerCombo, 9, 1.4, 2);
  label("lblOwner", IDS_OL_OWNER, 1, 2.4, 125, 0);
  edit("editOwner", kOwnerEdit, 9, 2.4, 2);
  label("lblName", IDS_OL_NAME, 1, 3.4, 125, 0);
  edit("editName", kNameEdit, 9, 3.4, 2);
  label("lblType", IDS_OL_TYPE, 27, 1.4, 125, 1);
  combo("comboType", kTypeCombo, 37, 1.4, 1);
  label("lblDatabase", IDS_OL_DATABASE, 27, 2.4, 125, 1);
  edit("editDatabase", kDatabaseEdit, 37, 2.4, 1);
  label("lblTablespace", IDS_OL_TABLESPACE, 27, 3.4, 125, 1);
  edit("editTablespace", kTablespaceEdit, 37, 3.4, 1);

  auto* pList = new CObjectListCtrlOb;
  prepare(pList, "listObjects");
  pList->m_nFlexHorz = 2;
  pList->m_nFlexVert = 2;
  auto* pListCtrl = new CListExtCtrl;
  pListCtrl->SetControlID(kResultList);
  pList->m_pCtrl = pListCtrl;
  // Called directly, so the row comes first here: row 4.4, just below the last filter row at 3.4,
  // and column 1.
  PlaceGeneratedObject(pList, 4.4, 1, 500, 150, pView, &nRight, &nBottom);

  button("btnRefresh", IDS_OL_SEARCH, kRefreshButton, 54, 1.4, FALSE);
  button("btnAddToList", IDS_OL_ADD_TO_LIST, kAddButton, 54, 2.42, FALSE);
  button("btnOpen", IDS_OL_OPEN, kOpenButton, 32, 9.5, TRUE);
  button("btnModify", IDS_OL_MODIFY, kModifyButton, 43, 9.5, TRUE);
  button("btnDelete", IDS_OL_DELETE, kDeleteButton, 54, 9.5, TRUE);

  if (CCorvelFrameOb* pFrameOb = pView->GetFrameOb()) {
    // Ten units of margin beyond the outermost control: an nRight of 600 gives a width of 610.
    pFrameOb->m_nWidth = nRight + 10;
    pFrameOb->m_nHeight = nBottom + 10;
  }
  if (CCorvelViewOb* pViewOb = pView->GetViewOb()) {
    pViewOb->m_nWidth = nRight + 10;
    pViewOb->m_nHeight = nBottom + 10;
  }
  // The title's code is its own text, so it is found by that. With nRight 600 and a title 200
  // wide, nLeft is 300 - 100 = 200 and the title spans 200 to 400.
  if (CCorvelOb* pFound = pView->GetObByCode(strTitle)) {
    const int nLeft = nRight / 2 - nTitleWidth / 2;
    pFound->SetRect(CRect(nLeft, 5, nLeft + nTitleWidth, 30));
  }
  // The mode is set last; until then the object list's methods return at once and the result list
  // passes its events to the base class.
  pView->SetViewMode(2);
  pView->SetGridLayout(FALSE);
  return TRUE;
}

// ---- preparing, filters and selection ----

void COrlundView::PrepareObjectList(BOOL bServerChanged) {
  // Can be called repeatedly: servers, columns and types are filled in only where they are
  // missing. With bServerChanged it also connects to the chosen server and adapts the types and
  // columns to it.
  if (m_nViewMode != 2) return;
  CCorvelOb* pServerOb = GetObjectByCtrlId(kServerCombo);
  CCorvelOb* pListOb = GetObjectByCtrlId(kResultList);
  CCorvelOb* pTypeOb = GetObjectByCtrlId(kTypeCombo);
  if (!pServerOb || !pListOb || !pTypeOb) return;
  CListCtrl* pList = ListOf(pListOb);
  CComboBox* pServers = ComboOf(pServerOb);
  CComboBox* pTypes = ComboOf(pTypeOb);
  COrlundApp* pApp = OrlundApp();

  // The servers the component knows, the default one chosen.
  if (pServers && pServers->GetCount() == 0 && pApp && pApp->GetEnterprise()) {
    try {
      // Without an index Servers gives the collection, with one a single server, counted from 0.
      // An exception leaves the combo with the names added so far.
      IAServers servers(pApp->GetEnterprise()->Servers(KoltMissingArg()));
      const LONG nCount = servers.m_lpDispatch ? servers.GetCount() : 0;
      for (LONG i = 0; i < nCount; ++i) {
        IAServer server(pApp->GetEnterprise()->Servers(COleVariant(i)));
        if (server.m_lpDispatch) pServers->AddString(server.GetName());
      }
    } catch (CException* e) {
      e->Delete();
    }
    const CString strDefault = pApp->GetProfileString("Options", "DefaultServer", "");
    // The whole name has to match. With no stored default, or one that is no longer known, the
    // first server is selected.
    const int nAt = strDefault.IsEmpty() ? -1 : pServers->FindStringExact(-1, strDefault);
    pServers->SetCurSel(nAt >= 0 ? nAt : 0);
  }
  const CString strServer = WindowText(pServerOb);
  if (pList) {
    // Drawing stays off while the list is changed, so each return from here on must turn it on
    // again.
    pList->SetRedraw(FALSE);
    pList->DeleteAllItems();
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    // A missing column 0 marks the first call. Later calls skip this block and so leave the user's
    // own owner and name patterns alone.
    if (!pList->GetColumn(0, &column)) {
      // Each column goes in at position 0 and pushes the others right, so the reversed order ends
      // as owner, name, type, remarks.
      for (UINT nId : {IDS_OL_REMARKS, IDS_OL_TYPE, IDS_OL_NAME, IDS_OL_OWNER})
        pList->InsertColumn(0, OlString(nId), LVCFMT_LEFT, 100);
      SetWindowTextOf(GetObjectByCtrlId(kOwnerEdit), pApp ? pApp->GetProfileString("Options", "DefaultOwner", "") : "");
      SetWindowTextOf(GetObjectByCtrlId(kNameEdit), "%");
    }
  }
  if (bServerChanged) {
    // Choosing the server already in use keeps its connection.
    if (m_pServer && m_pServer->GetName() == strServer) {
      if (pList) pList->SetRedraw(TRUE);
      return;
    }
    if (!SetServer(strServer)) {
      if (pList) pList->SetRedraw(TRUE);
      return;
    }
    if (m_pConnection) {
      try {
        // The list only reads: its unit of work ends before the
        // connection goes.
        UnitOfWork().EndReading();
        CKoltResult(m_pConnection->Close());
      } catch (CException* e) {
        // A failure to close the old connection must not prevent the new one, so it is dropped.
        e->Delete();
      }
      m_pConnection->ReleaseDispatch();
      delete m_pConnection;
      // Cleared because CreateConnection can give null, which the test below and ListServerObjects
      // rely on.
      m_pConnection = nullptr;
    }
    m_pConnection = CreateConnection();
    if (m_pConnection) {
      // The command line's logon, unless the component keeps the password.
      if (pApp && !pApp->GetCommandLineUserId().IsEmpty() && !IsPasswordRemembered()) {
        m_pConnection->SetUserId(pApp->GetCommandLineUserId());
        m_pConnection->SetPassword(pApp->GetCommandLinePassword());
      }
      BOOL bTyped = FALSE;
      // A null result means connected. When the user cancels the logon no message is shown; other
      // errors are displayed. The logon is handed to LearnLogOn only if bTyped was set.
      if (LPDISPATCH pResult = ConnectAskingLogOn(*m_pConnection, LONG(AfxHandleToLong(m_hWnd)), CString(), &bTyped)) {
        IAError error(pResult, TRUE);
        if (error.GetCode() != KoltDispatch::kErrUserInfoCancelled) AfxMessageBox(error.GetDescription(), MB_OK);
        if (pList) pList->SetRedraw(TRUE);
        return;
      }
      if (bTyped && pApp) pApp->LearnLogOn(*m_pConnection);
    }
  }
  if (pTypes) {
    if (pTypes->GetCount() == 0) {
      pTypes->AddString(OlString(IDS_OL_FORM));
      pTypes->AddString(OlString(IDS_OL_TABLE));
      pTypes->SetCurSel(0);
    }
    // Entries past the first two exist only for servers of type 2. Falling back to the first entry
    // here means that the deletion below never removes the selected one.
    if (pTypes->GetCurSel() > 1) pTypes->SetCurSel(0);
  }
  if (bServerChanged && pTypes) {
    if (m_pServer && m_pServer->GetServerType() == 2) {
      // The count of 2 shows that the extra types are not there yet; going from one type 2 server
      // to another must not add them twice.
      if (pTypes->GetCount() == 2)
        for (UINT nId : {IDS_OL_VIEW, IDS_OL_ALIAS, IDS_OL_ALL_TYPES}) pTypes->AddString(OlString(nId));
    } else {
      LVCOLUMN column{};
      column.mask = LVCF_WIDTH;
      // Column 4 exists only when the database and tablespace columns are shown (six columns
      // instead of four). The higher one is deleted first, as deleting column 3 would move column
      // 4 down to 3.
      if (pList && pList->GetColumn(4, &column)) {
        pList->DeleteColumn(4);
        pList->DeleteColumn(3);
      }
      while (pTypes->GetCount() > 2) pTypes->DeleteString(UINT(pTypes->GetCount() - 1));
    }
  }
  // Both filters start out disabled; OnObjectTypeChanged enables them when the server and the type
  // allow it.
  for (int nId : {kDatabaseEdit, kTablespaceEdit}) {
    CCorvelOb* pOb = GetObjectByCtrlId(nId);
    EnableOb(pOb, FALSE);
    if (pOb) pOb->SetBkgndColor(kDisabledBack);
  }
  // The list has just been emptied, so there is no row for these buttons to act on.
  for (int nId : {kDeleteButton, kModifyButton, kOpenButton}) EnableOb(GetObjectByCtrlId(nId), FALSE);
  if (pList) pList->SetRedraw(TRUE);
}

void COrlundView::OnObjectTypeChanged() {
  if (m_nViewMode != 2 || !GetObjectByCtrlId(kResultList) || !m_pConnection || !m_pServer ||
      m_pServer->GetServerType() != 2)
    return;
  // Every type except forms can be narrowed by database and tablespace, and only on servers of
  // type 2, the same condition ListServerObjects uses for its filtered listing.
  const BOOL bTables = WindowText(GetObjectByCtrlId(kTypeCombo)) != OlString(IDS_OL_FORM);
  for (int nId : {kDatabaseEdit, kTablespaceEdit}) {
    CCorvelOb* pOb = GetObjectByCtrlId(nId);
    EnableOb(pOb, bTables);
    if (pOb) pOb->SetBkgndColor(bTables ? kEnabledBack : kDisabledBack);
  }
}

void COrlundView::OnObjectListAction(int nCtrlId) {
  if (m_nViewMode != 2) return;
  CCorvelOb* pListOb = GetObjectByCtrlId(kResultList);
  CListCtrl* pList = ListOf(pListOb);
  if (!pList) return;
  CCorvelOb* pOpen = GetObjectByCtrlId(kOpenButton);
  CCorvelOb* pModify = GetObjectByCtrlId(kModifyButton);
  CCorvelOb* pDelete = GetObjectByCtrlId(kDeleteButton);
  if (!pOpen || !pModify || !pDelete) return;
  const int nRow = pList->GetNextItem(-1, LVNI_SELECTED);
  CString strCaption;
  if (nCtrlId == kResultList) {
    if (nRow >= 0) {
      // Rows of both sorts can stand in one list when results are added to it. The captions are
      // switched before the code below reads them to decide which buttons are enabled.
      const BOOL bForm = pList->GetItemText(nRow, 2) == OlString(IDS_OL_FORM);
      if (bForm != (m_nObjectListType != 0)) ShowObjectListCaptions(bForm);
    }
  } else if (CCorvelOb* pClicked = GetObjectByCtrlId(nCtrlId)) {
    strCaption = pClicked->GetText();
  }
  const CString strServer = WindowText(GetObjectByCtrlId(kServerCombo));
  if (nCtrlId == kResultList) {
    if (nRow < 0) {
      for (CCorvelOb* pOb : {pOpen, pModify, pDelete}) EnableOb(pOb, FALSE);
      return;
    }
    const LONG nKind = LONG(pList->GetItemData(nRow));
    EnableOb(pOpen, TRUE);
    // Modify and Delete need a form of kind 4; under their table captions the same buttons work
    // for any row. A form of kind 2 therefore allows only Open, while a table row, with kind 0,
    // allows all three.
    EnableOb(pModify, pModify->GetText() != OlString(IDS_OL_MODIFY) || nKind == 4);
    EnableOb(pDelete, pDelete->GetText() != OlString(IDS_OL_DELETE) || nKind == 4);
    return;
  }
  // Also reached by a double click on the empty part of the list.
  if (nRow < 0) return;
  CString strOwner = pList->GetItemText(nRow, 0), strName = pList->GetItemText(nRow, 1);
  const LONG nKind = LONG(pList->GetItemData(nRow));
  const char chQuote = GetIdentifierQuote();
  for (CString* p : {&strOwner, &strName}) {
    // Uppercasing has to come before the quotes are removed, since they are what protects a
    // mixed-case name: abc becomes ABC, but "Abc" becomes Abc.
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(*p, chQuote);
    CSqlIdentifierHelper::Unquote(*p, chQuote);
  }
  // Opening a table or view takes names with the quotes put back where needed, while stored forms
  // and OpenServerObject get the bare names.
  auto delimited = [&](CString s) {
    CSqlIdentifierHelper::QuoteIfNeeded(s, chQuote);
    return s;
  };
  COrlundApp* pApp = OrlundApp();
  COrlundDocTemplate* pTemplate = pApp ? pApp->GetFormTemplate() : nullptr;
  if (nCtrlId == kOpenButton) {
    if (!pTemplate) return;
    if (strCaption != OlString(IDS_OL_TABLE_VIEW))
      pTemplate->OpenServerForm(strServer, strOwner, strName, TRUE, FALSE, nullptr, FALSE, FALSE);
    else
      pTemplate->OpenServerForm(strServer, delimited(strOwner), delimited(strName), FALSE, TRUE, nullptr, FALSE, FALSE);
  } else if (nCtrlId == kModifyButton) {
    if (strCaption != OlString(IDS_OL_MODIFY)) {
      if (pTemplate)
        pTemplate->OpenServerForm(strServer, delimited(strOwner), delimited(strName), FALSE, FALSE, nullptr, FALSE,
                                  FALSE);
    } else if (nKind == 4) {
      // TRUE opens the row as a stored form; the delete button's table caption below passes FALSE
      // for a table, view or alias.
      OpenServerObject(TRUE, strServer, strOwner, strName, nullptr);
    } else {
      AfxMessageBox(IDS_OL_NOT_FSE, MB_OK);
    }
  } else if (nCtrlId == kDeleteButton) {
    if (strCaption != OlString(IDS_OL_DELETE)) {
      OpenServerObject(FALSE, strServer, strOwner, strName, nullptr);
    } else if (nKind == 4) {
      CString strAsk;
      // The inserts are positional, owner first and name second, and are passed as plain character
      // pointers because the argument list is variable.
      strAsk.FormatMessage(IDS_OL_CONFIRM_DELETE, strOwner.GetString(), strName.GetString());
      if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) == IDNO) return;
      if (!DeleteStoredFseForm(strOwner, strName)) return;
      // The row of exactly this form goes; the one after it is selected.
      pList->DeleteItem(nRow);
      // After the deletion nRow already denotes the following row: with rows 0 to 4, deleting row
      // 2 puts the former row 3 there. If the last row went, nothing is left to select, so the
      // handler is called directly to disable the buttons.
      if (nRow < pList->GetItemCount()) pList->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      else OnObjectListAction(kResultList);
    } else {
      AfxMessageBox(IDS_OL_NOT_FSE, MB_OK);
    }
  }
}

// ---- listing ----

void COrlundView::ListServerObjects(BOOL bReplace) {
  if (m_nViewMode != 2) return;
  if (!m_pConnection) {
    // Connects on demand, for a listing asked for before any server was connected.
    PrepareObjectList(TRUE);
    if (!m_pConnection) return;
  }
  COrlundApp* pApp = OrlundApp();
  if (!m_pServer || !pApp) return;
  CListCtrl* pList = ListOf(GetObjectByCtrlId(kResultList));
  CCorvelOb* pTypeOb = GetObjectByCtrlId(kTypeCombo);
  if (!pList || !pTypeOb) return;

  // An empty field counts as "%", which matches everything, and the field is changed to show it.
  auto pattern = [&](int nId) {
    CCorvelOb* pOb = GetObjectByCtrlId(nId);
    CString s = WindowText(pOb);
    if (s.IsEmpty()) {
      s = "%";
      SetWindowTextOf(pOb, s);
    }
    return s;
  };
  CString strOwner = pattern(kOwnerEdit), strName = pattern(kNameEdit);
  const CString strType = WindowText(pTypeOb);
  // 0 forms, 1 tables, 2 views, 3 aliases, 4 all types; a text that fits none of them counts as
  // tables.
  const int t = strType == OlString(IDS_OL_FORM)        ? 0
                : strType == OlString(IDS_OL_VIEW)      ? 2
                : strType == OlString(IDS_OL_ALIAS)     ? 3
                : strType == OlString(IDS_OL_ALL_TYPES) ? 4
                                                        : 1;
  const SHORT nServerType = m_pServer->GetServerType();
  // Checked before anything is cleared, so the rows of the previous listing stay.
  if (nServerType == 15 && t == 0 && m_pServer->GetCatalogServer().IsEmpty()) {
    AfxMessageBox(IDS_OL_NO_CATALOG, MB_OK);
    return;
  }
  // The filtered listing has database and tablespace conditions and six columns; all other
  // listings have three.
  const BOOL bFiltered = nServerType == 2 && t != 0;
  if (bReplace) {
    pList->SetRedraw(FALSE);
    pList->DeleteAllItems();
  }
  if (m_pStatement) {
    m_pStatement->ReleaseDispatch();
    delete m_pStatement;
    m_pStatement = nullptr;
  }
  CString strDatabase, strTablespace;
  LVCOLUMN column{};
  column.mask = LVCF_WIDTH;
  const BOOL bHasColumn4 = pList->GetColumn(4, &column);
  if (bFiltered) {
    if (!bHasColumn4) {
      // The two columns go between type and remarks, which moves remarks from position 3 to 5.
      pList->InsertColumn(3, OlString(IDS_OL_DATABASE), LVCFMT_LEFT, 100);
      pList->InsertColumn(4, OlString(IDS_OL_TABLESPACE), LVCFMT_LEFT, 100);
    }
    strDatabase = pattern(kDatabaseEdit);
    strTablespace = pattern(kTablespaceEdit);
  } else if (bHasColumn4) {
    pList->DeleteColumn(4);
    pList->DeleteColumn(3);
  }
  // Stored as typed, before the uppercasing below; PrepareObjectList offers both values again as
  // defaults.
  pApp->WriteProfileString("Options", "DefaultOwner", strOwner);
  pApp->WriteProfileString("Options", "DefaultServer", m_pServer->GetName());

  // Forms may be kept on another server's catalog.
  std::unique_ptr<CBorrowedCatalog> pBorrowed;
  // These may be redirected to the borrowed catalog, which owns what they then point to, so
  // pBorrowed has to live until the method returns.
  IAServer* pServer = m_pServer;
  IAConnection* pConnection = m_pConnection;
  SHORT nCatalogId = 0;
  if (t == 0) {
    CString strSeparate;
    CFormStore::CatalogOf(*m_pServer, strSeparate, nCatalogId);
    if (!strSeparate.IsEmpty()) {
      pBorrowed = std::make_unique<CBorrowedCatalog>(*pApp, strSeparate);
      pServer = pBorrowed->m_pServer;
      pConnection = pBorrowed->m_pConnection;
      if (!pServer || !pConnection) {
        // No connection to commit on here, so only the drawing is restored; later exits go through
        // finish.
        pList->SetRedraw(TRUE);
        return;
      }
    }
  }
  m_pStatement = CreateStatement(pConnection);
  // Every exit from here on calls this. The commit ends the unit of work the listing began, after
  // a failure too, on the connection actually used.
  auto finish = [&] {
    pList->SetRedraw(TRUE);
    LPDISPATCH p = pConnection->Commit();
    if (p) p->Release();
  };
  if (!m_pStatement) {
    finish();
    return;
  }
  CBusyIndicator busy(pConnection, CString());

  // The section and its values.
  const char chQuote = GetIdentifierQuote();
  // Tables on servers of type 15 keep their names exactly as typed; all other names are brought to
  // their bare uppercase or unquoted form.
  if (!(t != 0 && nServerType == 15)) {
    for (CString* p : {&strOwner, &strName}) {
      CSqlIdentifierHelper::MakeUpperUnlessQuoted(*p, chQuote);
      CSqlIdentifierHelper::Unquote(*p, chQuote);
    }
  }
  if (strType == OlString(IDS_OL_TABLE))
    for (CString* p : {&strDatabase, &strTablespace}) {
      CSqlIdentifierHelper::MakeUpperUnlessQuoted(*p, chQuote);
      CSqlIdentifierHelper::Unquote(*p, chQuote);
    }
  std::vector<OlValue> values;
  const CString strCollection = pServer->GetPackageCollection(CFormStore::kDefaultCollection, CFormStore::kConsistencyToken);
  auto trimFor5 = [&](CString s) {
    // Servers of type 5 get owner and name without trailing blanks, which also undoes the padding
    // below.
    if (nServerType == 5) s.TrimRight();
    return s;
  };
  // The patterns as the section's values take them.
  CString strOwnerValue = strOwner, strNameValue = strName, strTypeValue;
  if (!bFiltered) {
    // An owner pattern such as "AB%" becomes "AB%%", and a name such as "A%B" becomes "A%B%", so
    // it also matches when more characters follow. An owner without "%" is filled up with blanks
    // for tables: "SMITH" gets three.
    if (strOwner.Find('%') >= 0 && strOwner.GetLength() < 8) strOwnerValue += "%";
    else if (strType == OlString(IDS_OL_TABLE) && strOwner.GetLength() < 8) strOwnerValue = PadTo8(strOwner, ' ');
    if (strName.Find('%') >= 0) strNameValue += "%";
  } else {
    // "AB%" becomes "AB%%%%%%", while "ABC" is filled with five blanks.
    strOwnerValue = PadTo8(strOwner, strOwner.Find('%') >= 0 ? '%' : ' ');
    // A short database name without "%" becomes a prefix, "DB1" turning into "DB1%", unless owner
    // and name both start with "%"; then it stays exact. The tablespace below has no such
    // exception.
    if (!(strOwner[0] == '%' && strName[0] == '%') && strDatabase.Find('%') < 0 && strDatabase.GetLength() < 8)
      strDatabase += "%";
    if (strTablespace.Find('%') < 0 && strTablespace.GetLength() < 8) strTablespace += "%";
    strTypeValue = t == 1 ? "T" : t == 2 ? "V" : t == 3 ? "A" : "%";
  }
  // The choice sees owner and name before padding, but database and tablespace with any "%" just
  // added.
  const catalog::Section section = catalog::ChooseSection(t == 0 ? catalog::kForms : catalog::kTables, bFiltered != FALSE,
                                                          nServerType, nCatalogId, strOwner, strName, t == 4,
                                                          strDatabase, strTablespace);
  // The chosen section lists its host variables in order, and Bind numbers the values by that
  // order; a value it does not name is not sent.
  for (const catalog::Role role : section.roles) {
    switch (role) {
      case catalog::kOwner: values.push_back({OlValue::Char, trimFor5(strOwnerValue)}); break;
      case catalog::kName: values.push_back({OlValue::Char, trimFor5(strNameValue)}); break;
      case catalog::kType: values.push_back({OlValue::Char, strTypeValue}); break;
      case catalog::kDatabase: values.push_back({OlValue::Char, strDatabase}); break;
      case catalog::kTablespace: values.push_back({OlValue::Char, strTablespace}); break;
      case catalog::kFormKind: values.push_back({OlValue::Integer, CString(), catalog::kFormKindFse}); break;
      case catalog::kCatalogId: values.push_back({OlValue::Smallint, CString(), nCatalogId}); break;
    }
  }
  const bool bComponents = section.IsComponents();
  // Collection, package and token have to belong together, so all of them switch when the section
  // is one of the component's own.
  const CString strSectionCollection =
      bComponents ? pServer->GetPackageCollection(catalog::kComponentCollection, catalog::kComponentToken)
                  : strCollection;
  const char* pszPackage = section.package;
  const char* pszToken = bComponents ? catalog::kComponentToken : CFormStore::kConsistencyToken;
  const SHORT nSection = section.section;

  CListingRun run(*m_pStatement, *pConnection);
  std::vector<std::vector<CString>> rows;
  std::vector<LONG> kinds;
  const int nColumns = bFiltered ? 6 : 3;
  // Stays -1 if Bind fails, so both failures take the same way out below, without a second
  // message.
  int nRows = -1;
  if (run.Bind(strSectionCollection, pszPackage, pszToken, nSection, values))
    nRows = run.Fetch(nColumns, rows, t == 0 ? &kinds : nullptr, 3);
  // Ended before the message boxes and the filling of the list.
  busy.End();
  if (nRows < 0) {
    finish();
    return;
  }
  if (nRows == 0) {
    const UINT nMessage = t == 0   ? IDS_OL_NO_FORMS
                          : t == 1 ? IDS_OL_NO_TABLES
                          : t == 2 ? IDS_OL_NO_VIEWS
                          : t == 3 ? IDS_OL_NO_ALIASES
                                   : IDS_OL_NO_OBJECTS;
    AfxMessageBox(nMessage, MB_OK);
    finish();
    return;
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<CString>& row = rows[r];
    row[0].TrimRight();
    CString strRowType;
    if (bFiltered) {
      // Only the first letter counts: T and X both show as a table, and an unknown code is shown
      // as it came.
      const CString code = row[2];
      strRowType = code.Left(1) == "A" ? OlString(IDS_OL_KIND_ALIAS)
                   : code.Left(1) == "T" || code.Left(1) == "X" ? OlString(IDS_OL_KIND_TABLE)
                   : code.Left(1) == "V" ? OlString(IDS_OL_KIND_VIEW)
                                          : code;
    } else {
      strRowType = strType;
    }
    // Names are quoted for display where needed, so that OnObjectListAction can turn the cell text
    // back into the exact name.
    if (nServerType != 15) {
      CSqlIdentifierHelper::QuoteIfNeeded(row[0], chQuote);
      CSqlIdentifierHelper::QuoteIfNeeded(row[1], chQuote);
    }
    // owner, name, type, [database, tablespace,] remarks
    std::vector<CString> shown = {row[0], row[1], strRowType};
    // Filtered rows arrive with remarks in column 3, before database and tablespace, and are put
    // into the order of the list's columns.
    if (bFiltered) {
      shown.push_back(row[4]);
      shown.push_back(row[5]);
      shown.push_back(row[3]);
    } else {
      shown.push_back(row[2]);
    }
    // When adding to the list, an older row equal in every shown column is removed, so the object
    // appears once, at the end.
    if (!bReplace)
      for (int i = pList->GetItemCount() - 1; i >= 0; --i) {
        BOOL bSame = TRUE;
        for (size_t c = 0; c < shown.size() && bSame; ++c) bSame = pList->GetItemText(i, int(c)) == shown[c];
        if (bSame) {
          pList->DeleteItem(i);
          break;
        }
      }
    const int nItem = pList->InsertItem(pList->GetItemCount(), shown[0]);
    for (size_t c = 1; c < shown.size(); ++c) pList->SetItemText(nItem, int(c), shown[c]);
    // The form's kind travels with the row for OnObjectListAction; rows that are not forms carry
    // 0.
    pList->SetItemData(nItem, DWORD_PTR(t == 0 ? kinds[r] : 0));
  }
  ShowObjectListCaptions(t == 0);
  for (int nId : {kOpenButton, kModifyButton, kDeleteButton}) EnableOb(GetObjectByCtrlId(nId), FALSE);
  finish();
}

// The buttons' captions and the remembered set change together: the
// buttons act by their caption, and a selection changes them only when its
// row is of the other kind.
void COrlundView::ShowObjectListCaptions(BOOL bForm) {
  // Remembered so that a selection can tell whether the captions already suit its row.
  m_nObjectListType = bForm ? 1 : 0;
  SetWindowTextOf(GetObjectByCtrlId(kOpenButton), OlString(bForm ? IDS_OL_OPEN : IDS_OL_TABLE_VIEW));
  SetWindowTextOf(GetObjectByCtrlId(kModifyButton), OlString(bForm ? IDS_OL_MODIFY : IDS_OL_FORM_VIEW));
  SetWindowTextOf(GetObjectByCtrlId(kDeleteButton), OlString(bForm ? IDS_OL_DELETE : IDS_OL_EDIT_WIZARD));
}
