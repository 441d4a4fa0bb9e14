// CAttribFormatLCPg: the columns a list or grid control shows (heading,
// width, alignment, lock, number format), kept in step with the result
// columns of its value source; one column at a time is edited in the
// column format dialog.
#pragma once

#include "afx/Array.h"
#include "ui/PropertyPage.h"

class CPropertySheet;

namespace vyr {

class CAttribFormatLCPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribFormatLCPg)
public:
  CAttribFormatLCPg();
  ~CAttribFormatLCPg() override;

  // One entry per column, in display order (the record's order).
  CStringArray m_names;
  CStringArray m_headings;
  CUIntArray m_widths;
  CUIntArray m_alignments;
  CStringArray m_formats;
  CStringArray m_currencySymbols;
  CByteArray m_thousands;
  CByteArray m_scientific;
  CByteArray m_percent;
  CByteArray m_currency;
  CWordArray m_decimals;
  CWordArray m_currencyPositions;
  CWordArray m_negativeFormats;
  CByteArray m_locked;
  int m_nColumns = 0;
  // Set by the sheet: the control's width in pixels, and whether the lock
  // is offered (a list in grid view).
  int m_nControlWidth = 0;
  BOOL m_bShowLocked = FALSE;

  // After OK: the columns brought in step with a described statement or
  // the existing values; no columns otherwise.
  void SyncWithSourcePage(CPropertySheet* pSheet);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace vyr
