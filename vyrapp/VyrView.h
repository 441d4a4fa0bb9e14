// CVyrView: the surface on which the developer designs a form. Over the
// form library's formatted view it decides which classes the object bar
// draws, gives every new data control its own descriptor and control id,
// refuses deletions that rules or a bound static package forbid, carries
// attribute records through copy and paste, keeps the grid, the margins and
// the scroll extent, applies anchors while the form is previewed, and
// carries the form's commands: Run in the user program, properties, rules,
// server, user information, CURRENT SQLID, size to content, change of kind,
// context menus and printing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "afx/Array.h"
#include "commonui/TipWnd.h"
#include "designer/VwObs.h"
#include "designer/VyrFormUndo.h"
#include "formmodel/ControlIdCounter.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/VyrDoc.h"
#include "velmora/CorvelUndo.h"
#include "velmora/CorvelView.h"

class CCmdUI;
class CExtLF;
class CKoltConnection;
class CPanelAttributes;
class CRuleGroup;
class CFormCtrl;
class CUserForm;
class CVyrDoc;
struct IDispatch;

namespace vyr {

class CVyrFrame;

}  // namespace vyr

class CVyrView;

// An undo step of a move or resize by mouse ("移動/調整大小").
class CVyrMoveUndo : public CCorvelUndo {
public:
  using CCorvelUndo::CCorvelUndo;
  UINT GetNameID() const override;
};

// An undo step of a column of a design grid window sized by hand: the
// widths live in the window, not in the form's bytes, so the step keeps
// them itself, by the object's index.
class CVyrColumnWidthUndo : public CCorvelUndo {
public:
  CVyrColumnWidthUndo(CCorvelView* pView, INT_PTR nIdx, int nColumn, int nOldWidth, int nNewWidth)
      : CCorvelUndo(pView, kindEdit), m_nIdx(nIdx), m_nColumn(nColumn), m_nOldWidth(nOldWidth), m_nNewWidth(nNewWidth) {}
  UINT GetNameID() const override;

protected:
  BOOL HasOwnChange() const override { return m_nOldWidth != m_nNewWidth; }
  void GetOwnIndices(CArray<INT_PTR, INT_PTR>& idx) const override { idx.Add(m_nIdx); }
  void UndoOwn() override { SetWidth(m_nOldWidth); }
  void RedoOwn() override { SetWidth(m_nNewWidth); }

private:
  void SetWidth(int nWidth);
  INT_PTR m_nIdx;
  int m_nColumn;
  int m_nOldWidth;
  int m_nNewWidth;
};

class CVyrView : public CCorvelFmtView, public IOldFormView, public IGeneratedFormView {
  DECLARE_DYNCREATE(CVyrView)
public:
  // Kinds of the private clipboard's items.
  enum ClipKind : BYTE { kClipNone = 0, kClipTextBox = 1, kClipComboBox = 2, kClipCheckBox = 3, kClipButton = 4,
                         kClipListExt = 6, kClipLOBImage = 8 };
  // Context menus: the form, a multiple selection, one object.
  static constexpr UINT kMenuForm = 6, kMenuLayout = 178, kMenuObject = 5;

  CVyrView();
  ~CVyrView() override;

  CVyrDoc* GetDocument() const;

  // ---- lookups (VyrView.cpp) ----
  virtual CCorvelOb* FindObjectById(int nId);
  CCorvelOb* FindObjectByCtrl(const CFormCtrl* pCtrl);
  CCorvelOb* FindObjectByCtrlId(int nControlId);
  virtual BOOL IsDataBoundObject(CCorvelOb* pOb);
  virtual BOOL HasRules(CCorvelOb* pOb);
  // The selected objects in drawing order.
  void GetSelectedObjects(CPtrArray& obs);
  // TRUE when no two objects share a name, else what the library's
  // duplicate-name message answers.
  BOOL CheckUniqueNames();
  // Clears every section number and static flag a package bind wrote.
  void ResetStaticSqlSections();
  // The form goes back to dynamic SQL: the sections cleared and the
  // package forgotten, as one undo step (undo binds the form to the same
  // package again, which the revert leaves on the server); the document is
  // modified.
  void RevertToDynamic();
  // Gives repeated control ids fresh ones; sets the next id.
  void RenumberControls();
  int GetNextCtrlId() const { return int(m_ctrlIds.GetNext()); }
  // The next control id for a new descriptor (the counter grows).
  int TakeNextCtrlId() { return int(m_ctrlIds.Take()); }

  // ---- extent, anchors, scrolling (VyrViewLayout.cpp) ----
  // Sets the extent for (cx, cy), (-1, -1) meaning the form's design size,
  // in the view and in the form's view object; TRUE when the content is
  // larger.
  BOOL UpdateScrollExtent(int cx, int cy);
  // The extent the view scrolls over and whether the content set it (the
  // form is larger than its window). It follows the window as the window
  // is sized; the form's stored extent changes only by UpdateScrollExtent,
  // so that opening a form in a window of another size changes nothing in
  // it. A form read starts from its stored extent and flag.
  CSize GetExtent();
  BOOL IsExtentFromContent();
  // Re-places an object from its anchors for a window of cx by cy.
  void ApplyAnchors(CCorvelOb* pOb, int cx, int cy);
  void ScrollChildIntoView(CWnd* pChild);
  // The design size anchors are measured against (the frame object's size
  // when preview starts).
  void SetDesignSize(CSize size) { m_sizeDesign = size; }
  CSize GetDesignSize() const { return m_sizeDesign; }
  CTipWnd& GetTipWnd() { return m_wndTip; }
  // The colour pickers' choice: the selection's background (text) colour,
  // one undo step; a background chosen with nothing selected is the form's
  // and the colour of new forms.
  void ApplyBackColor(COLORREF cr);
  void ApplyForeColor(COLORREF cr);

  // ---- commands (VyrViewCommands.cpp, VyrViewRun.cpp) ----
  // The command text that runs the form in the user program, empty when
  // the form cannot run (no path, server, connection or name).
  CString MakeRunCommand();
  // Hands the command text to a running user program, else starts one.
  static void RunInUserProgram(const CString& strCommand, HWND hFrom);
  void EditFormProperties();
  void ChangeControlKind(UINT nID);
  // Asks for the static package's revert (33095) when the form is bound to
  // one: TRUE when the form may change now (a revert is an undo step of
  // its own). Deleting and the property commands ask it.
  BOOL ConfirmStaticRevert();
  // TRUE when command nID (5125 to 5129) can change the one selected
  // object into its kind.
  BOOL CanChangeControlKind(UINT nID);
  // The context menu for the selection: the form's (nothing selected), the
  // layout menu (several) or the object's.
  UINT GetContextMenuId() const;
  // 10 units more than the objects' largest right and bottom edges.
  CSize GetContentSize();
  // Whether the property sheets may open now (edit mode, no drag).
  BOOL CanEditProperties();
  // Properties of the selected object, or of the form when none is.
  void EditSelectionProperties();
  // A column of pOb's design grid window was sized by hand while the form
  // is edited: one undo step; the form stores no widths.
  void OnDesignColumnSized(CCorvelOb* pOb, int nColumn, int nOldWidth, int nNewWidth);

  // ---- the form's static package (VyrViewBind*.cpp) ----
  // Appends to out the lookup rules of group (list, text, value and
  // two-bounds rules; nested groups depth first) that target pOb.
  void CollectObjectRules(CRuleGroup& group, CObArray& out, CCorvelOb* pOb);
  // Reads a list's SELECT (normalised and upper-cased in place): its one
  // table and its select-list items, named for the form's server. A "*"
  // list takes the table's columns, read from the server when the form has
  // no such table (the table then joins addedTables and the panel). FALSE
  // for no SELECT, no FROM or several tables.
  BOOL ParseListSelect(CString& strSql, CString& strTable, CStringArray& columns, CKoltConnection* pConnection,
                       CPtrArray& addedTables);
  // Rewrites each [control] or [control:n] reference of strSql into a test
  // of strMarker that a NULL flag satisfies when the operand is NULL; out
  // come the referenced objects (null for an unknown code) and their
  // 1-based column numbers (0: the first). A "[" without "]" ends the
  // rewriting with no references.
  void ReplaceControlReferences(CString& strSql, CObArray& objects, CWordArray& columns, const CString& strMarker);
  // The left operand of the comparison that strLeft (the text before a
  // reference) ends with; "(" is inserted before it in strLeft.
  void WrapReferenceOperand(CString& strLeft, CString& strOperand);

  // ---- library overrides ----
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
  void RegisterDefaultObjects() override;
  void FireObjectAdded(CCorvelOb* pOb, BOOL bCopy) override;
  void FireObjectDeleted(INT_PTR nIdx) override;
  BOOL DoEditCopy() override;
  BOOL DoEditPaste() override;
  // A bound form's deletion is one step with the panel and the rules: the
  // revert its first object asks for goes with it.
  BOOL DoEditCut() override;
  BOOL DoEditClear() override;
  // No undo or redo leaves a rule on a control the form no longer has: a
  // step that would is taken back with the message of a refused deletion.
  BOOL DoEditUndo() override;
  BOOL DoEditRedo() override;
  // The ids of the controls that rules of the form are about and that no
  // object of the form carries.
  std::set<LONG> GetStrandedRuleTargets();
  // Rules and the first focus move from one control id to another (a
  // control changed into another kind).
  void MoveRuleTargets(LONG nFromId, LONG nToId);
  void DrawGrid(CDC* pDC) override;
  BOOL DeleteObject(INT_PTR nIdx) override;
  CCorvelOb* NewPolyOb(UINT nToolID, const CPoint* pPoints, int nCount) override;
  // What is added changes what a bound form's statements read and write,
  // as a paste does: the form goes dynamic first, or nothing is added.
  BOOL ConfirmAdd() override;
  BOOL CtrlMulti(INT_PTR nSelPos) override;
  // Moves and resizes by mouse are CVyrMoveUndo steps.
  void OnObjectsChanging(UINT nKind) override;
  void OnObjectsChanged(UINT nKind) override;
  // Leaving edit mode keeps every object's design rectangle and the design
  // size for the anchors; coming back puts the rectangles back.
  void SetEditMode(BOOL bEdit) override;
  void OnDeleteContents() override;
  // The scroll sizes follow the view's extent.
  void SetZoom(int nZoom) override;
  void InitRunView() override;
  // The grid command reaches OnGridShow, which keeps the choice.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The document's view object, made (a designer view object with the
  // form's caption and the colour of new forms) when it has none.
  void SetViewOb();
  // The designer's property dialog (template 27930, the objects list and
  // the pin, the page "一般").
  CCorvelVBPSDlg* NewPropDlg() override;
  // The extent follows a view object changed by the dialog or by undo.
  void OnFormRestored() override;

  // ---- old-format forms (VyrViewOldFormat.cpp) ----
  // Hosts the Forms 2.0 Form control loaded from the old-format file and
  // converts its controls; gives the frame the panel's placement. FALSE
  // when the form cannot be hosted or read (the view stays empty). A file
  // that cannot be opened throws its file exception.
  virtual BOOL LoadOldFormat(LPCTSTR lpszPathName);
  // Makes a designer object of every control in tab order, with its
  // descriptor and a length rule for its maximum length; names the settings
  // left behind. FALSE only when the form cannot be read.
  virtual BOOL ConvertFormsControls(CUserForm* pForm);
  void GetFormsTabOrder(CUserForm* pForm, CDWordArray& ids);
  BOOL ConvertFormsFont(IDispatch* pControl, CExtLF& font);
  BOOL ImportOldFormFile(LPCTSTR lpszPathName) override;
  BOOL ConvertOldFormControls(CWnd* pForm) override;
  // ---- forms generated from a table (VyrViewGenerate.cpp) ----
  CCorvelOb* NewGeneratedLabel() override;
  CCorvelOb* NewGeneratedEdit() override;
  CCorvelOb* NewGeneratedButton() override;
  // As an object the developer drew: a data control gets its descriptor
  // with the next control id, and the font of new objects.
  void AdoptGeneratedObject(CCorvelOb* pOb) override;
  void EndGeneratedForm() override;

  CControlIdCounter m_ctrlIds;
  CTipWnd m_wndTip;
  COLORREF m_crBack = 0;
  COLORREF m_crFore = 0;

protected:
  BOOL ConfirmDelete(INT_PTR nIdx) override;
  void AfterUndoRedo(const CArray<INT_PTR, INT_PTR>& idx, BOOL bObjectsMade) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnBackColor();
  afx_msg void OnForeColor();
  afx_msg void OnGridShow();
  afx_msg void OnZoomRequest(UINT nID);

  afx_msg void OnFormRun();
  afx_msg void OnFormProperties();
  afx_msg void OnFormRules();
  // The form's own static package: bind and revert (VyrViewBind.cpp).
  afx_msg void OnBindPackage();
  afx_msg void OnUpdateBindPackage(CCmdUI* pCmdUI);
  afx_msg void OnRevertToDynamic();
  afx_msg void OnUpdateRevertToDynamic(CCmdUI* pCmdUI);
  afx_msg void OnFormSetServer();
  afx_msg void OnFormSetUserInfo();
  afx_msg void OnViewSetSqlId();
  afx_msg void OnFormSizeToContent();
  afx_msg void OnChangeControlKind(UINT nID);
  afx_msg void OnFilePrintPreview();
  afx_msg void OnUpdateEditMode(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFormProperties(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFormRules(CCmdUI* pCmdUI);
  afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
  afx_msg void OnUpdateHasObjects(CCmdUI* pCmdUI);
  afx_msg void OnUpdateChangeControlKind(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFilePrintPreview(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFileSaveOnServer(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  // The edit, in a step of nKind that keeps the panel and the rules when
  // the form is bound to its package (outside any open step); TRUE when
  // the edit answered TRUE.
  BOOL InFormStep(int nKind, const std::function<BOOL()>& edit);
  // The design rectangle anchors start from (kept while previewing).
  CRect DesignRect(CCorvelOb* pOb);
  // Ids stay unique after undo and redo brought objects back from bytes.
  void KeepIdsUnique();
  // The control id of every object (-1 for objects without a descriptor).
  std::vector<LONG> GetCtrlIds();
  // Every spinner without a descriptor gets one with the next id.
  void GiveSpinnersDescriptors();
  // A mouse message that a design grid window of the edited form takes
  // itself (sizing its columns) instead of the design surface.
  BOOL IsDesignGridMouse(const MSG* pMsg);
  // The extent for (cx, cy); bStore also writes it to the view object.
  BOOL FitExtent(int cx, int cy, BOOL bStore);
  // Takes the view object's extent when the form is another one.
  void SyncExtent();
  void SetExtentScrollSizes();

  CSize m_sizeDesign{0, 0};
  CSize m_sizeExtent{0, 0};
  BOOL m_bExtentFromContent = FALSE;
  const CCorvelViewOb* m_pExtentOb = nullptr;  // the view object the extent came from
  std::map<const CCorvelOb*, CRect> m_designRects;
  std::unique_ptr<CVyrMoveUndo> m_pMoveUndo;
  // Set while the control windows are made again for a mode: the focus
  // moves on as old windows go, which is no reason to scroll.
  BOOL m_bMakingWindows = FALSE;
};

// Trims strSql and folds its blanks outside double quotes to one, dropping
// those around ",", "=", "<" and ">"; bUpper upper-cases what is outside
// double quotes.
void NormalizeSqlText(CString& strSql, BOOL bUpper);
