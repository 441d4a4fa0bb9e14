// CZoomDlg and CZoomEdit: two views of one byte string kept in step.
#include "grid/ZoomDlg.h"

#include <cstring>

#include "afx/WinApp.h"
#include "formmodel/ColumnLayout.h"
#include "res/orlund/resource.h"
#include "ui/Clipboard.h"
#include "ui/DC.h"
#include "ui/DataExchange.h"
#include "ui/MsgCrackers.h"

namespace {

// The length of the whole UTF-8 character starting at byte i, 0 when none
// starts there.
int ZoomCharLength(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // 0xC0 and 0xC1 could only begin overlong forms, and lead bytes above 0xF4 lie past U+10FFFF, so
  // both get 0, as continuation bytes do.
  int n = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
  // A character cut off by the end of the string counts as none, which also keeps the loop below
  // from reading past the end.
  if (n == 0 || i + size_t(n) > s.size()) return 0;
  for (int k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + size_t(k)]) & 0xC0) != 0x80) return 0;
  if (n == 3) {  // no overlong forms or surrogates
    const auto c = static_cast<unsigned char>(s[i + 1]);
    // 0xE0 with a second byte below 0xA0 would encode something under U+0800, which fits two
    // bytes; 0xED with 0xA0 or more would give U+D800 to U+DFFF.
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) return 0;
  } else if (n == 4) {
    const auto c = static_cast<unsigned char>(s[i + 1]);
    // The same for four bytes: 0xF0 needs 0x90 or more to reach U+10000, and 0xF4 needs less than
    // 0x90 to stay within U+10FFFF.
    if ((b == 0xF0 && c < 0x90) || (b == 0xF4 && c >= 0x90)) return 0;
  }
  return n;
}

// The characters a control key gives.
constexpr WPARAM kCtrlA = 0x01, kCtrlC = 0x03, kCtrlV = 0x16, kCtrlX = 0x18;

// The start of the character that ends just before byte i.
size_t ZoomCharBefore(const std::string& s, size_t i) {
  // The length found must reach exactly to i: with C3 A9 and i = 2, two bytes back gives length 2,
  // so the start is 0. ASCII and stray bytes match nothing here and count as one byte. i must be
  // at least 1.
  for (size_t back = 2; back <= 4 && back <= i; ++back)
    if (ZoomCharLength(s, i - back) == int(back)) return i - back;
  return i - 1;
}

}  // namespace

// ---- CZoomEdit ----

CZoomEdit::~CZoomEdit() { DestroyWindow(); }

// Editing keys are not passed on to the base edit: the dialog changes m_strValue and writes both
// edits anew from it. Keys that merely move the caret, clicks and focus go to the base first, and
// then the other edit's selection is made to follow.
LRESULT CZoomEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* pDlg = dynamic_cast<CZoomDlg*>(GetParent());
  // A read-only edit behaves as a plain one, so its caret does not move the selection in the other
  // edit either.
  if (!pDlg || (GetStyle() & ES_READONLY)) return CEdit::WindowProc(message, wParam, lParam);
  const BOOL bDigits = pDlg->IsDigitsEdit(this);
  switch (message) {
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_TAB:
          if (CWnd* pOK = pDlg->GetDlgItem(IDOK)) pOK->SetFocus();
          return 0;
        case VK_RETURN:
          pDlg->SendMessage(WM_COMMAND, IDOK, 0);
          return 0;
        case VK_INSERT:
          if (bDigits) pDlg->InsertByte();
          else pDlg->SyncFromText();
          return 0;
        case VK_DELETE:
          if (bDigits) {
            pDlg->DeleteByte();
          } else {
            pDlg->EraseInText(FALSE);
            pDlg->SyncFromText();
          }
          return 0;
        default: {
          // The base must move the caret first, since the sync reads the selection that results.
          LRESULT r = CEdit::WindowProc(message, wParam, lParam);
          if (bDigits) pDlg->SyncDigitsCaret(UINT(wParam));
          else pDlg->SyncFromText();
          return r;
        }
      }
    case WM_CHAR:
      if (wParam == VK_TAB) return 0;
      // Control keys are commands, never bytes of the value: Ctrl+C copies
      // the selection, Ctrl+A selects the whole text, Ctrl+X cuts its bytes
      // and Ctrl+V puts the clipboard's text in their place; the others
      // (Ctrl+Z among them) do nothing here.
      if (wParam == kCtrlC) {
        CEdit::WindowProc(WM_COPY, 0, 0);
        return 0;
      }
      if (wParam == kCtrlV) {
        if (!bDigits) {
          pDlg->PasteText();
          pDlg->SyncFromText();
        }
        return 0;
      }
      // Backspace is 0x08 and so below 0x20 too; it is let through to be handled further down.
      if (wParam < 0x20 && wParam != VK_BACK) {
        if (bDigits) return 0;
        if (wParam == kCtrlA) {
          SetSel(0, -1);
          pDlg->SyncFromText();
        } else if (wParam == kCtrlX) {
          int s = 0, e = 0;
          GetSel(s, e);
          if (s != e) {
            CEdit::WindowProc(WM_COPY, 0, 0);
            pDlg->EraseInText(FALSE);
            pDlg->SyncFromText();
          }
        }
        return 0;
      }
      if (wParam == 0x7F) return 0;  // Ctrl+Backspace
      if (bDigits) {
        // Anything outside ASCII becomes 0, and 0 has to be ruled out before strchr, which would
        // find the terminator of the digit list and accept it.
        const char ch = wParam < 0x80 ? char(wParam) : '\0';
        const BOOL bHex = pDlg->GetView() != CZoomDlg::viewBinary;
        if (bHex ? (ch && std::strchr("0123456789ABCDEFabcdef", ch)) : (ch == '0' || ch == '1')) pDlg->OverwriteDigit(ch);
        else ::MessageBeep(MB_ICONASTERISK);
        return 0;
      }
      if (wParam == VK_BACK) pDlg->EraseInText(TRUE);
      else pDlg->InsertChar(UINT(wParam));
      pDlg->SyncFromText();
      return 0;
    case WM_LBUTTONUP: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      // A click may land on the space between two bytes; VK_RIGHT makes the caret go on to the
      // digit after it.
      if (bDigits) pDlg->SyncDigitsCaret(VK_RIGHT);
      else pDlg->SyncFromText();
      return r;
    }
    case WM_RBUTTONDOWN:
      return 0;
    case WM_SETFOCUS: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      pDlg->SetTextHasFocus(!bDigits);
      if (bDigits) pDlg->SyncDigitsCaret(VK_RIGHT);
      else pDlg->SyncFromText();
      return r;
    }
    default:
      return CEdit::WindowProc(message, wParam, lParam);
  }
}

// ---- CZoomDlg ----

BEGIN_MESSAGE_MAP(CZoomDlg, CDialog)
  ON_BN_CLICKED(IDC_ZOOM_ADVANCED, OnAdvanced)
  ON_BN_CLICKED(IDC_ZOOM_HEX, OnConvert)
  ON_BN_CLICKED(IDC_ZOOM_BINARY, OnConvert)
  ON_EN_CHANGE(IDC_ZOOM_TEXT, OnConvert)
END_MESSAGE_MAP()

CZoomDlg::CZoomDlg(CWnd* pParent) : CDialog(IDD_ZOOM, pParent) {}

CZoomDlg::~CZoomDlg() = default;

// Byte k starts at position k * w, where w is 3 for hexadecimal and 9 for binary, the same as
// GroupWidth. No space follows the last byte, so n bytes take n * w - 1 characters: 41 0A gives
// "41 0A", five characters.
CString CZoomDlg::FormatDigits(const CString& value, int nView) {
  const std::string& s = value.str();
  std::string out;
  out.reserve(s.size() * (nView == viewBinary ? 9 : 3));
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < s.size(); ++i) {
    if (i) out += ' ';
    const auto b = static_cast<unsigned char>(s[i]);
    if (nView == viewBinary) {
      for (int bit = 7; bit >= 0; --bit) out += ((b >> bit) & 1) ? '1' : '0';
    } else {
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return CString(std::move(out));
}

// The result has as many bytes as the value, so a position in the text edit is also a byte index
// in m_strValue. The bytes 41 00 C3 A9 FF become "A", ".", the two bytes of one character, and
// ".".
CString CZoomDlg::FormatText(const CString& value) {
  const std::string& s = value.str();
  std::string out(s.size(), '.');
  for (size_t i = 0; i < s.size();) {
    const int n = ZoomCharLength(s, i);
    if (n == 0 || (n == 1 && static_cast<unsigned char>(s[i]) < 0x20)) {
      ++i;
      continue;
    }
    out.replace(i, size_t(n), s, i, size_t(n));
    i += size_t(n);
  }
  return CString(std::move(out));
}

// m_strValue takes no part in the exchange: the two strings here are views made from it, and
// reading them back would lose the bytes shown as ".".
void CZoomDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_ZOOM_ADVANCED_GROUP, m_grpAdvanced);
  DDX_Control(pDX, IDC_ZOOM_ADVANCED, m_btnAdvanced);
  DDX_Control(pDX, IDC_ZOOM_TEXT, m_editText);
  DDX_Control(pDX, IDC_ZOOM_DIGITS, m_editDigits);
  DDX_Text(pDX, IDC_ZOOM_TEXT, m_strText);
  DDX_Text(pDX, IDC_ZOOM_DIGITS, m_strDigits);
}

BOOL CZoomDlg::OnInitDialog() {
  // The base runs the first data exchange, which attaches the edits and buttons used below.
  CDialog::OnInitDialog();
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  {
    CClientDC dc(this);
    // Ten points in pixels, negative to mean character height: at 96 dots per inch 10 * 96 / 72
    // rounds to 13, giving -13.
    lf.lfHeight = -::MulDiv(10, dc.GetDeviceCaps(LOGPIXELSY), 72);
  }
  std::strcpy(lf.lfFaceName, "Courier");
  // The edit goes on using the font after this call, so the font is a member and lives as long as
  // the dialog.
  m_font.CreateFontIndirect(&lf);
  m_editDigits.SetFont(&m_font);
  if (m_bReadOnly) {
    m_editText.SetReadOnly(TRUE);
    m_editDigits.SetReadOnly(TRUE);
  }
  m_strAdvanced.LoadString(IDS_ZOOM_ADVANCED);
  m_strText = FormatText(m_strValue);
  CWinApp* pApp = AfxGetApp();
  m_nView = short(pApp ? int(pApp->GetProfileInt("Options", "ZoomView", 0)) : 0);
  if (m_nView == viewHex || m_nView == viewBinary) {
    m_btnAdvanced.SetWindowText("<< " + m_strAdvanced);
    CheckRadioButton(IDC_ZOOM_BINARY, IDC_ZOOM_HEX, m_nView == viewHex ? IDC_ZOOM_HEX : IDC_ZOOM_BINARY);
    m_strDigits = FormatDigits(m_strValue, m_nView);
  } else if (m_nView == viewText) {
    Collapse(TRUE);
    // The hexadecimal button is checked though the digits are out of view, so that OnAdvanced has
    // a view to open with.
    CheckRadioButton(IDC_ZOOM_BINARY, IDC_ZOOM_HEX, IDC_ZOOM_HEX);
    m_strDigits = FormatDigits(m_strValue, viewHex);
    m_bExpanded = FALSE;
  } else {
    // A stored number that is no known view leaves the dialog collapsed with its button disabled;
    // OnOK then stores viewText in its place.
    m_btnAdvanced.EnableWindow(FALSE);
    m_bExpanded = FALSE;
    Collapse(TRUE);
    m_strDigits = m_strValue;
  }
  UpdateData(FALSE);
  m_editText.SetFocus();
  // FALSE tells the dialog manager to leave the focus where it was just set.
  return FALSE;
}

// The height changes relative to the present one, so calls must alternate: collapsing twice would
// take the group's height and the margin off twice. m_bExpanded keeps track, and the callers set
// it.
void CZoomDlg::Collapse(BOOL bCollapse) {
  CRect rcGroup, rcWindow;
  m_grpAdvanced.GetWindowRect(&rcGroup);
  GetWindowRect(&rcWindow);
  const int nDelta = rcGroup.Height() + 6;
  SetWindowPos(nullptr, 0, 0, rcWindow.Width(), rcWindow.Height() + (bCollapse ? -nDelta : nDelta),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CZoomDlg::OnAdvanced() {
  if (m_bExpanded) {
    Collapse(TRUE);
    m_btnAdvanced.SetWindowText(m_strAdvanced + " >>");
    m_bExpanded = FALSE;
    m_nView = viewText;
    return;
  }
  Collapse(FALSE);
  m_btnAdvanced.SetWindowText("<< " + m_strAdvanced);
  m_bExpanded = TRUE;
  // m_nView is viewText after a collapse, so the view is taken from the radio buttons again and
  // the digits are made anew. m_bExpanded must be set by now, or SyncFromText would return at
  // once.
  OnConvert();
  SyncFromText();
}

// Runs for both radio buttons and for changes of the text edit, and reads the value rather than
// the edit's text. It sets m_nView even while the dialog is collapsed.
void CZoomDlg::OnConvert() {
  if (!m_editDigits.GetSafeHwnd()) return;
  m_nView = short(IsDlgButtonChecked(IDC_ZOOM_HEX) ? viewHex : viewBinary);
  m_strDigits = FormatDigits(m_strValue, m_nView);
  m_editDigits.SetWindowText(m_strDigits);
  int s = 0, e = 0;
  m_editText.GetSel(s, e);
  if (s == e) ++e;  // the byte at the caret
  const int w = GroupWidth();
  // Bytes s up to e, without the space after the last: in hexadecimal, bytes 2 and 3 (s = 2, e =
  // 4) are selected as 6 to 11.
  m_editDigits.SetSel(s * w, e * w - 1);
  m_editDigits.SendMessage(EM_SCROLLCARET);
}

void CZoomDlg::SyncFromText() {
  if (!m_bExpanded) return;
  m_nView = short(IsDlgButtonChecked(IDC_ZOOM_HEX) ? viewHex : viewBinary);
  int s = 0, e = 0;
  m_editText.GetSel(s, e);
  if (s > e) std::swap(s, e);
  // A bare caret stands for the byte after it, and at the end of the text for the last byte: with
  // three bytes and the caret at 3, byte 2 is selected. An empty value gives s = -1 and ends
  // below.
  if (s == e) {
    const int n = m_strValue.GetLength();
    if (s >= n) s = n - 1;
    e = s + 1;
  }
  if (s < 0) return;  // an empty value
  const int w = GroupWidth();
  m_editDigits.SetSel(s * w, e * w - 1);
  m_editDigits.SendMessage(EM_SCROLLCARET);
}

// Reduces the digits' selection to one digit, then selects the byte it belongs to in the text
// edit. A wider selection keeps its first digit; a bare caret takes the digit before it. nKey
// tells which way to leave a separator.
void CZoomDlg::SyncDigitsCaret(UINT nKey) {
  int s = 0, e = 0;
  m_editDigits.GetSel(s, e);
  if (e - s > 1) {
    e = s + 1;
  } else if (e == s) {
    if (s > 0) --s;
    e = s + 1;
  }
  const int nLength = m_strDigits.GetLength();
  if (s < nLength && m_strDigits[s] == ' ') {
    // In "41 0A" position 2 is the space: VK_LEFT goes back to 1, VK_RIGHT on to 3.
    if (nKey == VK_LEFT || nKey == VK_END || nKey == VK_PRIOR) --s;
    else if (nKey == VK_RIGHT || nKey == VK_HOME || nKey == VK_NEXT) ++s;
    e = s + 1;
  }
  m_editDigits.SetSel(s, e);
  const int w = GroupWidth();
  // e is at most the position of the separator, which divides to the same byte: in hexadecimal, s
  // = 4 and e = 5 give 1 and 2, so byte 1 is selected.
  m_editText.SetSel(s / w, e / w + 1);
}

// To be called after each change of the value's length. Setting the texts loses the selections, so
// callers read theirs before and set a new one afterwards.
void CZoomDlg::Rebuild() {
  m_strText = FormatText(m_strValue);
  m_strDigits = m_nView == viewText ? m_strValue : FormatDigits(m_strValue, m_nView);
  m_editText.SetWindowText(m_strText);
  m_editDigits.SetWindowText(m_strDigits);
}

void CZoomDlg::TextSelection(int& s, int& e) {
  m_editText.GetSel(s, e);
  if (s > e) std::swap(s, e);
  const int n = m_strValue.GetLength();
  // Both ends are kept within the value and in order, as the replace and erase calls on its string
  // need.
  s = std::clamp(s, 0, n);
  e = std::clamp(e, s, n);
}

void CZoomDlg::InsertChar(UINT nChar) {
  // Characters come whole (a code point), never as a lone lead byte.
  std::string bytes;
  if (nChar < 0x80) {
    bytes = char(nChar);
  } else if (nChar < 0x800) {
    bytes = {char(0xC0 | (nChar >> 6)), char(0x80 | (nChar & 0x3F))};
  } else if (nChar < 0x10000) {
    // For example U+20AC gives E2 82 AC: the top 4 bits, then 6, then 6.
    bytes = {char(0xE0 | (nChar >> 12)), char(0x80 | ((nChar >> 6) & 0x3F)), char(0x80 | (nChar & 0x3F))};
  } else {
    bytes = {char(0xF0 | (nChar >> 18)), char(0x80 | ((nChar >> 12) & 0x3F)), char(0x80 | ((nChar >> 6) & 0x3F)),
             char(0x80 | (nChar & 0x3F))};
  }
  InsertBytes(bytes);
}

void CZoomDlg::InsertBytes(const std::string& bytes) {
  int s = 0, e = 0;
  TextSelection(s, e);
  std::string& v = m_strValue.str();
  v.replace(size_t(s), size_t(e - s), bytes);
  m_nPendingLeadByte = 0;
  Rebuild();
  // The caret goes after the new bytes; their count serves as is, since text positions are byte
  // positions.
  const int caret = s + int(bytes.size());
  m_editText.SetSel(caret, caret);
}

void CZoomDlg::PasteText() {
  std::string text;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !::OpenClipboard(m_hWnd)) return;
  if (HANDLE h = GetClipboardData(CF_TEXT))
    if (const auto* p = static_cast<const char*>(GlobalLock(h))) {
      // The text is copied up to its first zero byte, before the clipboard's memory is unlocked.
      text = p;
      GlobalUnlock(h);
    }
  ::CloseClipboard();
  // Without text nothing happens, so a selection is not erased by an empty paste.
  if (!text.empty()) InsertBytes(text);
}

void CZoomDlg::EraseInText(BOOL bBackward) {
  int s = 0, e = 0;
  TextSelection(s, e);
  std::string& v = m_strValue.str();
  if (s != e) {
    v.erase(size_t(s), size_t(e - s));
  } else if (bBackward) {
    if (s == 0) return;
    const size_t from = ZoomCharBefore(v, size_t(s));
    v.erase(from, size_t(s) - from);
    s = int(from);
  } else {
    if (s >= int(v.size())) return;
    // A stray byte has character length 0 but still has to go, hence at least one byte.
    v.erase(size_t(s), size_t(std::max(1, ZoomCharLength(v, size_t(s)))));
  }
  Rebuild();
  m_editText.SetSel(s, s);
}

void CZoomDlg::InsertByte() {
  int s = 0, e = 0;
  m_editDigits.GetSel(s, e);
  const int w = GroupWidth();
  // The new byte goes before the one under the caret; a separator counts with the byte after it.
  // In "41 0A", s = 3 gives 4 / 3 = 1. A selection that reaches the end appends instead: s = 4, e
  // = 5 gives k = 2.
  int k = (s + 1) / w;
  if (e >= m_strDigits.GetLength()) ++k;
  std::string& v = m_strValue.str();
  if (k >= int(v.size())) v.push_back('\0');
  else v.insert(size_t(k), 1, '\0');
  k = std::min(k, int(v.size()) - 1);
  Rebuild();
  m_editText.SetSel(k, k);
  // SyncFromText selects all digits of byte k, and SyncDigitsCaret then narrows that to the first
  // one.
  SyncFromText();
  SyncDigitsCaret(VK_RIGHT);
}

void CZoomDlg::DeleteByte() {
  std::string& v = m_strValue.str();
  if (v.empty()) return;
  int s = 0, e = 0;
  m_editDigits.GetSel(s, e);
  int k = (s + 1) / GroupWidth();
  if (k >= int(v.size())) return;
  v.erase(size_t(k), 1);
  Rebuild();
  // After the last byte is deleted k equals the new length, and SyncFromText falls back to the
  // byte before.
  k = std::min(k, int(v.size()));
  m_editText.SetSel(k, k);
  SyncFromText();
  SyncDigitsCaret(VK_RIGHT);
}

void CZoomDlg::OverwriteDigit(char chDigit) {
  // An empty value has no digit to overwrite, so it first gets a zero byte.
  if (m_strValue.IsEmpty()) InsertByte();
  // FormatDigits writes capitals, so the comparison below needs one too.
  if (chDigit >= 'a' && chDigit <= 'f') chDigit = char(chDigit - 'a' + 'A');
  int s = 0, e = 0;
  m_editDigits.GetSel(s, e);
  const int w = GroupWidth();
  const int nLength = m_strDigits.GetLength();
  if (s < 0 || s >= nLength) return;
  std::string& digits = m_strDigits.str();
  if (digits[size_t(s)] != chDigit && digits[size_t(s)] != ' ') {
    digits[size_t(s)] = chDigit;
    const int nByte = s / w;
    // The byte is worked out again from its whole group: typing F at position 3 of "41 0A" makes
    // the group "FA", and byte 1 becomes 0xFA.
    const std::string group = digits.substr(size_t(nByte * w), size_t(w - 1));
    int value = 0;
    if (m_nView == viewBinary) {
      for (char c : group) value = value * 2 + (c == '1');
    } else {
      std::sscanf(group.c_str(), "%x", &value);
    }
    if (nByte < m_strValue.GetLength()) m_strValue.str()[size_t(nByte)] = char(value);
    m_editDigits.SetWindowText(m_strDigits);
  }
  // On to the next digit, past a separator; the last digit keeps it.
  int next = s + 1;
  if (next < nLength && digits[size_t(next)] == ' ') ++next;
  if (next >= nLength) next = s;
  m_strText = FormatText(m_strValue);
  m_editText.SetWindowText(m_strText);
  // The selection is set after both texts, since writing them would undo it.
  m_editDigits.SetSel(next, next + 1);
  SyncDigitsCaret(VK_RIGHT);
}

BOOL CZoomDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    const BOOL bShift = ::GetKeyState(VK_SHIFT) < 0, bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    if ((bShift && pMsg->wParam == VK_INSERT) || (bCtrl && pMsg->wParam == 'V')) return TRUE;  // no pasting
  }
  if (CWnd::GetFocus() == &m_editDigits) {
    // Dropping these keeps a drag or a double click from selecting more than one digit.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDBLCLK) return TRUE;
    // The digits' selection is one character: Shift may not widen it.
    if (::GetKeyState(VK_SHIFT) < 0) {
      switch (pMsg->wParam) {
        case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
        case VK_TAB: case VK_UP: case VK_DOWN:
          // wParam is a key code just for key messages, so the message is checked before anything
          // is swallowed.
          if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) return TRUE;
          break;
        default:
          break;
      }
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

// The value has been kept up to date with each edit, so nothing is read from the controls, and
// EndDialog is called directly rather than through the base, whose OnOK would run a data exchange.
void CZoomDlg::OnOK() {
  if (m_bUpperCase) CColumnLayout::UpperCase(m_strValue);
  // OnConvert may have set a digit view while the dialog was collapsed; what is stored must be the
  // view on screen.
  if (!m_bExpanded) m_nView = viewText;
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt("Options", "ZoomView", m_nView);
  EndDialog(IDOK);
}
