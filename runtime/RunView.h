// IRunView: the form view as the user program's run-time objects call on
// it. The user program's form view (a CCorvelRunView) implements it; the
// objects reach it as their window's parent view. Its operations are the
// view's own (look-ups, scrolling, the object list) and those of its SQL
// engine (actions, value lists, formulas, linked forms).
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"
#include "formmodel/TextBoxCtrl.h"

class CActionBtnAttributes;
class CCorvelCtrl;
class CCorvelOb;
class CVyrColumn;
class CWnd;
class IVyrColumnHost;

class IRunView : public ITextBoxDropView {
public:
  virtual ~IRunView() = default;

  // 0 designed form, 1 generated table form, 2 object list.
  virtual int GetViewMode() const = 0;
  // The bound column of the control id, or null.
  CVyrColumn* GetColumnByCtrlId(int nCtrlId) override = 0;
  // The column a LOB launch of the button with this control id opens: the
  // button's bound column for the binding the launch names (its own
  // action's, or a step's of its multiple action), or null. The view's
  // default knows one column per control.
  virtual CVyrColumn* GetLaunchColumn(int nCtrlId, const CColumnBinding& binding);
  // The same view as its columns know it.
  virtual IVyrColumnHost* GetColumnHost() = 0;
  virtual CCorvelOb* FindObjectByName(const CString& strName) = 0;
  virtual BOOL GetControlValue(CCorvelOb* pOb, const CString& strColumn, CString& strValue) = 0;
  // The list values of the control with this code name; FALSE when there is
  // no such control (a view that does not say has none).
  virtual BOOL GetCtrlListValues(const CString& strName, CStringArray& values) { return FALSE; }
  virtual void ScrollCtrlIntoView(CCorvelCtrl* pCtrl) = 0;
  // Whether an edit command can run on the focused control: 0 undo, 1 cut,
  // 2 copy, 3 paste, 4 delete, 5 zoom, 6 launch. A view that does not say
  // offers none.
  virtual BOOL CanEditCommand(UINT nCode) { return FALSE; }
  virtual void FocusControl(int nObjectId) = 0;
  // The row shown, counted from 1 (0 when none).
  virtual long GetCurrentRow() const = 0;

  // Formulas typed into numeric fields.
  virtual BOOL IsFormulaError() const = 0;
  virtual void SetFormulaError(BOOL bError) = 0;
  virtual BOOL EvaluateFormula(CVyrColumn* pColumn) = 0;
  // Computes again the formulas that name the control, and theirs in turn.
  virtual void RecalcDependentFormulas(CCorvelOb& changed) = 0;

  // Value lists and linked forms.
  virtual void RefreshControls(const CStringArray& names) = 0;
  virtual void ResetRefreshedControls() = 0;
  virtual void RefreshDependentLists(int nReason) = 0;
  virtual BOOL IsOpenView(IRunView* pView) const = 0;
  virtual CArray<IRunView*, IRunView*>& GetLinkedChildren() = 0;
  virtual BOOL IsClearing() const = 0;
  virtual void ClearControls(int nMode) = 0;
  virtual void SelectLinkedValue(CObject* pLinked, const CString& strSource, const CString& strTarget,
                                 const CString& strValue) = 0;
  virtual BOOL OnLinkedParentChanged(IRunView* pParent) = 0;
  // Before the row the form shows is replaced or dropped (another row, a
  // new search, its linked parent's row, an Open action, Clear): what the
  // row holds unwritten (grid rows, values typed into its fields) and what
  // the forms that follow its row hold is written, dropped or kept as the
  // user answers. FALSE when the user kept it (or a write was refused):
  // the caller then leaves the form as it is. bRevert: dropped field values
  // give way to the row's own; otherwise the typed texts stay in the
  // fields. A view that does not say holds nothing unwritten.
  virtual BOOL SettleShownRow(BOOL bRevert) { return TRUE; }
  // Before the form forgets its rows (Clear): the rows it has left, and
  // rows of its lists, whose changes a lost unit of work gave back are
  // written, dropped or kept as the user answers. FALSE when kept.
  virtual BOOL SettleRowsLeft() { return TRUE; }

  // Actions of the form's buttons.
  virtual void Search(long nRow, int nFlags) = 0;
  virtual void FetchRow(BOOL bNext, int nFlags) = 0;
  virtual void UpdateRow() = 0;
  virtual void InsertRow() = 0;
  virtual void DeleteRow() = 0;
  virtual void CloseForm() = 0;
  virtual void ClearCheckBoxes() = 0;
  virtual void RevertValues() = 0;
  virtual void Commit() = 0;
  virtual void LaunchControl(const CString& strName) = 0;
  virtual void ExecuteCommand(const CString& strCommandLine) = 0;
  virtual void RunOpenFormAction(CActionBtnAttributes& action) = 0;
  // Results land in results (the caller deletes what is left there).
  // FALSE when the statement did not run or did not do its work (after a
  // message).
  virtual BOOL ExecuteSql(CObArray& results, const CString& strSql, const CString& strMessage, BOOL bShow,
                          int nTarget) = 0;

  // A list view's rows were sorted: row j now shows what row previous[j]
  // showed, and what the view keeps per row follows.
  virtual void OnListRowsSorted(CCorvelOb* pListOb, const CDWordArray& previous) {}

  // The title over a generated table form in grid layout: its template,
  // font and colour (-1 only reads). A view without one leaves the text and
  // the font as they are and answers the colour it was given.
  virtual void GetTableFormTitle(CString& strText) const {}
  virtual void GetTableFormTitleFont(LOGFONT* pFont) {}
  virtual COLORREF TableFormTitleColor(COLORREF crColor) { return crColor; }

  // The object-list form.
  virtual void PrepareObjectList(BOOL bServerChanged) = 0;
  virtual void OnObjectTypeChanged() = 0;
  virtual void ListServerObjects(BOOL bAnew) = 0;
  virtual void OnObjectListAction(int nCtrlId) = 0;
};

// The view a control window lies on, when it is a run view of the user
// program.
IRunView* RunViewOf(CWnd* pCtrlWnd);
// Whether the column is bound to the binding's table and column.
BOOL IsColumnOf(const CVyrColumn& column, const CColumnBinding& binding);
// Loading reads a new descriptor of kind T that replaces the owned one once
// it was read whole; storing writes the one there is.
template <class T>
void SerializeOwnedCtrl(CArchive& ar, T*& pCtrl) {
  if (!ar.IsLoading()) {
    if (pCtrl) pCtrl->Serialize(ar);
    return;
  }
  auto* pRead = new T;
  try {
    pRead->Serialize(ar);
  } catch (...) {
    delete pRead;
    throw;
  }
  delete pCtrl;
  pCtrl = pRead;
}

// A control getting the focus is scrolled into its view; 0.
LRESULT ScrollIntoViewOnFocus(CCorvelCtrl& ob, UINT message);
// Hands a control's new value to the forms linked to its column, then lets
// the linked children follow their parent.
void UpdateLinkedForms(IRunView& view, CVyrColumn* pColumn, const CString& strValue);
// The same for a list or grid, whose links each name one of its columns:
// pCellText gives the selected row's text in the named column (FALSE when
// the control has no such column, and the link is passed over); with no
// row selected (bRowSelected FALSE) linked forms are only cleared.
using LinkedCellText = BOOL (*)(void* pContext, const CString& strColumn, CString& strValue);
void UpdateLinkedFormsFromRow(IRunView& view, CVyrColumn* pColumn, BOOL bRowSelected, LinkedCellText pCellText,
                              void* pContext);
