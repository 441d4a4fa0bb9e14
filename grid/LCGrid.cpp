// CLCGrid: creation, destruction, the data source and record, and the
// display settings with their accessors.
#include <cstdio>
#include <cstring>
#include "grid/LCGrid.h"
#include "ui/Afx.h"

#include "afx/Exception.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "grid/LCGridStrings.h"
#include "runtime/RunView.h"
#include "ui/DC.h"
#include "ui/FindReplaceDialog.h"
#include "velmora/CorvelOb.h"

// Sets up and tears down the grid window, ties it to its data source and record, and moves display
// settings between the record and the live members. The constructor prepares shared resources and
// default fonts, Create adds the hint and drop target, and the destructor closes the source and
// frees the record's layouts unless the rows were handed on. Column access passes through
// GetColumnCount, which adopts the record's layouts and keeps the display order the same length.
// Setters take -1 as a request to read. TakeRecordSettings loads the record's values, and
// StoreDisplayInRecord writes the display part back.
IMPLEMENT_DYNAMIC(CLCGrid, CWnd)

namespace {

// Shared by the grids: the constructor copies it into m_hCursor, so a later SetSharedCursor
// reaches the grids made afterwards, while existing ones keep their copy.
HCURSOR g_hGridCursor = nullptr;

// The height of a font's text cell in pixels.
int GridFontHeight(CFont& font) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* pOld = dc.SelectObject(&font);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // The caller's font must not stay selected when the DC goes, as GDI does not properly delete a
  // font that is still selected into a DC.
  dc.SelectObject(pOld);
  return int(tm.tmHeight);
}

// With a face name the height is taken as given. With null the message font's face is used and the
// height may grow to that font's. The font object must hold no handle on entry.
void DefaultGridFont(CFont& font, int nHeight, const char* pszFace) {
  LOGFONT lf{};
  lf.lfHeight = nHeight;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (pszFace) {
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", pszFace);
  } else {
    GridMessageFontFace(lf);
    // Chinese text is unreadable below the size of the message font the
    // dialogs use: the grid's default is never smaller than that font.
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
      CFont wanted, message;
      wanted.CreateFontIndirect(&lf);
      message.CreateFontIndirect(&metrics.lfMessageFont);
      // The measured cell heights are compared, not the lfHeight values: a positive lfHeight asks
      // for a cell height and a negative one for a character height, so 13 and -12 cannot be
      // compared directly.
      if (GridFontHeight(message) > GridFontHeight(wanted)) lf.lfHeight = metrics.lfMessageFont.lfHeight;
    }
  }
  font.CreateFontIndirect(&lf);
}

}  // namespace

// Zero until the first grid is constructed; then the message number the common find and replace
// dialogs use to notify their owner.
UINT g_nFindReplaceMsg = 0;

void GridRegisterClass(LPCSTR lpszName, UINT nStyle, HBRUSH hBackground) {
  WNDCLASS wc{};
  // Each grid constructor comes through here, so a class that is already registered is left as it
  // is, and the style and brush passed then have no effect.
  if (GetClassInfoA(AfxGetInstanceHandle(), lpszName, &wc)) return;
  wc.style = nStyle;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = hBackground;
  wc.lpszClassName = lpszName;
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
}

// Fills in the face name and leaves the other fields alone, so the caller can set height and
// character set beforehand. The fixed face stands in when the system metrics cannot be read.
void GridMessageFontFace(LOGFONT& lf) {
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    memcpy(lf.lfFaceName, metrics.lfMessageFont.lfFaceName, sizeof lf.lfFaceName);
  else
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
}

CLCGrid::CLCGrid()
    : m_clrShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_clrHighlight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_clrDarkShadow(GetSysColor(COLOR_3DDKSHADOW)),
      m_clrLight(GetSysColor(COLOR_3DLIGHT)),
      m_clrWindow(GetSysColor(COLOR_WINDOW)),
      m_clrHeaderBack(GetSysColor(COLOR_BTNFACE)),
      m_clrItemText(GetSysColor(COLOR_WINDOWTEXT)),
      m_clrSelText(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_clrSelBack(GetSysColor(COLOR_HIGHLIGHT)),
      m_clrHeaderText(GetSysColor(COLOR_BTNTEXT)),
      m_clrGrayText(GetSysColor(COLOR_GRAYTEXT)) {
  // A class background may be a system colour index instead of a brush handle; Windows requires
  // the index plus one to tell the two apart.
  GridRegisterClass("CLCGrid", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  if (!g_nFindReplaceMsg) g_nFindReplaceMsg = RegisterWindowMessageA(FINDMSGSTRING);
  if (!g_hGridCursor) g_hGridCursor = LoadCursor(nullptr, IDC_ARROW);
  m_hCursor = g_hGridCursor;
  // Null selects the default fonts. No window exists yet, so nothing is repainted, and SetItemFont
  // also makes the glyph font.
  SetColumnFont(nullptr);
  SetItemFont(nullptr);
  m_hEditBrush.CreateSolidBrush(m_clrWindow);
  AcquireGlyphs();
}

CLCGrid::~CLCGrid() {
  m_bNoPaint = TRUE;
  m_pStatusText = nullptr;
  // Done while the window still exists; the source is told to forget the grid before it closes.
  ReleaseDataSource();
  delete m_pCellEdit;
  m_pCellEdit = nullptr;
  if (m_pFindDialog && m_pFindDialog->GetSafeHwnd()) m_pFindDialog->DestroyWindow();
  m_pFindDialog = nullptr;
  ReleaseGlyphs();
  delete m_pBitmapDC;
  m_pBitmapDC = nullptr;
  delete m_pHint;
  m_pHint = nullptr;
  if (GetSafeHwnd()) CWnd::DestroyWindow();
  // The layouts of a form's grid end with its window, unless its rows went
  // on to another window.
  if (m_pAttributes && m_pAttributes->m_pColumnLayouts && !m_bRowsHandedOn) {
    // The value maps are released by this explicit call, so it has to come before the vector is
    // dropped. The display order is cleared with the layouts it indexes.
    for (CColumnLayout& layout : *m_pAttributes->m_pColumnLayouts) layout.FreeValueMaps();
    m_pAttributes->m_pColumnLayouts.reset();
    m_pAttributes->m_columnDisplayOrder.clear();
  }
  // This pointer merely refers to the vector owned by the record, so it is cleared and not
  // deleted.
  m_pColumnLayouts = nullptr;
}

// The class name argument is ignored in favour of the class the constructor registered. When the
// base window cannot be made, the result is FALSE and neither hint, timer nor drop target has been
// set up.
BOOL CLCGrid::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                     CCreateContext* pContext) {
  if (!CWnd::Create("CLCGrid", lpszWindowName, dwStyle | WS_HSCROLL | WS_VSCROLL, rect, pParentWnd, nID, pContext))
    return FALSE;
  // The scroll bar styles are part of the window from the start, but the bars stay hidden until
  // there is something to scroll.
  ShowScrollBar(SB_BOTH, FALSE);
  m_dropTarget.Register(this);
  m_pHint = new CHint(this);
  m_pHint->Create(nullptr, nullptr, 0, CRect(0, 0, 1, 1), pParentWnd ? pParentWnd : this, 0);
  // The 150 ms timer runs just when the hint got its window; DestroyWindow stops it by the same
  // id, 10.
  if (m_pHint->GetSafeHwnd()) SetTimer(10, 150, nullptr);
  ::SetCursor(m_hCursor);
  return TRUE;
}

BOOL CLCGrid::DestroyWindow() {
  if (GetSafeHwnd()) KillTimer(10);
  if (m_dropTarget.m_bRegistered) m_dropTarget.Revoke();
  return CWnd::DestroyWindow();
}

void CLCGrid::ReleaseDataSource() {
  if (!m_pDataSource) return;
  // The link back to the grid is cut first, so the source no longer holds this window while it
  // closes.
  m_pDataSource->SetGridWindow(nullptr);
  m_pDataSource->Close();
  delete m_pDataSource;
  m_pDataSource = nullptr;
}

// Ownership passes to the caller, who gets null if there was no source. Pending edits are finished
// while m_pDataSource is still set, because they belong to that source.
CGridDataSource* CLCGrid::DetachDataSource() {
  // A row being edited or inserted is kept as leaving it keeps it.
  if (m_bCellEditing) HideCellEdit();
  if (m_bInserting)
    EndInsert(TRUE);
  else if (m_bRowEdited)
    EndRowEdit(TRUE);
  CGridDataSource* pSource = m_pDataSource;
  if (pSource) pSource->SetGridWindow(nullptr);
  m_pDataSource = nullptr;
  // Tells the destructor to leave the record's column layouts in place, since the detached source
  // still goes with them. It stays FALSE when there was nothing to hand on.
  m_bRowsHandedOn = pSource != nullptr;
  return pSource;
}

// A source already held is neither closed nor deleted here, so call ReleaseDataSource or
// DetachDataSource first. The source's own attributes are taken when the grid has none; a record
// set earlier wins. Null is accepted and leaves the grid empty.
void CLCGrid::SetDataSource(CGridDataSource* pSource) {
  m_bRowPicked = FALSE;
  m_pDataSource = pSource;
  if (pSource) {
    pSource->SetGridWindow(this);
    if (!m_pAttributes) m_pAttributes = pSource->GetAttributes();
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

BOOL CLCGrid::IsReady() {
  return m_pDataSource && m_pDataSource->IsOpen() && GetColumnCount() > 0;
}

// More than a getter: it refreshes m_pColumnLayouts and m_columnOrder, and Lay relies on both
// without checking. Call it before using Lay, as GetLayout and IsReady do.
int CLCGrid::GetColumnCount() {
  if (!m_pColumnLayouts && m_pAttributes && m_pAttributes->m_pColumnLayouts)
    m_pColumnLayouts = m_pAttributes->m_pColumnLayouts.get();
  // The data source may have rebuilt the record's layouts (a new SELECT).
  if (m_pAttributes && m_pAttributes->m_pColumnLayouts.get() != m_pColumnLayouts)
    m_pColumnLayouts = m_pAttributes->m_pColumnLayouts.get();
  size_t nCount = m_pColumnLayouts ? m_pColumnLayouts->size() : 0;
  // The order is rebuilt when the number of columns changes; new layouts of the same count keep
  // the present order.
  if (m_columnOrder.size() != nCount) {
    // A window made again over the record shows the order the user left.
    const std::vector<int>* pKept = m_pAttributes ? &m_pAttributes->m_columnDisplayOrder : nullptr;
    // With three layouts a kept order of 2, 0, 1 is adopted, while 2, 0 or 0, 0, 1 is rejected and
    // the columns appear as 0, 1, 2.
    if (pKept && IsColumnPermutation(*pKept, nCount)) {
      m_columnOrder = *pKept;
    } else {
      m_columnOrder.resize(nCount);
      for (size_t i = 0; i < nCount; ++i) m_columnOrder[i] = int(i);
    }
  }
  return int(nCount);
}

// The right length, every index in range and no repeats together prove that each column occurs
// once. For three columns, 0, 2, 1 passes and 0, 0, 2 fails at the second 0. An empty order passes
// for zero columns.
BOOL CLCGrid::IsColumnPermutation(const std::vector<int>& order, size_t nCount) {
  if (order.size() != nCount) return FALSE;
  std::vector<bool> seen(nCount, false);
  for (int n : order) {
    if (n < 0 || size_t(n) >= nCount || seen[size_t(n)]) return FALSE;
    seen[size_t(n)] = true;
  }
  return TRUE;
}

void CLCGrid::StoreColumnOrder() {
  if (m_pAttributes) m_pAttributes->m_columnDisplayOrder = m_columnOrder;
}

CColumnLayout* CLCGrid::GetLayout(int nColumn) {
  if (nColumn < 0 || nColumn >= GetColumnCount()) return nullptr;
  return &Lay(nColumn);
}

// Counts the rows the source displays, and is 0 until the source is open.
int CLCGrid::GetRowCount() const {
  return m_pDataSource && m_pDataSource->IsOpen() ? int(m_pDataSource->GetDisplayedRowCount()) : 0;
}

// Without a data source strOut keeps its old content, unlike GetCellText and GetCellValue, which
// empty it first.
void CLCGrid::GetColumnName(int nColumn, CString& strOut) const {
  if (m_pDataSource) m_pDataSource->GetColumnName(Src(nColumn), strOut);
}

void CLCGrid::GetColumnTypeName(int nColumn, CString& strOut) const {
  if (m_pDataSource) m_pDataSource->GetColumnTypeName(Src(nColumn), strOut);
}

void CLCGrid::GetCellText(long nRow, int nColumn, CString& strOut, int& nMatched) const {
  strOut.Empty();
  nMatched = 0;
  if (m_pDataSource && m_pDataSource->IsOpen()) m_pDataSource->GetCellText(Src(nColumn), nRow, strOut, nMatched, TRUE);
}

void CLCGrid::GetCellValue(long nRow, int nColumn, CString& strOut) const {
  strOut.Empty();
  if (m_pDataSource && m_pDataSource->IsOpen()) m_pDataSource->GetCellValue(Src(nColumn), nRow, strOut);
}

BOOL CLCGrid::IsColumnUppercase(int nColumn) {
  CColumnLayout* pLayout = GetLayout(nColumn);
  return pLayout ? pLayout->m_bUpperCase : FALSE;
}

// Takes the first column in display order whose heading matches exactly. The array is cleared
// after a match is found, so an unknown heading leaves it untouched, while a match without rows
// empties it.
void CLCGrid::GetColumnTextsByHeading(const CString& strHeading, CStringArray& out) {
  if (!IsReady()) return;
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (Lay(c).m_strHeading != strHeading) continue;
    out.RemoveAll();
    for (long r = 0; r < GetRowCount(); ++r) {
      CString text;
      int nMatched = 0;
      m_pDataSource->GetCellText(Src(c), r, text, nMatched, TRUE);
      out.Add(text);
    }
    return;
  }
}

// The data source's save mode decides when there is one; the record's commit scope is consulted
// just without a source. With neither the answer is FALSE.
BOOL CLCGrid::IsCommitAtEnd() const {
  return m_pDataSource ? m_pDataSource->GetSaveMode() == 0 : (m_pAttributes && m_pAttributes->m_wCommitScope == 0);
}

// ---- settings ----

COLORREF CLCGrid::ColorSetting(COLORREF& member, COLORREF c) {
  // COLORREF(-1) has its high byte set, which no RGB value has, so it can serve as the read
  // request without shutting out a real colour.
  if (c != COLORREF(-1) && c != member) {
    member = c;
    if (GetSafeHwnd()) Invalidate(FALSE);
  }
  return member;
}

int CLCGrid::GridShow(int n) {
  return Setting(m_bGridShow, n, TRUE);
}

int CLCGrid::ResetFormulas(int n) {
  int nValue = Setting(m_bResetFormulas, n, FALSE);
  // The record gets the new value too, so a window made again over it starts with the same choice.
  // A read with -1 leaves the record alone.
  if (n != -1 && m_pAttributes) m_pAttributes->m_bResetFormulas = m_bResetFormulas;
  return nValue;
}

int CLCGrid::ShowEnhHeaders(int n) {
  if (n != -1) {
    m_bEnhHeaders = n != 0;
    // Enhanced headers need wider columns, so the minimum width follows the flag; whoever sets
    // m_bEnhHeaders elsewhere must keep the two together.
    m_nMinColWidth = m_bEnhHeaders ? 38 : 17;
  }
  return m_bEnhHeaders;
}

// 0 shows no row header, 1 a plain one, and any other value but -1 one with row numbers. The
// result is the sum of both flags, so storing 5 answers 2.
int CLCGrid::RowHeader(int n) {
  if (n != -1) {
    BOOL bHeader = n != 0, bNumbers = n != 0 && n != 1;
    if (bHeader != m_bRowHeader || bNumbers != m_bRowNumbers) {
      m_bRowHeader = bHeader;
      m_bRowNumbers = bNumbers;
      if (GetSafeHwnd()) Invalidate(FALSE);
    }
  }
  return m_bRowHeader + m_bRowNumbers;
}

// Derives the colours of the raised edges from the header colour. RGB(90, 120, 150) gives the
// shadow RGB(60, 80, 100); the average 120 is added to each channel, making 210, 240, 270, and the
// last is cut to 255, so the highlight is RGB(210, 240, 255). An unchanged colour returns early
// and leaves the edge colours as they were.
COLORREF CLCGrid::BackColHeadersColor(COLORREF c, BOOL bRepaint) {
  if (c == COLORREF(-1) || c == m_clrHeaderBack) return m_clrHeaderBack;
  m_clrHeaderBack = m_clrLight = c;
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  m_clrShadow = RGB(r * 2 / 3, g * 2 / 3, b * 2 / 3);
  int avg = (r + g + b) / 3;
  int ch[3] = {r + avg, g + avg, b + avg};
  for (int i = 0; i < 3; ++i) {
    if (ch[i] <= 255) continue;
    int nFactor = ch[i] / 255;
    for (int j = 0; j < 3; ++j)
      if (j != i) ch[j] /= nFactor;
    ch[i] = 255;
  }
  m_clrHighlight = RGB(ch[0], ch[1], ch[2]);
  if (bRepaint && GetSafeHwnd()) Invalidate(FALSE);
  return c;
}

void CLCGrid::SetColumnFont(const LOGFONT* pFont) {
  // The old handle has to go before a new font is created in the same object.
  m_fontHeader.DeleteObject();
  if (pFont) {
    m_fontHeader.CreateFontIndirect(pFont);
    if (GetSafeHwnd()) Invalidate(FALSE);
  } else {
    DefaultGridFont(m_fontHeader, 13, nullptr);
  }
}

void CLCGrid::SetItemFont(const LOGFONT* pFont) {
  m_fontItem.DeleteObject();
  if (pFont) {
    m_fontItem.CreateFontIndirect(pFont);
    if (GetSafeHwnd()) Invalidate(FALSE);
  } else {
    DefaultGridFont(m_fontItem, 13, nullptr);
  }
  // The glyph font does not depend on the item font, so it is made once and kept through later
  // changes.
  if (!m_fontGlyphs.GetSafeHandle()) DefaultGridFont(m_fontGlyphs, 14, "Marlett");
}

void CLCGrid::SetHeaderFlag(BOOL b) {
  if (b != m_bHeaderFlag) {
    m_bHeaderFlag = b;
    if (GetSafeHwnd()) Invalidate(FALSE);
  }
}

void CLCGrid::SetShowRowHeader(BOOL b) {
  if (b != m_bRowHeader) {
    m_bRowHeader = b;
    if (GetSafeHwnd()) Invalidate(FALSE);
  }
}

void CLCGrid::SetSharedCursor(HCURSOR hCursor) {
  g_hGridCursor = hCursor;
  ::SetCursor(hCursor);
}

// The settings of the record, taken at the first paint.
void CLCGrid::TakeRecordSettings(CDC*) {
  m_bInitialized = TRUE;
  // Called for its side effect: it sets m_pColumnLayouts, which the loop dereferences. The record
  // must be set and have layouts by now.
  GetColumnCount();
  for (CColumnLayout& layout : *m_pColumnLayouts)
    if (layout.m_strHeading.IsEmpty()) layout.m_strHeading = " ";
  m_bGridShow = m_pAttributes->m_bGridShown;
  m_bTypeReplace = m_pAttributes->m_bTypeReplace;
  // Both start off so that list mode, which skips RowHeader below, shows no row header.
  m_bRowHeader = m_bRowNumbers = FALSE;
  // Editing switched off before the first paint (a list's default row
  // shown) stays off.
  m_bAllowEdit = m_bAllowEdit && !m_pAttributes->m_bReadOnly;
  // A record without a font of its own passes null here, which brings back the default font.
  SetColumnFont(m_pAttributes->m_pColumnFont.get());
  SetItemFont(m_pAttributes->m_pItemFont.get());
  if (!m_bListMode) {
    m_bRestrictInput = m_pAttributes->m_bRestrictInput;
    m_bResetFormulas = m_pAttributes->m_bResetFormulas;
    RowHeader(m_pAttributes->m_nRowHeader);
    TakeRecordDisplay();
  }
}

void CLCGrid::TakeRecordDisplay() {
  // The display values count once kDisplayOption is set; until then the grid keeps its own
  // defaults.
  if (!m_pAttributes || !m_pAttributes->m_displayValues[CGridCtrlAttributes::kDisplayOption]) return;
  const CGridCtrlAttributes& r = *m_pAttributes;
  auto value = [&](int i) { return r.m_displayValues[i]; };
  auto color = [&](int i) { return COLORREF(r.m_displayValues[i]); };
  AllowHints(value(CGridCtrlAttributes::kAllowHints) != 0);
  EditBorder(value(CGridCtrlAttributes::kEditBorder) != 0);
  SmartAlign(value(CGridCtrlAttributes::kSmartAlign) != 0);
  ItemFontColor(color(CGridCtrlAttributes::kItemTextColor));
  WindowColor(color(CGridCtrlAttributes::kWindowColor));
  // The brush does not follow m_clrWindow by itself, so it is made again, or the cell editor's
  // background would differ from the text background OnCtlColor sets.
  m_hEditBrush.DeleteObject();
  m_hEditBrush.CreateSolidBrush(m_clrWindow);
  LockedRowsColor(color(CGridCtrlAttributes::kLockedRowsColor));
  MatchedRowsColor(color(CGridCtrlAttributes::kMatchedRowsColor));
  FormulasColor(color(CGridCtrlAttributes::kFormulasColor));
  ColHeadersColor(color(CGridCtrlAttributes::kColumnHeaderTextColor));
  // No repaint is requested, as these settings are taken during a paint.
  BackColHeadersColor(color(CGridCtrlAttributes::kColumnHeaderBackColor), FALSE);
  ShowEnhHeaders(value(CGridCtrlAttributes::kEnhancedHeaders) != 0);
  ThreeDLook(value(CGridCtrlAttributes::kThreeDLook) != 0);
  PushStyle(int(r.m_nPushStyle));
  DrawStripe(r.m_bDrawStripe != 0);
  HasEnhStatusBar(r.m_bEnhancedStatusBar != 0);
  GridLinesColor(r.m_crGridLines);
}

void CLCGrid::StoreDisplayInRecord() {
  if (!m_pAttributes) return;
  CGridCtrlAttributes& r = *m_pAttributes;
  LONG* v = r.m_displayValues;
  // Without this mark TakeRecordDisplay would ignore everything written below. A setting added to
  // one of the two methods belongs in the other as well.
  v[CGridCtrlAttributes::kDisplayOption] = TRUE;
  v[CGridCtrlAttributes::kAllowHints] = m_bAllowHints;
  v[CGridCtrlAttributes::kEditBorder] = m_bEditBorder;
  v[CGridCtrlAttributes::kSmartAlign] = m_bSmartAlign;
  v[CGridCtrlAttributes::kItemTextColor] = LONG(m_clrItemText);
  v[CGridCtrlAttributes::kWindowColor] = LONG(m_clrWindow);
  v[CGridCtrlAttributes::kLockedRowsColor] = LONG(m_clrLockedRows);
  v[CGridCtrlAttributes::kMatchedRowsColor] = LONG(m_clrMatchedRows);
  v[CGridCtrlAttributes::kFormulasColor] = LONG(m_clrFormulas);
  v[CGridCtrlAttributes::kColumnHeaderTextColor] = LONG(m_clrHeaderText);
  v[CGridCtrlAttributes::kColumnHeaderBackColor] = LONG(m_clrHeaderBack);
  v[CGridCtrlAttributes::kEnhancedHeaders] = m_bEnhHeaders;
  v[CGridCtrlAttributes::kThreeDLook] = m_bThreeDLook;
  r.m_nPushStyle = m_nPushStyle;
  r.m_bDrawStripe = m_bDrawStripe;
  r.m_bEnhancedStatusBar = m_bEnhStatusBar;
  r.m_crGridLines = m_clrGridLines;
}

// The cell editor's colours: the grid's cell text on its window colour.
HBRUSH CLCGrid::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_EDIT) return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetTextColor(m_clrItemText);
  pDC->SetBkColor(m_clrWindow);
  // The brush remains the grid's: Windows paints with the returned handle and does not delete it.
  return static_cast<HBRUSH>(m_hEditBrush.GetSafeHandle());
}

// ---- the form title, kept by the form view ----

void CLCGrid::GetFormTitle(CString& strOut) const {
  // The cast gives null when there is no parent or the parent is not a run view, and strOut is
  // then left alone.
  if (IRunView* pView = dynamic_cast<IRunView*>(GetParent())) pView->GetTableFormTitle(strOut);
}

void CLCGrid::GetFormTitleFont(LOGFONT* pFont) const {
  if (IRunView* pView = dynamic_cast<IRunView*>(GetParent()); pView && pFont) pView->GetTableFormTitleFont(pFont);
}

COLORREF CLCGrid::FormTitleColor(COLORREF c) {
  IRunView* pView = dynamic_cast<IRunView*>(GetParent());
  return pView ? pView->TableFormTitleColor(c) : c;
}
