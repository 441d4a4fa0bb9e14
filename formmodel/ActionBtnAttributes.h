// CActionBtnAttributes: what a command button (or the form's initial
// action, or one step of a multiple action) does: the action's caption
// (English keyword in the archive), its parameters, a second list (the
// opened form's receiving controls, or a LOB launch's settings), the
// open-form options and, for "Multiple", the sub-actions it owns.
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"
#include "formmodel/CtrlAttributes.h"

// What the designer's button-action page edits of the record: the action's
// caption. The page derives from it, so the record needs no page header.
struct CActionBtnActionFields {
  CString m_strAction;
};

// What the designer's advanced action page edits of the record. The
// sub-action records are shared with the record, not copied.
struct CActionBtnAdvancedFields {
  BOOL m_bServerForm = FALSE;
  BOOL m_bCloseCurrent = FALSE;
  BOOL m_bRefreshOnLinkChange = TRUE;
  BOOL m_bOverlapped = TRUE;
  BOOL m_bFindLinkedRows = TRUE;
  BOOL m_bUseDefaultFormPath = FALSE;
  CString m_strFormPath;
  CStringArray m_linked;
  CStringArray m_params;
  CPtrArray m_subActions;  // CActionBtnAttributes*
};

class CActionBtnAttributes : public CCtrlAttributes {
  DECLARE_SERIAL(CActionBtnAttributes)
public:
  CActionBtnAttributes() = default;
  ~CActionBtnAttributes() override;
  CActionBtnAttributes(const CActionBtnAttributes& other) : CCtrlAttributes() { *this = other; }
  // Deep copy, sub-actions included.
  CActionBtnAttributes& operator=(const CActionBtnAttributes& other);

  // Storing leaves the record as it is: parameters naming controls that are
  // no longer on the archive's form are only left out of what is written.
  void Serialize(CArchive& ar) override;

  // The open-form options link controls, popup and refresh on parent
  // change off.
  void ApplyUserProgramDefaults() override;

  // The LOB column the button launches (from the LOB settings).
  const CColumnBinding* GetColumnBinding() const override { return &m_lobBinding; }
  // Rewrites the LOB settings' table and column, so that the button follows
  // its column when the form's tables change; an action without LOB
  // settings has no column to change.
  void SetColumnBinding(const CColumnBinding& binding) override;
  // Its own LOB settings' column, then those of its steps, depth first:
  // a LOB launch among the steps follows its column as the button's does.
  int GetBindingPlaceCount() const override;
  CColumnBinding GetBindingPlace(int n) const override;
  void SetBindingPlace(int n, const CColumnBinding& binding) override;
  // The record whose own binding is place n (this one for 0), or null.
  const CActionBtnAttributes* GetBindingPlaceRecord(int n) const;
  CActionBtnAttributes* GetBindingPlaceRecord(int n) {
    return const_cast<CActionBtnAttributes*>(static_cast<const CActionBtnAttributes*>(this)->GetBindingPlaceRecord(n));
  }

  // Open options.
  CStringArray& GetParameters() { return m_params; }
  CStringArray& GetChildControls() { return m_secondList; }
  CStringArray& GetLinkedControls() { return m_secondList; }
  const CString& GetFormPath() const { return m_strFormPath; }
  BOOL IsServerForm() const { return m_bServerForm; }
  BOOL GetCloseCurrent() const { return m_bCloseCurrent; }
  BOOL IsLinkControls() const { return m_bLinkControls; }
  BOOL IsPopup() const { return m_bPopup; }
  // The opened form searches again for the rows of the linked values.
  BOOL IsRefreshOnParentChange() const { return m_bFindLinkedRows; }
  BOOL IsFromFormDirectory() const { return m_bFromFormDirectory; }
  // Pairs of calling-form and opened-form controls (the shorter list rules).
  int GetLinkCount() const;

  // The LOB settings' value-to-extension pairs (second list from element
  // 4 on); FALSE, with both lists empty, when they do not come in pairs.
  BOOL GetLobMappings(CStringArray& values, CStringArray& extensions) const;
  // Into and out of the designer's two action pages. The pages and the
  // record share the sub-action records; ReadPages takes over the pages'
  // list without deleting what it drops (the advanced page keeps account
  // of records it added and removed).
  void FillPages(CActionBtnActionFields& actionPage, CActionBtnAdvancedFields& advancedPage) const;
  void ReadPages(const CActionBtnActionFields& actionPage, const CActionBtnAdvancedFields& advancedPage);

  // Which action the caption names, by the host's captions.
  BOOL IsAction(UINT nCaptionId) const;
  // The captions of the actions whose parameters are no plain control names.
  enum CaptionId : UINT { kExecuteCaption = 33110, kOpenCaption = 33188, kSqlCaption = 33190, kMultipleCaption = 33223 };
  // Deletes the sub-actions.
  void DeleteSubActions();
  int GetSubActionCount() const { return int(m_subActions.GetSize()); }
  CActionBtnAttributes* GetSubAction(int n) const { return static_cast<CActionBtnAttributes*>(m_subActions[n]); }
  // Takes over the record.
  void AddSubAction(CActionBtnAttributes* pAction) { m_subActions.Add(pAction); }

  // Deepest nesting of multiple actions a form may hold.
  static constexpr int kMaxNesting = 32;

  CString m_strAction;
  CStringArray m_params;
  CStringArray m_secondList;
  CString m_strFormPath;
  BOOL m_bServerForm = FALSE;
  BOOL m_bCloseCurrent = FALSE;
  BOOL m_bFindLinkedRows = TRUE;
  BOOL m_bLinkControls = TRUE;
  BOOL m_bPopup = TRUE;
  BOOL m_bFromFormDirectory = FALSE;

protected:
  void Store(CArchive& ar) const;
  void Load(CArchive& ar, int nDepth);
  void ResetToDefaults();
  void SetLobBinding();

  CObArray m_subActions;  // owned CActionBtnAttributes
  CColumnBinding m_lobBinding;
};
