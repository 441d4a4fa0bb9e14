// CLabelCtrl: the descriptor of a label.
#pragma once

#include "formmodel/FormCtrl.h"
#include "formmodel/LabelAttributes.h"

class CLabelCtrl : public CFormCtrl {
  DECLARE_SERIAL(CLabelCtrl)
public:
  CLabelCtrl() : CFormCtrl(kLabel) {}

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_LabelAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CLabelAttributes& GetRecord() { return m_LabelAttributes; }

protected:
  explicit CLabelCtrl(LONG nControlType) : CFormCtrl(nControlType) {}

  CLabelAttributes m_LabelAttributes;
};
