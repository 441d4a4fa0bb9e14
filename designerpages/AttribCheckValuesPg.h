// CAttribCheckValuesPg: how a bound check box reads its state from the
// database value (state, operator, compare value), which values it writes
// for its two states, and which values SQL text referring to it gets.
#pragma once

#include "ui/PropertyPage.h"

namespace vyr {

class CAttribCheckValuesPg : public CPropertyPage {
  DECLARE_DYNAMIC(CAttribCheckValuesPg)
public:
  CAttribCheckValuesPg();
  ~CAttribCheckValuesPg() override;

  // Captions, as the record stores them.
  CString m_strState;
  CString m_strOperator;
  CString m_strCompareValue;
  CString m_strCheckedValue;
  CString m_strClearedValue;
  CString m_strCheckedReferValue;
  CString m_strClearedReferValue;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // TRUE when the page holds values the user gave: a text, or a state or
  // operator other than the first entries it shows a check box without
  // values (looking at the page gives none).
  BOOL GivesValues() const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnOperatorChosen();
  afx_msg void OnChanged();
  DECLARE_MESSAGE_MAP()

private:
  // The database and write values only mean something while the column
  // page has a table chosen; a null test takes no compare value.
  void UpdateEnabling();
  BOOL HasTableChosen() const;

  CString m_strShownState;     // the entries filled in for a box without values
  CString m_strShownOperator;
};

}  // namespace vyr
