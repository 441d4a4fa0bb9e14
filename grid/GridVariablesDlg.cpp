// The variables of a grid's formulas.
#include "grid/GridVariablesDlg.h"

#include <cstring>

#include "afx/MsgBox.h"
#include "engine/GridFormula.h"
#include "formmodel/ValueCheck.h"
#include "ui/DataExchange.h"
#include "commonui/ListHelpers.h"

namespace {

// String resource ids. CheckVariableCharacters and Validate pass them around as results, with 0
// meaning that nothing is wrong.
enum : UINT {
  kIdsVariable = 33340,
  kIdsValue = 33341,
  kIdsNameEmpty = 33337,
  kIdsNameTwice = 33339,
  kIdsNameIsHeading = 33338,
  kIdsBracketsMisplaced = 33343,
  kIdsNameBadSymbol = 33344,
  kIdsNameIsNumber = 33336,
};

// Characters a name may hold only inside brackets.
constexpr const char* kVariableSymbols = "~`!@#$%&_?\\|<>;:{}()-+=*/.,";

CString VariableString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

void VariableMessage(UINT nID, const CString& strName) {
  CString strText = VariableString(nID);
  strText.Replace("%1", strName);
  AfxMessageBox(strText, MB_OK);
}

// The message a name breaks, or 0 when its characters are acceptable.
UINT CheckVariableCharacters(const CString& strName) {
  // "[a b]" passes: the bracket at index 0 opens the name and counts as a letter, the space is
  // accepted inside, and the closing bracket is the last byte. "a[b]" fails at index 1, and "12"
  // passes the loop but has no letter, so it is reported as a number.
  const int n = strName.GetLength();
  bool bLetter = false, bOpen = false, bClosed = false;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(strName[i]);
    if (bClosed) return kIdsBracketsMisplaced;
    if (c >= 0x80) {
      // A byte from 0x80 up counts as a letter, and the loop below skips the UTF-8 continuation
      // bytes so that the whole character is taken at once.
      bLetter = true;
      while (i + 1 < n && (static_cast<unsigned char>(strName[i + 1]) & 0xC0) == 0x80) ++i;
    } else if (c == '[') {
      if (i != 0) return kIdsBracketsMisplaced;
      bOpen = bLetter = true;
    } else if (c == ']') {
      if (!bOpen) return kIdsNameBadSymbol;
      if (i != n - 1) return kIdsBracketsMisplaced;
      bClosed = true;
    } else if (bOpen) {
      // Inside brackets every character is part of the name.
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      bLetter = true;
    } else if (std::strchr(kVariableSymbols, c)) {
      // Digits and spaces are not in the list and fall through: they are allowed but do not make a
      // name on their own.
      return kIdsNameBadSymbol;
    }
  }
  if (bOpen && !bClosed) return kIdsBracketsMisplaced;
  return bLetter ? 0u : UINT(kIdsNameIsNumber);
}

}  // namespace

BEGIN_MESSAGE_MAP(CGridVariablesDlg, CDialog)
  ON_BN_CLICKED(IDC_GRID_VARIABLES_ADD, OnAdd)
  ON_BN_CLICKED(IDC_GRID_VARIABLES_MODIFY, OnModify)
  ON_BN_CLICKED(IDC_GRID_VARIABLES_DELETE, OnDelete)
END_MESSAGE_MAP()

CGridVariablesDlg::CGridVariablesDlg(CWnd* pParent) : CDialog(IDD_GRID_VARIABLES, pParent) {}

CGridVariablesDlg::~CGridVariablesDlg() = default;

void CGridVariablesDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GRID_VARIABLES_LIST, m_list);
}

BOOL CGridVariablesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // OnCancel needs these copies, since adding and deleting rows change the arrays at once and OnOK
  // overwrites them even when validation then fails.
  m_namesGiven.Copy(m_names);
  m_valuesGiven.Copy(m_values);
  CRect rc;
  m_list.GetClientRect(&rc);
  const int nWidth = rc.Width() / 2 - 16;
  m_list.InsertColumn(0, VariableString(kIdsVariable), LVCFMT_LEFT, nWidth);
  m_list.InsertColumn(1, VariableString(kIdsValue), LVCFMT_LEFT, nWidth);
  for (int i = 0; i < m_names.GetSize(); ++i) {
    const int nItem = AppendListItem(m_list, m_names[i]);
    // There may be fewer values than names; such a row keeps an empty value cell.
    if (i < m_values.GetSize()) m_list.SetItemText(nItem, 1, m_values[i]);
  }
  m_list.m_bEditable = TRUE;
  m_list.m_nEditColumn = -1;
  return TRUE;
}

void CGridVariablesDlg::OnAdd() {
  const int nSelected = GetSelectedListItem(m_list);
  int nNew;
  if (nSelected < 0) {
    const CString strVariable = VariableString(kIdsVariable);
    nNew = AppendListItem(m_list, strVariable);
    m_list.SetItemText(nNew, 1, strVariable);
    // The blanks only keep the arrays in step with the rows. OnOK replaces them with the texts in
    // the list.
    m_names.Add(" ");
    m_values.Add(" ");
  } else {
    // The new row goes below the selected one and starts as a copy of it, so its name has to be
    // edited before Validate accepts it.
    nNew = nSelected + 1;
    m_list.InsertItem(nNew, m_list.GetItemText(nSelected, 0));
    m_list.SetItemText(nNew, 1, m_list.GetItemText(nSelected, 1));
    m_names.InsertAt(nNew, " ");
    m_values.InsertAt(nNew, " ");
  }
  m_list.SetFocus();
  m_list.EnsureVisible(nNew, FALSE);
  SelectListItem(m_list, nNew);
}

void CGridVariablesDlg::OnModify() {
  if (GetSelectedListItem(m_list) >= 0) m_list.EditCellAt(CPoint(10, 10));
}

void CGridVariablesDlg::OnDelete() {
  const int nSelected = GetSelectedListItem(m_list);
  if (nSelected < 0) return;
  m_list.DeleteItem(nSelected);
  if (nSelected < m_names.GetSize()) m_names.RemoveAt(nSelected);
  if (nSelected < m_values.GetSize()) m_values.RemoveAt(nSelected);
  m_list.SetFocus();
  const int nCount = m_list.GetItemCount();
  if (nCount == 0) return;
  // Selects the row that moved up into the gap, or the new last row: deleting index 2 of three
  // rows leaves two, so index 1 is selected.
  const int nNext = nSelected < nCount ? nSelected : nCount - 1;
  m_list.EnsureVisible(nNext, FALSE);
  SelectListItem(m_list, nNext);
}

void CGridVariablesDlg::OnOK() {
  const int nCount = m_list.GetItemCount();
  // Cell edits reach the arrays only here, so both are sized to the list and refilled from it
  // before Validate reads them.
  m_names.SetSize(nCount);
  m_values.SetSize(nCount);
  for (int i = 0; i < nCount; ++i) {
    m_names[i] = m_list.GetItemText(i, 0);
    m_values[i] = m_list.GetItemText(i, 1);
  }
  int nBad = -1;
  if (Validate(nBad)) {
    EndDialog(IDOK);
    return;
  }
  m_list.SetFocus();
  if (nBad >= 0) {
    m_list.EnsureVisible(nBad, FALSE);
    SelectListItem(m_list, nBad);
  }
}

void CGridVariablesDlg::OnCancel() {
  m_names.Copy(m_namesGiven);
  m_values.Copy(m_valuesGiven);
  CDialog::OnCancel();
}

// Rows are checked from the last up and the first fault ends the check, so one message appears and
// nBadIndex is the lowest faulty row in the list. Arrays of unequal size fail without a message
// and leave nBadIndex at -1.
BOOL CGridVariablesDlg::Validate(int& nBadIndex) {
  nBadIndex = -1;
  if (m_names.GetSize() != m_values.GetSize()) return FALSE;
  for (int i = int(m_names.GetSize()) - 1; i >= 0; --i) {
    const CString& strName = m_names[i];
    UINT nMessage = 0;
    // Emptiness is tested first because an empty name has no letter and would otherwise be
    // reported as a number.
    if (strName.IsEmpty()) nMessage = kIdsNameEmpty;
    else if (FindStringIndex(m_names, strName) < i) nMessage = kIdsNameTwice;
    else if (FindStringIndex(m_headings, strName) >= 0) nMessage = kIdsNameIsHeading;
    else nMessage = CheckVariableCharacters(strName);
    if (nMessage) {
      VariableMessage(nMessage, strName);
      nBadIndex = i;
      return FALSE;
    }
  }
  // The formulas read a value as a number: one that is none is refused here,
  // once the names hold, rather than read as its first digits or as
  // undefined there. A blank value is left for the formulas to call
  // undefined.
  for (int i = int(m_names.GetSize()) - 1; i >= 0; --i) {
    CString strValue = m_values[i], strNumber;
    // Only the local copy is trimmed; the stored value keeps its spaces, and one made of spaces
    // alone counts as blank.
    strValue.Trim();
    if (!strValue.IsEmpty() && !CCellReference::IsNumberText(strValue, strNumber)) {
      AfxMessageBox(CValueCheck::RefusalText(CValueCheck::kDecimal, m_names[i]), MB_OK);
      nBadIndex = i;
      return FALSE;
    }
  }
  return TRUE;
}
