// Which component calls the object layer makes on the paths a real engine
// rarely takes (a refused commit after a good bind, a row that is not an
// object, COM-level failures), checked against a recording fake of the
// component's objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "serverops/KoltConnection.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltPackage.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltServers.h"
#include "serverops/KoltStatement.h"
#include "tests/foundations/KoltFakeDispatch.h"
#include "tests/win32/TestSupport.h"

namespace objectlayercalls {
namespace {

namespace Id = KoltDispatch;
constexpr WORD kMethod = DISPATCH_METHOD;
constexpr WORD kGet = DISPATCH_PROPERTYGET;

size_t CountCalls(CKoltFake* fake, DISPID id) {
  return size_t(std::count_if(fake->calls.begin(), fake->calls.end(),
                              [id](const KoltRecordedCall& c) { return c.id == id; }));
}

// Answers with an object the fake made (a new reference handed over).
void AnswerWith(CKoltFake* fake, DISPID id, WORD kind, CKoltFake* answer) {
  fake->AnswerObject(id, kind, answer);
  if (answer) answer->Release();
}

class ObjectLayerCallsTest : public MessageBoxTest {};

// A bind is only there once committed: a refused commit after a good bind
// is a failed bind, with the commit's text for the binder to show (once),
// and the connection rolled back.
TEST_F(ObjectLayerCallsTest, BindCommitsOnSuccessAndRollsBackOnEveryFailure) {
  struct Case {
    const char* what;
    std::function<CKoltFake*()> bindAnswer, commitAnswer;
    bool result;
    const char* text;
    size_t commits, rollbacks;
    bool bRaises = false;  // the bind call fails at the COM level
  } cases[] = {
      {"bound and committed", [] { return CKoltFake::CreateStatus(0); }, [] { return CKoltFake::CreateStatus(0); },
       true, "", 1, 0},
      {"refused by an error object", [] { return CKoltFake::CreateError(-721, "package exists"); },
       [] { return CKoltFake::CreateStatus(0); }, false, "package exists", 0, 1},
      {"refused by an SQLCODE",
       [] {
         CKoltFake* s = CKoltFake::CreateStatus(-551);
         s->Answer(Id::SqlStatus::MessageVariant, kMethod, COleVariant("not authorized"));
         return s;
       },
       [] { return CKoltFake::CreateStatus(0); }, false, "not authorized", 0, 1},
      {"bound but the commit refused", [] { return CKoltFake::CreateStatus(0); },
       [] { return CKoltFake::CreateError(-911, "commit refused"); }, false, "commit refused", 1, 1},
      {"the bind call raises", [] { return nullptr; }, [] { return CKoltFake::CreateStatus(0); }, false, nullptr, 0, 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKoltFakeRef connection(CKoltFake::Create());
    AnswerWith(connection.get(), Id::Connection::Commit, kMethod, c.commitAnswer());
    connection->AnswerObject(Id::Connection::Rollback, kMethod, nullptr);
    CKoltPackage package(CKoltFake::Create());
    CKoltFake* fake = static_cast<CKoltFake*>(package.m_dispatch.m_lpDispatch);
    if (c.bRaises) fake->Refuse(Id::Package::Bind, kMethod, E_FAIL);
    else AnswerWith(fake, Id::Package::Bind, kMethod, c.bindAnswer());
    fake->AnswerObject(Id::Package::Connection, kGet, connection);
    EXPECT_EQ(package.Bind(TRUE, FALSE) != FALSE, c.result);
    if (c.text) EXPECT_EQ(package.m_error.m_strError, c.text);
    else EXPECT_FALSE(package.m_error.m_strError.IsEmpty());
    EXPECT_EQ(CountCalls(connection.get(), Id::Connection::Commit), c.commits);
    EXPECT_EQ(CountCalls(connection.get(), Id::Connection::Rollback), c.rollbacks);
    EXPECT_TRUE(ShownMessageBoxes().empty());
  }
}

// A refused log-on is rolled back before the user reads the text.
TEST_F(ObjectLayerCallsTest, RefusedConnectRollsBackBeforeTheBox) {
  CKoltConnection conn(CKoltFake::Create());
  CKoltFake* fake = static_cast<CKoltFake*>(conn.m_dispatch.m_lpDispatch);
  AnswerWith(fake, Id::Connection::Connect, kMethod, CKoltFake::CreateError(-30082, "refused"));
  fake->AnswerObject(Id::Connection::Rollback, kMethod, nullptr);
  size_t rollbacksAtBox = 0;
  SetMessageBoxPresenter([&](HWND, const MessageBoxCall& box) {
    EXPECT_EQ(box.text, "refused");
    rollbacksAtBox = CountCalls(fake, Id::Connection::Rollback);
    return IDOK;
  });
  EXPECT_FALSE(conn.Connect());
  SetMessageBoxPresenter(nullptr);
  EXPECT_EQ(rollbacksAtBox, 1u);
  EXPECT_EQ(conn.m_error.m_strError, "refused");
}

TEST_F(ObjectLayerCallsTest, FetchOfARowThatIsNotAnObjectGivesNothingAndNoEnd) {
  CKoltStatement statement(CKoltFake::Create());
  CKoltFake* fake = static_cast<CKoltFake*>(statement.m_dispatch.m_lpDispatch);
  AnswerWith(fake, Id::Statement::Fetch, kMethod, CKoltFake::CreateStatus(0));
  fake->Answer(Id::Statement::Value, kMethod, COleVariant(LONG(7)));
  std::unique_ptr<CKoltDispatch> row(statement.Fetch(-1));
  EXPECT_FALSE(row);
  EXPECT_FALSE(statement.m_bEndOfData);
}

// The result-column request shows the component's refusal itself.
TEST_F(ObjectLayerCallsTest, RefusedResultColumnsAreShown) {
  CKoltStatement statement(CKoltFake::Create());
  CKoltFake* fake = static_cast<CKoltFake*>(statement.m_dispatch.m_lpDispatch);
  AnswerWith(fake, Id::Statement::Columns, kGet, CKoltFake::CreateError(-518, "not prepared"));
  ExpectMessageBox(IDOK, "not prepared");
  EXPECT_FALSE(std::unique_ptr<IAColumns>(statement.GetColumns()));
  EXPECT_EQ(statement.m_error.m_strError, "not prepared");
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].type & MB_TYPEMASK, UINT(MB_OK));
}

// Failures of the dispatch call itself: kept as text where the layer
// catches them (no box), discarded for a server asked by name.
TEST_F(ObjectLayerCallsTest, DispatchFailuresBecomeTextWithoutABox) {
  CKoltStatement statement(CKoltFake::Create());
  CKoltFake* fake = static_cast<CKoltFake*>(statement.m_dispatch.m_lpDispatch);
  for (DISPID id : {Id::Statement::Prepare, Id::Statement::Execute, Id::Statement::Open, Id::Statement::Close,
                    Id::Statement::Fetch}) {
    fake->Refuse(id, kMethod, E_FAIL);
  }
  fake->Refuse(Id::Statement::Columns, kGet, E_FAIL);
  for (auto op : {&CKoltStatement::Prepare, &CKoltStatement::Execute, &CKoltStatement::Open, &CKoltStatement::Close}) {
    statement.m_error.m_strError.Empty();
    EXPECT_FALSE((statement.*op)());
    EXPECT_FALSE(statement.m_error.m_strError.IsEmpty());
  }
  statement.m_error.m_strError.Empty();
  EXPECT_FALSE(std::unique_ptr<CKoltDispatch>(statement.Fetch(-1)));
  EXPECT_FALSE(statement.m_error.m_strError.IsEmpty());
  statement.m_error.m_strError.Empty();
  EXPECT_FALSE(std::unique_ptr<IAColumns>(statement.GetColumns()));
  EXPECT_FALSE(statement.m_error.m_strError.IsEmpty());

  CKoltEnterprise root;
  root.m_dispatch.AttachDispatch(CKoltFake::Create(), TRUE);
  static_cast<CKoltFake*>(root.m_dispatch.m_lpDispatch)->Refuse(Id::Enterprise::Servers, kMethod, E_FAIL);
  EXPECT_FALSE(std::unique_ptr<CKoltServer>(root.GetServer("ANY")));
  EXPECT_TRUE(root.m_error.m_strError.IsEmpty());
}

}  // namespace
}  // namespace objectlayercalls
