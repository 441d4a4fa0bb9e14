// The importer's fields: the SRVNPNL2 rows of the screen made into labels
// and bound text boxes on the form's grid, with their replacement values,
// ignore flags and rules, and the row of standard buttons under them.
#include <algorithm>
#include <memory>

#include "afx/MsgBox.h"
#include "designer/VwObs.h"
#include "formexchange/ScreenCatalogText.h"
#include "formexchange/ScreenImporter.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "serverops/KoltCalls.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltStatement.h"
#include "serverops/LoadingObjectsDlg.h"
#include "ui/FrameIds.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelView.h"
#include "velmora/ExtLF.h"

namespace vyr {

namespace {

// Captions of the replacement statements and the standard buttons.
enum : UINT {
  kIdsCloseCaption = 32780,
  kIdsDeleteCaption = 32792,
  kIdsInsertCaption = 32818,
  kIdsLiteralKind = 32821,
  kIdsNextRowCaption = 32835,
  kIdsNullKind = 32842,
  kIdsSearchCaption = 32934,
  kIdsUpdateCaption = 32949,
  kIdsUpdateSetStatement = 32951,
  kIdsUpdateWhereStatement = 32952,
};

CString LoadFieldText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// Text without digits gives 0, and larger numbers are held at the bounds, which lie symmetrically
// about zero.
LONG FieldRowNumber(CKoltDispatch& row, long n) { return LeadingNumber(row.GetItemText(n), -2147483647, 2147483647); }

// The same six codes make a text box in GetScreenControlShape. Keep both lists in step: a code
// known only there would give a text box that SetBinding leaves unbound.
BOOL IsTextBoxCode(const CString& strCode) {
  for (const char* code : {"UHM", "ULM", "PHSM", "PHMS", "PLSM", "PLMS"})
    if (strCode == code) return TRUE;
  return FALSE;
}

// The form's view, where the objects go (the document's first view).
CCorvelRunView* FormView(CVyrDoc& doc) {
  // Null when the document has no view or its first one is of another class; callers check before
  // they use the view's window.
  POSITION pos = doc.GetFirstViewPosition();
  return pos ? dynamic_cast<CCorvelRunView*>(doc.GetNextView(pos)) : nullptr;
}

// A new object takes the first free code of its kind before it is placed.
void NameObject(CVyrDoc& doc, CCorvelOb* pOb) {
  // The code given here is what GetControlName returns and what NewRule stores as the field name,
  // so an object must be named before rules are made for it. Without a design view the object gets
  // no code here.
  if (auto* pView = dynamic_cast<CCorvelView*>(FormView(doc))) pOb->SetCode(pView->MakeUniqueCode(pOb), -1);
}

}  // namespace

// ---- reading ----

BOOL CScreenImporter::ReadFields() {
  // Opens the query and fetches the first row before it touches the form, then prepares frame and
  // view, and turns each row into a field through AddField. Failures leave through the fail
  // lambda, success through end, so the status line and the progress window are put back on both
  // paths. Fields placed before a failure stay in the document.
  CLoadingObjectsDlg loading;
  if (loading.Create(IDD_VYR_LOADING_OBJECTS, nullptr)) {
    loading.SetWindowText(LoadFieldText(IDS_VYR_IMPORTING_SCREEN));
    loading.ShowWindow(SW_SHOW);
    loading.UpdateWindow();
  }
  // The progress window is optional: when it could not be created, the import runs on without it.
  auto step = [&] {
    if (loading.m_hWnd) loading.m_wndProgress.StepIt();
  };
  CWnd* pMain = AfxGetMainWnd();
  const CString strStatus = LoadFieldText(IDS_VYR_IMPORTING_SCREEN_BUSY);
  if (pMain) pMain->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(strStatus.GetString()));
  auto end = [&] {
    if (pMain) pMain->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    if (loading.m_hWnd) loading.DestroyWindow();
  };
  // Takes the progress window down before the message box comes up. It returns FALSE so that a
  // caller can leave with its result, and it does not close the statement, which callers do
  // themselves once it is open.
  auto fail = [&](BOOL bReport) {
    Rollback();
    end();
    if (bReport) AfxMessageBox(IDS_VYR_IMPORT_FIELDS_FAILED, MB_OK | MB_ICONSTOP);
    return FALSE;
  };

  std::unique_ptr<CKoltStatement> pStatement(m_pConnection->NewStatement());
  if (!pStatement) return fail(TRUE);
  step();
  // The select list and the GetItemText indices below must change together. "order by" counts from
  // 1 and GetItemText from 0, so 21 is SPAGE, read below as item 20. Sorting by page, then row,
  // then column is what NextFieldPosition relies on. SetCatalogParameters fills in the "&" names.
  pStatement->m_dispatch.SetSqlText(
      "Select A.CTRLS, A.ROWX, A.COL, A.FLDTP, A.SZFLD, "
      "A.ICFLG, A.DFLT, A.TBLID, A.ELEID, A.PRCSN, "
      "A.FOLDS, A.TESTS, A.INRQD, A.SEWHR, A.UPWHR, "
      "A.UPRQD, A.EMITS, A.REFNO, A.MINVAL, A.MAXVAL, "
      "A.SPAGE, A.DEWHR "
      "From &CatalogID.SRVNPNL2 A "
      "WHERE A.OWNER = &PanelOwner "
      "And A.PNLID = &PanelID "
      "order by 21, 2, 3 ");
  if (!SetCatalogParameters(*pStatement)) return fail(FALSE);
  step();
  if (!pStatement->Open()) {
    AfxMessageBox(pStatement->m_error.m_strError, MB_OK);
    return fail(TRUE);
  }
  step();
  std::unique_ptr<CKoltDispatch> pRow(pStatement->Fetch(-1));
  // No first row counts as a failure, so a screen without field rows is not imported.
  if (!pRow) {
    AfxMessageBox(pStatement->m_error.m_strError, MB_OK);
    pStatement->Close();
    return fail(TRUE);
  }
  step();
  // A new form's frame object is made when its window first shows; the
  // layout needs the form's size now: the view window's.
  if (!m_pDoc->GetFrameOb()) {
    auto* pFrameOb = new CVyrFrameOb;
    pFrameOb->m_strCaption = m_pDoc->GetTitle();
    // Without a view window the new frame object keeps the size it was constructed with.
    if (CCorvelRunView* pView = FormView(*m_pDoc); pView && pView->m_hWnd) {
      CRect rect;
      pView->GetClientRect(&rect);
      pFrameOb->m_nWidth = rect.Width();
      pFrameOb->m_nHeight = rect.Height();
    }
    m_pDoc->SetFrameOb(pFrameOb);
  }
  // The extent is opened up before the first field is placed; FitFormToContent brings the form to
  // its content after the last one.
  if (CCorvelViewOb* pViewOb = m_pDoc->GetViewOb()) {
    pViewOb->m_nWidth = CVyrDoc::kUnboundedExtent;
    pViewOb->m_nHeight = CVyrDoc::kUnboundedExtent;
    pViewOb->m_bScroll = 1;
  }
  // Each fetched row belongs to pRow and is deleted when the next one replaces it, so its texts
  // are copied into the field first.
  while (pRow) {
    CScreenField field;
    field.strControls = pRow->GetItemText(0);
    field.strRow = pRow->GetItemText(1);
    field.strColumn = pRow->GetItemText(2);
    field.strFieldType = pRow->GetItemText(3);
    field.nLength = FieldRowNumber(*pRow, 4);
    field.strFocus = pRow->GetItemText(5);
    field.strDefault = pRow->GetItemText(6);
    field.strTable = pRow->GetItemText(7);
    field.strElement = pRow->GetItemText(8);
    field.nPrecision = FieldRowNumber(*pRow, 9);
    field.strFolds = pRow->GetItemText(10);
    field.strTests = pRow->GetItemText(11);
    field.strInsert = pRow->GetItemText(12);
    field.strSearch = pRow->GetItemText(13);
    field.strUpdateWhere = pRow->GetItemText(14);
    field.strUpdateSet = pRow->GetItemText(15);
    field.strEmits = pRow->GetItemText(16);
    field.nReference = FieldRowNumber(*pRow, 17);
    field.strMinimum = pRow->GetItemText(18);
    field.strMaximum = pRow->GetItemText(19);
    field.nPage = FieldRowNumber(*pRow, 20);
    field.strDelete = pRow->GetItemText(21);
    AddField(field);
    step();
    pRow.reset(pStatement->Fetch(-1));
  }
  // Fetch gives null both at the end of the rows and on an error; only m_bEndOfData tells the two
  // apart. Without this check a broken read would pass for a complete, shorter screen.
  if (!pStatement->m_bEndOfData) {
    AfxMessageBox(pStatement->m_error.m_strError, MB_OK);
    pStatement->Close();
    return fail(TRUE);
  }
  // Success still depends on closing the statement and on the commit; if either fails, the import
  // is reported as failed although all fields are already placed.
  if (!pStatement->Close()) return fail(TRUE);
  if (loading.m_hWnd) loading.m_wndProgress.SetPos(CLoadingObjectsDlg::kRange);
  m_pDoc->FitFormToContent();
  if (!m_pConnection->Commit()) return fail(TRUE);
  end();
  return TRUE;
}

// Works on a copy, because the control code, the focus mark and the names are compared exactly and
// a catalog value padded with blanks would not match.
void CScreenImporter::AddField(const CScreenField& row) {
  CScreenField field = row;
  for (CString* p : {&field.strControls, &field.strRow, &field.strColumn, &field.strFieldType, &field.strFocus,
                     &field.strDefault, &field.strTable, &field.strElement, &field.strMinimum, &field.strMaximum})
    p->TrimRight(' ');
  // The layout state lives in the importer between rows and is written back before the control is
  // made. A row whose code makes nothing therefore still moves the last row and can open a new
  // page.
  CScreenLayout layout{m_nPage, m_nRowOffset, m_nLastRow};
  int nRow = 0, nColumn = 0;
  NextFieldPosition(layout, field.strRow, field.strColumn, field.nPage, nRow, nColumn);
  m_nPage = layout.nPage;
  m_nRowOffset = layout.nRowOffset;
  m_nLastRow = layout.nLastRow;
  const int nId = CreateImportedControl(field.strControls, nRow, nColumn, field.strFieldType, field.nLength,
                                        field.strDefault);
  // Labels and codes that make nothing end here, so the conversions below see text boxes only.
  if (nId == -1) return;
  // When several fields carry "IC", the last one read keeps the focus.
  if (field.strFocus == "IC") m_pDoc->GetPanelRecord().m_nInitialFocus = nId;
  SetBinding(nId, field);
  AddNumericRule(nId, field);
  AddValueTests(nId, field);
  ConvertInsertCode(nId, field);
  ConvertSearchCode(nId, field);
  ConvertUpdateCodes(nId, field);
  ConvertDeleteCode(nId, field);
}

// ---- objects ----

int CScreenImporter::CreateImportedControl(const CString& strCode, int nRow, int nColumn, const CString& strFieldType,
                                           LONG nLength, const CString& strText) {
  // The shape is settled before anything is allocated, so an unknown code leaves the document as
  // it was.
  CScreenControlShape shape;
  GetScreenControlShape(strCode, nLength, strText, shape);
  const BOOL bLabel = shape.bLabel;
  if (!bLabel && !shape.bTextBox) return -1;
  CCorvelRunView* pView = FormView(*m_pDoc);
  CCorvelOb* pOb = bLabel ? static_cast<CCorvelOb*>(new CVwTextOb) : static_cast<CCorvelOb*>(new CVwEdit);
  pOb->SetParentView(pView);
  pOb->SetTracker();
  // Only a label shows the text. For a text box it is a default value, which the Convert methods
  // may turn into a replacement literal; here it merely sets the width when no length is given.
  if (bLabel && !strText.IsEmpty()) pOb->SetText(strText);
  CExtLF font;
  // If the bold font cannot be loaded, the control keeps its normal face and the import goes on.
  const BOOL bFont = shape.bBold && font.Load(IDS_VYR_IMPORT_BOLD_FONT);
  if (bFont) pOb->SetFont(font);

  NameObject(*m_pDoc, pOb);
  m_pDoc->PlaceObject(pOb, nRow, nColumn, shape.nWidth, shape.nHeight, strFieldType);
  m_pDoc->UpdateAllViews(nullptr, 1, nullptr);
  // A label is placed as well but reports -1, which tells AddField that there is nothing to bind
  // or check.
  return bLabel ? -1 : int(GetObjectCtrlId(pOb));
}

void CScreenImporter::AddStandardButtons() {
  // Entry i of kCaptions belongs to entry i of kColumns, and the loop below counts six; a button
  // added or removed changes all three places.
  static const UINT kCaptions[] = {kIdsSearchCaption, kIdsNextRowCaption, kIdsInsertCaption,
                                   kIdsUpdateCaption, kIdsDeleteCaption,  kIdsCloseCaption};
  static const int kColumns[] = {1, 12, 23, 34, 45, 56};
  // Has to run after the fields are placed, since the button row is taken from the last placed
  // row: fields down to row 20 put the buttons in row 21.
  const int nRow = int(m_pDoc->GetPlacedRow()) + 1;
  CCorvelRunView* pView = FormView(*m_pDoc);
  for (int i = 0; i < 6; ++i) {
    const CString strCaption = LoadFieldText(kCaptions[i]);
    auto* pButton = new CVwBtn;
    pButton->SetParentView(pView);
    pButton->SetTracker();
    pButton->SetText(strCaption);
    NameObject(*m_pDoc, pButton);
    m_pDoc->PlaceObject(pButton, nRow, kColumns[i], 80, 30, nullptr);
    // The action is stored as the caption's own text, so a changed caption string changes the
    // stored action too.
    if (auto* pCtrl = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(pButton))) pCtrl->GetRecord().m_strAction = strCaption;
  }
  // The button row lies below the fields, so the form is fitted once it is in place.
  m_pDoc->FitFormToContent();
  m_pDoc->UpdateAllViews(nullptr, 1, nullptr);
  // The imported form is the document's starting state: undoing part of it
  // would take away controls that its rules and panel still name.
  if (auto* pDesign = dynamic_cast<CCorvelView*>(pView)) pDesign->UndoStack().Clear();
}

// Null when the object has no control. Callers put the result through dynamic_cast, which passes
// null on, and test it once afterwards.
CCtrlAttributes* CScreenImporter::GetControlAttributes(int nId) const {
  CFormCtrl* pCtrl = GetObjectCtrl(m_pDoc->FindObjectByCtrlId(nId));
  return pCtrl ? pCtrl->GetAttributes() : nullptr;
}

CString CScreenImporter::GetControlName(int nId) const {
  CCorvelOb* pOb = m_pDoc->FindObjectByCtrlId(nId);
  return pOb ? pOb->GetCode() : CString();
}

// ---- conversions ----

void CScreenImporter::SetBinding(int nId, const CScreenField& field) {
  if (!IsTextBoxCode(field.strControls)) return;
  // Both values start out as "not found", and either one left so keeps the text box unbound. The
  // form's tables must already be in the document, or no field finds its column.
  int nTable = -1;
  WORD nColumn = 0xFFFF;
  m_pDoc->FindTableColumn(field.strTable, field.strElement, nTable, nColumn);
  if (nTable == -1 || nColumn == 0xFFFF) return;
  auto* pRecord = dynamic_cast<CTextBoxAttributes*>(GetControlAttributes(nId));
  if (!pRecord) return;
  pRecord->SetColumnBinding({nTable, LONG(nColumn)});
  // Upper case is set in two places, as an option of the attribute record and as a style bit of
  // the control object; a change to one needs the other.
  if (field.strFolds == "U") {
    pRecord->SetTextOption(1);
    if (auto* pEdit = dynamic_cast<CCorvelCtrl*>(m_pDoc->FindObjectByCtrlId(nId))) pEdit->m_dwStyle |= CS_CORVEL_UPPER;
  }
}

// Makes the rule but adds it to no group: the caller completes it and hands it over with AddItem.
// Callers cast the result to the class chosen here (kEqual to CRuleListOb, kLengthEqual to
// CRuleLengthOb, the two bounds to CRuleValueOb), so the switch and those casts must agree. Date
// and decimal types take the default branch.
CRuleOb* CScreenImporter::NewRule(int nType, int nId, int nEventMask) const {
  CRuleOb* pRule = nullptr;
  switch (nType) {
    case CRuleOb::kEqual: pRule = new CRuleListOb(nType, m_pDoc); break;
    case CRuleOb::kGreaterOrEqual:
    case CRuleOb::kLessOrEqual: pRule = new CRuleValueOb(nType, m_pDoc); break;
    case CRuleOb::kLengthEqual: pRule = new CRuleLengthOb(nType, m_pDoc); break;
    case CRuleOb::kIsNull:
    case CRuleOb::kIsNotNull: pRule = new CRuleNullValOb(nType, m_pDoc); break;
    default: pRule = new CRuleDataTypeOb(nType, m_pDoc); break;
  }
  pRule->SetTargetId(nId);
  pRule->SetConnector(0);
  pRule->SetFieldName(GetControlName(nId));
  pRule->SetEventMask(nEventMask);
  return pRule;
}

void CScreenImporter::AddRule(int nType, int nId, int nEventMask) const {
  CRuleOb* pRule = NewRule(nType, nId, nEventMask);
  // Suits rules that need no value. Those with a list, bound or length are built by their callers,
  // which set it before the default message.
  pRule->SetDefaultMessage();
  m_pDoc->GetRuleGroup().AddItem(pRule);
}

void CScreenImporter::AddNumericRule(int nId, const CScreenField& field) {
  if (field.strFolds != "R" && field.strFolds != "N" && field.strFolds != "L") return;
  // A precision of zero or less makes no rule, even with a numeric fold code.
  if (SHORT(field.nPrecision) <= 0) return;
  const int nAll = CRuleItem::kInsert | CRuleItem::kUpdate | CRuleItem::kSelect | CRuleItem::kDelete;
  auto* pGroup = new CRuleGroup;
  // The two rules are alternatives: "12" passes as a decimal and an empty field as length 0, while
  // "abc" passes neither. The decimal rule alone would leave an empty field to that rule's own
  // treatment of empty text.
  pGroup->SetConnector(CRuleGroup::kAny);
  pGroup->SetOwner(m_pDoc);
  CRuleOb* pDecimal = NewRule(CRuleOb::kDecimal, nId, nAll);
  pDecimal->SetDefaultMessage();
  pGroup->AddItem(pDecimal);
  auto* pEmpty = static_cast<CRuleLengthOb*>(NewRule(CRuleOb::kLengthEqual, nId, nAll));
  pEmpty->SetLength(0);
  pEmpty->SetDefaultMessage();
  pGroup->AddItem(pEmpty);
  m_pDoc->GetRuleGroup().AddItem(pGroup);
}

void CScreenImporter::AddValueTests(int nId, const CScreenField& field) {
  // These tests watch inserts and updates only, so a search or delete may carry other values.
  const int nEvents = CRuleItem::kInsert | CRuleItem::kUpdate;
  if (field.strTests == "D") {
    AddRule(CRuleOb::kDate, nId, nEvents);
  } else if (field.strTests == "I") {
    auto* pRule = static_cast<CRuleListOb*>(NewRule(CRuleOb::kEqual, nId, nEvents));
    CStringArray values;
    // "A !B!C" becomes the values "A", "B" and "C": blanks before a "!" are cut off, those after
    // it stay. An empty minimum gives a list with one empty value.
    SplitText(field.strMinimum, "!", values);
    for (INT_PTR i = 0; i < values.GetSize(); ++i) values[i].TrimRight(' ');
    pRule->SetValues(values);
    pRule->SetDefaultMessage();
    m_pDoc->GetRuleGroup().AddItem(pRule);
  } else if (field.strTests == "-") {
    auto addBound = [&](int nType, const CString& strValue) {
      auto* pRule = static_cast<CRuleValueOb*>(NewRule(nType, nId, nEvents));
      pRule->SetValue(strValue);
      pRule->SetDefaultMessage();
      m_pDoc->GetRuleGroup().AddItem(pRule);
    };
    // Each bound becomes a rule of its own and an empty one is left out: minimum "1" with maximum
    // "99" makes two rules, minimum "1" alone makes one.
    if (!field.strMaximum.IsEmpty()) addBound(CRuleOb::kLessOrEqual, field.strMaximum);
    if (!field.strMinimum.IsEmpty()) addBound(CRuleOb::kGreaterOrEqual, field.strMinimum);
  }
}

// nIndex chooses both record and statement: 0 for insert, 1 for the WHERE part of an update, 2 for
// its SET part. A control without a text box record is passed over silently and not counted.
void CScreenImporter::SetReplaceValue(int nId, int nIndex, UINT nKind, const CString& strValue) {
  auto* pRecord = dynamic_cast<CTextBoxAttributes*>(GetControlAttributes(nId));
  CSqlSource* pSource = pRecord ? pRecord->GetReplaceValue(nIndex) : nullptr;
  if (!pSource) return;
  // Each record names the statement it serves, so that the user program
  // applies an update's value on updates and never on inserts.
  const UINT nStatement = nIndex == 0 ? kIdsInsertCaption : nIndex == 1 ? kIdsUpdateWhereStatement
                                                                        : kIdsUpdateSetStatement;
  pSource->SetKind(LoadFieldText(nKind));
  pSource->SetName(LoadFieldText(nStatement));
  // Only a literal carries text; for the other kinds the value passed in is dropped.
  pSource->SetText(nKind == kIdsLiteralKind ? strValue : CString());
  // The count is the highest index used plus one, not the number of records filled. If only record
  // 2 is set, it becomes 3, and records 0 and 1 stay as they were.
  pRecord->m_nReplaceCount = std::max<LONG>(pRecord->m_nReplaceCount, nIndex + 1);
  ++m_nReplaceCounter;
}

// Serves the code "O" of the insert and SET columns, which leaves the choice to EMITS. A "-"
// without a default, or a code not listed, sets no replacement.
void CScreenImporter::ReplaceByEmits(int nId, int nIndex, const CScreenField& field) {
  const CString& e = field.strEmits;
  if (e == "D") SetReplaceValue(nId, nIndex, IDS_VYR_REPLACE_CURRENT_DATE, CString());
  else if (e == "T") SetReplaceValue(nId, nIndex, IDS_VYR_REPLACE_CURRENT_TIME, CString());
  else if (e == "-" && !field.strDefault.IsEmpty()) SetReplaceValue(nId, nIndex, kIdsLiteralKind, field.strDefault);
  else if (e == "0") SetReplaceValue(nId, nIndex, kIdsLiteralKind, "0");
  else if (e == "1") SetReplaceValue(nId, nIndex, kIdsLiteralKind, "1");
}

// One code leads to one outcome: D, T, I, E and O concern replacement record 0, while N and R add
// a rule tested on inserts alone. "E" without a default value does nothing.
void CScreenImporter::ConvertInsertCode(int nId, const CScreenField& field) {
  const CString& c = field.strInsert;
  if (c == "D") SetReplaceValue(nId, 0, IDS_VYR_REPLACE_CURRENT_DATE, CString());
  else if (c == "T") SetReplaceValue(nId, 0, IDS_VYR_REPLACE_CURRENT_TIME, CString());
  else if (c == "I") SetReplaceValue(nId, 0, kIdsNullKind, CString());
  else if (c == "E" && !field.strDefault.IsEmpty()) SetReplaceValue(nId, 0, kIdsLiteralKind, field.strDefault);
  else if (c == "O") ReplaceByEmits(nId, 0, field);
  else if (c == "N") AddRule(CRuleOb::kIsNull, nId, CRuleItem::kInsert);
  else if (c == "R") AddRule(CRuleOb::kIsNotNull, nId, CRuleItem::kInsert);
}

void CScreenImporter::ConvertSearchCode(int nId, const CScreenField& field) {
  const CString& c = field.strSearch;
  // "I" sets a flag on the attribute record and adds no rule; the other two codes add a rule
  // tested on searches alone.
  if (c == "I") {
    if (auto* pRecord = dynamic_cast<CTextBoxAttributes*>(GetControlAttributes(nId))) pRecord->SetIgnoreOnSelect(TRUE);
  } else if (c == "N") {
    AddRule(CRuleOb::kIsNull, nId, CRuleItem::kSelect);
  } else if (c == "R") {
    AddRule(CRuleOb::kIsNotNull, nId, CRuleItem::kSelect);
  }
}

void CScreenImporter::ConvertUpdateCodes(int nId, const CScreenField& field) {
  // May be null, so the two ignore flags test it; SetReplaceValue looks the record up again and
  // makes its own check.
  auto* pRecord = dynamic_cast<CTextBoxAttributes*>(GetControlAttributes(nId));
  const CString& w = field.strUpdateWhere;
  if (w == "D") SetReplaceValue(nId, 1, IDS_VYR_REPLACE_CURRENT_DATE, CString());
  else if (w == "I" && pRecord) pRecord->SetIgnoreOnUpdateWhere(TRUE);
  else if (w == "N") AddRule(CRuleOb::kIsNull, nId, CRuleItem::kUpdate);
  else if (w == "R") AddRule(CRuleOb::kIsNotNull, nId, CRuleItem::kUpdate);

  // Rules from both update columns are tested on the same update event. With "N" in both, the
  // WHERE code has already added the rule, and the test on w keeps the SET code from adding it
  // twice; "R" works alike.
  const CString& s = field.strUpdateSet;
  if (s == "D") SetReplaceValue(nId, 2, IDS_VYR_REPLACE_CURRENT_DATE, CString());
  else if (s == "T") SetReplaceValue(nId, 2, IDS_VYR_REPLACE_CURRENT_TIME, CString());
  else if (s == "E" && !field.strDefault.IsEmpty()) SetReplaceValue(nId, 2, kIdsLiteralKind, field.strDefault);
  else if (s == "I" && pRecord) pRecord->SetIgnoreOnUpdateSet(TRUE);
  else if (s == "O") ReplaceByEmits(nId, 2, field);
  else if (s == "N" && w != "N") AddRule(CRuleOb::kIsNull, nId, CRuleItem::kUpdate);
  else if (s == "R" && w != "R") AddRule(CRuleOb::kIsNotNull, nId, CRuleItem::kUpdate);
}

// A delete has no replacement record, so its codes lead only to rules, and any code but N and R is
// passed over.
void CScreenImporter::ConvertDeleteCode(int nId, const CScreenField& field) {
  if (field.strDelete == "N") AddRule(CRuleOb::kIsNull, nId, CRuleItem::kDelete);
  else if (field.strDelete == "R") AddRule(CRuleOb::kIsNotNull, nId, CRuleItem::kDelete);
}

}  // namespace vyr
