// CAttribFormatPg: how a numeric value of the bound column is shown and
// typed (decimals, separators, percentage, scientific notation, currency,
// negative pattern), or for other types hexadecimal display and input
// limited to the column length. What it offers depends on the type of the
// column the control's values come from.
#pragma once

#include "designerpages/NumberFormatControls.h"
#include "ui/PropertyPage.h"
#include "ui/SpinButtonCtrl.h"

class CPropertySheet;

namespace vyr {

class CAttribComboSrcPg;

class CAttribFormatPg : public CPropertyPage, public CNumberFormatFields {
  DECLARE_DYNCREATE(CAttribFormatPg)
public:
  CAttribFormatPg();
  ~CAttribFormatPg() override;

  BOOL m_bHex = FALSE;
  BOOL m_bHexLowerCase = FALSE;
  BOOL m_bRestrictByLength = FALSE;
  // Set by the text box's sheet, which has no value source page.
  BOOL m_bStandAlone = FALSE;
  CString m_strInfo;

  // After OK: decimals still not set take those the value source recorded
  // for its first result column.
  void SetColumnTypeFromSource(CPropertySheet* pSheet);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;

  // What the column the values come from allows.
  enum class Offer { nothing, hexOnly, number };

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnOptionClicked();
  DECLARE_MESSAGE_MAP()

private:
  // The information text and the offer for the sheet's value source; the
  // decimals it recorded for the first result column in nDigits (-1 when
  // it knows none).
  Offer Inspect(CPropertySheet* pSheet, UINT& nInfo, int& nDigits);
  // The first result column's decimals and type as the source page records
  // them; FALSE when it records none.
  static BOOL FirstColumn(const CAttribComboSrcPg& source, int& nDigits, int& nType);
  void ShowOffer(Offer offer);

  CSpinButtonCtrl m_wndSpin;
  // The sheet's SELECT was described on its server during this run: the
  // decimals the source page held before came from the record, not from
  // the statement's columns.
  BOOL m_bSelectDescribed = FALSE;
};

}  // namespace vyr
