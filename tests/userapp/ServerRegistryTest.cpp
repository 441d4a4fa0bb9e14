// The application's server and connection registry when a dispatch call
// of the component fails (the call itself, not an error object it
// answers): the failure is reported, the registry answers NULL, keeps
// nothing half made and works again once the component does.
#include <set>
#include <string>

#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "com/OleAuto.h"
#include "foundations/KoltWrappers.h"
#include "kolt/KoltDispatchIds.h"
#include "userapp/OrlundApp.h"
#include "win32/MessageBoxResponder.h"

namespace server_registry_test {
namespace {

// Stands between the program and a component object: forwards every call,
// puts itself between the program and every object a call hands out, and
// fails the calls named in the plan (dispatch id at a depth from the
// root) as a broken component would.
class CFailingDispatch final : public IDispatch {
public:
  struct Plan {
    std::set<std::pair<int, DISPID>> failing;
    int live = 0;  // objects of the next depths still alive
  };
  CFailingDispatch(IDispatch* pInner, Plan& plan, int nDepth) : m_pInner(pInner), m_plan(plan), m_nDepth(nDepth) {
    if (m_nDepth > 0) ++m_plan.live;
  }
  virtual ~CFailingDispatch() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return m_pInner->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++m_nRefs; }
  ULONG Release() override {
    const ULONG n = --m_nRefs;
    if (n == 0) {
      if (m_nDepth > 0) --m_plan.live;
      m_pInner->Release();
      delete this;
    }
    return n;
  }
  HRESULT GetTypeInfoCount(UINT* p) override { return m_pInner->GetTypeInfoCount(p); }
  HRESULT GetTypeInfo(UINT i, LCID l, ITypeInfo** pp) override { return m_pInner->GetTypeInfo(i, l, pp); }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID l, DISPID* ids) override {
    return m_pInner->GetIDsOfNames(riid, names, n, l, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
                 EXCEPINFO* pExcep, UINT* puArgErr) override {
    if (m_plan.failing.count({m_nDepth, id})) {
      if (pExcep) {
        *pExcep = EXCEPINFO{};
        pExcep->scode = E_FAIL;
        pExcep->bstrDescription = SysAllocString("The component broke down");
      }
      return DISP_E_EXCEPTION;
    }
    const HRESULT hr = m_pInner->Invoke(id, riid, lcid, wFlags, pParams, pResult, pExcep, puArgErr);
    if (SUCCEEDED(hr) && pResult && pResult->vt == VT_DISPATCH && pResult->pdispVal)
      pResult->pdispVal = new CFailingDispatch(pResult->pdispVal, m_plan, m_nDepth + 1);
    return hr;
  }

private:
  IDispatch* m_pInner;
  Plan& m_plan;
  int m_nDepth;
  ULONG m_nRefs = 1;
};

namespace Id = KoltDispatch;

class ServerRegistryTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    SetUnexpectedMessageBoxHandler([](const std::string& p) { ADD_FAILURE() << p; });
    WriteTestServers(m_config.Dir());
    ASSERT_TRUE(StartWith(m_app, {}));
    IAEnterprise* pRoot = m_app.GetEnterprise();
    ASSERT_NE(pRoot, nullptr);
    // The root object seen through the failing layer from here on.
    pRoot->AttachDispatch(new CFailingDispatch(pRoot->DetachDispatch(), m_plan, 0));
  }
  void TearDown() override {
    Shutdown(m_app);
    EXPECT_EQ(m_plan.live, 0) << "objects the registry made are still held";
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    UiTest::TearDown();
  }

  ScopedConfigDir m_config;
  CFailingDispatch::Plan m_plan;
  COrlundApp m_app;
};

TEST_F(ServerRegistryTest, AFailedCallIsReportedAndNothingHalfMadeStays) {
  struct Case {
    const char* what;
    int depth;
    DISPID id;
  } cases[] = {
      {"making the server", 0, Id::Enterprise::Servers},
      {"the server's connections", 1, Id::Server::Connections},
      {"a new connection", 2, Id::Connections::Add},
      {"asking whether it is connected", 3, Id::Connection::IsConnected},
      {"connecting", 3, Id::Connection::Connect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_plan.failing = {{c.depth, c.id}};
    ExpectMessageBox(IDOK, "The component broke down");
    EXPECT_EQ(m_app.GetServerConnection("LOCAL", TRUE), nullptr);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    if (c.depth == 0) {
      EXPECT_FALSE(m_app.IsServerCached("LOCAL"));
    }
    // Only the cached server object may stay.
    EXPECT_LE(m_plan.live, 1);
  }
  // A working component again: one connection, made once and cached.
  m_plan.failing.clear();
  IAConnection* pConnection = m_app.GetServerConnection("LOCAL", TRUE);
  ASSERT_NE(pConnection, nullptr);
  EXPECT_TRUE(pConnection->GetIsConnected());
  EXPECT_EQ(m_app.GetServerConnection("LOCAL", FALSE), pConnection);
  // A cached connection whose logon fails stays cached.
  if (LPDISPATCH pResult = pConnection->Disconnect()) pResult->Release();
  m_plan.failing = {{3, Id::Connection::Connect}};
  ExpectMessageBox(IDOK, "The component broke down");
  EXPECT_EQ(m_app.GetServerConnection("LOCAL", TRUE), nullptr);
  m_plan.failing.clear();
  EXPECT_EQ(m_app.GetServerConnection("LOCAL", TRUE), pConnection);
}

}  // namespace
}  // namespace server_registry_test
