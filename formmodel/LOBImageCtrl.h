// CLOBImageCtrl: the descriptor of a LOB image control.
#pragma once

#include "formmodel/FormCtrl.h"
#include "formmodel/LOBImageAttributes.h"

class CLOBImageCtrl : public CFormCtrl {
  DECLARE_SERIAL(CLOBImageCtrl)
public:
  CLOBImageCtrl() : CFormCtrl(kLOBImage) {}

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_LOBImageAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CLOBImageAttributes& GetRecord() { return m_LOBImageAttributes; }

protected:
  explicit CLOBImageCtrl(LONG nControlType) : CFormCtrl(nControlType) {}

  CLOBImageAttributes m_LOBImageAttributes;
};
