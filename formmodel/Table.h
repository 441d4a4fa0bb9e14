// CTable: one table of a form's panel: owner, name, its column collection
// (the component's, or the in-memory one a form file loads into) and the
// flag that marks the primary table. Its position in the panel's list is
// the table index of column bindings, joins and sorts.
#pragma once

#include "afx/Object.h"
#include "afx/String.h"

class IAColumns;

class CTable : public CObject {
  DECLARE_SERIAL(CTable)
public:
  CTable() = default;
  ~CTable() override;
  CTable(const CTable&) = delete;
  // Copies owner, name and primary flag and shares the other's column
  // collection (each table holds its own reference).
  CTable& operator=(const CTable& other);

  void Serialize(CArchive& ar) override;

  virtual void SetOwner(const CString& strOwner) { m_strOwner = strOwner; }
  virtual const CString& GetOwner() const { return m_strOwner; }
  virtual void SetName(const CString& strName) { m_strName = strName; }
  virtual const CString& GetName() const { return m_strName; }
  // owner "." name, unquoted.
  virtual void GetQualifiedName(CString& strOut) const { strOut = m_strOwner + "." + m_strName; }
  // The name SQL text gives the table: owner and name each delimited where
  // the server would misread them bare; bPlain (a server that takes names
  // as stored) leaves them as GetQualifiedName gives them.
  CString GetSqlName(char chQuote, BOOL bPlain = FALSE) const;
  // Takes over the collection wrapper (may be null), deleting the one held.
  virtual void SetColumns(IAColumns* pColumns);

  IAColumns* GetColumns() const { return m_pColumns; }
  BOOL IsPrimary() const { return m_dwPrimary != 0; }
  void SetPrimary(BOOL bPrimary) { m_dwPrimary = bPrimary ? 1 : 0; }
  // A new table with the same owner, name and flag on the same collection.
  CTable* Clone() const;

protected:
  CString m_strOwner;
  CString m_strName;
  IAColumns* m_pColumns = nullptr;
  DWORD m_dwPrimary = 0;
};
