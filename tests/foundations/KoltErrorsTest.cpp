// Error objects turned into exceptions: ThrowIfKoltError and who owns the
// reference afterwards, the throwing accessors, FetchNextWithMessage with its
// message box, GetValueChecked and GetMessageText, against a recording fake.
#include <gtest/gtest.h>

#include <memory>

#include "foundations/KoltErrors.h"
#include "tests/foundations/KoltFakeDispatch.h"
#include "tests/win32/TestSupport.h"

namespace {

using namespace KoltDispatch;

// A reference handed to the code under test as a component call would.
LPDISPATCH Returned(CKoltFake* p) {
  p->AddRef();
  return p;
}

COleVariant DispatchVariant(IDispatch* p) { return COleVariant(p); }

class KoltErrors : public MessageBoxTest {};

TEST_F(KoltErrors, ThrowIfKoltErrorLeavesOwnershipWhereItBelongs) {
  ThrowIfKoltError(nullptr);  // nothing to test

  CKoltFakeRef status(CKoltFake::CreateStatus(0));
  LPDISPATCH p = Returned(status.get());
  ThrowIfKoltError(p);  // returns: the reference stays with the caller
  EXPECT_EQ(status->GetRefCount(), 2u);
  ASSERT_EQ(status->calls.size(), 1u);
  EXPECT_EQ(status->calls[0].id, Error::IsError);
  EXPECT_EQ(status->calls[0].kind, DISPATCH_PROPERTYGET);
  p->Release();

  CKoltFakeRef error(CKoltFake::CreateError(kErrConnectionLost, "與伺服器的連線已中斷。"));
  try {
    ThrowIfKoltError(Returned(error.get()));
    FAIL() << "no exception";
  } catch (IAError* e) {
    std::unique_ptr<IAError> owned(e);
    EXPECT_EQ(e->m_lpDispatch, static_cast<IDispatch*>(error.get()));
    EXPECT_TRUE(e->m_bAutoRelease);
    EXPECT_EQ(error->GetRefCount(), 2u);  // the thrown wrapper holds the caller's reference
    EXPECT_EQ(e->GetCode(), kErrConnectionLost);
    EXPECT_STREQ(e->GetDescription(), "與伺服器的連線已中斷。");
  }
  EXPECT_EQ(error->GetRefCount(), 1u);  // deleting the wrapper released it

  // The test itself failing at the OLE level: the reference stays with the caller.
  CKoltFakeRef broken(CKoltFake::Create());
  broken->Refuse(Error::IsError, DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND);
  p = Returned(broken.get());
  try {
    ThrowIfKoltError(p);
    ADD_FAILURE() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
    e->Delete();
  }
  EXPECT_EQ(broken->GetRefCount(), 2u);
  p->Release();
}

TEST_F(KoltErrors, CheckedAccessors) {
  CKoltFakeRef statement(CKoltFake::Create());
  IAStatement stmt(statement, FALSE);

  // A call that returned nothing gives a wrapper holding nothing.
  statement->AnswerObject(Statement::Close, DISPATCH_METHOD, nullptr);
  std::unique_ptr<IASqlStatus> closed(stmt.CloseChecked());
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->m_lpDispatch, nullptr);

  // A status comes back owned by the new wrapper.
  CKoltFakeRef status(CKoltFake::CreateStatus(0));
  statement->AnswerObject(Statement::Open, DISPATCH_METHOD, status.get());
  std::unique_ptr<IASqlStatus> opened(stmt.OpenChecked());
  statement->ForgetAnswers();
  EXPECT_EQ(opened->m_lpDispatch, static_cast<IDispatch*>(status.get()));
  EXPECT_EQ(status->GetRefCount(), 2u);
  EXPECT_EQ(opened->GetSqlCode(), 0);
  opened.reset();
  EXPECT_EQ(status->GetRefCount(), 1u);

  // An error object is thrown, owning the only reference the call gave.
  CKoltFakeRef error(CKoltFake::CreateError(-204, "找不到物件。"));
  statement->AnswerObject(Statement::Execute, DISPATCH_METHOD, error.get());
  try {
    delete stmt.ExecuteChecked();
    FAIL() << "no exception";
  } catch (IAError* e) {
    statement->ForgetAnswers();
    EXPECT_EQ(error->GetRefCount(), 2u);
    EXPECT_EQ(e->GetCode(), -204);
    delete e;
  }
  EXPECT_EQ(error->GetRefCount(), 1u);
}

TEST_F(KoltErrors, FetchNextWithMessage) {
  CKoltFakeRef statement(CKoltFake::Create());
  IAStatement stmt(statement, FALSE);
  CKoltFakeRef error(CKoltFake::CreateError(-911, "因為死結，交易已回復。"));
  CKoltFakeRef endOfData(CKoltFake::CreateStatus(kSqlCodeNoMoreRows));
  CKoltFakeRef broken(CKoltFake::Create());
  broken->Refuse(Error::IsError, DISPATCH_PROPERTYGET, E_FAIL);
  statement->AnswerObject(Statement::Fetch, DISPATCH_METHOD, error.get());
  statement->AnswerObject(Statement::Fetch, DISPATCH_METHOD, endOfData.get());
  statement->AnswerObject(Statement::Fetch, DISPATCH_METHOD, broken.get());

  // An error: its description shown with an OK button, nothing returned.
  ExpectMessageBox(IDOK, "因為死結，交易已回復。");
  EXPECT_EQ(stmt.FetchNextWithMessage(), nullptr);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].text, "因為死結，交易已回復。");
  EXPECT_EQ(ShownMessageBoxes()[0].type & 0xF, UINT(MB_OK));
  EXPECT_EQ(error->GetRefCount(), 1u);

  // The end of the data is a status like any other, not nothing.
  std::unique_ptr<IASqlStatus> status(stmt.FetchNextWithMessage());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetSqlCode(), kSqlCodeNoMoreRows);
  status.reset();
  EXPECT_EQ(endOfData->GetRefCount(), 1u);

  // A failure while testing the result is swallowed, without a box and
  // without keeping the reference.
  EXPECT_EQ(stmt.FetchNextWithMessage(), nullptr);
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  statement->ForgetAnswers();
  EXPECT_EQ(broken->GetRefCount(), 1u);

  for (const KoltRecordedCall& call : statement->calls) {
    EXPECT_EQ(call.id, Statement::Fetch);
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_EQ(call.args[0].vt, VT_I4);
    EXPECT_EQ(call.args[0].lVal, -1);
  }
}

TEST_F(KoltErrors, GetValueChecked) {
  CKoltFakeRef statement(CKoltFake::Create());
  IAStatement stmt(statement, FALSE);
  CKoltFakeRef error(CKoltFake::CreateError(-802, "資料轉換錯誤。"));
  CKoltFakeRef row(CKoltFake::CreateStatus(0));  // an object that is no error
  statement->Answer(Statement::Value, DISPATCH_METHOD, COleVariant("值"));
  statement->Answer(Statement::Value, DISPATCH_METHOD, DispatchVariant(error.get()));
  statement->Answer(Statement::Value, DISPATCH_METHOD, DispatchVariant(row.get()));

  COleVariant value = stmt.GetValueChecked(4);
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_STREQ(AfxBstrToString(value.bstrVal), "值");
  ASSERT_EQ(statement->calls.size(), 1u);
  EXPECT_EQ(statement->calls[0].args[0].vt, VT_I4);
  EXPECT_EQ(statement->calls[0].args[0].lVal, 4);

  try {
    stmt.GetValueChecked(0);
    FAIL() << "no exception";
  } catch (IAError* e) {
    EXPECT_EQ(e->GetCode(), -802);
    delete e;
  }
  EXPECT_EQ(error->GetRefCount(), 1u);

  try {
    stmt.GetValueChecked(0);
    FAIL() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, E_UNEXPECTED);
    e->Delete();
  }
  statement->ForgetAnswers();
  EXPECT_EQ(row->GetRefCount(), 1u);
}

TEST_F(KoltErrors, GetMessageText) {
  CKoltFakeRef status(CKoltFake::Create());
  IASqlStatus sqlStatus(status, FALSE);
  CKoltFakeRef error(CKoltFake::CreateError(-1, "訊息無法取得。"));
  CKoltFakeRef other(CKoltFake::CreateStatus(0));
  COleVariant null;
  null.vt = VT_NULL;
  struct Case {
    COleVariant answer;
    const char* pszText;  // nullptr: an exception is expected
    HRESULT hr;           // for a COleException; S_OK: an IAError
  } cases[] = {
      {COleVariant("SQL0100W 找不到資料列。"), "SQL0100W 找不到資料列。", S_OK},
      {COleVariant(LONG(42)), "42", S_OK},  // changed to text in place
      {COleVariant(), "", S_OK},
      {DispatchVariant(error.get()), nullptr, S_OK},
      {DispatchVariant(other.get()), nullptr, E_UNEXPECTED},
      {null, nullptr, DISP_E_TYPEMISMATCH},  // no text form
  };
  for (const Case& c : cases) {
    status->ForgetAnswers();
    status->Answer(SqlStatus::MessageVariant, DISPATCH_METHOD, c.answer);
    if (c.pszText) {
      EXPECT_STREQ(sqlStatus.GetMessageText(), c.pszText);
    } else if (c.hr == S_OK) {
      try {
        sqlStatus.GetMessageText();
        ADD_FAILURE() << "no IAError";
      } catch (IAError* e) {
        EXPECT_EQ(e->GetCode(), -1);
        delete e;
      }
    } else {
      try {
        sqlStatus.GetMessageText();
        ADD_FAILURE() << "no COleException";
      } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, c.hr);
        e->Delete();
      }
    }
  }
  status->ForgetAnswers();
  EXPECT_EQ(error->GetRefCount(), 2u);  // the test's and the case table's
  EXPECT_EQ(other->GetRefCount(), 2u);
  EXPECT_EQ(status->calls.back().id, SqlStatus::MessageVariant);
  EXPECT_EQ(status->calls.back().kind, DISPATCH_METHOD);
}

}  // namespace
