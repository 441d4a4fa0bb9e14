// CRuleValueList: the candidate values that list and text rules share: the
// written values (or, by source, a SELECT in the first value), one flag per
// value marking an SQL expression the server evaluates (a special register
// such as CURRENT DATE), the source, their archive form and their texts.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"

class CArchive;
class CObject;

class CRuleValueList {
public:
  enum Source { kValues = 0, kSelect = 1, kColumnValues = 2 };

  // Source, the values as a string array, mark 40 (of owner), the flags as
  // a byte array. Loading without the mark gives one 0 flag per value.
  void Serialize(CArchive& ar, CObject* pOwner);

  BOOL IsFlagged(INT_PTR nIndex) const { return nIndex < m_flags.GetSize() && m_flags[nIndex] != 0; }
  void SetValues(const CStringArray& values) {
    m_values.Copy(values);
    m_flags.RemoveAll();
    m_flags.SetSize(values.GetSize());
  }

  // The default message from the stem: the values joined by ", " with
  // " or " before the last (source 0); the SELECT prompt (1); the column's
  // values (2, list rules); each ending with a full stop.
  CString FormatText(const CString& strStem, const CString& strColumn) const;
  // %2 of the sentence.
  CString FormatOperand(const CString& strColumn) const;

  CStringArray m_values;
  CByteArray m_flags;
  LONG m_nSource = kValues;
};
