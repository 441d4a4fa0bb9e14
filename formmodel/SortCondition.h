// CSortCondition: one key of the form's ORDER BY, by table and column index.
#pragma once

#include "afx/Object.h"

class CSortCondition : public CObject {
  DECLARE_SERIAL(CSortCondition)
public:
  CSortCondition() = default;
  void Serialize(CArchive& ar) override;

  LONG m_nTable = -1;
  SHORT m_nColumn = -1;
  BOOL m_bAscending = TRUE;
};
