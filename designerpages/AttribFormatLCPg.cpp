// The list column format page of the list and grid sheets, and the column
// format dialog it edits one column with.
#include "designerpages/AttribFormatLCPg.h"

#include <iterator>

#include "afx/MsgBox.h"
#include "designerpages/AttribComboSrcPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "res/vyr/resource.h"
#include "ui/CommCtrl.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"

namespace vyr {

namespace {

// Decimals of 10 or more mark a column that is not a number.
constexpr WORD kNotNumeric = 10;
// The position is the stored alignment value: 0 left, 1 right, 2 centre. The dialog's combo box
// and the list's caption both rely on this order.
constexpr UINT kAlignmentCaptions[] = {IDS_LCFMT_LEFT, IDS_LCFMT_RIGHT, IDS_LCFMT_CENTER};

CString Loaded(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// Appends in array order, so that the index of an entry in the combo box equals the index of its
// pattern. DDX_CBIndex stores that index.
void AddStrings(CWnd& dlg, int nIDC, const char* const* pTexts, size_t nCount) {
  for (size_t i = 0; i < nCount; ++i)
    dlg.SendDlgItemMessage(nIDC, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pTexts[i]));
}

void ShowItem(CWnd& dlg, int nIDC, BOOL bShow) {
  if (CWnd* pWnd = dlg.GetDlgItem(nIDC)) pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Reads a parallel array that may be shorter than the names and gives the fallback past its end.
// It returns by value, so the result stays good when the array is changed afterwards. The index
// must not be negative.
template <class A, class V>
V At(const A& a, int i, V fallback) {
  return i < a.GetSize() ? V(a[i]) : fallback;
}

}  // namespace

// ---- CColumnFormatDlg ----

BEGIN_MESSAGE_MAP(CColumnFormatDlg, CDialog)
  ON_BN_CLICKED(IDC_COLFMT_THOUSANDS, OnFormatCheck)
  ON_BN_CLICKED(IDC_COLFMT_PERCENT, OnFormatCheck)
  ON_BN_CLICKED(IDC_COLFMT_SCIENTIFIC, OnFormatCheck)
  ON_BN_CLICKED(IDC_COLFMT_CURRENCY, OnFormatCheck)
END_MESSAGE_MAP()

CColumnFormatDlg::CColumnFormatDlg(CWnd* pParent) : CDialog(IDD_COLUMN_FORMAT, pParent) {}
CColumnFormatDlg::~CColumnFormatDlg() = default;

// Names this dialog's controls for the shared number format rules. The table is built on the first
// call and then reused by OnInitDialog() and OnFormatCheck().
const CNumberFormatIds& CColumnFormatDlg::RuleIds() {
  static const CNumberFormatIds ids = [] {
    CNumberFormatIds r;
    r.nThousands = IDC_COLFMT_THOUSANDS;
    r.nPercent = IDC_COLFMT_PERCENT;
    r.nScientific = IDC_COLFMT_SCIENTIFIC;
    r.nCurrency = IDC_COLFMT_CURRENCY;
    r.nSymbolLabel = IDC_COLFMT_SYMBOL_LABEL;
    r.nSymbol = IDC_COLFMT_SYMBOL;
    r.nPositionLabel = IDC_COLFMT_POSITION_LABEL;
    r.nPosition = IDC_COLFMT_POSITION;
    r.nCurrencyHint = IDC_COLFMT_HINT;
    return r;
  }();
  return ids;
}

// m_bNumeric and m_bShowLocked decide which controls take part, so the caller sets both before
// DoModal().
void CColumnFormatDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_COLFMT_HEADING, m_strHeading);
  DDX_Text(pDX, IDC_COLFMT_WIDTH, m_nWidth);
  DDX_CBIndex(pDX, IDC_COLFMT_ALIGN, m_nAlignment);
  // For a column that is not a number the fields are left out in both directions: the hidden
  // controls are neither checked against the range nor read back.
  if (m_bNumeric) {
    DDX_Text(pDX, IDC_COLFMT_DECIMALS, m_format.m_nDecimals);
    // The upper limit of 9 keeps an edited number below kNotNumeric; 10 would turn it into a
    // column without a number format. The check must directly follow the exchange of its own
    // field, because a failed check returns the focus to the control exchanged last.
    DDV_MinMaxInt(pDX, m_format.m_nDecimals, 0, 9);
    DDX_Check(pDX, IDC_COLFMT_THOUSANDS, m_format.m_bThousands);
    DDX_Check(pDX, IDC_COLFMT_PERCENT, m_format.m_bPercent);
    DDX_Check(pDX, IDC_COLFMT_SCIENTIFIC, m_format.m_bScientific);
    DDX_Check(pDX, IDC_COLFMT_CURRENCY, m_format.m_bCurrency);
    DDX_Text(pDX, IDC_COLFMT_SYMBOL, m_format.m_strCurrencySymbol);
    DDX_CBIndex(pDX, IDC_COLFMT_POSITION, m_format.m_nCurrencyPosition);
    DDX_CBIndex(pDX, IDC_COLFMT_NEGATIVE, m_format.m_nNegativeFormat);
  }
  if (m_bShowLocked) DDX_Check(pDX, IDC_COLFMT_LOCKED, m_bLocked);
}

// The combo boxes are filled before the base class call, since that call runs DoDataExchange() and
// selects entries by index. With empty lists the selections would be lost.
BOOL CColumnFormatDlg::OnInitDialog() {
  for (UINT nId : kAlignmentCaptions) {
    const CString s = Loaded(nId);
    SendDlgItemMessage(IDC_COLFMT_ALIGN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
  }
  AddStrings(*this, IDC_COLFMT_POSITION, kCurrencyPositionPatterns, std::size(kCurrencyPositionPatterns));
  AddStrings(*this, IDC_COLFMT_NEGATIVE, kNegativePatterns, std::size(kNegativePatterns));
  SendDlgItemMessage(IDC_COLFMT_DECIMALS_SPIN, UDM_SETBUDDY,
                     reinterpret_cast<WPARAM>(GetDlgItem(IDC_COLFMT_DECIMALS)->m_hWnd));
  // The low word is the upper limit and the high word the lower one, so the range runs from 0 to 9
  // and the up arrow raises the value.
  SendDlgItemMessage(IDC_COLFMT_DECIMALS_SPIN, UDM_SETRANGE, 0, MAKELPARAM(9, 0));
  // A column that is not a number has no number format to edit.
  if (!m_bNumeric) m_format.m_nDecimals = 0;
  SetDlgItemText(IDC_COLFMT_GROUP, m_strName);
  CDialog::OnInitDialog();

  for (int nId : {IDC_COLFMT_DECIMALS_LABEL, IDC_COLFMT_DECIMALS, IDC_COLFMT_DECIMALS_SPIN, IDC_COLFMT_THOUSANDS,
                  IDC_COLFMT_PERCENT, IDC_COLFMT_SCIENTIFIC, IDC_COLFMT_CURRENCY, IDC_COLFMT_SYMBOL_LABEL,
                  IDC_COLFMT_SYMBOL, IDC_COLFMT_POSITION_LABEL, IDC_COLFMT_POSITION, IDC_COLFMT_HINT,
                  IDC_COLFMT_NEGATIVE_LABEL, IDC_COLFMT_NEGATIVE})
    ShowItem(*this, nId, m_bNumeric);
  ShowItem(*this, IDC_COLFMT_LOCKED, m_bShowLocked);
  if (m_bNumeric) {
    // Brings the dependent controls in line with the check boxes just loaded; later clicks do the
    // same through OnFormatCheck().
    ApplyNumberFormatRules(*this, RuleIds());
  } else if (CWnd* pLock = GetDlgItem(IDC_COLFMT_LOCKED)) {
    // The lock takes the place the hidden negative label leaves free.
    CRect rcLabel;
    CRect rcLock;
    GetDlgItem(IDC_COLFMT_NEGATIVE_LABEL)->GetWindowRect(&rcLabel);
    pLock->GetWindowRect(&rcLock);
    // Both rectangles are in screen coordinates. Only the label's needs converting, because the
    // lock gives just its width and height, which are the same in either system.
    ScreenToClient(&rcLabel);
    pLock->MoveWindow(rcLabel.left, rcLabel.top, rcLock.Width(), rcLock.Height());
  }
  return TRUE;
}

void CColumnFormatDlg::OnFormatCheck() { ApplyNumberFormatRules(*this, RuleIds()); }

// ---- CAttribFormatLCPg ----

IMPLEMENT_DYNCREATE(CAttribFormatLCPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribFormatLCPg, CPropertyPage)
  ON_BN_CLICKED(IDC_LCFMT_CHANGE, OnChange)
  ON_NOTIFY(NM_CLICK, IDC_LCFMT_LIST, OnListClick)
  ON_NOTIFY(NM_DBLCLK, IDC_LCFMT_LIST, OnListDblClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_LCFMT_LIST, OnListChanged)
END_MESSAGE_MAP()

CAttribFormatLCPg::CAttribFormatLCPg() : CPropertyPage(IDD_ATTRIB_FORMAT_LC) {}
CAttribFormatLCPg::~CAttribFormatLCPg() = default;

void CAttribFormatLCPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LCFMT_LIST, m_list);
}

CAttribComboSrcPg* CAttribFormatLCPg::SourcePage(CPropertySheet* pSheet) const {
  return FindSheetPage<CAttribComboSrcPg>(pSheet);
}

// Tells what the result columns can be taken from. With bDescribe a statement not yet described,
// or changed since, is described on the spot; without it such a statement is only reported as
// undescribed. For existing values the column is described in either case.
CAttribFormatLCPg::Source CAttribFormatLCPg::ClassifySource(CPropertySheet* pSheet, BOOL bDescribe) {
  CAttribComboSrcPg* pSource = SourcePage(pSheet);
  if (!pSource) return Source::kNone;
  if (pSource->IsExplicitList()) return Source::kExplicit;
  if (pSource->IsSelectStatement()) {
    // A lambda rather than a stored flag, because DescribeStatement() can change the answer
    // between the two uses.
    const auto described = [pSource] {
      return !pSource->m_bStatementChanged && pSource->m_resultNames.GetSize() > 0;
    };
    if (!described() && bDescribe) pSource->DescribeStatement();
    return described() ? Source::kDescribed : Source::kUndescribed;
  }
  // Existing values: the control's own column, as the column page has it.
  return pSource->DescribeColumn(pSheet) ? Source::kDescribed : Source::kUndescribed;
}

// Inserts a copy of column nFrom before nAt in all the parallel arrays. The original stays behind
// and moves up by one when nAt is at or before it; SyncColumns() cuts it off later. An array
// missing here would shift its values against the other columns.
void CAttribFormatLCPg::InsertColumnAt(int nAt, int nFrom) {
  // Copies first: inserting moves the element being copied.
  const CString strName = m_names[nFrom], strHeading = m_headings[nFrom];
  const CString strFormat = At(m_formats, nFrom, CString()), strSymbol = At(m_currencySymbols, nFrom, CString());
  m_names.InsertAt(nAt, strName);
  m_headings.InsertAt(nAt, strHeading);
  m_widths.InsertAt(nAt, At(m_widths, nFrom, UINT(0)));
  m_alignments.InsertAt(nAt, At(m_alignments, nFrom, UINT(0)));
  m_formats.InsertAt(nAt, strFormat);
  m_currencySymbols.InsertAt(nAt, strSymbol);
  // The numeric values need no copies made beforehand, as At() hands over a value read before the
  // array grows.
  m_thousands.InsertAt(nAt, At(m_thousands, nFrom, BYTE(0)));
  m_scientific.InsertAt(nAt, At(m_scientific, nFrom, BYTE(0)));
  m_percent.InsertAt(nAt, At(m_percent, nFrom, BYTE(0)));
  m_currency.InsertAt(nAt, At(m_currency, nFrom, BYTE(0)));
  m_decimals.InsertAt(nAt, At(m_decimals, nFrom, WORD(0)));
  m_currencyPositions.InsertAt(nAt, At(m_currencyPositions, nFrom, WORD(0)));
  m_negativeFormats.InsertAt(nAt, At(m_negativeFormats, nFrom, WORD(1)));
  m_locked.InsertAt(nAt, At(m_locked, nFrom, BYTE(0)));
}

// Adds a column the stored formats don't know, with its name as heading. The defaults must agree
// with those in PadColumns().
void CAttribFormatLCPg::InsertDefaultColumn(int nAt, const CString& strName, WORD nDecimals, int nSourceColumns) {
  // An equal share of the control's width: 320 with 3 columns gives (320 - 20) / 3 = 100. A
  // negative share, or no source columns at all, gives 0.
  const int nWidth = nSourceColumns > 0 ? (m_nControlWidth - 20) / nSourceColumns : 0;
  m_names.InsertAt(nAt, strName);
  m_headings.InsertAt(nAt, strName);
  m_widths.InsertAt(nAt, UINT(nWidth > 0 ? nWidth : 0));
  m_alignments.InsertAt(nAt, UINT(0));
  m_formats.InsertAt(nAt, CString());
  m_currencySymbols.InsertAt(nAt, CString());
  m_thousands.InsertAt(nAt, BYTE(0));
  m_scientific.InsertAt(nAt, BYTE(0));
  m_percent.InsertAt(nAt, BYTE(0));
  m_currency.InsertAt(nAt, BYTE(0));
  m_decimals.InsertAt(nAt, nDecimals);
  m_currencyPositions.InsertAt(nAt, WORD(0));
  // The negative pattern is the one number setting whose default is 1 instead of 0.
  m_negativeFormats.InsertAt(nAt, WORD(1));
  m_locked.InsertAt(nAt, BYTE(0));
}

// Cuts every parallel array to at most nFrom entries and leaves shorter ones as they are; 0
// empties them all.
void CAttribFormatLCPg::RemoveColumnsFrom(int nFrom) {
  const auto cut = [nFrom](auto& a) {
    if (a.GetSize() > nFrom) a.RemoveAt(nFrom, a.GetSize() - nFrom);
  };
  cut(m_names), cut(m_headings), cut(m_widths), cut(m_alignments), cut(m_formats), cut(m_currencySymbols);
  cut(m_thousands), cut(m_scientific), cut(m_percent), cut(m_currency), cut(m_decimals);
  cut(m_currencyPositions), cut(m_negativeFormats), cut(m_locked);
}

// Makes all arrays as long as m_names, which sets the number of columns: shorter ones are filled
// with defaults, longer ones cut. Code that indexes the arrays directly, such as OnChange(),
// depends on this.
void CAttribFormatLCPg::PadColumns() {
  const int n = int(m_names.GetSize());
  const auto pad = [n](auto& a, auto value) {
    while (a.GetSize() < n) a.Add(value);
  };
  // A heading the record lacks shows the column's name.
  while (m_headings.GetSize() < n) m_headings.Add(m_names[m_headings.GetSize()]);
  pad(m_widths, UINT(0)), pad(m_alignments, UINT(0)), pad(m_formats, CString());
  pad(m_currencySymbols, CString()), pad(m_thousands, BYTE(0)), pad(m_scientific, BYTE(0)), pad(m_percent, BYTE(0));
  pad(m_currency, BYTE(0)), pad(m_decimals, WORD(0)), pad(m_currencyPositions, WORD(0));
  pad(m_negativeFormats, WORD(1)), pad(m_locked, BYTE(0));
  RemoveColumnsFrom(n);
}

// Puts the columns in the order of the source and keeps the formats of those found by name. After
// step i the first i + 1 entries match the source and the leftovers lie behind them. Stored A, B
// against source B, C: B is copied to the front (B, A, B), C is inserted with defaults (B, C, A,
// B), and the cut to 2 leaves B, C.
void CAttribFormatLCPg::SyncColumns(const CAttribComboSrcPg& source) {
  const int nSource = int(source.m_resultNames.GetSize());
  // A column without a digit count is treated as not numeric. Only columns new to the page take
  // their decimals from here.
  const auto digits = [&source](int i) {
    return i < source.m_resultDigits.GetSize() ? source.m_resultDigits[i] : kNotNumeric;
  };
  PadColumns();
  if (m_names.GetSize() == 0) {
    for (int i = 0; i < nSource; ++i) InsertDefaultColumn(i, source.m_resultNames[i], digits(i), nSource);
  } else {
    for (int i = 0; i < nSource; ++i) {
      const CString& strName = source.m_resultNames[i];
      int nFound = -1;
      for (int j = 0; j < m_names.GetSize() && nFound < 0; ++j)
        if (m_names[j] == strName) nFound = j;
      if (nFound < 0)
        InsertDefaultColumn(i, strName, digits(i), nSource);
      else if (nFound != i)
        InsertColumnAt(i, nFound);
    }
  }
  // Must come after the loop: until then the entries behind i are the store from which formats are
  // copied.
  RemoveColumnsFrom(nSource);
  m_nColumns = nSource;
  // Locked columns stay together at the left.
  BOOL bUnlocked = FALSE;
  // The first unlocked column clears the lock of all those after it: 1, 0, 1 becomes 1, 0, 0.
  // Reordering can produce such a gap.
  for (int i = 0; i < m_nColumns; ++i) {
    if (!m_locked[i]) bUnlocked = TRUE;
    if (bUnlocked) m_locked[i] = 0;
  }
}

// Brings the formats in line without touching this page's controls, describing the source if that
// is still to be done. Unlike Refresh(), it discards the formats when the source is an explicit
// list.
void CAttribFormatLCPg::SyncWithSourcePage(CPropertySheet* pSheet) {
  switch (ClassifySource(pSheet, TRUE)) {
    case Source::kDescribed:
      SyncColumns(*SourcePage(pSheet));
      break;
    case Source::kExplicit:
      RemoveColumnsFrom(0);
      m_nColumns = 0;
      break;
    default:
      // Nothing to compare with: the developer's formats stay as they are.
      PadColumns();
      m_nColumns = int(m_names.GetSize());
      break;
  }
}

// The base class call attaches m_list, so it has to come first. The order of the columns must
// match SetRow(), and m_bShowLocked must not change after this point, as both count the lock
// column by it.
BOOL CAttribFormatLCPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CRect rc;
  m_list.GetClientRect(&rc);
  const int nWidth = rc.Width() / 6;
  int nColumn = 0;
  m_list.InsertColumn(nColumn++, Loaded(IDS_VYR_RESULT_COLUMN), LVCFMT_LEFT, nWidth);
  m_list.InsertColumn(nColumn++, Loaded(IDS_LCFMT_HEADING), LVCFMT_LEFT, nWidth);
  m_list.InsertColumn(nColumn++, Loaded(IDS_LCFMT_WIDTH), LVCFMT_LEFT, nWidth);
  m_list.InsertColumn(nColumn++, Loaded(IDS_LCFMT_ALIGNMENT), LVCFMT_LEFT, nWidth);
  if (m_bShowLocked) m_list.InsertColumn(nColumn++, Loaded(IDS_LCFMT_LOCKED), LVCFMT_LEFT, nWidth);
  // As wide as the whole list, giving the format text the most room; the list scrolls to reach the
  // rest.
  m_list.InsertColumn(nColumn, Loaded(IDS_LCFMT_FORMAT), LVCFMT_LEFT, rc.Width());
  return TRUE;
}

// Refreshes at each activation because the source may have been changed on another page since.
BOOL CAttribFormatLCPg::OnSetActive() {
  const BOOL bResult = CPropertyPage::OnSetActive();
  Refresh();
  return bResult;
}

// A page that was never opened has no window or list to fill, hence the test of m_hWnd.
BOOL CAttribFormatLCPg::OnApply() {
  // The source page before this one has described a new statement.
  if (m_hWnd) Refresh();
  return CPropertyPage::OnApply();
}

// Asks for the source without describing a statement, so that merely opening the page doesn't
// trigger it. When there are no columns to show, the stored formats stay and an information text
// replaces the list.
void CAttribFormatLCPg::Refresh() {
  auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent());
  m_bNoColumns = TRUE;
  switch (ClassifySource(pSheet, FALSE)) {
    case Source::kDescribed:
      m_bNoColumns = FALSE;
      SyncColumns(*SourcePage(pSheet));
      break;
    case Source::kUndescribed:
      m_strInfo = Loaded(IDS_VYR_DEFAULT_NO_SOURCE);
      break;
    default:
      m_strInfo = Loaded(IDS_NUMFMT_EXPLICIT_LIST);
      break;
  }
  FillList();
}

// A stored value outside the table shows as left aligned: 7 becomes 0.
CString CAttribFormatLCPg::AlignmentCaption(UINT nAlignment) const {
  return Loaded(kAlignmentCaptions[nAlignment < std::size(kAlignmentCaptions) ? nAlignment : 0]);
}

// Fills the cells after the first; the name in column 0 is set when the row is inserted. nColumn
// counts along so that the format lands in the right cell with or without the lock column.
void CAttribFormatLCPg::SetRow(int nRow) {
  CString strWidth;
  strWidth.Format("%u", At(m_widths, nRow, UINT(0)));
  int nColumn = 1;
  m_list.SetItemText(nRow, nColumn++, m_headings[nRow]);
  m_list.SetItemText(nRow, nColumn++, strWidth);
  m_list.SetItemText(nRow, nColumn++, AlignmentCaption(At(m_alignments, nRow, UINT(0))));
  if (m_bShowLocked) m_list.SetItemText(nRow, nColumn++, At(m_locked, nRow, BYTE(0)) ? Loaded(IDS_LCFMT_YES) : CString());
  m_list.SetItemText(nRow, nColumn, At(m_formats, nRow, CString()));
}

// Row i stands for column i of the arrays, and OnChange() uses the selected row as that index. The
// list must therefore stay in this order.
void CAttribFormatLCPg::FillList() {
  m_list.DeleteAllItems();
  const BOOL bList = !m_bNoColumns;
  ShowItem(*this, IDC_LCFMT_LIST, bList);
  ShowItem(*this, IDC_LCFMT_CHANGE, bList);
  ShowItem(*this, IDC_LCFMT_INFO, !bList);
  SetDlgItemText(IDC_LCFMT_INFO, m_strInfo);
  if (bList)
    for (int i = 0; i < m_nColumns && i < m_names.GetSize(); ++i) SetRow(m_list.InsertItem(i, m_names[i]));
  UpdateButton();
}

// Change is enabled only while a row is selected, so refilling the list also disables it.
void CAttribFormatLCPg::UpdateButton() {
  if (CWnd* pChange = GetDlgItem(IDC_LCFMT_CHANGE)) pChange->EnableWindow(GetSelectedListItem(m_list) >= 0);
}

void CAttribFormatLCPg::OnListClick(NMHDR*, LRESULT* pResult) {
  UpdateButton();
  *pResult = 0;
}

// A double click beside the rows has no selection to edit and does nothing.
void CAttribFormatLCPg::OnListDblClick(NMHDR*, LRESULT* pResult) {
  if (GetSelectedListItem(m_list) >= 0) OnChange();
  *pResult = 0;
}

// Catches selection changes made with the keyboard, which send no click.
void CAttribFormatLCPg::OnListChanged(NMHDR*, LRESULT* pResult) {
  UpdateButton();
  *pResult = 0;
}

// Locked columns must form an unbroken run from the left. With locks 1, 0, 0, locking row 2 is
// refused because row 1 is free, while row 1 may be locked. With 1, 1, 0, row 0 can't be unlocked
// before row 1.
BOOL CAttribFormatLCPg::BreaksLockOrder(int nRow, BOOL bLocked) const {
  if (bLocked) {
    for (int j = 0; j < nRow; ++j)
      if (!At(m_locked, j, BYTE(0))) return TRUE;
  } else {
    for (int j = nRow + 1; j < m_nColumns; ++j)
      if (At(m_locked, j, BYTE(0))) return TRUE;
  }
  return FALSE;
}

// Loads the selected column into the dialog and writes it back on OK only. The arrays are indexed
// directly, which relies on the equal lengths SyncColumns() has set up.
void CAttribFormatLCPg::OnChange() {
  m_nEditRow = GetSelectedListItem(m_list);
  const int nRow = m_nEditRow;
  if (nRow < 0 || nRow >= m_nColumns) return;
  CColumnFormatDlg dlg(this);
  dlg.m_strName = m_names[nRow];
  dlg.m_strHeading = m_headings[nRow];
  dlg.m_nWidth = m_widths[nRow];
  // Stored values outside the choices are replaced before the dialog opens, since an index past
  // the end would leave the combo box without a selection.
  dlg.m_nAlignment = int(m_alignments[nRow] < std::size(kAlignmentCaptions) ? m_alignments[nRow] : 0);
  dlg.m_bNumeric = m_decimals[nRow] < kNotNumeric;
  dlg.m_bShowLocked = m_bShowLocked;
  dlg.m_bLocked = m_locked[nRow] != 0;
  // A reference into the dialog, so after DoModal() it holds the edited values.
  CNumberFormatFields& f = dlg.m_format;
  f.m_nDecimals = m_decimals[nRow];
  f.m_bThousands = m_thousands[nRow] != 0;
  f.m_bPercent = m_percent[nRow] != 0;
  f.m_bScientific = m_scientific[nRow] != 0;
  f.m_bCurrency = m_currency[nRow] != 0;
  f.m_strCurrencySymbol = m_currencySymbols[nRow];
  f.m_nCurrencyPosition = m_currencyPositions[nRow] < std::size(kCurrencyPositionPatterns) ? m_currencyPositions[nRow] : 0;
  f.m_nNegativeFormat = m_negativeFormats[nRow] < std::size(kNegativePatterns) ? m_negativeFormats[nRow] : 1;
  const INT_PTR nAnswer = dlg.DoModal();
  if (nAnswer == IDOK) {
    m_headings[nRow] = dlg.m_strHeading;
    m_widths[nRow] = dlg.m_nWidth;
    // A combo box without a selection yields -1, which is stored as the default.
    m_alignments[nRow] = UINT(dlg.m_nAlignment < 0 ? 0 : dlg.m_nAlignment);
    // A refused lock keeps its old state, but the other changes from the dialog are still taken
    // over.
    if (m_bShowLocked && BOOL(m_locked[nRow] != 0) != dlg.m_bLocked) {
      if (BreaksLockOrder(nRow, dlg.m_bLocked))
        AfxMessageBox(IDS_LCFMT_LOCK_REFUSED, MB_OK);
      else
        m_locked[nRow] = BYTE(dlg.m_bLocked ? 1 : 0);
    }
    // The dialog sets the decimals of a column that is not a number to 0 for itself. Skipping the
    // write keeps the stored mark of 10 or more, so the column isn't taken for a number next time.
    if (dlg.m_bNumeric) {
      m_decimals[nRow] = WORD(f.m_nDecimals);
      m_thousands[nRow] = BYTE(f.m_bThousands ? 1 : 0);
      m_percent[nRow] = BYTE(f.m_bPercent ? 1 : 0);
      m_scientific[nRow] = BYTE(f.m_bScientific ? 1 : 0);
      m_currency[nRow] = BYTE(f.m_bCurrency ? 1 : 0);
      m_currencySymbols[nRow] = f.m_strCurrencySymbol;
      m_currencyPositions[nRow] = WORD(f.m_nCurrencyPosition < 0 ? 0 : f.m_nCurrencyPosition);
      m_negativeFormats[nRow] = WORD(f.m_nNegativeFormat < 0 ? 1 : f.m_nNegativeFormat);
      // The text is built from the finished settings and is what the list shows in its format
      // column.
      m_formats[nRow] = BuildNumberFormatText(f);
    }
    SetRow(nRow);
    SetModified();
  }
  // Runs after Cancel too, so the row stays selected once the dialog has closed.
  SelectListItem(m_list, nRow);
  UpdateButton();
}

}  // namespace vyr
