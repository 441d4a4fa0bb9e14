// COrlundView: the user program's form view. It shows a loaded form as live
// run-time objects, answers the objects' calls (IRunView), keeps the form's
// bound columns and linked forms, and lays the objects out by their anchors
// when its window changes size. The SQL engine's operations (connecting,
// binding, searching, fetching and writing rows) are defined beside it,
// one View*.cpp file per topic. Its grids' data sources (engine/) call it
// through IGridSourceView.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "com/OleAuto.h"
#include "com/Unknown.h"
#include "engine/GridSourceView.h"
#include "engine/UnitOfWork.h"
#include "foundations/RowIdentifier.h"
#include "foundations/VyrColumnHost.h"
#include "commonui/ProgramHost.h"
#include "runtime/RunView.h"
#include "velmora/CorvelFormObs.h"
#include "userapp/FoundRows.h"
#include "userapp/ListRowChanges.h"
#include "userapp/ViewToolTip.h"
#include "userdialogs/RowEditView.h"
#include "velmora/CorvelView.h"

class CExtLF;
class CFormCtrl;
class CPanelAttributes;
class COrlundDoc;
struct IDispatch;
class CCtrlAttributes;
class CActionBtnAttributes;
class CRelatedTables;
class CRowIdentifier;
class CSqlSource;
class CTable;
class CTextBoxAttributes;
class IAColumns;
class IAConnection;
class IAServer;
class IAStatement;
struct CColumnBinding;
struct CCursorRowChange;
struct CRowChangeRequest;
struct KoltCell;
class CViewEngineHost;
class CListViewRows;
class IRuleView;
class CFseDefinition;
class CXmlDocument;
class CLCGrid;
class CKoltResult;
class CVyrColumn;
class CPreviewView;

namespace orlund {
class CVwLOBImageOb;
// The view object of the user program's forms: the library's, under the
// name the designer stores.
class CVyrViewOb : public CCorvelViewOb {
  DECLARE_SERIAL(CVyrViewOb)
};
}  // namespace orlund

// The view is also what its bound columns ask (IVyrColumnHost: options,
// other controls, formulas, large-object launches) and what row look-ups
// ask (IRowIdentifierView): links between forms name a view by its column
// host, and a row identifier is made for a view.
class COrlundView : public CCorvelFmtView,
                    public IRunView,
                    public IVyrColumnHost,
                    public IRowIdentifierView,
                    public IGridSourceView,
                    public IActiveFormView,
                    public IRowEditView,
                    public IUnitParticipant {
  DECLARE_DYNCREATE(COrlundView)
public:
  COrlundView();
  ~COrlundView() override;

  COrlundDoc* GetOrlundDoc() const;

  // Look-ups; none changes anything.
  static CFormCtrl* GetObjectCtrl(CCorvelOb* pOb);
  static LONG GetObjectControlId(CCorvelOb* pOb);
  virtual CCorvelOb* GetObjectByCtrlId(int nCtrlId);
  static BOOL IsDataObject(CCorvelOb* pOb);
  CPanelAttributes* GetPanelAttributes() const override;
  BOOL IsChildView(COrlundView* pView) const;
  const CString& GetDataViewText() const { return m_strDataViewText; }
  void SetDataViewText(const CString& s) { m_strDataViewText = s; }
  BOOL GetPkUpdates() const { return m_bPkUpdates; }
  void SetPkUpdates(BOOL b) { m_bPkUpdates = b; }
  void SetViewMode(int nMode) { m_nViewMode = nMode; }
  CCorvelOb* GetCurrentObject() const { return m_pCurrentOb; }
  BOOL IsInitializing() const { return m_bInitializing; }
  // A SET ENCRYPTION PASSWORD is in force on the view's connection.
  BOOL IsDecryptionPasswordSet() const override { return m_bDecryptionPassword; }

  // Whether an edit command can run on the focused control: 0 undo, 1 cut,
  // 2 copy, 3 paste, 4 delete, 5 zoom, 6 launch.
  BOOL CanEditCommand(UINT nCode) override;

  void SetOpenedByFormAction(BOOL b) { m_bOpenedByAction[0] = m_bOpenedByAction[1] = b; }
  BOOL IsOpenedByFormAction() const { return m_bOpenedByAction[1]; }
  void LinkChildView(COrlundView* pChild);
  void UnlinkChildView(COrlundView* pChild);
  void ForgetParentView(COrlundView* pView);

  // The post-load fix-up of the form's objects.
  void ConvertGridStyleLists();

  // Old-format forms (OldFormatView.cpp): hosts the Forms 2.0 Form control
  // loaded from the file and converts its controls into form objects.
  virtual BOOL CreateFormsControl(LPCTSTR lpszPathName);
  virtual BOOL ConvertFormsControls(CWnd* pForm);
  void GetFormsTabOrder(CWnd* pForm, CDWordArray& ids);
  BOOL ConvertFormsFont(IDispatch* pControl, CExtLF& font);

  // Layout: each object by its anchors (0 none, 1 move with the far edge,
  // 2 stretch, 3 proportional, 4 move by half), once the form is shown.
  void AnchorObject(CCorvelOb* pOb, BOOL bNarrower, BOOL bLower, BOOL bRestored);
  // The size anchors measure the window's growth from, taken when the form
  // is first shown (0 before): the form's designed size.
  CSize GetInitialSize() const { return CSize(m_nInitWidth, m_nInitHeight); }
  // The size the form was made for: its frame object's extent, else its
  // view object's.
  CSize DesignedSize();

  // ---- commands, grid commands, printing and tool tips (ViewCommands.cpp,
  // ViewGridCommands.cpp, ViewPrinting.cpp) ----
  // The grid window of a generated table form in grid layout, or null.
  CLCGrid* GetGridCtrl();
  // The grid the grid commands act on: the table form's, else the form's
  // grid that has the focus.
  CLCGrid* GetCommandGrid();
  // Runs a grid command code on the table form's grid: its result, 0
  // without a grid.
  int ExecuteGridCommand(int nCode);
  // Whether the table form's grid can run the code (FALSE without one);
  // pChecked receives the state of an option.
  BOOL IsGridCommandEnabled(int nCode, BOOL* pChecked = nullptr);
  // The menu resource of the grid's context for its selection (0 without a
  // grid or a selection).
  UINT GetGridContextMenuId();
  // The grid's applied but uncommitted row changes (0 without a grid).
  int GetGridPendingChangeCount();
  // The object's run-time class, or one of its bases, has that name (the
  // user program's classes and the shared ones are named alike).
  static BOOL IsKindOfClass(const CObject* pOb, const char* lpszName);
  // The library sees a "ComboBox" control window.
  static BOOL IsComboWnd(CWnd* pWnd);
  // The window is a form's grid window.
  static BOOL IsGridWnd(CWnd* pWnd);
  CViewToolTip& GetToolTip() { return m_toolTip; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  BOOL PrintsObject(CCorvelOb* pOb) override;
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;

  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnEditCut();
  afx_msg void OnEditUndo();
  afx_msg void OnEditClear();
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditClear(CCmdUI* pCmdUI);
  afx_msg void OnGridCommand(UINT nID);
  afx_msg void OnUpdateGridCommand(CCmdUI* pCmdUI);
  afx_msg void OnUpdateGridOption(CCmdUI* pCmdUI);
  afx_msg void OnGridCloseForm();
  afx_msg void OnViewSetUserInformation();
  afx_msg void OnUpdateViewSetUserInformation(CCmdUI* pCmdUI);
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();
  afx_msg void OnUpdateFilePrintPreview(CCmdUI* pCmdUI);
  afx_msg void OnEditZoom();
  afx_msg void OnUpdateEditZoom(CCmdUI* pCmdUI);
  afx_msg void OnViewEditLob();
  afx_msg void OnUpdateViewEditLob(CCmdUI* pCmdUI);
  afx_msg void OnTextAlignLeft();
  afx_msg void OnTextAlignRight();
  afx_msg void OnTextAlignCenter();
  afx_msg void OnTextBold();
  afx_msg void OnTextItalic();
  afx_msg void OnTextUnderline();
  afx_msg void OnTextBullet();
  afx_msg void OnTextFont();
  afx_msg void OnTextColor();
  afx_msg void OnSetCurrentSqlId();
  afx_msg void OnViewSetDecryptionPassword();

  // ---- SQL engine operations (View*.cpp) ----
  // Connection, statements and host-variable parameters (ViewConnection.cpp).
  IAConnection* CreateConnection() override;
  // A new statement on pConnection, or on the view's own connection (made
  // and connected first when needed); the caller deletes it. Null after a
  // message.
  IAStatement* CreateStatement(IAConnection* pConnection = nullptr) override;
  IAConnection* GetConnection() override { return m_pConnection; }
  IAServer* GetServer() override { return m_pServer; }
  char GetIdentifierQuote();
  char GetLiteralQuote() override;
  char GetDecimalChar();
  void QuoteIdentifierIfNeeded(CString& strName) override;
  // owner "." table as this server's SQL names a stored table (each part
  // through QuoteIdentifierIfNeeded).
  CString QualifiedTableName(const CString& strOwner, const CString& strTable);
  // A form may use one table twice (joined to itself). The first use keeps
  // the table's own name; a later use of the same table is named by a
  // correlation name of its own ("T" and its position), so that the SQL of
  // a form that names each table once is as it always was.
  CString CorrelationName(int nTableIndex);
  // What the search qualifies a column of the form's table at nTableIndex
  // with (owner "." table, or the use's correlation name), and the FROM
  // item of that table (its name, then its correlation name if any).
  CString TableQualifier(int nTableIndex);
  CString TableReference(int nTableIndex);
  // The column belongs to the use of the form's primary table: a column of
  // the same table's other use is no column of the row the form changes.
  BOOL IsPrimaryTableColumn(const CVyrColumn* pColumn);
  // Shows 33195 with the status's message.
  void ReportSqlError(LPDISPATCH lpStatus) override;
  BOOL IsPasswordRemembered();
  BOOL SetCurrentSqlId(LPCTSTR lpszSqlId);
  // 2: every value came from its control, 1: one came from a default, 0:
  // failure.
  int BindParameterTexts(CObArray& references, IAStatement* pStatement) override;
  // The same; *pMisfit is the index of a reference whose value is no value
  // of its type (-1 when none).
  int BindParameterTexts(CObArray& references, IAStatement* pStatement, INT_PTR* pMisfit);
  // The index of a reference whose value is no value of its type, which
  // ends the binding; -1 otherwise (other failures end it silently).
  INT_PTR BindParameterValues(CObArray& references, IAStatement* pStatement, BOOL bIndicators);
  BOOL GetBoundColumnName(const CColumnBinding& binding, CString& strName, BOOL& bQuoted, BOOL& bBinary,
                          short& nSqlType, long* pLength, BOOL bQualify);
  BOOL GetReplacementValue(CString& strValue, CFormCtrl* pCtrl, const CString& strEvent);
  BOOL SelectSingleValue(const CString& strSql, CString& strValue, CSqlSource* pSource);

  // Binding a loaded form (ViewBind.cpp).
  BOOL ConnectToServer();
  BOOL SetServer(LPCTSTR lpszServer);
  void SetConnection(IAServer* pServer, IAConnection* pConnection);
  BOOL VerifyFormTables();
  BOOL VerifyTableColumns(CTable* pTable);
  // A new collection wrapper the caller deletes, or null.
  IAColumns* QueryTableColumns(const CString& strQualifiedName);
  BOOL BindControls();
  BOOL FocusControl(int nCtrlId, int nUnused);
  // A button whose action is Update, Insert or Delete.
  static BOOL IsRowChangeButton(CCorvelOb* pOb);
  // The action caption of a button object ("" for other objects).
  static CString GetActionCaption(CCorvelOb* pOb);
  void LoadControlList(CFormCtrl* pCtrl, CVyrColumn* pColumn, int nRow, int nItem);
  // A list kind's default: a row (its number after a TAB) or the first row
  // giving the value; ListRowValue is the value row nRow gives.
  void ApplyListDefault(CCorvelOb* pOb, CFormCtrl* pCtrl, VyrControlKind kind);
  CString ListRowValue(CCorvelOb* pOb, long nRow);
  CString ListDefaultValue(CCorvelOb* pOb, const CTextBoxAttributes& record);
  // The command line's user ID and password, unless the server remembers
  // its password.
  void GiveCommandLineLogOn(IAConnection& connection);
  // A grid's rows: a new data source over the SELECT, or its rows read again.
  void LoadGridRows(CFormCtrl* pCtrl, CCorvelOb* pOb, const CString& strSql);
  void SetTableCheckOff(BOOL b) { m_bTableCheckOff = b; }
  void SetReadOnly(BOOL b) { m_bReadOnly[0] = m_bReadOnly[1] = b; }
  BOOL IsReadOnly() const { return m_bReadOnly[0]; }
  BOOL IsViewOnly() const { return m_bViewOnly; }
  INT_PTR GetBoundColumnCount() const { return m_boundColumns.GetSize(); }
  CVyrColumn* GetBoundColumn(INT_PTR i) const;

  // Literals and linked values (ViewLiterals.cpp).
  BOOL MakeSqlLiteral(CString& strText, short nSqlType) override;
  void SelectLinkedValue(CCorvelOb* pOb, const CString* pColumnName, const CString* pValue);

  // Typed parameter values and values opened outside the form (ViewParameters.cpp).
  BOOL SetParameterValue(LPDISPATCH lpHostVariable, CVyrColumn* pColumn, CString& strValue, BOOL bNull,
                         BOOL bBinary) override;
  BOOL LaunchValue(int nMode, short nSqlType, VARIANT* pValue, CString* pFile, CString* pAssociation,
                   int* pAssociationKind, IAConnection* pConnection, CStringArray* pMappingValues,
                   CStringArray* pMappingExtensions, CCorvelOb* pListOb) override;
  void AddTempFile(const CString& strPath) override { m_tempFiles.Add(strPath); }
  // Deletes a file of the view's own (one AddTempFile was given) once
  // what it held is no longer shown; other files are left alone.
  void ReleaseTempFile(const CString& strPath);
  // The file the form made for the large object a column's control shows,
  // once the control shows another value or none.
  void ReleaseShownLobFile(const CVyrColumn* pColumn);

  // Query-by-form search (ViewSearch.cpp). A new search (rerun FALSE)
  // settles what the shown row holds unwritten first; the values typed
  // into its fields stay there as the search's conditions. A row asked for
  // by its place (the Current action) is the found row of that place.
  void Search(int nTargetRow, BOOL bRerun);
  void GetControlValue(CString& strValue, CCorvelOb* pOb, const CString* pListColumn);
  static void NormalizeStatementText(CString& strText, BOOL bUpper);
  static BOOL EscapeLikeLiteral(short nSqlType, CString& strEscape, CString& strLiteral);
  // The descriptor's check of the column's edit text as the control's
  // value (written into the control where its window holds a text).
  BOOL CheckControlText(CVyrColumn* pColumn, CCorvelOb* pOb, CFormCtrl* pCtrl, VARIANT& value);
  // The column's edit text checked by its control's descriptor and
  // replaced by the converted value (also in strOut); FALSE after the
  // check reported a refused value.
  BOOL ConvertColumnValue(CVyrColumn* pColumn, CCorvelOb* pOb, CString& strOut);
  const CString& GetSavedSelect() const { return m_strSavedSelect; }
  BOOL IsCursorForUpdate() const { return m_bCursorForUpdate; }
  BOOL IsCursorOpen() const { return m_bCursorOpen; }

  // Row fetch, navigation and the unit of work (ViewFetch.cpp).
  void SetControlValue(const CString& strText, CCorvelOb* pOb);
  // A fetched LOB value into its control: a temporary file the control
  // shows and the column keeps (cleared when there is no value).
  void ShowLobValue(CVyrColumn* pColumn, orlund::CVwLOBImageOb* pLob);
  // Shows a file that holds the column's stored value in its LOB control.
  void ShowStoredLobFile(CVyrColumn* pColumn, orlund::CVwLOBImageOb* pLob, const CString& strFile);
  // A copy of the LOB control's file as stored, taken before the file is
  // first written (by the viewer or another program), for Revert Values;
  // it goes when the row is written or left.
  void KeepStoredLobCopy(CVyrColumn* pColumn);
  void ReleaseStoredLobCopy(const CVyrColumn* pColumn);
  // The value the column's write must find in the table: that copy, else
  // the bytes its launched file held when fetched; empty when neither.
  CString StoredLobCopyOf(const CVyrColumn* pColumn) const;
  // The values as read of large objects fetched into files to be opened
  // in another program (a form's control, a grid cell, a list's row): a
  // copy of each file as fetched, so that a write of the file is compared
  // with what the table holds then. A file keeps its name but may take its
  // type's extension on the way, so the name without it is the key.
  void RecordLobAsRead(const CString& strFile);
  CString LobAsReadOf(const CString& strFile) const;
  // Whether the column's file was saved since it was fetched or last
  // written: its bytes against the copy kept as read, where one was kept
  // (a save within the same second, or the clock's tick, changes no time
  // the file system keeps apart); else its time against the one recorded.
  BOOL IsLobFileSaved(const CVyrColumn& column) const;
  // Whether the column's field shows and takes bytes as their hexadecimal
  // digits: bit data read as stored, or, with no value read yet, bit data
  // the form does not decrypt; no large object.
  BOOL ShowsBytes(const CVyrColumn& column) const {
    if (column.IsLobLike()) return FALSE;
    const VARTYPE vt = column.GetValue().vt;
    if (vt == (VT_ARRAY | VT_UI1)) return TRUE;
    return (vt == VT_EMPTY || vt == VT_NULL) && column.IsBinary() && !m_bDecryptionPassword;
  }
  // The literal that writes the field's text: the bytes whole hexadecimal
  // digits stand for in a field of bytes, else its edit literal.
  CString WrittenLiteral(const CVyrColumn& column) const;
  // FALSE, with the field named and the focus on it, when a field of bytes
  // holds a text that is not whole hexadecimal digits: it stands for no
  // bytes, and its characters are never written in their place.
  BOOL CheckBytesText(const CVyrColumn& column, CCorvelOb* pOb);
  // The column's value once its text is written: those bytes, else the text.
  void SetValueWritten(CVyrColumn& column, const CString& strText) const;
  // Revert Values for a large object: the control shows the stored value.
  void RevertLobValue(CVyrColumn* pColumn, CCorvelOb* pOb);
  // The end of the unit of work (a rollback, or a commit once the commit
  // scope is reached), through its owner. FALSE when the database refused
  // the commit: the user has been told, and every change of the unit
  // shows as not written again.
  BOOL EndTransactionIfDue(BOOL bRollback, BOOL bNoPrompt);
  BOOL EndTransaction(BOOL bRollback, BOOL bNoPrompt);
  // After an error that ends the unit of work (a lost connection, a
  // deadlock): whatever it held is lost, and the user is told.
  void Rollback() override;
  void RedisplayTableValues(LPCTSTR lpszOwnerAndTable);
  int GetPendingChangeCount() const { return m_pUnit ? m_pUnit->GetPendingCount() : 0; }
  // Rows the form left, and rows of its list views, whose changes a lost
  // unit of work gave back.
  int GetPendingRowCount() const;
  // A list view read again (its pending rows shown on it).
  void ReloadList(CCorvelOb* pListOb);
  // The list's row nRow shows a change a lost unit gave back: the values
  // the row held when it was typed over (an update's), which a write of
  // the row checks. FALSE for any other row.
  BOOL GetPendingListRow(CCorvelOb* pListOb, int nRow, CStringArray& oldValues,
                         CByteArray* pOldNulls = nullptr) override;

  // ---- the unit of work (ViewUnitOfWork.cpp) ----
  // The one owner of the unit of work on the form's connection.
  CUnitOfWork& UnitOfWork() override;
  // Shows a failed call's message once: with what the unit of work lost
  // when the failure ended it. TRUE when the unit had ended.
  BOOL ReportFailure(CKoltResult& result);
  BOOL UnitEnded(const CString& strReason);
  // IUnitParticipant: the form's own changes (fields, SQL action, list
  // views) stored, or shown as not written again.
  void UnitCommitted() override;
  void UnitLost(CUnitLoss& loss) override;
  // What the form's own actions keep in the unit of work: the fields'
  // values before an Update or Insert of the row shown (taken before the
  // change shows as written), a Delete, an SQL statement. The unit keeps
  // one entry a row, whatever writes it; a list view's row changes are its
  // own participant's (CListRowChanges).
  enum class FormChange { update, insert, remove, sql };
  struct CFormUnitChange {
    FormChange kind = FormChange::update;
    long nShownRow = 0;
    BOOL bRowUpdated = FALSE;
    BOOL bRowInserted = FALSE;
    std::vector<std::shared_ptr<CVyrColumn>> before;
    // The row's identity before the change, and as the change wrote it
    // (set by the writer; none for a delete).
    std::vector<std::string> identity, identityAfter;
    // The found row changed (of walk nWalk), or -1.
    long nWalk = 0;
    long nPos = -1;
  };
  CFormUnitChange SnapshotFields(FormChange kind);
  // The change joins the unit's entry of its row (its identity before the
  // change is the identity the entry's writes left it with).
  void RecordFormChange(CFormUnitChange change);
  // The fields hold values typed for a row the table does not hold: an
  // Insert cancelled, refused or undone with its unit of work. Closing
  // asks about them, and Yes inserts them.
  BOOL IsInsertPending() const { return m_bPendingInsert; }

  // Update, insert and delete of the current row (ViewUpdate.cpp, ViewInsert.cpp).
  BOOL ValidateColumnValue(CVyrColumn* pColumn, CFormCtrl* pCtrl, int nMode);
  // 1 changed, 7 failed, -3 the unit of work was rolled back on opening.
  int ChangeRowAtCursor(CCursorRowChange& change);
  // A checked value (the column's edit text) shown in a field that holds
  // text as a fetch shows the same value.
  void ShowValueAsFetched(CVyrColumn* pColumn, CCorvelOb* pOb);
  // After an insert: the values the database gave the columns it left out
  // (written: each written column with the text it wrote).
  void ShowInsertedDefaults(const CString& strTable, const std::vector<std::pair<CVyrColumn*, CString>>& written,
                            const std::vector<CVyrColumn*>& unread);

  // Action buttons, value texts and rule violations (ViewButtons.cpp).
  void SetActionButtonsBusy(BOOL bBusy, BOOL bKeepRowButtons) override;
  void EnableActionButton(BOOL bEnable, UINT nCaptionId);
  void FocusActionButton(UINT nCaptionId);
  // A checked value's text; for a DECIMAL (nSqlType) written out without
  // an exponent, so that the field shows it in the user's style and reads
  // it back as the same number.
  CString& VariantToText(CString& strOut, VARIANT& value, short nSqlType = 0);
  const CString& GetDisplayNullText() const override;
  static CString& FormatRowCount(CString& strOut, long nCount);
  BOOL CheckUpdateRules(int nEvent) override;
  void ShowRuleViolations(CObArray& failures);

  // What the engine's neighbours give it (ViewNeighbours.cpp): binding a
  // control's column, list reloads, check boxes, files of large objects and
  // encrypted values.
  BOOL AddBoundColumn(CCtrlAttributes* pAttributes, CFormCtrl* pCtrl, int nPosition);
  // The columns a button's LOB launches open (BindControls).
  void BindLaunchColumns(CFormCtrl* pCtrl, const CString& strLob);
  // The texts, in order, as the statement's "&Var" parameters (SQL text,
  // literals quoted); FALSE when a parameter cannot be had.
  BOOL SetHostVariableTexts(IAStatement* pStatement, const CStringArray& values) override;
  BOOL CopyLobFileToTemp(const CString& strFile, CString& strCopy) override;
  // The bound controls before the form is shown: edits limited or made
  // read-only by their columns, check boxes cleared, default values, value
  // lists loaded (ViewBind.cpp); then the unit of work the loads opened
  // ends and the row buttons wait for a search.
  void PrepareBoundControls();
  void EndPreparation();
  // The list views and grids not in objects reload their value lists.
  void ReloadListControlsExcept(CPtrArray& objects);
  // The view as validation rules and control descriptors see it.
  IRuleView* GetRuleView() override;

  // Control references in SQL text (ViewReferences.cpp): each "[name]"
  // becomes a "?" or "&Var%d" marker with a CReferBackCtrl appended to
  // references (the caller deletes them); a value text that is itself a
  // reference becomes the value it names.
  void ResolveControlReferences(CCorvelOb* pOb, CObArray& references, CString& strText, BOOL bReportMissing,
                                BOOL bQuestionMarks) override;
  void ResolveReferenceText(CString& strText, CCorvelOb* pExcept, BOOL bNotLeftOperand);
  static short GetReferenceSqlType(CCorvelOb*) { return 500; }
  // A command text's "[name]" and "[name:row]" become the controls' values;
  // FALSE after 33097 (a name no control has). bAsArguments: each value is
  // written so that the program started with the text gets it as one
  // argument (or one piece of the argument it stands in), whatever blanks,
  // quotes and backslashes it holds.
  BOOL ExpandControlReferences(CString& strText, BOOL bAsArguments);
  // The literal arguments of the CALL that ends the text become "?"
  // markers with references of their own, in argument order.
  void ParameterizeLiterals(CString& strText, CObArray* pReferences);
  // The run-time object a reference made by this view reads, or null.
  static CCorvelOb* GetReferencedObject(const CObject* pReference);

  // Value lists of list controls (ViewValueLists.cpp).
  BOOL ShowDefaultResult(CCorvelOb* pListOb);
  void LoadValueList(CString& strText, CVyrColumn* pColumn, CCorvelOb* pOb, CCtrlAttributes* pAttributes, int nRow,
                     int nItem);
  // Every row of the open search cursor into the row lists of the bound
  // controls, read from its first row on; the cursor stays open.
  void FetchRowsIntoControlLists();
  // A list view's rows as its value list loaded them (null before the
  // first load).
  CListViewRows* GetListViewRows(CCorvelOb* pListOb) override;
  // (ViewListLob.cpp)
  int FetchListLobValue(CCorvelOb* pListOb, const CString& strTable, int nRow, int nColumn,
                         COleVariant& value) override;
  void OnListRowsSorted(CCorvelOb* pListOb, const CDWordArray& previous) override;

  // Form actions, linked forms and SQL actions (ViewActions.cpp,
  // ViewLinkedForms.cpp, ViewSqlAction.cpp).
  void RunInitialAction();
  void RunCommandLine(LPCTSTR lpszText);
  // Whether the user lets the form's initial action start the program or
  // run the statement strWhat (nQuestion asks which): asked the first time,
  // the answer kept for the form as it was read and for that very text.
  BOOL AgreesToInitialAction(UINT nQuestion, const CString& strWhat);
  void SetLinkedParent(COrlundView* pParent, short nCount);
  void SetRefreshOnParentChange(BOOL bRefresh) { m_bRefreshOnParentChange = bRefresh; }
  BOOL GetLinkedValues(const CStringArray& names, CStringArray& values);
  BOOL ApplyLinkedValues(const CStringArray& names, const CStringArray& values);
  void LinkChildForm(const CStringArray& names, COrlundView* pChild, const CStringArray& childNames);
  BOOL GetCtrlListValues(const CString& strName, CStringArray& values) override;
  // 1 when the statement ran with SQLCODE 0, else 0; the text is changed
  // in place (markers for references); references receives the references
  // (the caller deletes them).
  int ExecuteSql(CObArray& references, CString& strText, const CString& strMessage, BOOL bResolve, int nSection);

  // Row changes of grids and list views (ViewApplyRow.cpp): 1 done, 2
  // cancelled and rolled back, 7 failed, -2 nothing changed, -3 the unit of
  // work was rolled back, -5 no row matched, 8 + i column i refused.
  int ApplyRowChange(CRowChangeRequest* pRequest, CRelatedTables* pGraph, CRowIdentifier* pIdentifier) override;
  // 1 done, 2 cancelled, 7 failed, -4 no dependent row is touched, or the
  // failing change's code.
  int PropagateKeyUpdate(CRowChangeRequest* pRequest, CRelatedTables* pGraph);
  BOOL IsShowingMessages() const { return m_bShowMessages; }

  // Column formulas (ViewFormulas.cpp).
  BOOL CheckFormulaReferences(CVyrColumn& owner, CStringArray& names) override;
  void ClearAllFormulas();

  // CCorvelRunView
  void OnInitialUpdate() override;
  void PreInitialize() override;
  BOOL DoMouseDown(CCorvelOb* pOb, int nButton, UINT nFlags, CPoint point) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  // IRunView
  int GetViewMode() const override { return m_nViewMode; }
  CVyrColumn* GetColumnByCtrlId(int nCtrlId) override;
  CVyrColumn* GetLaunchColumn(int nCtrlId, const CColumnBinding& binding) override;
  IVyrColumnHost* GetColumnHost() override;
  CCorvelOb* FindObjectByName(const CString& strName) override;
  BOOL GetControlValue(CCorvelOb* pOb, const CString& strColumn, CString& strValue) override;
  void ScrollCtrlIntoView(CCorvelCtrl* pCtrl) override;
  void FocusControl(int nObjectId) override;
  long GetCurrentRow() const override { return m_nCurrentRow + 1; }
  // The rows the search found that the walk has reached or read.
  long GetFoundRowCount() const { return m_foundRows.GetCount(); }
  BOOL IsFormulaError() const override { return m_bFormulaError; }
  void SetFormulaError(BOOL bError) override { m_bFormulaError = bError; }
  BOOL EvaluateFormula(CVyrColumn* pColumn) override;
  void RecalcDependentFormulas(CCorvelOb& changed) override;
  void RefreshControls(const CStringArray& names) override;
  void ResetRefreshedControls() override { m_refreshed.RemoveAll(); }
  void RefreshDependentLists(int nEvent) override;
  BOOL IsOpenView(IRunView* pView) const override;
  CArray<IRunView*, IRunView*>& GetLinkedChildren() override { return m_linkedChildren; }
  BOOL IsClearing() const override { return m_bClearing; }
  // Nonzero: every control, else the controls bound to table columns.
  void ClearControls(int nAll) override;
  void SelectLinkedValue(CObject* pLinked, const CString& strSource, const CString& strTarget,
                         const CString& strValue) override;
  BOOL OnLinkedParentChanged(IRunView* pParent) override;
  BOOL SettleShownRow(BOOL bRevert) override;
  BOOL SettleRowsLeft() override { return SettlePendingRows() != kPendingKept; }
  void Search(long nRow, int nFlags) override { Search(int(nRow), BOOL(nFlags != 0)); }
  // Next Row or Prev Row: settles what the shown row holds unwritten
  // (SettleShownRow) before the cursor moves.
  void FetchRow(BOOL bNext, int nClearAtEnd) override;
  void UpdateRow() override;
  void InsertRow() override;
  void DeleteRow() override;
  void CloseForm() override;
  void ClearCheckBoxes() override;
  void RevertValues() override;
  void Commit() override;
  void LaunchControl(const CString& strName) override;
  void ExecuteCommand(const CString& strCommandLine) override;
  void RunOpenFormAction(CActionBtnAttributes& action) override;
  BOOL ExecuteSql(CObArray& references, const CString& strText, const CString& strMessage, BOOL bResolve,
                  int nSection) override;
  // The object list (userapp/ObjectList*.cpp).
  void PrepareObjectList(BOOL bServerChanged) override;
  void OnObjectTypeChanged() override;
  void ListServerObjects(BOOL bReplace) override;
  void OnObjectListAction(int nCtrlId) override;

  // IVyrColumnHost (ViewEngineHost.cpp)
  const CString& GetEnterNullAs() const override;
  BOOL GetNumberFormat(int nCtrlId, CColumnNumberFormat& out) override;
  BOOL GetControlName(int nCtrlId, CString& out) override;
  VyrControlKind GetControlKind(int nCtrlId) override;
  void SetControlText(int nCtrlId, const CString& text) override;
  CVyrColumn* FindColumnByControlName(const CString& name) override;
  BOOL GetControlTextByName(const CString& name, CString& out) override;
  BOOL LaunchValue(int nMode, short nSqlType, VARIANT* pValue, CString& file, CString& extension,
                   BOOL* pMappingMode, CStringArray* pMappingValues, CStringArray* pMappingExtensions) override;
  BOOL PromptForLobFile(const CString& initialName, CString& chosen) override;
  BOOL IsShiftKeyDown() override;
  BOOL SaveLobViewerText(CVyrColumn& column) override;
  void ShowLobFile(CVyrColumn& column) override;
  HWND GetMainWindow() override;

  // IRowIdentifierView (ViewEngineHost.cpp)
  const CString& GetEnterNullAs() override;
  BOOL SetParameterValue(IAHostVariable& variable, CVyrColumn& column, const CString& text) override;
  BOOL IsErrorReportingOn() override { return m_bShowMessages; }
  IConnectionUnit* GetConnectionUnit() override { return &UnitOfWork(); }

  // ---- Generated table forms and full-screen-edit forms (userapp/Fse*.cpp) ----
  BOOL IsGridLayout() const { return m_bGridLayout; }
  void SetGridLayout(BOOL b) { m_bGridLayout = b; }
  BOOL MaySaveOnServer() const { return m_bMaySaveOnServer; }
  void SetMaySaveOnServer(BOOL b) { m_bMaySaveOnServer = b; }
  // Appends the table's column names (delimited where needed) to names,
  // querying the table's columns first when it has none. FALSE after a
  // message, names emptied.
  BOOL GetTableColumnNames(CTable* pTable, const CString& strQualifiedName, CStringArray* pNames);
  // The panel's table named OWNER.TABLE (upper case), or null.
  CTable* FindPanelTable(const CString& strQualifiedName);
  // OWNER.TABLE.COLUMN (upper-cased in place) as {table index, column
  // index} of the panel; names are the table's column names, or null to
  // ask the table.
  BOOL ResolveColumnBinding(CString& strQualifiedColumn, LONG binding[2], CStringArray* pNames);
  // FSEFORM for the definition of the table form this view shows, under
  // the document's root.
  BOOL WriteFseXml(CFseDefinition* pDefinition, CXmlDocument* pDocument);
  // The definition of the table form as it is now: form layout (buttons
  // and edit columns in creation order) or grid layout (the grid record's
  // settings and layouts, copied).
  void FillFseDefinition(CFseDefinition& definition);
  // The title over a table form: a template with %Server, %Owner and
  // %Name, and the three values (userapp/FseTitle.cpp).
  void SetTableFormTitle(LPCTSTR lpszText);
  void GetTableFormTitle(CString& strText) const override;
  CString SetTitleServer(const CString& strValue);
  CString SetTitleOwner(const CString& strValue);
  CString SetTitleName(const CString& strValue);
  void GetTableFormTitleFont(LOGFONT* pFont) override;
  COLORREF TableFormTitleColor(COLORREF crColor) override;
  // The catalog steps of saving a table form on the server
  // (userapp/FseCatalog.cpp); each works on the catalog server.
  BOOL IsOwnerAuthorized(const CString& strOwner);
  BOOL DeleteStoredFormPart1(const CString& strOwner, const CString& strName);
  BOOL DeleteStoredFormPart2(const CString& strOwner, const CString& strName);
  // Deletes a stored full-screen-edit form from the catalog (the object
  // list's Delete): both its row sets in one unit of work; on a catalog
  // that commits each statement, the copy first, so that a refused
  // delete leaves the form whole.
  BOOL DeleteStoredFseForm(const CString& strOwner, const CString& strName);
  void ShowObjectListCaptions(BOOL bForm);
  BOOL StoreFseOnServer(CFseDefinition* pDefinition);
  BOOL InsertFseCatalogRows(CFseDefinition* pDefinition, CXmlDocument* pDocument);
  BOOL InsertFseCatalogCopy(CFseDefinition* pDefinition, CXmlDocument* pDocument);
  // Saves the table form under owner and name with its remarks; the save
  // command's work after its dialog. FALSE when nothing was stored.
  BOOL SaveTableFormOnServer(CString strOwner, CString strName, const CString& strRemarks, BOOL bShare);
  // The edit-table wizard on a table, or on a stored full-screen-edit form
  // (bModify), then the generated form for its result.
  void OpenServerObject(BOOL bModify, const CString& strServer, const CString& strOwner, const CString& strName,
                        const CString* pCondition);
  afx_msg void OnFileSaveOnDisk();
  afx_msg void OnUpdateFileSaveOnDisk(CCmdUI* pCmdUI);
  afx_msg void OnFileSaveOnServer();
  afx_msg void OnUpdateFileSaveOnServer(CCmdUI* pCmdUI);

  // Edit > Launch (ViewActions.cpp).
  afx_msg void OnLaunch();
  afx_msg void OnUpdateLaunch(CCmdUI* pCmdUI);

  // Closing with changes not yet written (ViewClosing.cpp). The grids'
  // held and pending rows are written: FALSE when a grid refused.
  BOOL SettleGridChanges();
  // A control of the primary table that the user changed since the row was
  // shown holds a value other than the row's (what Update would write): a
  // field typed into, a row picked in a list or grid that stands for the
  // value, a large object's text edited in the form, its file saved since
  // it was shown or a new file chosen for it.
  BOOL HasUnwrittenFieldChanges();
  // The grids, then the fields (Update, discard or stay): FALSE to stay.
  // A close abandoned after what it asked rolled the unit of work back
  // (a change the user cancelled) leaves the form as it was: the walk
  // through the rows found goes on.
  BOOL SettleChangesBeforeClose();

protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

private:
  // The rectangle each object was designed with, kept when the form is
  // first shown (objects added later keep theirs from when they came).
  CRect DesignRect(CCorvelOb* pOb);
  // SettleChangesBeforeClose without its care for the search cursor.
  BOOL SettleFieldsBeforeClose();
  // The question about unwritten field values (Yes updates the row, No
  // drops the values, Cancel keeps them): FALSE to stay. bRevert: No shows
  // the row's values again; otherwise the typed texts stay (a search's
  // conditions), no longer counting as changes.
  BOOL SettleTypedFields(BOOL bRevert);
  void DiscardTypedFields(BOOL bRevert);
  // The rows the form left whose changes a lost unit of work gave back:
  // written again (each its own Update or Insert), dropped (also when there
  // are none) or kept as the user chooses. The forms that follow this
  // form's row are cleared with it: their rows are asked about in the same
  // question (bWithLinked: a search or Clear, which clears them; a close
  // leaves them open with their rows).
  enum { kPendingKept, kPendingWritten, kPendingDropped };
  int SettlePendingRows(BOOL bWithLinked = TRUE);
  // This form and the forms that follow its row, each once.
  void CollectLinkedForms(std::vector<COrlundView*>& forms);
  // This form's own pending rows written again (FALSE: one was refused or
  // cancelled and is shown), or dropped.
  BOOL WritePendingRows();
  void DropPendingRows();

  // The internal fetch of Next Row and Prev Row (no question): FALSE when
  // no row was shown.
  BOOL FetchCursorRow(BOOL bNext, int nClearAtEnd);
  // ---- the rows a search found (ViewFoundRows.cpp) ----
  // The search's identity columns (the primary key when the form shows all
  // of it, else every column that compares as a value) and what a read of
  // one row by its identity needs of the search's SELECT.
  void BeginFoundRows(const std::vector<CString>& selectNames, const CString& strSelect, const CString& strFrom,
                      const CString& strJoin);
  // A column's value as an identity holds it (NULL as a lone NUL); a
  // fetched cell's, the column's value being set through scratch (a copy
  // of the column) where the cell holds no text or whole number.
  static std::string IdentityTextOf(const CVyrColumn& column);
  static std::string IdentityTextOf(const KoltCell& cell, CVyrColumn& scratch);
  // The identity of the row the bound columns hold.
  void GetRowIdentity(std::vector<std::string>& values) const;
  // Shows found row nPos, read by its identity: 1 shown, 0 gone (deleted
  // since the search: told, unless the form deleted it), -1 failed (the
  // user has been told).
  int ShowFoundRow(long nPos);
  // A connection the server ended (with a unit it held) logs on again, as
  // the form's next statement would: the walk's reads go on in the new
  // session. FALSE when it could not (told).
  BOOL ConnectAgainIfEnded();
  // Reads the row of an identity into the fields: 1 shown, 0 none, -1
  // failed (told).
  int ReadRowByIdentity(const std::vector<std::string>& identity);
  // The search cursor's next row joins the walk as found row nPos (the end
  // of the list), shown only where the form's values name no row (then
  // 2): the walk reads it by its identity, so that a row another user
  // changed or deleted since the search shows as the table holds it. 1
  // read, 0 the end of the rows, -1 failed.
  int ReadNextCursorRow(long nPos);
  // One step of the walk, forward or back: 1 a row shown, 0 past the end
  // (nothing said), -1 failed (told).
  int StepWalk(BOOL bNext);
  // The search cursor's row nRow, read again at its place (the cursor
  // stands on it): FALSE when it has none.
  BOOL ShowCursorRowAt(long nRow);
  // The cursor went before it returned every row: the rows still to come,
  // read by the search run again, those already in the list left out.
  BOOL ReadRestOfSearch();
  // The values of the statement's current row into the bound columns and
  // their controls.
  void ShowStatementRow(IAStatement& statement);
  // A fetched value into its control, as the control shows a value.
  void ShowFetchedValue(CVyrColumn* pColumn);
  // The end of the rows reached by Next Row (the counter stays).
  void ReportEndOfRows(int nClearAtEnd);
  // The search cursor stands on the row shown: a change may name it by
  // the cursor.
  BOOL IsCursorOnShownRow() const { return m_bCursorOpen && m_nCursorRow >= 0 && m_nCursorRow == m_nCurrentRow; }
  // After the form's own write of the row shown: its identity as written.
  void FoundRowWritten();
  // After the form's insert: the new row joins the walk after the row it
  // was inserted from.
  void FoundRowInserted();
  // A change a lost unit of work gave back for a row the form had left,
  // known by the row's identity as the table holds it again (a row the
  // unit inserted: by its values typed): the walk shows the values typed
  // when it reaches that row; closing, a new search and Clear ask about it.
  struct CPendingRow {
    FormChange kind = FormChange::update;
    std::vector<std::string> identity;
    std::vector<std::shared_ptr<CVyrColumn>> before;
  };
  // The pending row of an identity, or none.
  std::vector<CPendingRow>::iterator FindPendingRow(const std::vector<std::string>& identity);
  // The places of identities in the walk, each looked for at its place in
  // at first, then all that were not there in one pass over the walk; -1
  // where the walk does not hold one. An empty identity names no row.
  void FindFoundRows(const std::vector<const std::vector<std::string>*>& identities, std::vector<long>& at) const;
  long FindFoundRow(const std::vector<std::string>& identity) const;
  // A pending row the walk does not hold, shown alone: read by its
  // identity (an insert's typed values over the fields). 1 shown, 0 gone,
  // -1 failed.
  int ShowPendingRowOutsideWalk(const CPendingRow& pending);
  // The typed values of a pending row into the fields of the row shown.
  void ShowPendingValues(const CPendingRow& pending);

  int m_nViewMode = 0;
  BOOL m_bGridLayout = FALSE;
  BOOL m_bRowChangeOption = TRUE;
  BOOL m_bMaySaveOnServer = TRUE;
  CObArray m_boundColumns;
  CCorvelOb* m_pCurrentOb = nullptr;
  int m_nInitialFocus = 0;
  BOOL m_bFocusPending = FALSE;
  // The form opens at its origin: the focus its opening gives a control
  // scrolls nothing. The user's first key or click, or a control the
  // program puts the focus on for a reason of its own, ends it.
  BOOL m_bKeepOrigin = TRUE;
  long m_nCurrentRow = -1;
  // The identities of the rows found, walked by Next Row and Prev Row
  // (m_nCurrentRow is the place of the row shown); m_bWalk while they are
  // the form's rows.
  CFoundRows m_foundRows;
  BOOL m_bWalk = FALSE;
  // Counts the searches: a change's place belongs to the walk it was made in.
  long m_nWalkId = 0;
  std::vector<LONG> m_identityAt;
  std::vector<CString> m_identityNames;
  CString m_strRowSelect, m_strRowFrom, m_strRowJoin;
  // The primary table's key columns, for the table named.
  CString m_strKeyTable;
  CStringArray m_keyColumns;
  // The found row the search cursor stands on, or -1.
  long m_nCursorRow = -1;
  // Reads one row by its identity (owned).
  IAStatement* m_pRowStatement = nullptr;
  // Changes of rows the form left, given back by a unit that ended
  // without them.
  std::vector<CPendingRow> m_pendingRows;
  // The last Update wrote its row and the user kept it (no rollback).
  BOOL m_bUpdateKept = FALSE;
  // SettleShownRow is asking this view (linked forms may link back).
  BOOL m_bSettlingRow = FALSE;
  CString m_strDataViewText;
  BOOL m_bPkUpdates = TRUE;
  BOOL m_bOpenedByAction[2] = {FALSE, FALSE};
  // TRUE while the initial action launches a control's text: a program it
  // would start waits for the user's agreement.
  BOOL m_bLaunchingInitially = FALSE;
  CPtrArray m_childViews;
  CMapPtrToWord m_parentViews;
  CStringArray m_tempFiles;
  std::map<const CVyrColumn*, CString> m_shownLobFiles;
  std::map<const CVyrColumn*, CString> m_storedLobCopies;
  std::map<CString, CString> m_lobsAsRead;  // a launched file's name without its extension -> its copy
  int m_nInitWidth = 0;
  int m_nInitHeight = 0;
  BOOL m_bRefreshOnParentChange = TRUE;
  CPtrArray m_refreshed;
  BOOL m_bInitializing = FALSE;
  int m_nObjectListType = 1;  // the caption set of the object list's buttons: 1 forms, 0 tables
  BOOL m_bFormulaError = FALSE;
  CArray<IRunView*, IRunView*> m_linkedChildren;
  std::map<const CCorvelOb*, CRect> m_designRects;
  // The table form's title template and its values.
  CString m_strTitleTemplate, m_strTitleServer, m_strTitleOwner, m_strTitleName;

  // ---- commands, printing and tool tips ----
  // The object list never shows a context menu; the edit objects of a LOB
  // column can be opened outside the form.
  BOOL IsLobEditObject(CCorvelOb* pOb);
  // Registers the tip text of every form object with the tooltip.
  void RegisterToolTips();
  // The grid's find dialog closes (print preview).
  void CloseGridFindDialog();
  // After a new decryption password: the grid forgets the passwords it
  // asked per column and reads its rows again.
  void RefreshGridAfterPassword();
  CViewToolTip m_toolTip;

  // ---- the SQL engine's state (View*.cpp) ----
  // Releases and deletes the engine's component objects (the destructor).
  void ReleaseEngineObjects();
  CViewEngineHost& EngineHost();
  // The view's answers to its columns and rules (owned; made on first use).
  CViewEngineHost* m_pEngineHost = nullptr;
  IAServer* m_pServer = nullptr;          // owned
  IAConnection* m_pConnection = nullptr;  // owned
  IAStatement* m_pStatement = nullptr;    // owned: the search cursor's
  BOOL m_bCursorForUpdate = FALSE;
  BOOL m_bCursorOpen = FALSE;
  BOOL m_bSearchRun = FALSE;
  CString m_strSavedSelect;
  BOOL m_bViewOnly = TRUE;
  BOOL m_bPrevRowButton = FALSE;
  BOOL m_bReadOnly[2] = {FALSE, FALSE};
  BOOL m_bRowInserted = FALSE;
  BOOL m_bRowUpdated = FALSE;
  BOOL m_bClearing = FALSE;
  BOOL m_bDecryptionPassword = FALSE;
  std::unique_ptr<CUnitOfWork> m_pUnit;
  // One row the form wrote in the unit of work: its values as the unit
  // first found it (what the table holds again should the unit be lost)
  // with the texts last typed for it; its identity then (none for a row the
  // unit inserted) and as the unit's writes left it; the shown-row count
  // and row state at its first write, the count at its last; where the
  // walk had it at its last write (a hint, checked against its identity),
  // and when that write was.
  struct CFormUnitRow {
    FormChange kind = FormChange::update;
    std::vector<std::shared_ptr<CVyrColumn>> before;
    std::vector<std::string> identityBefore, identity;
    long nShownRow = 0;
    BOOL bRowUpdated = FALSE;
    BOOL bRowInserted = FALSE;
    long nWalk = 0;
    long nPos = -1;
    // The form's count of writes at its last write.
    long nLastWrite = 0;
  };
  std::vector<CFormUnitRow> m_unitRows;
  long m_nFormWrites = 0;
  // The SQL action's statements the unit holds.
  int m_nUnitStatements = 0;
  // The fields show a row the walk does not hold (a pending row written
  // again alone): the walk's place stays unset, and no write moves it.
  BOOL m_bRowOutsideWalk = FALSE;
  // The place in the walk of an insert a lost unit gave back, shown in the
  // fields: inserted again, it takes that place (-1: none shown).
  long m_nInsertGivenBackAt = -1;
  // The primary table's part of the identities of the rows the form
  // deleted in this walk: another found row of the same primary row (a
  // join's) is passed without a word of another user.
  std::vector<std::vector<std::string>> m_deletedInWalk;
  void PrimaryPartOf(const std::vector<std::string>& identity, std::vector<std::string>& part);
  // Counts the rows the form has shown: a change recorded for the row
  // shown then is the row shown now only while the count stays.
  long m_nShownRow = 0;
  BOOL m_bPendingInsert = FALSE;
  CString m_strExtraSearchClause;
  CRelatedTables* m_pRelatedTables = nullptr;  // owned
  IAStatement* m_pRelatedStatement = nullptr;  // owned
  // The graph of dependent tables goes with its statement, to be asked for
  // again.
  void ForgetRelatedTables();
  BOOL m_bTableCheckOff = FALSE;
  BOOL m_bShowMessages = TRUE;
  BOOL m_bWritingAllRows = FALSE;
  BOOL m_bSuppressSqlId = FALSE;
  BOOL m_bValidationReport = TRUE;
  WORD m_nReceivedLinks = 0;
  BOOL m_bPropagating = FALSE;
  // The rows each list view shows, by its run-time object.
  std::map<const CCorvelOb*, CListViewRows*> m_listRows;  // owned
  // Each list view's changes in the unit of work (after m_pUnit: they
  // leave it before it goes).
  std::map<const CCorvelOb*, std::unique_ptr<CListRowChanges>> m_listChanges;
  CListRowChanges& ListChanges(CCorvelOb* pListOb);
  // The list's pending rows shown on the rows it has read.
  void ShowPendingListRows(CCorvelOb* pListOb);
  // Writes every pending list row again; FALSE stops at a refused one.
  BOOL WritePendingListRows();
  // The content text each list's statement was made from.
  std::map<const CCtrlAttributes*, CString> m_listTexts;
  // Where the first object with each control id was found in the object
  // array; a hit is checked against the array and made again when stale.
  std::unordered_map<LONG, INT_PTR> m_ctrlIdIndex;
  // The action buttons by caption as SetActionButtonsBusy last found them,
  // and the object array it found them in (looked through again when that
  // changes).
  std::vector<CCorvelOb*> m_actionButtonObs;
  std::vector<std::pair<CString, CCorvelOb*>> m_actionButtons;
  // The search statement may be opened again by the next search: it opened
  // on the form's connection, and no commit or rollback of the form's has
  // ended a unit of work since.
  BOOL m_bKeepSearchStatement = FALSE;
};

// Enables or disables the action buttons of the count caption ids that
// follow (the actions' string ids).
void EnableActionButtons(COrlundView* pView, BOOL bEnable, int nCount, ...);

// The enabled state of the form's row buttons (Update, Delete, Next Row,
// Prev Row), taken before an action switches every button off, and given
// back after it (ViewButtons.cpp).
struct CRowButtonStates {
  std::vector<std::pair<UINT, BOOL>> states;
};
CRowButtonStates SaveRowButtonStates(COrlundView& view);
void RestoreRowButtonStates(COrlundView& view, const CRowButtonStates& saved);
// Writes what the form's grids hold and have not written (a held row edit
// first); FALSE when a grid refused a row, which it then shows. *pWritten
// tells whether any grid had something to write.
BOOL WriteFormGridChanges(COrlundView& view, BOOL* pWritten = nullptr);
