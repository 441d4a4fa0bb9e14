// The status a call on a dispatch driver fails with, for the COM layer's
// tests: S_OK when it does not throw.
#pragma once

#include "com/OleException.h"

template <class F>
SCODE OleFailure(F f) {
  try {
    f();
  } catch (COleException* e) {
    SCODE sc = e->m_sc;
    e->Delete();
    return sc;
  }
  return S_OK;
}
