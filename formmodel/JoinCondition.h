// CJoinCondition: one join of a form's tables, left column = right column;
// the panel joins all of them with AND.
#pragma once

#include "afx/Object.h"

class CJoinCondition : public CObject {
  DECLARE_SERIAL(CJoinCondition)
public:
  CJoinCondition() = default;
  void Serialize(CArchive& ar) override;

  LONG m_nLeftTable = -1;
  SHORT m_nLeftColumn = -1;
  LONG m_nRightTable = -1;
  SHORT m_nRightColumn = -1;
};
