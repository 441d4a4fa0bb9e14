// CAttribBtnActionPg: which action a command button (or the form's initial
// action, or one step of a multiple action) runs, chosen from a fixed list
// of long captions; the record keeps the short caption.
#pragma once

#include "afx/Map.h"
#include "formmodel/ActionBtnAttributes.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

class CPropertySheet;

namespace vyr {

class CAttribAdvBtnPg;

class CAttribBtnActionPg : public CPropertyPage, public CActionBtnActionFields {
  DECLARE_DYNCREATE(CAttribBtnActionPg)
public:
  CAttribBtnActionPg();
  ~CAttribBtnActionPg() override;

  // Offer the actions only a button runs and show that the action is a
  // button's.
  BOOL m_bForButton = TRUE;
  // Leave out the multiple-actions item.
  BOOL m_bNoMultiple = FALSE;
  // The text of the selected item: a blank and the long caption.
  CString m_strSelection;
  // Short caption to list index (decimal text).
  CMapStringToString m_actionIndex;
  CListBox m_wndList;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

  // Whether the list offers the action with this short caption's id in
  // this setting.
  BOOL Offers(UINT nShortCaption) const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChangeList();
  DECLARE_MESSAGE_MAP()

private:
  CPropertySheet* Sheet() const;
  // The page after this one: the advanced page whose details the chosen
  // action resets.
  CAttribAdvBtnPg* AdvancedPage() const;
};

}  // namespace vyr
