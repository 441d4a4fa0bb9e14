// The generated table-editing form: from a full-screen-edit definition, a
// title and either one label and edit per column with a column of action
// buttons, one list control, or one grid control with a status line, all
// bound to one table of the view's server. Also the title over such a form
// (a template with %Server, %Owner and %Name) and the application's
// keywords as the full-screen-edit document needs them.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "afx/MsgBox.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KeyCatalog.h"
#include "foundations/KoltErrors.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlTypes.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwGridCtrlOb.h"
#include "runtime/VwListExtCtrlOb.h"
#include "runtime/VwOtherObs.h"
#include "ui/DC.h"
#include "ui/Wnd.h"
#include "userapp/FseDefinition.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "velmora/ExtLF.h"
#include "win32/Win32.h"

namespace {

// Resource ids for the generated form. The first seven supply the button captions when the caller
// passes no definition. IDS_GEN_TITLE_CODE names the string used as the title object's code, so
// the builder and the title methods further down must load the same one to find that object.
enum : UINT {
  IDS_GEN_SEARCH = 32934,
  IDS_GEN_NEXT_ROW = 32835,
  IDS_GEN_INSERT = 32818,
  IDS_GEN_UPDATE = 32949,
  IDS_GEN_DELETE = 32792,
  IDS_GEN_CLEAR = 32779,
  IDS_GEN_CLOSE = 32780,
  IDS_GEN_SELECT_STATEMENT = 32937,
  IDS_GEN_TITLE_CODE = 33019,
  IDS_GEN_TITLE_FONT = 33042,
  IDS_GEN_READ_ONLY = 33212,
};

// A failed load leaves the string empty, so callers get an empty text instead of an error.
CString GenString(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// Common set-up for a new object before it is placed. The code given here is what GetObByCode
// later searches for, which is how the title is found again after it has been added to the view.
void Prepare(CCorvelOb* pOb, CWnd* pView, const CString& strCode) {
  pOb->SetParentView(pView);
  pOb->SetTracker();
  pOb->SetCode(strCode, -1);
}

// Decides which columns get a number format. The type is reduced with SqlBaseType first, so the
// list needs just the base codes; columns of other types keep 0 in the builder's decimals table.
BOOL IsNumericSqlType(int nSqlType) {
  switch (SqlBaseType(nSqlType)) {
    case 480: case 484: case 492: case 496: case 500: case 504: return TRUE;
    default: return FALSE;
  }
}

// Digits after the point from the user's regional settings, used for type 480 columns, where the
// builder takes no scale from the column. If the setting can't be read, 2 is assumed.
int LocaleDecimals() {
  char sz[8] = {};
  if (::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IDIGITS, sz, sizeof sz) <= 0) return 2;
  return std::atoi(sz);
}

// A text's width in the object's own font on the view.
int TextWidth(CWnd* pView, CCorvelOb* pOb, const CString& strText) {
  // Without a window there is no device context to measure with, so 8 pixels per character is
  // assumed: a six-letter caption counts as 48.
  if (!pView || !pView->m_hWnd) return strText.GetLength() * 8;
  LOGFONT lf{};
  pOb->GetFont(&lf);
  CClientDC dc(pView);
  CFont font;
  CFont* pOld = nullptr;
  if (font.CreateFontIndirect(&lf)) pOld = dc.SelectObject(&font);
  const int n = dc.GetTextExtent(strText).cx;
  // The old font goes back before the local one is destroyed, because GDI can't properly delete a
  // font that is still selected into a device context.
  if (pOld) dc.SelectObject(pOld);
  return n;
}

// The progress bar of the main frame, when there is one.
class CGenProgress {
public:
  // A main window of another class makes the cast yield null, and a frame whose window doesn't
  // exist yet is dropped too. Step and End then do nothing, so callers needn't test for a frame.
  explicit CGenProgress(UINT nRange) : m_pFrame(dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
    if (m_pFrame && !m_pFrame->m_hWnd) m_pFrame = nullptr;
    if (m_pFrame) m_pFrame->BeginProgress(nRange, 0, FALSE);
  }
  ~CGenProgress() { End(); }
  void Step() {
    if (m_pFrame) m_pFrame->StepProgress();
  }
  // Clearing the pointer makes a second call harmless. The builder can therefore end the bar
  // early, before a message box or before connecting, and the destructor still covers the other
  // return paths.
  void End() {
    if (m_pFrame) m_pFrame->EndProgress();
    m_pFrame = nullptr;
  }

private:
  CMainFrame* m_pFrame;
};

// The application's keyword maps for the full-screen-edit document.
class CAppFseKeywords : public IFseKeywords {
public:
  // The application object is looked up on each call instead of being kept. While there is none,
  // keywords stay unchanged and the operator look-ups return FALSE.
  void LocalizeKeyword(CString& t) const override {
    if (COrlundApp* p = OrlundApp()) p->LocalizeKeyword(t);
  }
  void DelocalizeKeyword(CString& t) const override {
    if (COrlundApp* p = OrlundApp()) p->DelocalizeKeyword(t);
  }
  BOOL GetOperatorName(CString& out, int code) const override {
    COrlundApp* p = OrlundApp();
    return p && p->GetOperatorName(out, code);
  }
  BOOL LocalizeOperatorName(CString& t) const override {
    COrlundApp* p = OrlundApp();
    return p && p->LocalizeOperatorName(t);
  }
};

}  // namespace

// The one shared instance is created on first use and lives until the program ends, so callers may
// keep the pointer but must not delete it.
const IFseKeywords* AppFseKeywords() {
  static const CAppFseKeywords keywords;
  return &keywords;
}

BOOL GetSystemMessageFont(LOGFONT& lf) {
  NONCLIENTMETRICS metrics{};
  // The size has to be set before the call, since Windows uses it to tell which layout of the
  // structure the caller expects. On failure lf is left untouched.
  metrics.cbSize = 340;
  if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0)) return FALSE;
  lf = metrics.lfMessageFont;
  return TRUE;
}

// Takes over just the face name and character set; height, weight and the rest stay as the object
// had them. A null pMessage, which the builder passes when the system font can't be read, leaves
// the object's font alone.
void ApplyMessageFont(CCorvelOb* pOb, const LOGFONT* pMessage) {
  if (!pMessage) return;
  LOGFONT lf{};
  pOb->GetFont(&lf);
  std::memcpy(lf.lfFaceName, pMessage->lfFaceName, sizeof lf.lfFaceName);
  lf.lfCharSet = pMessage->lfCharSet;
  pOb->SetFont(&lf);
}

// Weighs a UTF-8 text for a rough width: an ASCII byte counts 1, the lead byte of a longer
// character 2, and its continuation bytes 0. The bytes 41 C3 A9 give 1 + 2 + 0 = 3, which at the
// title's 24 pixels per unit makes 72.
int GeneratedTextUnits(const CString& strText) {
  int n = 0;
  for (int i = 0; i < strText.GetLength(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(strText[i]);
    if (ch < 0x80) n += 1;
    else if ((ch & 0xC0) != 0x80) n += 2;
  }
  return n;
}

void PlaceGeneratedObject(CCorvelOb* pOb, double dRow, double dColumn, int nWidth, int nHeight, CCorvelView* pView,
                          int* pRight, int* pBottom) {
  // Rows are 32 pixels high and columns 8 wide, and fractions are cut off. Row 2, column 15 with a
  // size of 125 by 24 gives left 120, top 64, right 245 and bottom 88. The optional pRight and
  // pBottom only ever grow, so after a run of calls they hold the extent of everything placed.
  const int nLeft = int(dColumn * 8), nTop = int(dRow * 32);
  pOb->SetRect(CRect(nLeft, nTop, nLeft + nWidth, nTop + nHeight));
  if (pRight && *pRight < nLeft + nWidth) *pRight = nLeft + nWidth;
  if (pBottom && *pBottom < nTop + nHeight) *pBottom = nTop + nHeight;
  if (pView) pView->Add(pOb, TRUE, nullptr);
}

// ---- the view's table look-ups ----

BOOL COrlundView::GetTableColumnNames(CTable* pTable, const CString& strQualifiedName, CStringArray* pNames) {
  // Appends to pNames without clearing it first, so callers pass an empty array. The server is
  // asked only if the table has no columns yet. If reading fails midway the array is emptied, so
  // no partial list is left behind.
  if (!pTable || !pNames) return FALSE;
  if (!pTable->GetColumns()) {
    IAColumns* pColumns = QueryTableColumns(strQualifiedName);
    if (!pColumns) return FALSE;
    pTable->SetColumns(pColumns);
  }
  // Servers of type 15 keep names exactly as the catalog reports them. The builder applies the
  // same rule to its own column list; if the two differed, its comparisons of definition names
  // with catalog names would miss.
  const BOOL bQuote = !m_pServer || m_pServer->GetServerType() != 15;
  const char chQuote = GetIdentifierQuote();
  IAColumns* pColumns = pTable->GetColumns();
  try {
    const SHORT nCount = pColumns->GetCount();
    for (SHORT i = 0; i < nCount; ++i) {
      std::unique_ptr<IAColumn> pColumn(pColumns->GetItemChecked(i));
      CString strName = pColumn->GetName();
      if (bQuote) CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
      pNames->Add(strName);
    }
  } catch (IAError* pError) {
    AfxMessageBox(pError->GetDescription(), MB_OK);
    delete pError;
    pNames->RemoveAll();
    return FALSE;
  }
  return TRUE;
}

// Only the panel's names are put in upper case here, so the caller must pass a name already in
// upper case, as ResolveColumnBinding does. The first match wins.
CTable* COrlundView::FindPanelTable(const CString& strQualifiedName) {
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (!pPanel) return nullptr;
  for (int i = 0; i < pPanel->GetTableCount(); ++i) {
    CTable* pTable = pPanel->GetTableAt(i);
    CString strName;
    pTable->GetQualifiedName(strName);
    strName.MakeUpper();
    if (strName == strQualifiedName) return pTable;
  }
  return nullptr;
}

BOOL COrlundView::ResolveColumnBinding(CString& strQualifiedColumn, LONG binding[2], CStringArray* pNames) {
  // Changes the caller's string in place. The last dot separates the column from its table:
  // ADMIN.STAFF.NAME becomes table ADMIN.STAFF and column NAME. A name with no dot is refused.
  strQualifiedColumn.MakeUpper();
  const int nDot = strQualifiedColumn.ReverseFind('.');
  if (nDot < 0) return FALSE;
  const CString strTable = strQualifiedColumn.Left(nDot), strColumn = strQualifiedColumn.Mid(nDot + 1);
  CTable* pTable = FindPanelTable(strTable);
  if (!pTable) return FALSE;
  CStringArray own;
  // A caller resolving many columns can pass the name list once; otherwise it is fetched here. It
  // has to be the table's full list in catalog order, because the position found in it becomes the
  // column half of the binding.
  if (!pNames) {
    if (!GetTableColumnNames(pTable, strTable, &own)) return FALSE;
    pNames = &own;
  }
  CPanelAttributes* pPanel = GetPanelAttributes();
  for (INT_PTR i = 0; i < pNames->GetSize(); ++i) {
    CString strName = (*pNames)[i];
    strName.MakeUpper();
    if (strName != strColumn) continue;
    // The pair is the table's index in the panel, then the column's index in the table, both
    // counted from 0. For the third column of the panel's only table it is {0, 2}.
    binding[1] = LONG(i);
    binding[0] = -1;
    for (int t = 0; pPanel && t < pPanel->GetTableCount(); ++t)
      if (pPanel->GetTableAt(t) == pTable) binding[0] = t;
    return binding[0] >= 0;
  }
  return FALSE;
}

// ---- the builder ----

BOOL COrlundDoc::GenerateTableForm(const CString& strServer, CString& strOwner, CString& strTable, BOOL bGridLayout,
                                   CFseDefinition* pDefinition, BOOL bRecord) {
  // Works in a fixed order: complete the definition, open the server, read columns and keys, place
  // the objects, size the frame, bind, then set the title and the record. A FALSE return doesn't
  // undo earlier steps, so a late failure leaves the objects already added in the view. With
  // bRecord FALSE the document title, the recent-file entry and the saved form names are left
  // alone.
  COrlundApp* pApp = OrlundApp();
  std::unique_ptr<CFseDefinition> pOwn;
  // Builds a default definition, which pOwn keeps alive until the function returns. bGridLayout
  // counts only in this case; a definition passed in decides the layout itself. The order of the
  // ids is the order of the buttons from top to bottom.
  if (!pDefinition) {
    pOwn = std::make_unique<CFseDefinition>();
    pDefinition = pOwn.get();
    for (UINT nId : {IDS_GEN_SEARCH, IDS_GEN_NEXT_ROW, IDS_GEN_INSERT, IDS_GEN_UPDATE, IDS_GEN_DELETE, IDS_GEN_CLEAR,
                     IDS_GEN_CLOSE})
      pDefinition->m_buttonCaptions.Add(GenString(nId));
    // An empty face name means no font was chosen; the grid branch below turns it into a null font
    // pointer.
    pDefinition->m_columnFont.lfFaceName[0] = 0;
    pDefinition->m_itemFont.lfFaceName[0] = 0;
    if (bGridLayout) {
      pDefinition->m_bFormLayout = FALSE;
      pDefinition->m_bGridLayout = TRUE;
      pDefinition->m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>();
    }
  }
  CFseDefinition& def = *pDefinition;
  COrlundView* pView = GetFormView();
  if (!pView) return FALSE;
  if (!GetViewOb()) SetViewOb(new orlund::CVyrViewOb);
  if (!GetFrameOb()) SetFrameOb(new orlund::CVyrFrameOb);
  pView->SetTableCheckOff(def.m_bDataForm);

  // The view opens the server through the registry, which keeps its logged-on
  // connection for the view's binding and for the next form on the server.
  if (!pView->SetServer(strServer)) return FALSE;
  IAServer* pServer = pView->GetServer();
  if (pServer && pServer->GetServerType() == 15 && pServer->GetCatalogServer().IsEmpty())
    pView->SetMaySaveOnServer(FALSE);

  const char chQuote = pView->GetIdentifierQuote();
  // The owner and table are the caller's own strings, so the caller gets the folded names back.
  // Names in quotes keep their case.
  CSqlIdentifierHelper::MakeUpperUnlessQuoted(strOwner, chQuote);
  CSqlIdentifierHelper::MakeUpperUnlessQuoted(strTable, chQuote);
  // Stays empty when the view has no window; the list or grid then falls back to its minimum size
  // of 300 by 300.
  CRect rcClient(0, 0, 0, 0);
  if (pView->m_hWnd) pView->GetClientRect(&rcClient);
  // A frame that is not shown yet has not sized its view: the form is laid
  // out for the frame's client area, which the view fills once shown (the
  // anchors only follow later changes of that size).
  if (CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr) {
    CRect rcFrame;
    pFrame->GetClientRect(&rcFrame);
    if (rcFrame.Width() > rcClient.Width()) rcClient.right = rcClient.left + rcFrame.Width();
    if (rcFrame.Height() > rcClient.Height()) rcClient.bottom = rcClient.top + rcFrame.Height();
  }
  CPanelAttributes& panel = GetPanelRecord();
  panel.SetServer(strServer);
  // A form opened from no file is saved under its table's name.
  if (bRecord) SetTitle(strOwner + "." + strTable);

  auto pNewTable = std::make_unique<CTable>();
  pNewTable->SetName(strTable);
  pNewTable->SetOwner(strOwner);
  CString strTitle = strOwner + "." + strTable;
  if (def.m_bReadOnly) strTitle += " " + GenString(IDS_GEN_READ_ONLY);
  // The quoted copies serve the column query and the SELECT. The title, the bindings and the
  // recent-file entry use the names as folded above.
  CString strQuotedOwner = strOwner, strQuotedTable = strTable;
  pView->QuoteIdentifierIfNeeded(strQuotedOwner);
  pView->QuoteIdentifierIfNeeded(strQuotedTable);
  const CString strQuotedName = strQuotedOwner + "." + strQuotedTable;

  IAColumns* pColumns = pView->QueryTableColumns(strQuotedName);
  if (!pColumns) return FALSE;
  pNewTable->SetColumns(pColumns);
  // Until this point the unique_ptr frees the table if the column query fails. From here the panel
  // holds it, and the plain pointer is just used.
  CTable* pTable = pNewTable.release();
  panel.AddTable(pTable);
  panel.SetPrimaryTable(pTable);
  // A provisional height; the final one is set near the end, when the extent of the objects is
  // known.
  if (CCorvelViewOb* pViewOb = pView->GetViewOb()) pViewOb->m_nHeight = INT_MAX;

  // A definition without column names takes every column of the table. The table already has its
  // columns from the query above, so this call doesn't ask the server again.
  if (def.m_columnNames.GetSize() == 0) {
    if (!pView->GetTableColumnNames(pTable, strOwner + "." + strTable, &def.m_columnNames)) return FALSE;
    if (def.m_bGridLayout) def.AddDefaultLayouts(def.m_columnNames);
  }
  if (def.m_keyColumnNames.GetSize() == 0) {
    // The catalog look-up needs plain names, hence the unquoted copies. Without a statement the
    // key list stays empty and the form is still built, with no column marked as a key.
    std::unique_ptr<IAStatement> pStatement(pView->CreateStatement());
    if (pStatement) {
      CKeyCatalog catalog(pView->GetConnection(), pStatement.get());
      CString strKeyOwner = strOwner, strKeyTable = strTable;
      CSqlIdentifierHelper::Unquote(strKeyOwner, chQuote);
      CSqlIdentifierHelper::Unquote(strKeyTable, chQuote);
      catalog.GetPrimaryKeyColumns(strKeyOwner, strKeyTable, def.m_keyColumnNames, pStatement.get());
    }
  }
  // Key names may be stored with or without quotes, depending on whether they came from the
  // definition or from the catalog, so both spellings of the column are compared.
  auto isKey = [&](const CString& strColumn) {
    CString strPlain = strColumn;
    CSqlIdentifierHelper::Unquote(strPlain, chQuote);
    for (INT_PTR k = 0; k < def.m_keyColumnNames.GetSize(); ++k)
      if (def.m_keyColumnNames[k] == strColumn || def.m_keyColumnNames[k] == strPlain) return TRUE;
    return FALSE;
  };

  // The decimals of each definition column: 0 no number format, else 1 +
  // the digits after the point.
  CWaitCursor wait;
  // Each catalog column counts one step here and each placed column another, so a table of 10
  // columns gets a range of 20. A definition naming fewer columns ends the bar early.
  CGenProgress progress(UINT(2 * std::max<SHORT>(pColumns->GetCount(), 0)));
  const BOOL bQuoteNames = !pServer || pServer->GetServerType() != 15;
  CStringArray allColumns;
  // Indexed by position in the definition, not in the catalog, since the definition may leave out
  // or reorder columns.
  std::vector<int> decimals(size_t(def.m_columnNames.GetSize()), 0);
  try {
    const SHORT nCount = pColumns->GetCount();
    for (SHORT i = 0; i < nCount; ++i) {
      std::unique_ptr<IAColumn> pColumn(pColumns->GetItemChecked(i));
      CString strName = pColumn->GetName();
      if (bQuoteNames) CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
      allColumns.Add(strName);
      for (INT_PTR j = 0; j < def.m_columnNames.GetSize(); ++j) {
        if (def.m_columnNames[j] != strName) continue;
        const SHORT nType = pColumn->GetSqlType();
        if (!IsNumericSqlType(nType)) continue;
        const int nBase = SqlBaseType(nType);
        // The added 1 keeps a number without decimals apart from a column that isn't a number.
        // Type 484 with scale 2 stores 3, and a whole-number type stores 1; the users of the table
        // subtract the 1 again.
        decimals[size_t(j)] = 1 + (nBase == 480 ? LocaleDecimals() : nBase == 484 ? pColumn->GetScale() : 0);
      }
      progress.Step();
    }
  } catch (IAError* pError) {
    // The bar is ended before the message box, which would otherwise wait for the user with the
    // progress still showing.
    progress.End();
    AfxMessageBox(pError->GetDescription(), MB_OK);
    delete pError;
    return FALSE;
  }

  // The title methods at the end of the file act only in view mode 1 with the grid layout on. The
  // mode is therefore set here, and the grid flag is turned on again only in the grid branch.
  pView->SetViewMode(1);
  pView->SetGridLayout(FALSE);
  LOGFONT messageFont{};
  const LOGFONT* pMessageFont = GetSystemMessageFont(messageFont) ? &messageFont : nullptr;
  int nRight = 0, nBottom = 0;

  // Title, re-centred once the form's width is known.
  auto* pTitle = new orlund::CVwTextOb;
  Prepare(pTitle, pView, GenString(IDS_GEN_TITLE_CODE));
  // A grid form gets its text from SetTableFormTitle at the end. The other two layouts must set it
  // here, because that method does nothing for them.
  if (!def.m_bGridLayout) pTitle->SetText(strTitle);
  pTitle->SetAlign(TA_CENTER);
  pTitle->m_nFlexHorz = 4;
  CExtLF titleFont;
  // The order decides which font wins: the one from the resource first, then the system's face and
  // character set, and last a title font saved with a grid form.
  if (titleFont.Load(IDS_GEN_TITLE_FONT)) pTitle->SetFont(titleFont);
  ApplyMessageFont(pTitle, pMessageFont);
  // A grid form saved with a title font of its own shows it again.
  if (def.m_bGridLayout && def.m_formTitleFont.lfFaceName[0]) pTitle->SetFont(&def.m_formTitleFont);
  pTitle->SetRect(CRect(20, 20, 20 + 24 * GeneratedTextUnits(strTitle), 44));
  pView->Add(pTitle, TRUE, nullptr);

  pView->SetDataViewText(def.m_strSelectionTail);
  pView->SetPkUpdates(def.m_bPkUpdates);
  LONG nNextId = 0;

  if (def.m_bFormLayout) {
    std::vector<orlund::CVwBtn*> buttons;
    // Holds the widest button so far, at least 30. A button placed before a wider caption turns up
    // is too narrow at first, and the loop after this one brings them all to the final width.
    int nButtonWidth = 30;
    for (INT_PTR k = 0; k < def.m_buttonCaptions.GetSize(); ++k) {
      const CString& strCaption = def.m_buttonCaptions[k];
      auto* pButton = new orlund::CVwBtn;
      Prepare(pButton, pView, strCaption);
      pButton->SetText(strCaption);
      ApplyMessageFont(pButton, pMessageFont);
      nButtonWidth = std::max(nButtonWidth, TextWidth(pView, pButton, strCaption) + 30);
      auto* pCtrl = new CActionBtnCtrl;
      pCtrl->GetRecord().m_strAction = strCaption;
      // Ids run on from the buttons to the edits: with seven buttons they take 0 to 6 and the
      // first edit gets 7.
      pCtrl->SetControlID(nNextId++);
      pButton->m_pCtrl = pCtrl;
      pButton->m_nFlexHorz = 1;
      PlaceGeneratedObject(pButton, 2.0 + double(k), 35, nButtonWidth, 27, pView, &nRight, &nBottom);
      buttons.push_back(pButton);
    }
    for (orlund::CVwBtn* pButton : buttons) {
      CRect rc = pButton->GetRect();
      // nRight is raised by hand here, as SetRect doesn't go through PlaceGeneratedObject, which
      // tracks the extent during placing.
      rc.right = rc.left + nButtonWidth;
      pButton->SetRect(rc);
      nRight = std::max(nRight, int(rc.right));
    }
    for (INT_PTR j = 0; j < def.m_columnNames.GetSize(); ++j) {
      const CString& strColumn = def.m_columnNames[j];
      const double dRow = 2.0 + double(j);
      auto* pLabel = new orlund::CVwTextOb;
      Prepare(pLabel, pView, "lbl" + strColumn);
      pLabel->SetText(strColumn);
      pLabel->SetAlign(TA_LEFT);
      ApplyMessageFont(pLabel, pMessageFont);
      if (isKey(strColumn)) {
        // The label's current font is read back first, so only the weight changes and a key column
        // stands out in bold in the same face and size.
        LOGFONT lf{};
        pLabel->GetFont(&lf);
        lf.lfWeight = 600;
        pLabel->SetFont(&lf);
      }
      PlaceGeneratedObject(pLabel, dRow, 1, 125, 24, pView, &nRight, &nBottom);

      auto* pEdit = new orlund::CVwEdit;
      Prepare(pEdit, pView, strColumn);
      pEdit->SetAlign(0);
      pEdit->m_nFlexHorz = 2;
      ApplyMessageFont(pEdit, pMessageFont);
      pEdit->SaveColor();
      auto* pCtrl = new CTextBoxCtrl;
      pCtrl->SetControlID(nNextId++);
      CTextBoxAttributes& record = pCtrl->GetRecord();
      CString strQualified = strOwner + "." + strTable + "." + strColumn;
      LONG binding[2] = {-1, -1};
      // allColumns is passed instead of the definition's names because the binding needs the
      // position in the whole table. An edit whose column isn't found is still placed, but stays
      // unbound.
      if (pView->ResolveColumnBinding(strQualified, binding, &allColumns)) {
        record.SetColumnBinding({binding[0], binding[1]});
        record.m_bThousandsSeparator = TRUE;
        if (decimals[size_t(j)] != 0) {
          record.m_bScientific = FALSE;
          record.m_nNegativeFormat = 1;
          record.m_bCurrency = FALSE;
          record.m_bPercentage = FALSE;
          record.m_nCurrencyPosition = -1;
          record.SetCurrencySymbol("$");
          record.m_nDecimals = decimals[size_t(j)] - 1;
        }
      }
      pEdit->m_pCtrl = pCtrl;
      PlaceGeneratedObject(pEdit, dRow, 15, 125, 24, pView, &nRight, &nBottom);
      progress.Step();
    }
  } else {
    CCorvelOb* pListOb;
    CListExtCtrlAttributes* pRecord;
    CGridCtrlAttributes* pGridRecord = nullptr;
    orlund::CVwGridCtrlOb* pGridOb = nullptr;
    if (def.m_bGridLayout) {
      pView->SetGridLayout(TRUE);
      auto* pGrid = new orlund::CVwGridCtrlOb;
      pGrid->ShowColumnHeaders = pGrid->ShowRowHeaders = pGrid->ShowGrid = pGrid->AllowEditTable = TRUE;
      pGrid->GridColor = COLORREF(::GetSysColor(COLOR_GRAYTEXT));
      auto* pCtrl = new CGridCtrl;
      pCtrl->SetControlID(0);
      pGridRecord = &pCtrl->GetRecord();
      pGrid->m_pCtrl = pCtrl;
      pGridOb = pGrid;
      pListOb = pGrid;
      pRecord = pGridRecord;
      Prepare(pGrid, pView, "GridCtrl1");
      pGrid->m_nFlexHorz = 2;
      pGrid->m_nFlexVert = 2;
      CGridCtrlAttributes& g = *pGridRecord;
      // Only a definition that brought names but no layouts gets defaults here; one without names
      // had them added together with the names.
      if (!def.m_pColumnLayouts) def.AddDefaultLayouts(def.m_columnNames);
      // The layouts move into the grid's record, leaving the definition's pointer null. Later
      // code, and a caller that passed its own definition, must not expect to find them there.
      g.m_pColumnLayouts = std::move(def.m_pColumnLayouts);
      g.m_filterConditions = def.m_filterConditions;
      g.m_bShowOnlyMatchingRows = def.m_bShowMatchingOnly;
      g.m_bReadOnly = def.m_bReadOnly;
      g.m_nLocking = def.m_nLocking;
      g.m_bTypeReplace = def.m_bTypeReplace;
      g.m_bRestrictInput = def.m_bRestrictInput;
      g.m_bResetFormulas = def.m_bResetFormulas;
      g.m_bGridShown = def.m_bGridShown;
      g.m_nRowHeader = def.m_nRowHeader;
      std::copy(std::begin(def.m_displayValues), std::end(def.m_displayValues), std::begin(g.m_displayValues));
      g.m_nPushStyle = def.m_nPushStyle;
      g.m_strFormTitle = def.m_strFormTitle;
      g.m_crFormTitle = def.m_crFormTitle;
      g.m_bEnhancedStatusBar = def.m_bEnhancedStatusBar;
      g.m_bDrawStripe = def.m_bDrawStripe;
      g.m_crGridLines = def.m_crGridLines;
      // Copies a chosen font to the heap and returns null for one with an empty face name, so the
      // record tells a missing font from a set one.
      auto font = [](const LOGFONT& lf) {
        return lf.lfFaceName[0] ? std::make_unique<LOGFONT>(lf) : std::unique_ptr<LOGFONT>();
      };
      g.m_pColumnFont = font(def.m_columnFont);
      g.m_pItemFont = font(def.m_itemFont);
      g.m_pFormTitleFont = font(def.m_formTitleFont);
    } else {
      auto* pList = new orlund::CVwListExtCtrlOb;
      pList->AllowEditTable = TRUE;
      auto* pCtrl = new CListExtCtrl;
      pCtrl->SetControlID(0);
      pRecord = &pCtrl->GetRecord();
      pList->m_pCtrl = pCtrl;
      pListOb = pList;
      Prepare(pList, pView, "ListCtrl1");
    }
    ApplyMessageFont(pListOb, pMessageFont);
    // The list or grid fills the window below the title, with the form's
    // margin on either side and room for the grid's status line below, so
    // that its scroll bars and status line stay in view.
    const int nLeft = 2 * 8, nTop = int(1.4 * 32), nBelow = def.m_bGridLayout ? 23 + 10 : 10;
    const int nWidth = std::max(300, int(rcClient.Width()) - 2 * nLeft);
    const int nHeight = std::max(300, int(rcClient.Height()) - nTop - nBelow);
    PlaceGeneratedObject(pListOb, 1.4, 2, nWidth, nHeight, pView, &nRight, &nBottom);
    if (def.m_bGridLayout) {
      const CRect rcGrid = pListOb->GetRect();
      auto* pStatus = new orlund::CVwTextOb;
      Prepare(pStatus, pView, "StatusBarForGrid");
      pStatus->SetText(" ");
      pStatus->SetAlign(TA_LEFT);
      pStatus->m_nFlexHorz = 2;
      pStatus->m_nFlexVert = 1;
      ApplyMessageFont(pStatus, pMessageFont);
      // Positioned from the grid's own rectangle and added directly, which is why nBottom has to
      // be raised separately below.
      pStatus->SetRect(CRect(rcGrid.left, rcGrid.bottom + 5, rcGrid.right, rcGrid.bottom + 25));
      pView->Add(pStatus, TRUE, nullptr);
      pGridOb->SetStatusText(pStatus);
      nBottom += 23;
    }
    pRecord->m_strValueSource = GenString(IDS_GEN_SELECT_STATEMENT);
    // The select list is built in the same pass and order as the record's columns, so the result
    // columns line up with the headings and formats. Quotes go only into the SQL; the record keeps
    // the name as the definition has it.
    CString strSelectList;
    for (INT_PTR j = 0; j < def.m_columnNames.GetSize(); ++j) {
      CString strColumn = def.m_columnNames[j];
      CString strQuoted = strColumn;
      pView->QuoteIdentifierIfNeeded(strQuoted);
      if (j > 0) strSelectList += ",";
      strSelectList += strQuoted;
      const std::vector<CColumnLayout>* pLayouts =
          pGridRecord ? pGridRecord->m_pColumnLayouts.get() : def.m_pColumnLayouts.get();
      // Stands in when the definition has no layout for this column. It has to live through the
      // whole pass, because the reference below may point to it.
      CColumnLayout fallback;
      fallback.m_strHeading = strColumn;
      const CColumnLayout& layout = pLayouts && size_t(j) < pLayouts->size() ? (*pLayouts)[size_t(j)] : fallback;
      CString strHeading = layout.m_strHeading;
      // A grid marks a key column by a flag in its layout. A plain list has no such flag, so its
      // heading gets a star, as in *ID.
      if (isKey(strColumn)) {
        if (pGridRecord && pGridRecord->m_pColumnLayouts && size_t(j) < pGridRecord->m_pColumnLayouts->size())
          (*pGridRecord->m_pColumnLayouts)[size_t(j)].m_bKeyColumn = 1;
        else if (!pGridRecord)
          strHeading = "*" + strHeading;
      }
      pRecord->AddColumn(strColumn, strHeading, UINT(layout.m_nWidth), 0);
      const INT_PTR n = pRecord->GetColumnCount() - 1;
      // A number column's format text marks it formatted: the grid shows
      // its values with these decimals and grouping only then.
      pRecord->m_columnFormats[n] = decimals[size_t(j)] != 0 ? CString("Number") : CString();
      pRecord->m_columnThousands[n] = 1;
      pRecord->m_columnScientific[n] = 0;
      pRecord->m_columnPercentage[n] = 0;
      pRecord->m_columnCurrency[n] = 0;
      // For a column that isn't a number this is 0 - 1, stored as 65535; its empty format text
      // marks it as unformatted. A stored 3 becomes 2 decimals.
      pRecord->m_columnDecimals[n] = WORD(decimals[size_t(j)] - 1);
      pRecord->m_columnCurrencyPositions[n] = WORD(-1);
      pRecord->m_columnNegativeFormats[n] = 1;
      progress.Step();
    }
    pRecord->m_nRowLimit = def.m_nRowLimit;
    if (pGridRecord) {
      pGridRecord->m_wCommitScope = WORD(def.m_nCommitScope);
      pGridRecord->m_formulaCells.Copy(def.m_formulaCells);
      pGridRecord->m_variableNames.Copy(def.m_variableNames);
      pGridRecord->m_variableValues.Copy(def.m_variableValues);
    }
    CString strSelect;
    // Columns ID and NAME of ADMIN.STAFF give SELECT ID,NAME FROM ADMIN.STAFF. The tail is
    // appended with nothing in between, so it must bring its own leading blank.
    strSelect.Format("SELECT %s FROM %s", strSelectList.GetString(), strQuotedName.GetString());
    if (!def.m_strSelectionTail.IsEmpty()) strSelect += def.m_strSelectionTail;
    pRecord->m_valueSourceTexts.Add(strSelect);
  }

  // The frame's width must be set before SetTableFormTitle runs, as that method centres the title
  // in it.
  if (CCorvelFrameOb* pFrameOb = pView->GetFrameOb()) {
    pFrameOb->m_nWidth = nRight + 10;
    pFrameOb->m_nHeight = nBottom + 10;
  }
  if (CCorvelViewOb* pViewOb = pView->GetViewOb()) {
    pViewOb->m_nWidth = def.m_bGridLayout ? 100 : nRight + 10;
    pViewOb->m_nHeight = def.m_bGridLayout ? 100 : nBottom + 10;
  }
  if (CCorvelOb* pFound = pView->GetObByCode(GenString(IDS_GEN_TITLE_CODE))) {
    // Centres the title over the objects placed. With nRight at 400 and ten units of text it is
    // 240 wide and runs from 80 to 320. A grid form's title is centred once more below, by its
    // measured width.
    const int nTitleWidth = 24 * GeneratedTextUnits(strTitle);
    const int nLeft = nRight / 2 - nTitleWidth / 2;
    pFound->SetRect(CRect(nLeft, 10, nLeft + nTitleWidth, 35));
  }
  progress.End();

  // Comes after all objects and their records are complete, since binding works on the controls
  // now in the view.
  if (!ConnectAndBind()) return FALSE;
  // These values must be stored before SetTableFormTitle, which fills the placeholders from them
  // at once and doesn't do so again when they change.
  if (def.m_bGridLayout) {
    pView->SetTitleServer(strServer);
    pView->SetTitleOwner(strOwner);
    pView->SetTitleName(strTable);
  }
  CString strTemplate = "%Owner.%Name";
  if (def.m_bReadOnly) strTemplate += " " + GenString(IDS_GEN_READ_ONLY);
  // A grid form saved with its title keeps the title it was saved with, in
  // its colour.
  const BOOL bSavedTitle = def.m_bGridLayout && !def.m_strFormTitle.IsEmpty();
  // The saved title replaces the whole template, including the read-only note just added.
  if (bSavedTitle) strTemplate = def.m_strFormTitle;
  pView->SetTableFormTitle(strTemplate);
  if (bSavedTitle) pView->TableFormTitleColor(def.m_crFormTitle);

  if (bRecord) {
    // Three digits describe how the form was opened. The first is 2 for a read-only list or grid
    // and 1 for an editable one. A commit scope other than 0 ends it with 00; otherwise a 1 and
    // the locking digit follow. An editable grid with scope 0 and locking 2 gives 112, and the
    // button-and-edit form is always 000.
    CString strMode;
    if (def.m_bFormLayout) {
      strMode = "000";
    } else {
      strMode = def.m_bReadOnly ? "2" : "1";
      if (def.m_nCommitScope != 0) strMode += "00";
      else strMode += CString("1") + (def.m_nLocking == 1 ? "1" : def.m_nLocking == 2 ? "2" : "0");
    }
    // The leading return and the order of the fields make up the entry's format, so code that
    // reads such entries depends on both.
    CString strEntry = "\r" + strServer + "\r" + strOwner + "\r" + strTable + "\r" + strMode;
    EscapeSlashes(strEntry, FALSE);
    if (pApp) pApp->AddToRecentFileList(strEntry);
    panel.SetOwner(def.m_strFormOwner);
    panel.SetName(def.m_strFormName);
    panel.SetRemarks(def.m_strRemarks);
    panel.SetRestricted(def.m_bRestricted);
  }
  return TRUE;
}

// ---- the title over a table form ----

namespace {
void ReplacePlaceholder(CString& strText, LPCTSTR lpszName, const CString& strValue) {
  const int nLength = int(std::strlen(lpszName));
  int nFrom = 0;
  for (;;) {
    const int nAt = strText.Find(lpszName, nFrom);
    if (nAt < 0) return;
    strText = strText.Left(nAt) + strValue + strText.Mid(nAt + nLength);
    // The search goes on behind the inserted value, so a value that contains the placeholder
    // itself isn't expanded again and the loop always ends.
    nFrom = nAt + strValue.GetLength();
  }
}
}  // namespace

void COrlundView::SetTableFormTitle(LPCTSTR lpszText) {
  if (m_nViewMode != 1 || !m_bGridLayout) return;
  // The template is kept before placeholders are filled, and even when no title object exists, so
  // GetTableFormTitle returns %Owner.%Name and not the names shown.
  m_strTitleTemplate = lpszText ? lpszText : "";
  CString strShown = m_strTitleTemplate;
  ReplacePlaceholder(strShown, "%Server", m_strTitleServer);
  ReplacePlaceholder(strShown, "%Owner", m_strTitleOwner);
  ReplacePlaceholder(strShown, "%Name", m_strTitleName);
  CCorvelOb* pTitle = GetObByCode(GenString(IDS_GEN_TITLE_CODE));
  if (!pTitle) return;
  pTitle->SetText(strShown);
  pTitle->Invalidate();
  // The text is measured in the title's font and given 15 pixels on each side. In a frame 400
  // wide, a text of 100 runs from 135 to 265. The title is invalidated once before the move and
  // once after, for its old and its new place.
  const int t = TextWidth(this, pTitle, strShown);
  const int w = GetFrameOb() ? int(GetFrameOb()->m_nWidth) : 0;
  CRect rc = pTitle->GetRect();
  rc.left = (w - t) / 2 - 15;
  rc.right = (w - t) / 2 + t + 15;
  pTitle->SetRect(rc);
  pTitle->SetOldRect(rc);
  pTitle->Invalidate();
}

// Outside a grid form strText keeps what the caller had in it.
void COrlundView::GetTableFormTitle(CString& strText) const {
  if (m_nViewMode == 1 && m_bGridLayout) strText = m_strTitleTemplate;
}

// Stores the value and returns it, or returns an empty string without storing anything when the
// view isn't a grid form. The title on screen doesn't change until SetTableFormTitle is called
// again. The owner and name setters follow the same rule.
CString COrlundView::SetTitleServer(const CString& strValue) {
  if (m_nViewMode != 1 || !m_bGridLayout) return CString();
  return m_strTitleServer = strValue;
}

CString COrlundView::SetTitleOwner(const CString& strValue) {
  if (m_nViewMode != 1 || !m_bGridLayout) return CString();
  return m_strTitleOwner = strValue;
}

CString COrlundView::SetTitleName(const CString& strValue) {
  if (m_nViewMode != 1 || !m_bGridLayout) return CString();
  return m_strTitleName = strValue;
}

// pFont is left as it was when there is no grid form or no title object, so callers should fill it
// beforehand.
void COrlundView::GetTableFormTitleFont(LOGFONT* pFont) {
  if (m_nViewMode != 1 || !m_bGridLayout || !pFont) return;
  if (CCorvelOb* pTitle = GetObByCode(GenString(IDS_GEN_TITLE_CODE))) pTitle->GetFont(pFont, TRUE);
}

// Both sets and reads: COLORREF(-1) only asks for the current colour, and a colour equal to the
// current one causes no repaint. Without a grid form or title the argument comes back unchanged,
// so a caller that only asks gets -1.
COLORREF COrlundView::TableFormTitleColor(COLORREF crColor) {
  if (m_nViewMode != 1 || !m_bGridLayout) return crColor;
  CCorvelOb* pTitle = GetObByCode(GenString(IDS_GEN_TITLE_CODE));
  if (!pTitle) return crColor;
  if (crColor != COLORREF(-1) && crColor != pTitle->GetColor()) {
    pTitle->SetColor(crColor);
    pTitle->Invalidate();
  }
  return pTitle->GetColor();
}
