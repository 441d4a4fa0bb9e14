// CAttribFormatPg: how a numeric value of the bound column is shown and
// typed (decimals, separators, percentage, scientific notation, currency,
// negative pattern), or for other types hexadecimal display and input
// limited to the column length. What it offers depends on the type of the
// column the control's values come from.
#pragma once

#include "designerpages/NumberFormatControls.h"
#include "ui/PropertyPage.h"

class CPropertySheet;

namespace vyr {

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

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace vyr
