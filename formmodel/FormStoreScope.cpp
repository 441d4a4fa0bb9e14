// The chain of live scopes; one thread touches forms.
#include "formmodel/FormStoreScope.h"

namespace {
CFormStoreScope* g_pInnermost = nullptr;
}

CFormStoreScope::CFormStoreScope(CArchive& ar, const IFormObjects* pForm)
    : m_ar(ar), m_pForm(pForm), m_pPrev(g_pInnermost) {
  g_pInnermost = this;
}

CFormStoreScope::~CFormStoreScope() { g_pInnermost = m_pPrev; }

const IFormObjects* CFormStoreScope::FormOf(const CArchive& ar) {
  // Archives are compared by address, from the innermost scope outward, so a nested scope on
  // another archive does not hide the one wanted here.
  for (CFormStoreScope* p = g_pInnermost; p; p = p->m_pPrev)
    if (&p->m_ar == &ar) return p->m_pForm;
  return nullptr;
}
