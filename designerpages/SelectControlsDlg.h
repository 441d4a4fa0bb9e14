// CSelectControlsDlg: picks other controls of the form by name, for a list
// that is filled again whenever the value of one of them changes. The
// control being edited is never offered.
#pragma once

#include "afx/Array.h"
#include "ui/Dialog.h"
#include "ui/ListBox.h"

class CFormCtrl;
class CVyrDoc;

namespace vyr {

class CSelectControlsDlg : public CDialog {
public:
  explicit CSelectControlsDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;

  // The chosen names: the caller's, then those moved in, in that order.
  CStringArray m_chosen;
  // The names offered and not chosen, in the same kind of order.
  CStringArray m_available;
  BOOL m_bNoTextBoxes = TRUE;
  BOOL m_bWithCheckBoxes = FALSE;
  // The form whose objects are offered and the control whose sheet is open.
  CVyrDoc* m_pDoc = nullptr;
  const CFormCtrl* m_pEdited = nullptr;

  CListBox m_wndAvailable;
  CListBox m_wndChosen;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnAddAll();
  afx_msg void OnRemoveAll();
  afx_msg void OnSelChange();
  afx_msg void OnFocusAvailable();
  afx_msg void OnFocusChosen();
  DECLARE_MESSAGE_MAP()

private:
  // Whether an object of this class is offered at all.
  BOOL Offers(const CObject* pOb) const;
  // Moves the selected items of one list to the other, one at a time from
  // the top, keeping the two name arrays in step.
  void Move(CListBox& from, CListBox& to, CStringArray& fromNames, CStringArray& toNames);
  void UpdateButtons();
};

}  // namespace vyr
