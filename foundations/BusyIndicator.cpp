// Busy periods: the component's busy indicator shown once per connection
// however deeply periods nest, hidden when the outermost one ends.
#include "foundations/BusyIndicator.h"

#include "foundations/KoltWrappers.h"

#include <vector>

namespace {

IBusyPeriodHost* g_pHost = nullptr;

// The connections whose indicator a period showed, each held by a
// reference of its own until the period that hides it ends; and how many
// CHiddenWhileAsking scopes are open.
std::vector<std::unique_ptr<IAConnection>>& Shown() {
  static std::vector<std::unique_ptr<IAConnection>> shown;
  return shown;
}
int g_nHiddenScopes = 0;

// The connections whose indicator stays shown, with no period on them,
// until the last COneIndication ends; and how many of those are open.
std::vector<std::unique_ptr<IAConnection>>& Kept() {
  static std::vector<std::unique_ptr<IAConnection>> kept;
  return kept;
}
int g_nOneScopes = 0;

// Takes the connection out of the list; TRUE when it was there.
BOOL TakeOut(std::vector<std::unique_ptr<IAConnection>>& list, const IAConnection* pConnection) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if ((*it)->m_lpDispatch == pConnection->m_lpDispatch) {
      list.erase(it);
      return TRUE;
    }
  return FALSE;
}

// The connection's calls may fail only by a dispatch exception; a busy
// indicator must never turn a finished piece of work into a failure, and a
// destructor must not throw, so such failures are dropped here.
template <class Fn>
void Quietly(Fn fn) {
  try {
    fn();
  } catch (CException* e) {
    e->Delete();
  }
}

}  // namespace

void CBusyIndicator::SetHost(IBusyPeriodHost* pHost) { g_pHost = pHost; }
IBusyPeriodHost* CBusyIndicator::GetHost() { return g_pHost; }

CBusyIndicator::CBusyIndicator(IAConnection* pConnection, const CString& strText) : m_pConnection(pConnection) {
  Start(&strText);
}

CBusyIndicator::CBusyIndicator(IAConnection* pConnection) : m_pConnection(pConnection) { Start(nullptr); }

CBusyIndicator::~CBusyIndicator() { End(); }

void CBusyIndicator::Start(const CString* pText) {
  if (!m_pConnection || !m_pConnection->m_lpDispatch) {
    m_pConnection = nullptr;
    return;
  }
  m_pHeld = std::make_unique<IAConnection>(*m_pConnection);
  const int nDepth = g_pHost ? g_pHost->AddBusyRef(m_pConnection) : 1;
  if (nDepth != 1) return;
  IAConnection* pConnection = m_pHeld.get();
  const LONG hwndOwner = g_pHost ? g_pHost->GetBusyOwnerWindow() : 0;
  // An indicator kept shown is shown again with the new text: the window
  // is still there.
  TakeOut(Kept(), pConnection);
  Quietly([&] {
    if (pText) {
      CString text = *pText;
      if (text.IsEmpty()) text.LoadString(IDS_BUSYIND_ACCESSING_DATABASE);
      pConnection->SetStatusText(text);
    }
    pConnection->SetStatusStyle(3);
    pConnection->SetStatusWindow(hwndOwner);
    if (g_nHiddenScopes == 0) pConnection->ShowStatus();
  });
  Shown().push_back(std::make_unique<IAConnection>(*pConnection));
}

void CBusyIndicator::End() {
  if (!m_pConnection) return;
  const std::unique_ptr<IAConnection> pHeld = std::move(m_pHeld);
  IAConnection* pConnection = pHeld.get();
  const int nDepth = g_pHost ? g_pHost->ReleaseBusyRef(m_pConnection) : 0;
  m_pConnection = nullptr;
  if (nDepth > 0 || !pConnection) return;
  TakeOut(Shown(), pConnection);
  if (g_nOneScopes > 0) {
    TakeOut(Kept(), pConnection);
    Kept().push_back(std::make_unique<IAConnection>(*pConnection));
    return;
  }
  Quietly([&] {
    pConnection->HideStatus();
    pConnection->SetStatusWindow(0);
  });
}

CBusyIndicator::COneIndication::COneIndication() { ++g_nOneScopes; }

CBusyIndicator::COneIndication::~COneIndication() {
  if (--g_nOneScopes > 0) return;
  std::vector<std::unique_ptr<IAConnection>> kept;
  kept.swap(Kept());
  for (const auto& pConnection : kept) Quietly([&] {
      pConnection->HideStatus();
      pConnection->SetStatusWindow(0);
    });
}

CBusyIndicator::CHiddenWhileAsking::CHiddenWhileAsking() {
  if (g_nHiddenScopes++ > 0) return;
  for (auto* list : {&Shown(), &Kept()})
    for (const auto& pConnection : *list) Quietly([&] { pConnection->HideStatus(); });
}

CBusyIndicator::CHiddenWhileAsking::~CHiddenWhileAsking() {
  if (--g_nHiddenScopes > 0) return;
  for (auto* list : {&Shown(), &Kept()})
    for (const auto& pConnection : *list) Quietly([&] { pConnection->ShowStatus(); });
}
