// Shared set-up of the form library's tests: one QApplication on the
// offscreen platform, both libraries initialised, and archive helpers.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "afx/MemFile.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "velmora/CorvelDoc.h"
#include "velmora/Velmora.h"

using Bytes = std::vector<BYTE>;

// Writes obj (any CObject with a Serialize) into bytes.
template <class F>
Bytes StoreWith(F&& serialize) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    serialize(ar);
    ar.Close();
  }
  Bytes out(size_t(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), UINT(out.size()));
  return out;
}

template <class F>
void LoadWith(const Bytes& bytes, F&& serialize) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), UINT(copy.size()));
  CArchive ar(&file, CArchive::load);
  serialize(ar);
}

inline Bytes StoreDoc(CCorvelDoc& doc) {
  return StoreWith([&](CArchive& ar) { doc.Serialize(ar); });
}
inline void LoadDoc(CCorvelDoc& doc, const Bytes& bytes) {
  LoadWith(bytes, [&](CArchive& ar) { doc.Serialize(ar); });
}
