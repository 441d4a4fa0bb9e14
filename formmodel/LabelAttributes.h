// CLabelAttributes: the record of a label: nothing of its own, no binding;
// stored as no bytes at all.
#pragma once

#include "formmodel/CtrlAttributes.h"

class CLabelAttributes : public CCtrlAttributes {
  DECLARE_SERIAL(CLabelAttributes)
public:
  CLabelAttributes() = default;
  void Serialize(CArchive&) override {}
};
