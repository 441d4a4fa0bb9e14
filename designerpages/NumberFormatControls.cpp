/*
 * Keeps a dialog's number format check boxes consistent with one another, and turns a finished
 * format into a one-line summary. The rules work on the live controls by id and keep no state
 * between calls, while the summary is built from the stored fields alone.
 */
#include "designerpages/NumberFormatControls.h"

#include <iterator>

#include "res/vyr/resource.h"
#include "ui/Wnd.h"

namespace vyr {

namespace {

BOOL Checked(CWnd& dlg, int nId) { return nId != 0 && dlg.IsDlgButtonChecked(nId) == BST_CHECKED; }

void Enable(CWnd& dlg, int nId, BOOL bEnable) {
  if (nId == 0) return;
  if (CWnd* pWnd = dlg.GetDlgItem(nId)) pWnd->EnableWindow(bEnable);
}

void Clear(CWnd& dlg, int nId) {
  if (nId != 0) dlg.CheckDlgButton(nId, BST_UNCHECKED);
}

CString Loaded(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

}  // namespace

void ApplyNumberFormatRules(CWnd& dlg, const CNumberFormatIds& ids) {
  if (Checked(dlg, ids.nScientific)) {
    Clear(dlg, ids.nCurrency);
    Enable(dlg, ids.nThousands, FALSE);
    Enable(dlg, ids.nPercent, FALSE);
    Enable(dlg, ids.nCurrency, FALSE);
    Enable(dlg, ids.nScientific, TRUE);
  } else {
    // If both are checked, percent wins and currency is cleared before either state is read below.
    if (Checked(dlg, ids.nPercent)) Clear(dlg, ids.nCurrency);
    const BOOL bPercent = Checked(dlg, ids.nPercent);
    const BOOL bCurrency = Checked(dlg, ids.nCurrency);
    // Scientific can be turned on only while the other three are off.
    Enable(dlg, ids.nScientific, !(Checked(dlg, ids.nThousands) || bPercent || bCurrency));
    Enable(dlg, ids.nThousands, TRUE);
    Enable(dlg, ids.nPercent, !bCurrency);
    Enable(dlg, ids.nCurrency, !bPercent);
  }
  // Read again, since currency may have been cleared above.
  const BOOL bCurrency = Checked(dlg, ids.nCurrency);
  for (int nId : {ids.nSymbolLabel, ids.nSymbol, ids.nPositionLabel, ids.nPosition, ids.nCurrencyHint})
    Enable(dlg, nId, bCurrency);
  if (!Checked(dlg, ids.nHex)) Clear(dlg, ids.nHexLowerCase);
  Enable(dlg, ids.nHexLowerCase, Checked(dlg, ids.nHex));
}

CString BuildNumberFormatText(const CNumberFormatFields& fmt) {
  CString s;
  // A pattern out of range is left out but its semicolon stays, so the decimals remain the second
  // part. Pattern 1 with 2 decimals and no options gives "-1.1;2;".
  if (fmt.m_nNegativeFormat >= 0 && fmt.m_nNegativeFormat < int(std::size(kNegativePatterns)))
    s += kNegativePatterns[fmt.m_nNegativeFormat];
  s += ';';
  CString strDecimals;
  strDecimals.Format("%d", fmt.m_nDecimals);
  s += strDecimals + ';';
  if (fmt.m_bThousands) s += Loaded(IDS_NUMFMT_THOUSANDS) + ';';
  if (fmt.m_bPercent) s += Loaded(IDS_NUMFMT_PERCENT) + ';';
  if (fmt.m_bScientific) s += Loaded(IDS_NUMFMT_SCIENTIFIC) + ';';
  if (fmt.m_bCurrency) {
    s += Loaded(IDS_NUMFMT_CURRENCY) + ';';
    s += fmt.m_strCurrencySymbol + ';';
    if (fmt.m_nCurrencyPosition >= 0 && fmt.m_nCurrencyPosition < int(std::size(kCurrencyPositionPatterns)))
      s += kCurrencyPositionPatterns[fmt.m_nCurrencyPosition];
    s += ';';
  }
  return s;
}

}  // namespace vyr
