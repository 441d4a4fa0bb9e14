// DDX/DDV over the controls' messages, and CWnd::UpdateData.
#include <QtGlobal>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "afx/AfxRes.h"
#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "ui/DataExchange.h"

namespace {
// The framework's prompts come from the string tables (AfxRes.rc's defaults
// unless the program has its own), with the prompt's id as the help id.
void Prompt(UINT nIDPrompt) { AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION); }
void Prompt1(UINT nIDPrompt, const char* a) {
  CString s;
  AfxFormatString1(s, nIDPrompt, a);
  AfxMessageBox(s, MB_ICONEXCLAMATION, nIDPrompt);
}
void Prompt2(UINT nIDPrompt, const char* a, const char* b) {
  CString s;
  AfxFormatString2(s, nIDPrompt, a, b);
  AfxMessageBox(s, MB_ICONEXCLAMATION, nIDPrompt);
}

// The length is asked for first so the buffer fits the whole text plus the terminator. The CString
// takes the count the second call really copied, so an empty control gives an empty string.
CString WindowText(HWND h) {
  int n = ::GetWindowTextLengthA(h);
  std::string buf(size_t(n) + 1, '\0');
  int got = ::GetWindowTextA(h, buf.data(), n + 1);
  return CString(buf.data(), got);
}

// Serves the signed DDX_Text overloads. The text is parsed as long long and then held to lo..hi,
// so "40000" for a short (limit 32767) is refused before the cast could wrap it. The member keeps
// its old value then, because Fail throws before the assignment.
template <class T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    CString s = WindowText(h);
    s.Trim();
    const char* p = s.GetString();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // refuse a good number.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    // An empty text needs its own test: strtoll returns 0 with end at the terminator, which looks
    // like a valid zero. The test of *end refuses trailing characters, as in "12a".
    if (s.IsEmpty() || *end != '\0' || errno == ERANGE || v < lo || v > hi) {
      Prompt(AFX_IDP_PARSE_INT);
      pDX->Fail();
    }
    value = T(v);
  } else {
    CString s;
    s.Format("%lld", (long long)value);
    ::SetWindowTextA(h, s);
  }
}

template <class T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long hi, UINT nIDPrompt) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    CString s = WindowText(h);
    s.Trim();
    const char* p = s.GetString();
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(p, &end, 10);
    // strtoull accepts a minus sign and negates the result in unsigned arithmetic:
    // "-18446744073709551615" would come back as 1 and pass the range test. Hence the sign is
    // refused by itself.
    if (s.IsEmpty() || s[0] == '-' || *end != '\0' || errno == ERANGE || v > hi) {
      Prompt(nIDPrompt);
      pDX->Fail();
    }
    value = T(v);
  } else {
    CString s;
    s.Format("%llu", (unsigned long long)value);
    ::SetWindowTextA(h, s);
  }
}

template <class T>
void TextReal(CDataExchange* pDX, int nIDC, T& value, int digits) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    CString s = WindowText(h);
    s.Trim();
    const char* p = s.GetString();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(p, &end);
    // strtod also reads "inf" and "nan" without an error, so the finite test is what keeps them
    // out of the member.
    if (s.IsEmpty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
      Prompt(AFX_IDP_PARSE_REAL);
      pDX->Fail();
    }
    value = T(v);
  } else {
    CString s;
    // The digits follow the type's precision: a float 0.1 widened to double is about
    // 0.100000001490116, and six digits show it as "0.1" again.
    s.Format("%.*g", digits, double(value));
    ::SetWindowTextA(h, s);
  }
}


// Checks a value the preceding DDX call has already stored, so the member holds the refused value
// when Fail throws. Nothing is checked while the controls are being filled.
template <class T>
void MinMax(CDataExchange* pDX, T value, T lo, T hi, UINT nIDPrompt, const char* numberFormat) {
  if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  CString a, b;
  a.Format(numberFormat, lo);
  b.Format(numberFormat, hi);
  Prompt2(nIDPrompt, a, b);
  pDX->Fail();
}
}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Remembers the control as the last one, which Fail and DDV_MaxChars then use; a DDV call must
// therefore follow the DDX call of its own control. An unknown id throws, which UpdateData turns
// into FALSE.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!h) {
    qWarning("DDX: dialog has no control %d", nIDC);
    AfxThrowNotSupportedException();
  }
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}
HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return h;
}
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    // The range 0 to -1 selects the whole text, so typing replaces the refused entry. Controls
    // prepared without the edit flag only get the focus.
    if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

// The window whose data is being exchanged: its controls' notifications are
// dropped meanwhile, as the framework's are. Filling one field notifies the
// dialog, whose handler reading the fields back would take the next ones
// before they are filled, and lose what they were to show.
HWND& AfxLockoutNotifyWindow() {
  // Returned by reference so that UpdateData can save, set and restore it; each thread has its
  // own.
  thread_local HWND hWnd = nullptr;
  return hWnd;
}

// Members are written one by one as DoDataExchange reaches them. After a FALSE, those read before
// the failing control keep their new values; nothing is rolled back.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  // The destructor restores the previous window even when an exception ends the exchange, and an
  // UpdateData nested in another gives the lock back to the outer one.
  struct Lockout {
    HWND old;
    explicit Lockout(HWND h) : old(AfxLockoutNotifyWindow()) { AfxLockoutNotifyWindow() = h; }
    ~Lockout() { AfxLockoutNotifyWindow() = old; }
  } lockout(m_hWnd);
  try {
    DoDataExchange(&dx);
    return TRUE;
  } catch (CUserException* e) {
    e->Delete();
  } catch (CException* e) {
    // Any other failure during the exchange counts as a failed exchange.
    e->Delete();
  }
  return FALSE;
}

// Text is taken as it stands, without the trimming the numeric overloads do.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = WindowText(h);
  else ::SetWindowTextA(h, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, int& v) { TextSigned(pDX, nIDC, v, INT32_MIN, INT32_MAX); }
// The range is that of 32 bits even where long is wider.
void DDX_Text(CDataExchange* pDX, int nIDC, long& v) { TextSigned(pDX, nIDC, v, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& v) { TextSigned(pDX, nIDC, v, INT16_MIN, INT16_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& v) { TextUnsigned(pDX, nIDC, v, UINT32_MAX, AFX_IDP_PARSE_UINT); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& v) { TextUnsigned(pDX, nIDC, v, 255, AFX_IDP_PARSE_BYTE); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& v) { TextReal(pDX, nIDC, v, 15); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& v) { TextReal(pDX, nIDC, v, 6); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = int(::SendMessage(h, BM_GETCHECK, 0, 0));
  else ::SendMessage(h, BM_SETCHECK, WPARAM(value), 0);
}

// nIDC names the first button of the group, and value is a zero-based index among its radio
// buttons. Reading gives -1 when none is checked; writing -1 unchecks them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group: this button and the following ones up to the next WS_GROUP.
  int index = 0;
  for (HWND b = h; b; b = ::GetWindow(b, GW_HWNDNEXT), ++index) {
    // The first button normally carries WS_GROUP itself, so it must not end its own group.
    if (b != h && (GetWindowLongPtr(b, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) {
      // Cancels the loop's ++index, so other controls in the group do not count: radio, label,
      // radio get the indices 0 and 1.
      --index;
      continue;
    }
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(b, BM_GETCHECK, 0, 0) != BST_UNCHECKED) value = index;
    } else {
      ::SendMessage(b, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Attaches only once: later exchanges, in either direction, find the window already set and
  // leave it alone.
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(h)) AfxThrowNotSupportedException();
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) index = int(::SendMessage(h, CB_GETCURSEL, 0, 0));
  else ::SendMessage(h, CB_SETCURSEL, WPARAM(index), 0);
}
// Writing selects by prefix, so with the items "Reddish" and "Red" in that order the value "Red"
// selects "Reddish". DDX_CBStringExact compares whole strings.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = WindowText(h);
  } else if (::SendMessage(h, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
    // No item starts with the value: a drop-down shows it in its edit box.
    if ((GetWindowLongPtr(h, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) ::SetWindowTextA(h, value);
  }
}
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = WindowText(h);
    return;
  }
  LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(value.GetString()));
  // With no match, a drop-down list keeps its present selection, since it has no edit box to take
  // the text.
  if (i != CB_ERR) ::SendMessage(h, CB_SETCURSEL, WPARAM(i), 0);
  else if ((GetWindowLongPtr(h, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) ::SetWindowTextA(h, value);
}
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) index = int(::SendMessage(h, LB_GETCURSEL, 0, 0));
  else ::SendMessage(h, LB_SETCURSEL, WPARAM(index), 0);
}
static CString ListText(HWND h, int i) {
  int n = int(::SendMessage(h, LB_GETTEXTLEN, WPARAM(i), 0));
  // A negative length is the list box's error result, for instance for an index out of range.
  if (n < 0) return CString();
  std::string buf(size_t(n) + 1, '\0');
  ::SendMessage(h, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf.data()));
  return CString(buf.c_str());
}
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int i = int(::SendMessage(h, LB_GETCURSEL, 0, 0));
    // No selection reads as an empty string.
    value = i >= 0 ? ListText(h, i) : CString();
  } else if (::SendMessage(h, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(value.GetString())) == LB_ERR) {
    ::SendMessage(h, LB_SETCURSEL, WPARAM(-1), 0);
  }
}
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int i = int(::SendMessage(h, LB_GETCURSEL, 0, 0));
    value = i >= 0 ? ListText(h, i) : CString();
    return;
  }
  // Without an exact match the selection is cleared, unlike the combo box version, which leaves
  // it.
  LRESULT i = ::SendMessage(h, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(value.GetString()));
  ::SendMessage(h, LB_SETCURSEL, WPARAM(i == LB_ERR ? -1 : i), 0);
}
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = ::GetScrollPos(h, SB_CTL);
  else ::SetScrollPos(h, SB_CTL, value, TRUE);
}
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = int(::SendMessage(h, WM_USER /* TBM_GETPOS */, 0, 0));
  else ::SendMessage(h, WM_USER + 5 /* TBM_SETPOS */, TRUE, value);
}

// Reading counts characters of the UTF-8 text rather than bytes, so an accented letter of two
// bytes counts once. Writing sets the limit on the edit control last prepared, so the matching
// DDX_Text must come just before.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (AfxUtf8Length(value, value.GetLength()) > nChars) {
      CString n;
      n.Format("%d", nChars);
      Prompt1(AFX_IDP_PARSE_STRING_SIZE, n);
      pDX->Fail();
    }
  } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
    ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, WPARAM(nChars), 0);
  }
}
// The values are widened to long long so that they match "%lld" in the variable arguments,
// whatever the size of the original type.
void DDV_MinMaxInt(CDataExchange* pDX, int v, int lo, int hi) { MinMax<long long>(pDX, v, lo, hi, AFX_IDP_PARSE_INT_RANGE, "%lld"); }
void DDV_MinMaxLong(CDataExchange* pDX, long v, long lo, long hi) { MinMax<long long>(pDX, v, lo, hi, AFX_IDP_PARSE_INT_RANGE, "%lld"); }
void DDV_MinMaxShort(CDataExchange* pDX, short v, short lo, short hi) { MinMax<long long>(pDX, v, lo, hi, AFX_IDP_PARSE_INT_RANGE, "%lld"); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT v, UINT lo, UINT hi) { MinMax<unsigned long long>(pDX, v, lo, hi, AFX_IDP_PARSE_INT_RANGE, "%llu"); }
void DDV_MinMaxByte(CDataExchange* pDX, BYTE v, BYTE lo, BYTE hi) { MinMax<unsigned long long>(pDX, v, lo, hi, AFX_IDP_PARSE_INT_RANGE, "%llu"); }
// "%g" gives the limits in the prompt six significant digits, so 1234567 appears as 1.23457e+06;
// the comparison itself uses the full value.
void DDV_MinMaxDouble(CDataExchange* pDX, const double& v, double lo, double hi) { MinMax<double>(pDX, v, lo, hi, AFX_IDP_PARSE_REAL_RANGE, "%g"); }
void DDV_MinMaxFloat(CDataExchange* pDX, const float& v, float lo, float hi) { MinMax<double>(pDX, v, lo, hi, AFX_IDP_PARSE_REAL_RANGE, "%g"); }
