// Property items: values between an object's fields and the dialog.
#include "velmora/PropOb.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/ColorDialog.h"
#include "ui/FileDialog.h"
#include "ui/FontDialog.h"
#include "velmora/BasicRun.h"
#include "velmora/CorvelView.h"
#include "velmora/ExtLF.h"
#include "velmora/VelmoraRes.h"

namespace {
// A whole decimal number with nothing around it but blanks.
BOOL ParseLong(LPCTSTR lpsz, long long* pl) {
  if (!lpsz) return FALSE;
  while (*lpsz == ' ') ++lpsz;
  if (!*lpsz) return FALSE;
  char* end = nullptr;
  // strtoll reports overflow only through errno and never clears it, so a stale ERANGE from an
  // earlier call would reject a good number.
  errno = 0;
  long long v = std::strtoll(lpsz, &end, 10);
  // end equal to lpsz means no digits were read, as with "abc"; without this test such text would
  // pass on to the trailing check with a value of 0.
  if (errno == ERANGE || end == lpsz) return FALSE;
  while (*end == ' ') ++end;
  // Whatever is left after the blanks makes the text invalid: "12 " gives 12, but "12 3" and "12a"
  // are refused and *pl stays untouched.
  if (*end) return FALSE;
  *pl = v;
  return TRUE;
}

CString FormatLong(LONG l) {
  CString s;
  s.Format("%ld", long(l));
  return s;
}
}  // namespace

// ---- CPropCombo ----

CPropCombo::CPropCombo(UINT nNameID, LONG* pField, UINT nCtrlID)
    : CPropOb(nNameID, kindCombo, nCtrlID), m_lCur(pField ? *pField : 0), m_lSaved(m_lCur), m_pField(pField) {
  // A virtual call made in a constructor runs this class's own GetValueText, which needs only
  // m_lCur, already set by the initializer list. Both texts start equal, so IsChanged is FALSE at
  // first.
  m_strCur = m_strSaved = GetValueText();
}

void CPropCombo::AddElem(UINT nStringID, LONG lValue) { m_elems.emplace_back(nStringID, lValue); }

INT_PTR CPropCombo::FindElem(LONG l) const {
  for (size_t i = 0; i < m_elems.size(); ++i)
    if (m_elems[i].second == l) return INT_PTR(i);
  return -1;
}

CString CPropCombo::GetValueText() const { return FormatLong(m_lCur); }

void CPropCombo::SetValueText(LPCTSTR lpsz) {
  long long v = 0;
  // The fallback takes the leading number and ignores the rest, so "1 - x" sets 1, while text with
  // no leading number sets 0. Nothing here checks the range or the element list; IsValidText is
  // the check for that.
  if (!ParseLong(lpsz, &v)) v = std::strtol(lpsz ? lpsz : "0", nullptr, 10);
  m_lCur = LONG(v);
  m_strCur = GetValueText();
}

CString CPropCombo::GetDisplayText() const {
  INT_PTR i = FindElem(m_lCur);
  CString s;
  // An element whose string cannot be loaded falls through to the plain number, so the list still
  // shows a value.
  if (i >= 0 && s.LoadString(GetElemString(i))) return s;
  return GetValueText();
}

BOOL CPropCombo::IsValidText(LPCTSTR lpsz) const {
  long long v = 0;
  // The range is tested on the 64-bit value before narrowing to LONG; 4294967297 would otherwise
  // wrap to 1 and could match an element.
  if (!ParseLong(lpsz, &v) || v < -2147483647LL - 1 || v > 2147483647LL) return FALSE;
  // An item with no elements accepts every 32-bit number, so elements must be added before the
  // text is checked against them.
  return m_elems.empty() || FindElem(LONG(v)) >= 0;
}

void CPropCombo::Apply() {
  if (m_pField) *m_pField = m_lCur;
  m_lSaved = m_lCur;
  // IsChanged compares against m_strSaved, not m_lSaved, so this line is what makes the item count
  // as unchanged after Apply.
  m_strSaved = GetValueText();
}

// ---- CPropNumber ----

CPropNumber::CPropNumber(UINT nNameID, LONG* pField, LONG lMin, LONG lMax, UINT nCtrlID)
    : CPropOb(nNameID, kindNumber, nCtrlID), m_lCur(pField ? *pField : 0), m_pField(pField), m_lMin(lMin),
      m_lMax(lMax) {
  m_strCur = m_strSaved = GetValueText();
}

CString CPropNumber::GetValueText() const { return FormatLong(m_lCur); }

BOOL CPropNumber::Parse(LPCTSTR lpsz, LONG* pl) const {
  long long v = 0;
  // The limits are inclusive and compared in 64 bits, so an oversized number is refused before the
  // cast can wrap it. With limits 0 to 100, "100" passes and "101" fails.
  if (!ParseLong(lpsz, &v) || v < m_lMin || v > m_lMax) return FALSE;
  if (pl) *pl = LONG(v);
  return TRUE;
}

void CPropNumber::SetValueText(LPCTSTR lpsz) {
  LONG l = 0;
  // Text that is no number in range leaves the value; the dialog refuses
  // such text before it gets here.
  if (Parse(lpsz, &l)) m_lCur = l;
  // The text is rebuilt from the number, so "007" is stored as "7" and refused text is replaced by
  // the value kept.
  m_strCur = GetValueText();
}

BOOL CPropNumber::IsValidText(LPCTSTR lpsz) const { return Parse(lpsz, nullptr); }

void CPropNumber::Apply() {
  if (m_pField) *m_pField = m_lCur;
  m_strSaved = GetValueText();
}

// ---- CPropText ----

CPropText::CPropText(UINT nNameID, CString* pField, UINT nCtrlID)
    : CPropOb(nNameID, kindText, nCtrlID), m_pField(pField) {
  // The field is read once, here; a later change to it does not reach the item, and Apply
  // overwrites it with the item's text.
  if (pField) m_strCur = m_strSaved = *pField;
}

void CPropText::Apply() {
  if (m_pField) *m_pField = m_strCur;
  m_strSaved = m_strCur;
}

// ---- CPropColor ----

CPropColor::CPropColor(UINT nNameID, COLORREF* pField, UINT nCaptionID, UINT nCtrlID)
    : CPropOb(nNameID, kindColor, nCtrlID), m_pField(pField), m_nCaptionID(nCaptionID) {
  m_strCur = m_strSaved = Format(pField ? *pField : 0);
}

CString CPropColor::Format(COLORREF cr) {
  CString s;
  // The eight-digit padding gives equal colours equal text, which the comparison of items relies
  // on: RGB(255, 0, 0) is 0x000000FF and becomes "&H000000FF&".
  s.Format("&H%08lX&", static_cast<unsigned long>(cr));
  return s;
}

BOOL CPropColor::Parse(LPCTSTR lpsz, COLORREF* pcr) {
  if (!lpsz) return FALSE;
  while (*lpsz == ' ') ++lpsz;
  CString s = lpsz;
  s.TrimRight();
  if (s.GetLength() > 2 && (s.Left(2) == "&H" || s.Left(2) == "&h")) {
    CString hex = s.Mid(2);
    // "&HFF&" and "&HFF" both leave "FF". "&H&" leaves nothing and is refused by the next line, as
    // are more than eight digits, which would not fit a COLORREF.
    if (!hex.IsEmpty() && hex[hex.GetLength() - 1] == '&') hex = hex.Left(hex.GetLength() - 1);
    if (hex.IsEmpty() || hex.GetLength() > 8) return FALSE;
    for (int i = 0; i < hex.GetLength(); ++i)
      if (!std::strchr("0123456789abcdefABCDEF", hex[i])) return FALSE;
    if (pcr) *pcr = COLORREF(std::strtoul(hex, nullptr, 16));
    return TRUE;
  }
  long long v = 0;
  if (!ParseLong(s, &v) || v < 0 || v > 0xFFFFFFFFLL) return FALSE;
  if (pcr) *pcr = COLORREF(v);
  return TRUE;
}

void CPropColor::Apply() {
  COLORREF cr = 0;
  // Text that is no colour leaves the field and the saved text alone, so the item still counts as
  // changed.
  if (!Parse(m_strCur, &cr)) return;
  if (m_pField) *m_pField = cr;
  // The text is normalised after writing: a typed "255" becomes "&H000000FF&", the same form the
  // constructor gives.
  m_strCur = m_strSaved = Format(cr);
}

BOOL CPropColor::Edit(CWnd* pParent) {
  COLORREF cr = 0;
  // The result can be ignored because a failed Parse leaves cr at 0, so the chooser then starts on
  // black.
  Parse(m_strCur, &cr);
  CColorDialog dlg(cr, CC_FULLOPEN | CC_RGBINIT, pParent);
  if (dlg.DoModal() != IDOK) return FALSE;
  // Only the current text changes here; the field keeps its old colour until Apply.
  m_strCur = Format(dlg.GetColor());
  return TRUE;
}

// ---- CPropFont ----

CPropFont::CPropFont(UINT nNameID, CExtLF* pField, UINT nCaptionID, UINT nCtrlID)
    : CPropOb(nNameID, kindFont, nCtrlID), m_pField(pField), m_nCaptionID(nCaptionID) {
  if (pField) m_strCur = m_strSaved = pField->GetText();
}

CString CPropFont::GetDisplayText() const {
  LOGFONT lf;
  // Text that is no font description is shown as it stands, so the user can see what was entered.
  if (!CExtLF::Str2Lf(m_strCur, &lf)) return m_strCur;
  CString s;
  s.Format("%s, %d", lf.lfFaceName, CCorvelView::HeightToPoints(lf.lfHeight));
  return s;
}

BOOL CPropFont::IsValidText(LPCTSTR lpsz) const {
  LOGFONT lf;
  return CExtLF::Str2Lf(lpsz, &lf);
}

void CPropFont::Apply() {
  LOGFONT lf;
  if (!CExtLF::Str2Lf(m_strCur, &lf)) return;
  if (m_pField) m_pField->SetLogFont(lf);
  m_strSaved = m_strCur;
}

BOOL CPropFont::Edit(CWnd* pParent) {
  LOGFONT lf;
  // Unreadable font text starts the chooser from a default CExtLF font, since the dialog is told
  // to initialise itself from lf.
  if (!CExtLF::Str2Lf(m_strCur, &lf)) lf = CExtLF().GetLogFont();
  CFontDialog dlg(&lf, CF_EFFECTS | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, pParent);
  if (dlg.DoModal() != IDOK) return FALSE;
  dlg.GetCurrentFont(&lf);
  m_strCur = CExtLF::Lf2Str(lf);
  return TRUE;
}

// ---- CPropString, CPropFile, CPropBasic ----

CPropString::CPropString(UINT nNameID, int nKind, UINT nCaptionID, CString* pField, UINT nCtrlID)
    : CPropOb(nNameID, nKind, nCtrlID), m_nCaptionID(nCaptionID), m_pField(pField) {
  if (pField) m_strCur = m_strSaved = *pField;
}

void CPropString::Apply() {
  if (m_pField) *m_pField = m_strCur;
  m_strSaved = m_strCur;
}

BOOL CPropFile::Edit(CWnd* pParent) {
  // OFN_FILEMUSTEXIST binds only names picked in this chooser; a name typed into the edit box is
  // not checked for existence, as the item inherits the IsValidText that accepts everything.
  CFileDialog dlg(TRUE, nullptr, m_strCur, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||", pParent);
  if (dlg.DoModal() != IDOK) return FALSE;
  m_strCur = dlg.GetPathName();
  return TRUE;
}

CPropBasic::CPropBasic(UINT nNameID, UINT nCaptionID, CBasicRun* pRun, int nSetting1, int nSetting2, UINT nCtrlID)
    : CPropString(nNameID, kindBasic, nCaptionID, nullptr, nCtrlID), m_nSetting1(nSetting1), m_nSetting2(nSetting2),
      m_pRun(pRun) {
  // The base was given a null field and left both texts empty, so the starting value is taken from
  // the expression object here.
  if (pRun) m_strCur = m_strSaved = pRun->GetText();
}

void CPropBasic::Apply() {
  if (m_pRun) m_pRun->EqInit(m_strCur, m_pRun->GetFlags());
  // The base call writes the plain text field if there is one. For an item made from a CBasicRun
  // that field is null, and the call only marks the text as saved.
  CPropString::Apply();
}

// ---- CPropFlag ----

CPropFlag::CPropFlag(UINT nNameID, DWORD* pWord, DWORD dwBit, UINT nCtrlID)
    : CPropCombo(nNameID, nullptr, nCtrlID), m_pWord(pWord), m_dwBit(dwBit) {
  // The combo base got no field and started at 0, so the value and both texts are set again from
  // the bit.
  m_lCur = m_lSaved = (pWord && (*pWord & dwBit)) ? 1 : 0;
  m_strCur = m_strSaved = GetValueText();
  AddElem(IDS_CORVEL_NO, 0);
  AddElem(IDS_CORVEL_YES, 1);
}

void CPropFlag::Apply() {
  // The word is read again at this moment, so bits written by other items on the same word
  // survive. With a word of 5 and bit 4, choosing 0 gives 1.
  if (m_pWord) *m_pWord = m_lCur ? (*m_pWord | m_dwBit) : (*m_pWord & ~m_dwBit);
  CPropCombo::Apply();
}

// The caller owns the returned item. Only 0 and 1 have captions, so a field holding another value,
// such as -1, is shown as its number.
CPropCombo* CorvelNewYesNo(UINT nNameID, LONG* pField) {
  auto* p = new CPropCombo(nNameID, pField);
  p->AddElem(IDS_CORVEL_NO, 0);
  p->AddElem(IDS_CORVEL_YES, 1);
  return p;
}
