// Property items of the form library: what an object's GetPropByID hands to
// the property dialog (CCorvelVBPSDlg). Each item names its property by
// string id, says which editor control of the dialog edits it, and edits
// one field of the object through a pointer. The item keeps the value it
// started with (saved) and the value the dialog shows (current), both as
// text, so the dialog can compare items of several objects and tell a
// change; Apply writes the current value into the field. The dialog deletes
// items through the virtual destructor.
#pragma once

#include <vector>

#include "afx/String.h"
#include "win32/WinTypes.h"

class CBasicRun;
class CExtLF;
class CWnd;

class CPropOb {
public:
  // Item kinds.
  enum { kindNumber = 1, kindText = 2, kindColor = 3, kindCombo = 4, kindFont = 5, kindFile = 7, kindBasic = 11 };

  explicit CPropOb(UINT nNameID, int nKind = kindText, UINT nCtrlID = 0)
      : m_nNameID(nNameID), m_nKind(nKind), m_nCtrlID(nCtrlID) {}
  virtual ~CPropOb() = default;
  CPropOb(const CPropOb&) = delete;
  CPropOb& operator=(const CPropOb&) = delete;

  UINT GetNameID() const { return m_nNameID; }
  int GetKind() const { return m_nKind; }
  UINT GetCtrlID() const { return m_nCtrlID; }
  // The caption of the editor button (0: the item has none).
  virtual UINT GetCaptionID() const { return 0; }
  // The value as text (what is compared, stored and typed), and the value
  // it started with.
  virtual CString GetValueText() const { return m_strCur; }
  virtual void SetValueText(LPCTSTR lpsz) { m_strCur = lpsz ? lpsz : ""; }
  // What the property list shows for the value.
  virtual CString GetDisplayText() const { return GetValueText(); }
  // FALSE when lpsz is no value of this item (the dialog refuses it).
  virtual BOOL IsValidText(LPCTSTR lpsz) const { return TRUE; }
  BOOL IsChanged() const { return GetValueText() != m_strSaved; }
  // Writes the shown value into the edited field; the written value
  // becomes the saved one.
  virtual void Apply() {}
  // The editor behind the "(&.)..." button; TRUE when it gave a new value.
  virtual BOOL Edit(CWnd* pParent) { return FALSE; }
  // Items the dialog shows but never changes.
  BOOL IsReadOnly() const { return m_bReadOnly; }
  void SetReadOnly(BOOL b) { m_bReadOnly = b; }

  CString m_strCur;
  CString m_strSaved;

protected:
  UINT m_nNameID;
  int m_nKind;
  UINT m_nCtrlID;
  BOOL m_bReadOnly = FALSE;
};

// A choice among numbered elements, editing a 32-bit field.
class CPropCombo : public CPropOb {
public:
  CPropCombo(UINT nNameID, LONG* pField, UINT nCtrlID = 27651);
  void AddElem(UINT nStringID, LONG lValue);
  INT_PTR GetElemCount() const { return INT_PTR(m_elems.size()); }
  UINT GetElemString(INT_PTR i) const { return m_elems[size_t(i)].first; }
  LONG GetElemValue(INT_PTR i) const { return m_elems[size_t(i)].second; }
  // The element of value l, or -1.
  INT_PTR FindElem(LONG l) const;
  LONG m_lCur;
  LONG m_lSaved;
  CString GetValueText() const override;
  void SetValueText(LPCTSTR lpsz) override;
  // The caption of the chosen element (the number when none has it).
  CString GetDisplayText() const override;
  BOOL IsValidText(LPCTSTR lpsz) const override;
  void Apply() override;

private:
  LONG* m_pField;
  std::vector<std::pair<UINT, LONG>> m_elems;
};

// A whole number typed in the edit box, editing a 32-bit field; values
// outside the item's range are refused.
class CPropNumber : public CPropOb {
public:
  CPropNumber(UINT nNameID, LONG* pField, LONG lMin = -2147483647L - 1, LONG lMax = 2147483647L,
              UINT nCtrlID = 27650);
  LONG m_lCur;
  CString GetValueText() const override;
  void SetValueText(LPCTSTR lpsz) override;
  BOOL IsValidText(LPCTSTR lpsz) const override;
  void Apply() override;
  // The text as a number in range: FALSE for anything else.
  BOOL Parse(LPCTSTR lpsz, LONG* pl) const;

private:
  LONG* m_pField;
  LONG m_lMin;
  LONG m_lMax;
};

// A text typed in the edit box, editing a string field.
class CPropText : public CPropOb {
public:
  CPropText(UINT nNameID, CString* pField, UINT nCtrlID = 27650);
  void Apply() override;

private:
  CString* m_pField;
};

// A colour: "&H00BBGGRR&" as text; the button opens the colour chooser.
class CPropColor : public CPropOb {
public:
  CPropColor(UINT nNameID, COLORREF* pField, UINT nCaptionID = 27151, UINT nCtrlID = 27652);
  UINT GetCaptionID() const override { return m_nCaptionID; }
  static CString Format(COLORREF cr);
  // "&H...&" (the closing ampersand optional) or a decimal number.
  static BOOL Parse(LPCTSTR lpsz, COLORREF* pcr);
  BOOL IsValidText(LPCTSTR lpsz) const override { return Parse(lpsz, nullptr); }
  void Apply() override;
  BOOL Edit(CWnd* pParent) override;

private:
  COLORREF* m_pField;
  UINT m_nCaptionID;
};

// A font: the library's font text (CExtLF) as value; the list shows the
// face and size; the button opens the font chooser.
class CPropFont : public CPropOb {
public:
  CPropFont(UINT nNameID, CExtLF* pField, UINT nCaptionID, UINT nCtrlID = 27652);
  UINT GetCaptionID() const override { return m_nCaptionID; }
  CString GetDisplayText() const override;
  BOOL IsValidText(LPCTSTR lpsz) const override;
  void Apply() override;
  BOOL Edit(CWnd* pParent) override;

private:
  CExtLF* m_pField;
  UINT m_nCaptionID;
};

// A text edited with an editor button (file choice, expression editor);
// the text may also be typed.
class CPropString : public CPropOb {
public:
  CPropString(UINT nNameID, int nKind, UINT nCaptionID, CString* pField, UINT nCtrlID = 27652);
  UINT GetCaptionID() const override { return m_nCaptionID; }
  void Apply() override;

protected:
  UINT m_nCaptionID;
  CString* m_pField;
};

// A file name; the button opens the file chooser.
class CPropFile : public CPropString {
public:
  CPropFile(UINT nNameID, UINT nCaptionID, CString* pField, UINT nCtrlID = 27652)
      : CPropString(nNameID, kindFile, nCaptionID, pField, nCtrlID) {}
  BOOL Edit(CWnd* pParent) override;
};

// An expression; the two settings are the editor's (kept, not
// interpreted). It edits a plain text field or, given a CBasicRun, the
// expression that object evaluates (applied with EqInit, keeping its
// flags).
class CPropBasic : public CPropString {
public:
  CPropBasic(UINT nNameID, UINT nCaptionID, CString* pField, int nSetting1 = 3, int nSetting2 = 12,
             UINT nCtrlID = 27652)
      : CPropString(nNameID, kindBasic, nCaptionID, pField, nCtrlID), m_nSetting1(nSetting1), m_nSetting2(nSetting2) {}
  CPropBasic(UINT nNameID, UINT nCaptionID, CBasicRun* pRun, int nSetting1 = 3, int nSetting2 = 12,
             UINT nCtrlID = 27652);
  void Apply() override;
  int m_nSetting1;
  int m_nSetting2;

private:
  CBasicRun* m_pRun = nullptr;
};

// A yes/no choice over one bit of a style word ("0 - 否", "1 - 是").
class CPropFlag : public CPropCombo {
public:
  CPropFlag(UINT nNameID, DWORD* pWord, DWORD dwBit, UINT nCtrlID = 27651);
  void Apply() override;

private:
  DWORD* m_pWord;
  DWORD m_dwBit;
};

// A yes/no choice over a 32-bit field.
CPropCombo* CorvelNewYesNo(UINT nNameID, LONG* pField);
