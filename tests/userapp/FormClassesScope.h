// The user program's form classes and hooks installed for one test, and
// what was installed before put back when the test ends.
#pragma once

#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"

class CFormClassesScope {
public:
  CFormClassesScope() : m_saved(FormClassesInUse()) { InstallFormDocument(); }
  ~CFormClassesScope() {
    SetFormClasses(m_saved);
    SetObjectListViewTest(nullptr);
    COrlundDocTemplate::SetFormBuilder(nullptr);
    COrlundDocTemplate::SetLinkedOpenHook(nullptr);
  }
  CFormClassesScope(const CFormClassesScope&) = delete;
  CFormClassesScope& operator=(const CFormClassesScope&) = delete;

private:
  FormClasses m_saved;
};
