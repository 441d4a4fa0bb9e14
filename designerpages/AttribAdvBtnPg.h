// CAttribAdvBtnPg: the details of the action chosen on the page before it,
// shown in one of seven child pages below a common frame; actions without
// details show only a line saying so.
#pragma once

#include "afx/Map.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "formmodel/ActionBtnAttributes.h"
#include "ui/PropertyPage.h"

class CVyrDoc;
class CListBox;
class CPropertySheet;

namespace vyr {

class CAttribBtnAdvLaunchLOBPg;
class CAttribBtnAdvOpenFormPg;
class CAttribBtnAdvMultiActsPg;
class CAttribAdvBtnExecCommandPg;
class CAttribBtnAdvRunCtrlPg;
class CAttribBtnAdvRefreshCtrlsPg;
class CAttribBtnAdvRunSQLPg;

class CAttribAdvBtnPg : public CPropertyPage, public CActionBtnAdvancedFields, public IAdvancedActionPage {
  DECLARE_DYNCREATE(CAttribAdvBtnPg)
public:
  // The child pages by index.
  enum { kLaunchLob = 0, kOpenForm = 1, kMultiple = 2, kExecute = 3, kLaunchControl = 4, kRefresh = 5, kRunSql = 6 };

  CAttribAdvBtnPg();
  ~CAttribAdvBtnPg() override;

  // The form whose controls the child pages offer and whose server they
  // use; the sheet's caller sets it (the active form when it does not).
  CVyrDoc* m_pDoc = nullptr;

  // Short caption to child page index.
  CMap<CString, const char*, int, int> m_childIndex;
  int m_nShownChild = -1;

  CAttribBtnAdvLaunchLOBPg* m_pLaunchLob = nullptr;
  CAttribBtnAdvOpenFormPg* m_pOpenForm = nullptr;
  CAttribBtnAdvMultiActsPg* m_pMultiActs = nullptr;
  CAttribAdvBtnExecCommandPg* m_pExecCommand = nullptr;
  CAttribBtnAdvRunCtrlPg* m_pRunCtrl = nullptr;
  CAttribBtnAdvRefreshCtrlsPg* m_pRefreshCtrls = nullptr;
  CAttribBtnAdvRunSQLPg* m_pRunSql = nullptr;

  // Fills m_childIndex; every caller runs it after adding the pages and
  // before filling them.
  void InitChildPageMap();
  // Whether the action chosen on the page second from last of the sheet
  // (the parent window when pSheet is null) has details to edit.
  BOOL HasActionDetails(CPropertySheet* pSheet) override;
  BOOL HasActionDetails() { return HasActionDetails(nullptr); }
  // After the sheet's Cancel: the sub-actions created while it was open.
  void DeleteAddedSubActions();
  // After the sheet's OK: the sub-actions taken out while it was open.
  void DeleteRemovedSubActions();
  // Another action was chosen: the steps of a multiple action go to the
  // removed list, so that OK deletes them and Cancel leaves them with the
  // button.
  void DropSubActions();

  // The form's controls (names) as the child pages offer them: the given
  // items, or the form's data controls (without text boxes when
  // bNoTextBoxes), less those in pExclude.
  void FillControlList(CListBox& list, const CStringArray* pItems, const CStringArray* pExclude,
                       BOOL bNoTextBoxes) const;
  CVyrDoc* Doc() const;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  // The child page of an index (null for none).
  CPropertyPage* Child(int nIndex) const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // A child page's change is this page's: the sheet enables Apply. The
  // children mark every change of their controls; what this page writes
  // into them as it makes and shows them is no change of the developer's.
  afx_msg LRESULT OnChildChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  BOOL m_bFilling = FALSE;
  // The page before this one, whose action this page details.
  CActionBtnActionFields* ActionPage() const;
  // The index of the child that serves that action; -1 when it has none
  // or its window could not be made.
  int ChildIndexOfAction() const;
  void ShowNoDetails(BOOL bShow);
};

}  // namespace vyr
