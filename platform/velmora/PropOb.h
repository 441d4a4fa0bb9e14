// Property items of the form library: what an object's GetPropByID hands to
// the property dialog (which comes with the designer). Each item names its
// property by string id, says which editor control shows it, and edits one
// field of the object through a pointer, keeping the value it started with so
// the dialog can tell a change. The dialog deletes items through the virtual
// destructor.
#pragma once

#include <vector>

#include "afx/String.h"
#include "win32/WinTypes.h"

class CPropOb {
public:
  // Item kinds.
  enum { kindText = 1, kindCombo = 4, kindFile = 7, kindBasic = 11 };

  explicit CPropOb(UINT nNameID, int nKind = kindText, UINT nCtrlID = 0)
      : m_nNameID(nNameID), m_nKind(nKind), m_nCtrlID(nCtrlID) {}
  virtual ~CPropOb() = default;
  CPropOb(const CPropOb&) = delete;
  CPropOb& operator=(const CPropOb&) = delete;

  UINT GetNameID() const { return m_nNameID; }
  int GetKind() const { return m_nKind; }
  UINT GetCtrlID() const { return m_nCtrlID; }
  // The value as the dialog shows it, and the value it started with.
  virtual CString GetValueText() const { return m_strCur; }
  virtual void SetValueText(LPCTSTR lpsz) { m_strCur = lpsz ? lpsz : ""; }
  BOOL IsChanged() const { return GetValueText() != m_strSaved; }
  // Writes the shown value into the edited field.
  virtual void Apply() {}

  CString m_strCur;
  CString m_strSaved;

protected:
  UINT m_nNameID;
  int m_nKind;
  UINT m_nCtrlID;
};

// A choice among numbered elements, editing a 32-bit field.
class CPropCombo : public CPropOb {
public:
  CPropCombo(UINT nNameID, LONG* pField, UINT nCtrlID = 27651);
  void AddElem(UINT nStringID, LONG lValue);
  INT_PTR GetElemCount() const { return INT_PTR(m_elems.size()); }
  UINT GetElemString(INT_PTR i) const { return m_elems[size_t(i)].first; }
  LONG GetElemValue(INT_PTR i) const { return m_elems[size_t(i)].second; }
  LONG m_lCur;
  LONG m_lSaved;
  CString GetValueText() const override;
  void SetValueText(LPCTSTR lpsz) override;
  void Apply() override;

private:
  LONG* m_pField;
  std::vector<std::pair<UINT, LONG>> m_elems;
};

// A text edited with an editor button (file choice, expression editor).
class CPropString : public CPropOb {
public:
  CPropString(UINT nNameID, int nKind, UINT nCaptionID, CString* pField, UINT nCtrlID = 27652);
  UINT GetCaptionID() const { return m_nCaptionID; }
  void Apply() override;

protected:
  UINT m_nCaptionID;
  CString* m_pField;
};

class CPropFile : public CPropString {
public:
  CPropFile(UINT nNameID, UINT nCaptionID, CString* pField, UINT nCtrlID = 27652)
      : CPropString(nNameID, kindFile, nCaptionID, pField, nCtrlID) {}
};

// An expression; the two settings are the editor's (kept, not interpreted).
class CPropBasic : public CPropString {
public:
  CPropBasic(UINT nNameID, UINT nCaptionID, CString* pField, int nSetting1 = 3, int nSetting2 = 12,
             UINT nCtrlID = 27652)
      : CPropString(nNameID, kindBasic, nCaptionID, pField, nCtrlID), m_nSetting1(nSetting1), m_nSetting2(nSetting2) {}
  int m_nSetting1;
  int m_nSetting2;
};
