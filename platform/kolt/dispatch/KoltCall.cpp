// The calls under way and what ends with each of them.
#include "kolt/dispatch/KoltCall.h"

#include <algorithm>
#include <vector>

namespace koltdisp {

namespace {

struct Ending {
  int depth;  // the call it ends with
  void* owner;
  void (*end)(void*);
};

// The programs call the component from their one user-interface thread.
int g_nDepth = 0;

std::vector<Ending>& Endings() {
  static auto* endings = new std::vector<Ending>;
  return *endings;
}

}  // namespace

CKoltCall::CKoltCall() : m_nDepth(++g_nDepth) {}

CKoltCall::~CKoltCall() {
  g_nDepth = m_nDepth - 1;
  // Taken out first: an ending may tell windows, whose handlers may call in.
  std::vector<Ending> due;
  auto& endings = Endings();
  for (auto it = endings.begin(); it != endings.end();) {
    if (it->depth >= m_nDepth) {
      due.push_back(*it);
      it = endings.erase(it);
    } else {
      ++it;
    }
  }
  for (const Ending& e : due) e.end(e.owner);
}

bool CKoltCall::EndWithCall(void* owner, void (*end)(void*)) {
  if (g_nDepth == 0) return false;
  auto& endings = Endings();
  const bool bKnown = std::any_of(endings.begin(), endings.end(), [&](const Ending& e) { return e.owner == owner; });
  if (!bKnown) endings.push_back(Ending{g_nDepth, owner, end});
  return true;
}

void CKoltCall::Forget(void* owner) {
  auto& endings = Endings();
  endings.erase(std::remove_if(endings.begin(), endings.end(), [&](const Ending& e) { return e.owner == owner; }),
                endings.end());
}

HRESULT CKoltDispatchObject::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                    DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                    UINT* puArgErr) {
  CKoltCall call;
  return CDispatchObject::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

}  // namespace koltdisp
