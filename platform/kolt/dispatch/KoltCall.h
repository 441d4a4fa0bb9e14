// Calls into the component. Every call a program makes, through dispatch or
// through the cursor and row interfaces, is one CKoltCall; calls made from
// inside a wait (while its windows are painted) nest within it. Whatever a
// call begins that must not outlive it (a statement's wait for a lock) ends
// when the call returns, however the call ends and whichever object's call
// it was.
#pragma once

#include "com/DispatchObject.h"

namespace koltdisp {

class CKoltCall {
public:
  CKoltCall();
  ~CKoltCall();
  CKoltCall(const CKoltCall&) = delete;
  CKoltCall& operator=(const CKoltCall&) = delete;

  // end(owner) runs once the innermost call now under way returns (once
  // per owner however often asked meanwhile). FALSE when no call is under
  // way: nothing would end it then.
  static bool EndWithCall(void* owner, void (*end)(void* owner));
  // The owner goes away: nothing is run for it.
  static void Forget(void* owner);

private:
  int m_nDepth;
};

// The component's dispatch objects: each call to one is a CKoltCall.
class CKoltDispatchObject : public CDispatchObject {
public:
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
};

}  // namespace koltdisp
