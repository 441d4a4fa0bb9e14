// A small automation object built on CDispatchObject for the dispatch
// tests: properties, methods with ordered and optional arguments, returned
// child objects and raised errors.
#pragma once

#include "com/com.h"

// Gives the dispatch tests an object whose answers are easy to predict. A call is matched to an
// entry of the dispatch table, and the handler named there reads its arguments from the
// CDispatchCall and leaves its result in it, returning an HRESULT. Property handlers work on the
// public fields, which a test can also set or inspect directly.
class CTestThing : public CDispatchObject {
public:
  CTestThing() = default;
  explicit CTestThing(const char* name) : m_name(name) {}

  CString m_name = "thing";
  SHORT m_count = 5;
  CString m_lastCall;

  HRESULT GetIsError(CDispatchCall& c) { return c.ReturnBool(m_name == "error"); }
  HRESULT GetName(CDispatchCall& c) { return c.ReturnString(m_name); }
  HRESULT SetName(CDispatchCall& c) {
    m_name = c.ValueString();
    return S_OK;
  }
  HRESULT GetCount(CDispatchCall& c) { return c.ReturnI2(m_count); }
  HRESULT SetCount(CDispatchCall& c) {
    m_count = c.ValueI2();
    return S_OK;
  }
  // a - b, so that the order of the arguments shows.
  HRESULT Subtract(CDispatchCall& c) { return c.ReturnI4(c.ArgI4(0) - c.ArgI4(1)); }
  // A new child named after the index; no index: "all".
  HRESULT Child(CDispatchCall& c) {
    // An empty argument counts as no index too, while Describe below checks only for a missing
    // one.
    CString name = c.IsMissingOrEmpty(0) ? CString("all") : c.ArgString(0);
    return c.ReturnDispatch(new CTestThing(name));
  }
  HRESULT Fail(CDispatchCall& c) { return c.Raise(0x80040200, "the thing failed", "Test.Thing"); }
  HRESULT Echo(CDispatchCall& c) { return c.ReturnVariant(c.Arg(0)); }
  // The third argument is optional and falls back to an empty text.
  HRESULT Concat(CDispatchCall& c) { return c.ReturnString(c.ArgString(0) + c.ArgString(1) + c.ArgString(2, "")); }
  // What arrived: "missing", or the type number.
  HRESULT Describe(CDispatchCall& c) {
    if (c.IsMissing(0)) return c.ReturnString("missing");
    CString s;
    s.Format("%d", int(c.Arg(0).vt));
    return c.ReturnString(s);
  }
  HRESULT GetRatio(CDispatchCall& c) { return c.ReturnR8(0.25); }
  HRESULT Nothing(CDispatchCall& c) { return c.ReturnDispatch(nullptr); }
  HRESULT Store(CDispatchCall& c) {
    // The arguments 7, "ab" and false give "7|ab|0", which shows how each one was converted.
    m_lastCall.Format("%d|%s|%d", int(c.ArgI2(0)), c.ArgString(1).GetString(), int(c.ArgBool(2)));
    return S_OK;
  }

  const CDispatchTable& GetDispatchTable() const override {
    // Built on the first call and shared by all instances, so it holds member pointers and no
    // object state. An entry lists id, kind, name and handler, then the argument count and how
    // many of those are optional. Ids 2 and 3 appear twice because get and put share an id. Id 0
    // is the value property, which conversions of the object read.
    static const CDispatchTable table = CDispatchTable::Build<CTestThing>({
        {0, DISPATCH_PROPERTYGET, "Value", &CTestThing::GetName},
        {1, DISPATCH_PROPERTYGET, "IsError", &CTestThing::GetIsError},
        {2, DISPATCH_PROPERTYGET, "Name", &CTestThing::GetName},
        {2, DISPATCH_PROPERTYPUT, "Name", &CTestThing::SetName},
        {3, DISPATCH_PROPERTYGET, "Count", &CTestThing::GetCount},
        {3, DISPATCH_PROPERTYPUT, "Count", &CTestThing::SetCount},
        {4, DISPATCH_METHOD, "Subtract", &CTestThing::Subtract, 2},
        {5, DISPATCH_METHOD, "Child", &CTestThing::Child, 1, 1},
        {6, DISPATCH_METHOD, "Fail", &CTestThing::Fail},
        {7, DISPATCH_METHOD, "Echo", &CTestThing::Echo, 1},
        {8, DISPATCH_METHOD, "Concat", &CTestThing::Concat, 3, 1},
        {9, DISPATCH_METHOD, "Describe", &CTestThing::Describe, 1, 1},
        {11, DISPATCH_PROPERTYGET, "Ratio", &CTestThing::GetRatio},
        {12, DISPATCH_METHOD, "Nothing", &CTestThing::Nothing},
        {13, DISPATCH_METHOD, "Store", &CTestThing::Store, 3},
        {1000, DISPATCH_METHOD, "FarAway", &CTestThing::GetName},
    });
    return table;
  }
};
