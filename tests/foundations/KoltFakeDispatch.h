// A recording fake of the database component's objects for the dispatch
// client's tests: it records every call it gets (id, invoke kind, arguments
// in natural order, the put value last) and answers from a script per id
// and kind. It checks which calls the client makes, not what the component
// does with them.
#pragma once

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "com/DispatchObject.h"
#include "com/OleVariant.h"
#include "kolt/KoltDispatchIds.h"

struct KoltRecordedCall {
  DISPID id;
  WORD kind;
  std::vector<COleVariant> args;  // natural order; a put's value last
  bool namedPutValue;             // the put value came as DISPID_PROPERTYPUT
};

class CKoltFake : public CDispatchObject {
public:
  // A new fake with one reference, owned by the caller.
  static CKoltFake* Create() { return new CKoltFake; }
  // An error object (IsError TRUE, code, description) and an SQL status
  // (IsError FALSE, SQLCODE); one reference each, owned by the caller.
  static CKoltFake* CreateError(LONG nCode, const char* pszDescription) {
    CKoltFake* p = Create();
    p->Answer(KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, COleVariant(short(VARIANT_TRUE), VT_BOOL));
    p->Answer(KoltDispatch::Error::Code, DISPATCH_PROPERTYGET, COleVariant(nCode));
    p->Answer(KoltDispatch::Error::Description, DISPATCH_PROPERTYGET, COleVariant(pszDescription));
    return p;
  }
  static CKoltFake* CreateStatus(LONG nSqlCode) {
    CKoltFake* p = Create();
    p->Answer(KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, COleVariant(short(VARIANT_FALSE), VT_BOOL));
    p->Answer(KoltDispatch::SqlStatus::SqlCode, DISPATCH_PROPERTYGET, COleVariant(nSqlCode));
    return p;
  }

  // Answers to (id, kind), taken in order; the last one repeats.
  void Answer(DISPID id, WORD kind, const VARIANT& value) { m_answers[{id, kind}].push_back(Reply{S_OK, value}); }
  // Answers with an object (a new reference each time), or with "nothing"
  // (VT_DISPATCH holding null) when pDisp is null.
  void AnswerObject(DISPID id, WORD kind, IDispatch* pDisp) {
    COleVariant v;
    v.vt = VT_DISPATCH;
    v.pdispVal = pDisp;
    if (pDisp) pDisp->AddRef();
    Answer(id, kind, v);
  }
  // Drops every scripted answer (and the references they hold).
  void ForgetAnswers() { m_answers.clear(); }
  // Fails the call with this status.
  void Refuse(DISPID id, WORD kind, HRESULT hr) { m_answers[{id, kind}].push_back(Reply{hr, COleVariant()}); }

  std::vector<KoltRecordedCall> calls;

  HRESULT Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pParams, VARIANT* pVarResult,
                 EXCEPINFO*, UINT*) override {
    KoltRecordedCall call{dispIdMember, wFlags, {}, false};
    if (pParams) {
      for (UINT i = pParams->cArgs; i-- > 0;) call.args.emplace_back(pParams->rgvarg[i]);
      call.namedPutValue = pParams->cNamedArgs == 1 && pParams->rgdispidNamedArgs &&
                           pParams->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
      // The put value is rgvarg[0]: recorded last, as it is in natural order.
    }
    calls.push_back(std::move(call));
    auto it = m_answers.find({dispIdMember, wFlags});
    if (it == m_answers.end() || it->second.empty()) return S_OK;
    Reply reply = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    if (FAILED(reply.hr)) return reply.hr;
    if (pVarResult) VariantCopy(pVarResult, &reply.value);
    return S_OK;
  }

protected:
  const CDispatchTable& GetDispatchTable() const override {
    static const CDispatchTable table = CDispatchTable::Build<CKoltFake>({});
    return table;
  }

private:
  CKoltFake() = default;
  struct Reply {
    HRESULT hr;
    COleVariant value;
  };
  std::map<std::pair<DISPID, WORD>, std::deque<Reply>> m_answers;
};

// Holds the creator's reference of a fake and releases it at end of scope.
class CKoltFakeRef {
public:
  explicit CKoltFakeRef(CKoltFake* p) : m_p(p) {}
  ~CKoltFakeRef() { m_p->Release(); }
  CKoltFakeRef(const CKoltFakeRef&) = delete;
  CKoltFakeRef& operator=(const CKoltFakeRef&) = delete;
  CKoltFake* operator->() const { return m_p; }
  CKoltFake* get() const { return m_p; }
  operator IDispatch*() const { return m_p; }

private:
  CKoltFake* m_p;
};
