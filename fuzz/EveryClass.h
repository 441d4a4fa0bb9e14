// EveryClass: a form of one object of every class of form objects the
// program registers, as a file would hold it: a form file can name any
// class the program knows by name, not only those its designer makes, so
// the targets that draw forms draw each of them once as they start. With
// FUZZ_EVERY_CLASS=path in the environment the form's bytes are written
// there too, to be a seed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "afx/Object.h"
#include "formmodel/VyrDoc.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelOb.h"

namespace every_class {

// The classes a file can name that make form objects: the last one
// registered of each name, as the archive finds it.
inline std::vector<CRuntimeClass*> FormObjectClasses() {
  // The registry is a chain from the class registered last: one of ours
  // put first reaches every other.
  static CRuntimeClass first = {"every_class::first", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
  CRuntimeClass::Register(&first);
  std::vector<CRuntimeClass*> classes;
  for (CRuntimeClass* p = first.m_pNextClass; p; p = p->m_pNextClass)
    if (p->IsSerializable() && p->IsDerivedFrom(RUNTIME_CLASS(CCorvelOb)) &&
        CRuntimeClass::FromName(p->m_lpszClassName) == p)
      classes.push_back(p);
  return classes;
}

// The archive of a form of frame and view objects of the given classes and
// one object of each form object class, in rows across the window.
template <class FrameOb, class ViewOb>
CByteArray FormBytes() {
  CVyrDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetFrameOb(new FrameOb);
  doc.SetViewOb(new ViewOb);
  int n = 0;
  for (CRuntimeClass* pClass : FormObjectClasses()) {
    auto* pOb = dynamic_cast<CCorvelOb*>(pClass->CreateObject());
    if (!pOb) continue;
    pOb->SetCode(pOb->GetBaseCode(), n + 1);
    pOb->SetRect(CRect(10 + n % 8 * 140, 10 + n / 8 * 50, 130 + n % 8 * 140, 50 + n / 8 * 50));
    pOb->SetText("Every class");
    doc.AddOb(pOb);
    ++n;
  }
  doc.GetViewOb()->m_nWidth = 1200;
  doc.GetViewOb()->m_nHeight = 10 + (n / 8 + 1) * 50;
  CByteArray bytes;
  doc.StoreArchive(bytes);
  doc.DeleteContents();
  if (const char* path = std::getenv("FUZZ_EVERY_CLASS"))
    if (std::FILE* f = std::fopen(path, "wb")) {
      std::fwrite(bytes.GetData(), 1, size_t(bytes.GetSize()), f);
      std::fclose(f);
    }
  return bytes;
}

}  // namespace every_class
