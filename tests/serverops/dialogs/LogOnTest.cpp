// The designer's log-on as the user program's: a user ID or password the
// server refuses is told in the component's words and asked for again in
// the component's dialog, the user ID kept and the password to be typed,
// until the server takes one or the user cancels, which says nothing more.
#include "kolt/dispatch/KoltWindowHooks.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "tests/koltui/LogOnAnswers.h"
#include "tests/serverops/ObjectLayerSupport.h"
#include "ui/ModalResponder.h"

namespace {

using koltcomponent::Engine;
using koltlogon::AnswerAgain;
using objectlayer::ObjectLayerTest;

class DesignerLogOnTest : public ObjectLayerTest {
protected:
  void SetUp() override {
    m_saved = KoltGetWindowHooks();
    ObjectLayerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    KoltInstallWindowHooks();
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  }
  void TearDown() override {
    if (!IsSkipped()) {
      EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted log-on answers were not used";
      CModalResponder::Uninstall();
    }
    KoltGetWindowHooks() = m_saved;
    ObjectLayerTest::TearDown();
  }
  KoltWindowHooks m_saved;
};

TEST_P(DesignerLogOnTest, ARefusedPasswordIsAskedForAgainWithTheUserIdKept) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no log-on";
  ASSERT_FALSE(Password().empty()) << "the test server checks a password";
  const char* const kRefused = "不接受此使用者 ID 或密碼";
  // Refused twice, then the right password: connected.
  std::unique_ptr<CKoltConnection> conn(m_server->NewConnection());
  ASSERT_TRUE(conn);
  conn->m_dispatch.SetUserId(OwnUser().c_str());
  conn->m_dispatch.SetPassword("wrong");
  ExpectMessageBox(IDOK, kRefused);
  AnswerAgain(OwnUser(), "wrong again", IDOK);
  ExpectMessageBox(IDOK, kRefused);
  AnswerAgain(OwnUser(), Password(), IDOK);
  EXPECT_TRUE(conn->Connect()) << conn->m_error.m_strError;
  EXPECT_TRUE(conn->m_dispatch.GetIsConnected());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  conn.reset();

  // Cancelled when asked again: not connected, and no further word.
  conn.reset(m_server->NewConnection());
  ASSERT_TRUE(conn);
  conn->m_dispatch.SetUserId(OwnUser().c_str());
  conn->m_dispatch.SetPassword("wrong");
  ExpectMessageBox(IDOK, kRefused);
  AnswerAgain(OwnUser(), "", IDCANCEL);
  const size_t nShown = ShownMessageBoxes().size();
  EXPECT_FALSE(conn->Connect());
  EXPECT_EQ(ShownMessageBoxes().size(), nShown + 1) << "the refusal alone";
  EXPECT_FALSE(conn->m_dispatch.GetIsConnected());
  EXPECT_FALSE(conn->m_error.m_strError.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DesignerLogOnTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace
