// COrlundView: the user program's form view. It shows a loaded form as live
// run-time objects, answers the objects' calls (IRunView), keeps the form's
// bound columns and linked forms, and lays the objects out by their anchors
// when its window changes size. The SQL engine's operations (connecting,
// binding, searching, fetching and writing rows, value lists, formulas)
// come with the engine; until then they are the named no-ops below.
#pragma once

#include <map>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "runtime/RunView.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelView.h"

class CFormCtrl;
class CPanelAttributes;
class COrlundDoc;

namespace orlund {
// The view object of the user program's forms: the library's, under the
// name the designer stores.
class CVyrViewOb : public CCorvelViewOb {
  DECLARE_SERIAL(CVyrViewOb)
};
}  // namespace orlund

class COrlundView : public CCorvelFmtView, public IRunView {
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
  CPanelAttributes* GetPanelAttributes() const;
  BOOL IsChildView(COrlundView* pView) const;
  const CString& GetDataViewText() const { return m_strDataViewText; }
  void SetDataViewText(const CString& s) { m_strDataViewText = s; }
  BOOL GetPkUpdates() const { return m_bPkUpdates; }
  void SetPkUpdates(BOOL b) { m_bPkUpdates = b; }
  void SetViewMode(int nMode) { m_nViewMode = nMode; }
  CCorvelOb* GetCurrentObject() const { return m_pCurrentOb; }
  BOOL IsInitializing() const { return m_bInitializing; }
  // A button whose action is Update, Insert or Delete.
  static BOOL IsRowChangeButton(CCorvelOb* pOb);
  BOOL IsDecryptionPasswordSet() const { return m_bDecryptionPasswordSet; }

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

  // Layout: each object by its anchors (0 none, 1 move with the far edge,
  // 2 stretch, 3 proportional, 4 move by half), once the form is shown.
  void AnchorObject(CCorvelOb* pOb, BOOL bNarrower, BOOL bLower, BOOL bRestored);
  // The view's client size when the form was first shown (0 before).
  CSize GetInitialSize() const { return CSize(m_nInitWidth, m_nInitHeight); }

  // SQL engine operations (no-ops until the engine is built).
  BOOL ConnectToServer() { return TRUE; }
  BOOL BindControls() { return TRUE; }
  BOOL SetServer(const CString&) { return TRUE; }
  void EndTransaction(int, int) {}
  void RunInitialAction() {}

  // CCorvelRunView
  void OnInitialUpdate() override;
  void PreInitialize() override;
  BOOL DoMouseDown(CCorvelOb* pOb, int nButton, UINT nFlags, CPoint point) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  // IRunView
  int GetViewMode() const override { return m_nViewMode; }
  CVyrColumn* GetColumnByCtrlId(int nCtrlId) override;
  IVyrColumnHost* GetColumnHost() override { return nullptr; }
  CCorvelOb* FindObjectByName(const CString& strName) override;
  BOOL GetControlValue(CCorvelOb*, const CString&, CString&) override { return FALSE; }
  void ScrollCtrlIntoView(CCorvelCtrl* pCtrl) override;
  void FocusControl(int nObjectId) override;
  long GetCurrentRow() const override { return m_nCurrentRow; }
  BOOL IsFormulaError() const override { return m_bFormulaError; }
  void SetFormulaError(BOOL bError) override { m_bFormulaError = bError; }
  BOOL EvaluateFormula(CVyrColumn*) override { return FALSE; }
  void RecalcDependentFormulas(const CString&) override {}
  void RefreshControls(const CStringArray&) override {}
  void ResetRefreshedControls() override { m_refreshed.RemoveAll(); }
  void RefreshDependentLists(int) override {}
  BOOL IsOpenView(IRunView* pView) const override;
  CArray<IRunView*, IRunView*>& GetLinkedChildren() override { return m_linkedChildren; }
  BOOL IsClearing() const override { return FALSE; }
  void ClearControls(int) override {}
  void SelectLinkedValue(CObject*, const CString&, const CString&, const CString&) override {}
  BOOL OnLinkedParentChanged(IRunView*) override { return FALSE; }
  void Search(long, int) override {}
  void FetchRow(BOOL, int) override {}
  void UpdateRow() override {}
  void InsertRow() override {}
  void DeleteRow() override {}
  void CloseForm() override;
  void ClearCheckBoxes() override {}
  void RevertValues() override {}
  void Commit() override {}
  void LaunchControl(const CString&) override {}
  void ExecuteCommand(const CString&) override {}
  void RunOpenFormAction(CActionBtnAttributes&) override {}
  void ExecuteSql(CObArray&, const CString&, const CString&, BOOL, int) override {}
  void PrepareObjectList(BOOL) override {}
  void OnObjectTypeChanged() override {}
  void ListServerObjects(BOOL) override {}
  void OnObjectListAction(int) override {}

protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

private:
  // The rectangle each object was designed with, kept when the form is
  // first shown (objects added later keep theirs from when they came).
  CRect DesignRect(CCorvelOb* pOb);

  int m_nViewMode = 0;
  BOOL m_bGridLayout = FALSE;
  BOOL m_bRowChangeOption = TRUE;
  BOOL m_bMaySaveOnServer = TRUE;
  CObArray m_boundColumns;
  CCorvelOb* m_pCurrentOb = nullptr;
  int m_nInitialFocus = 0;
  BOOL m_bFocusPending = FALSE;
  long m_nCurrentRow = 0;
  CString m_strDataViewText;
  BOOL m_bPkUpdates = TRUE;
  BOOL m_bOpenedByAction[2] = {FALSE, FALSE};
  CPtrArray m_childViews;
  CMapPtrToWord m_parentViews;
  CStringArray m_tempFiles;
  int m_nInitWidth = 0;
  int m_nInitHeight = 0;
  BOOL m_bRefreshOnParentChange = TRUE;
  CPtrArray m_refreshed;
  BOOL m_bInitializing = FALSE;
  int m_nObjectListType = 1;
  BOOL m_bFormulaError = FALSE;
  BOOL m_bDecryptionPasswordSet = FALSE;
  CArray<IRunView*, IRunView*> m_linkedChildren;
  std::map<const CCorvelOb*, CRect> m_designRects;
};
