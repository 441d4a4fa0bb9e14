// CFormStoreScope: hands the form being stored or loaded to the records
// serialized on an archive. The document (or whoever serializes a record)
// makes one on the stack around the Serialize call; records that filter
// control names ask FormOf(ar). Without a scope no names are dropped.
#pragma once

#include "afx/Archive.h"
#include "formmodel/FormObjects.h"

class CFormStoreScope {
public:
  CFormStoreScope(CArchive& ar, const IFormObjects* pForm);
  ~CFormStoreScope();
  CFormStoreScope(const CFormStoreScope&) = delete;
  CFormStoreScope& operator=(const CFormStoreScope&) = delete;

  // The form of the innermost scope on this archive, or null.
  static const IFormObjects* FormOf(const CArchive& ar);

private:
  CArchive& m_ar;
  const IFormObjects* m_pForm;
  CFormStoreScope* m_pPrev;
};
