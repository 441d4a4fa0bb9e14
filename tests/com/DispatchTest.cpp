// Dispatch calls from COleDispatchDriver::InvokeHelper into an object built
// on CDispatchObject: ids, kinds, argument types and order, missing
// arguments, property puts, returned objects and their references, errors.
#include <gtest/gtest.h>

#include "OleFailure.h"
#include "TestThing.h"
#include "com/com.h"

namespace {

const CLSID kThingClsid = {0x5A1E0001, 0x0C0F, 0x4E55, {0x90, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

class DispatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_live = CDispatchObject::GetLiveCount();
    m_thing = new CTestThing;
    m_driver.AttachDispatch(m_thing);  // the driver owns the one reference
  }
  void TearDown() override {
    m_driver.ReleaseDispatch();
    EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live) << "an object leaked or was released too often";
  }

  // Runs f and returns the status of the COleException it throws.
  template <class F>
  static SCODE OleError(F f) {
    return OleFailure(f);
  }

  long m_live = 0;
  CTestThing* m_thing = nullptr;
  COleDispatchDriver m_driver;
};

TEST_F(DispatchTest, PropertiesGetAndPut) {
  CString name;
  m_driver.GetProperty(2, VT_BSTR, &name);
  EXPECT_EQ(name, "thing");

  m_driver.SetProperty(2, VT_BSTR, "renamed");
  EXPECT_EQ(m_thing->m_name, "renamed");
  static BYTE parms[] = VTS_BSTR;
  m_driver.InvokeHelper(2, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, CString("ünïcode"));
  EXPECT_EQ(m_thing->m_name, "ünïcode");

  SHORT count = 0;
  m_driver.InvokeHelper(3, DISPATCH_PROPERTYGET, VT_I2, &count, nullptr);
  EXPECT_EQ(count, 5);
  m_driver.SetProperty(3, VT_I2, 42);
  EXPECT_EQ(m_thing->m_count, 42);

  BOOL isError = TRUE;
  m_driver.GetProperty(1, VT_BOOL, &isError);
  EXPECT_FALSE(isError);
  m_thing->m_name = "error";
  m_driver.GetProperty(1, VT_BOOL, &isError);
  EXPECT_EQ(isError, TRUE);  // VARIANT_TRUE arrives as TRUE, not -1
}

TEST_F(DispatchTest, ArgumentsArriveInTheirOrderAndTypes) {
  LONG diff = 0;
  m_driver.InvokeHelper(4, DISPATCH_METHOD, VT_I4, &diff, VTS_I4 VTS_I4, 10, 3);
  EXPECT_EQ(diff, 7);

  CString joined;
  m_driver.InvokeHelper(8, DISPATCH_METHOD, VT_BSTR, &joined, VTS_BSTR VTS_BSTR VTS_BSTR, "a", "b", "c");
  EXPECT_EQ(joined, "abc");

  m_driver.InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_BSTR VTS_BOOL, short(-2), "x", TRUE);
  EXPECT_EQ(m_thing->m_lastCall, "-2|x|1");

  // The framework's C form of the same call.
  struct Caller {
    static void Call(COleDispatchDriver& d, LONG* out, ...) {
      va_list args;
      va_start(args, out);
      static BYTE parms[] = VTS_I4 VTS_I4;
      d.InvokeHelperV(4, DISPATCH_METHOD, VT_I4, out, parms, args);
      va_end(args);
    }
  };
  Caller::Call(m_driver, &diff, 1, 10);
  EXPECT_EQ(diff, -9);
}

TEST_F(DispatchTest, MissingArguments) {
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  CString joined;
  m_driver.InvokeHelper(8, DISPATCH_METHOD, VT_BSTR, &joined, VTS_BSTR VTS_BSTR VTS_VARIANT, "a", "b", &missing);
  EXPECT_EQ(joined, "ab");
  m_driver.InvokeHelper(8, DISPATCH_METHOD, VT_BSTR, &joined, VTS_BSTR VTS_BSTR, "a", "b");
  EXPECT_EQ(joined, "ab");

  CString what;
  m_driver.InvokeHelper(9, DISPATCH_METHOD, VT_BSTR, &what, VTS_VARIANT, missing);
  EXPECT_EQ(what, "missing");
  COleVariant empty;
  m_driver.InvokeHelper(9, DISPATCH_METHOD, VT_BSTR, &what, VTS_VARIANT, empty);
  EXPECT_EQ(what, "0");

  // A required argument left out.
  EXPECT_EQ(OleError([&] {
              m_driver.InvokeHelper(8, DISPATCH_METHOD, VT_BSTR, &joined, VTS_BSTR VTS_VARIANT, "a", &missing);
            }),
            DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(OleError([&] { m_driver.InvokeHelper(8, DISPATCH_METHOD, VT_BSTR, &joined, VTS_BSTR, "a"); }),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(OleError([&] {
              LONG r;
              m_driver.InvokeHelper(4, DISPATCH_METHOD, VT_I4, &r, VTS_I4 VTS_I4 VTS_I4, 1, 2, 3);
            }),
            DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchTest, ReturnedObjectsCarryOneReference) {
  LPDISPATCH child = nullptr;
  COleVariant index("abc");
  m_driver.InvokeHelper(5, DISPATCH_METHOD, VT_DISPATCH, &child, VTS_VARIANT, index);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(static_cast<CTestThing*>(child)->GetRefCount(), 1u);
  EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live + 2);
  {
    COleDispatchDriver owner(child);  // owns the reference, releases it
    CString name;
    owner.GetProperty(2, VT_BSTR, &name);
    EXPECT_EQ(name, "abc");
    // Attached without release for a single test, then detached.
    COleDispatchDriver probe;
    probe.AttachDispatch(child, FALSE);
    BOOL isError = TRUE;
    probe.GetProperty(1, VT_BOOL, &isError);
    EXPECT_FALSE(isError);
    EXPECT_EQ(probe.DetachDispatch(), child);
    EXPECT_EQ(static_cast<CTestThing*>(child)->GetRefCount(), 1u);
  }
  EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live + 1);

  // No index: VT_EMPTY; returned as a VARIANT.
  VARIANT result;
  m_driver.InvokeHelper(5, DISPATCH_METHOD, VT_VARIANT, &result, VTS_VARIANT, COleVariant());
  ASSERT_EQ(result.vt, VT_DISPATCH);
  COleDispatchDriver all(result.pdispVal);
  CString name;
  all.GetProperty(2, VT_BSTR, &name);
  EXPECT_EQ(name, "all");

  LPDISPATCH none = reinterpret_cast<LPDISPATCH>(1);
  m_driver.InvokeHelper(12, DISPATCH_METHOD, VT_DISPATCH, &none, nullptr);
  EXPECT_EQ(none, nullptr);

  // A driver passed for an object argument passes the object it holds.
  COleDispatchDriver held(new CTestThing("held"));
  VARIANT echoed;
  m_driver.InvokeHelper(7, DISPATCH_METHOD, VT_VARIANT, &echoed, VTS_DISPATCH, held);
  ASSERT_EQ(echoed.vt, VT_DISPATCH);
  EXPECT_EQ(echoed.pdispVal, held.m_lpDispatch);
  VariantClear(&echoed);
  EXPECT_EQ(static_cast<CTestThing*>(held.m_lpDispatch)->GetRefCount(), 1u);

  // A copied driver holds its own reference.
  COleDispatchDriver copy(m_driver);
  EXPECT_EQ(m_thing->GetRefCount(), 2u);
}

TEST_F(DispatchTest, ResultsConvertToTheAskedType) {
  CString text;
  m_driver.InvokeHelper(3, DISPATCH_PROPERTYGET, VT_BSTR, &text, nullptr);
  EXPECT_EQ(text, "5");
  double ratio = 0;
  m_driver.GetProperty(11, VT_R8, &ratio);
  EXPECT_EQ(ratio, 0.25);
  LONG n = 0;
  m_driver.GetProperty(3, VT_I4, &n);
  EXPECT_EQ(n, 5);
  // A get reached as a method, as callers mix the two.
  m_driver.InvokeHelper(2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, VT_BSTR, &text, nullptr);
  EXPECT_EQ(text, "thing");
  // A result that does not convert.
  EXPECT_EQ(OleError([&] { m_driver.GetProperty(2, VT_I4, &n); }), DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchTest, FailuresBecomeExceptions) {
  try {
    m_driver.InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_strDescription, "the thing failed");
    EXPECT_EQ(e->m_strSource, "Test.Thing");
    EXPECT_EQ(e->m_scError, SCODE(0x80040200));
    EXPECT_EQ(e->GetErrorMessage(), "the thing failed");
    EXPECT_EQ(COleException::Process(e), SCODE(0x80040200));
    e->Delete();
  }
  LONG r = 0;
  EXPECT_EQ(OleError([&] { m_driver.InvokeHelper(99, DISPATCH_METHOD, VT_I4, &r, nullptr); }), DISP_E_MEMBERNOTFOUND);
  // A put to a get-only property.
  EXPECT_EQ(OleError([&] { m_driver.SetProperty(11, VT_R8, 1.0); }), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(OleError([&] { m_driver.InvokeHelper(4, DISPATCH_METHOD, VT_I4, &r, VTS_BSTR VTS_I4, "ten", 1); }),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(OleError([&] { m_driver.SetProperty(3, VT_I4, 70000); }), DISP_E_OVERFLOW);
  EXPECT_EQ(m_thing->m_count, 5);
  COleDispatchDriver empty;
  EXPECT_EQ(OleError([&] { empty.GetProperty(2, VT_I4, &r); }), E_POINTER);
}

TEST_F(DispatchTest, InvokeReportsTheFailingArgument) {
  // Straight through IDispatch, arguments last first as COM passes them.
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[1].vt = VT_I4;  // first argument
  args[1].lVal = 8;
  args[0].vt = VT_BSTR;  // second argument
  args[0].bstrVal = SysAllocString("x");
  DISPPARAMS params{args, nullptr, 2, 0};
  VARIANT result;
  VariantInit(&result);
  UINT argErr = 99;
  HRESULT hr = m_thing->Invoke(4, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, &argErr);
  EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);  // rgvarg[0], the second argument
  EXPECT_EQ(result.vt, VT_EMPTY);
  VariantClear(&args[0]);

  // Named arguments other than the put value are refused.
  DISPID named = 1;
  DISPPARAMS withNames{args + 1, &named, 1, 1};
  EXPECT_EQ(m_thing->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &withNames, &result, nullptr, nullptr),
            DISP_E_NONAMEDARGS);

  DISPID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>("subtract");
  EXPECT_EQ(m_thing->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 4);
  name = const_cast<LPOLESTR>("NoSuchMember");
  EXPECT_EQ(m_thing->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  // Ids beyond the direct index are found too.
  CString far;
  m_driver.InvokeHelper(1000, DISPATCH_METHOD, VT_BSTR, &far, nullptr);
  EXPECT_EQ(far, "thing");
}

TEST_F(DispatchTest, VariantArgumentsPassUnchanged) {
  unsigned char bytes[] = {0, 1, 0xFF};
  COleVariant blob(bytes, 3);
  VARIANT echoed;
  m_driver.InvokeHelper(7, DISPATCH_METHOD, VT_VARIANT, &echoed, VTS_VARIANT, blob);
  COleVariant back;
  back.Attach(echoed);
  EXPECT_TRUE(back == blob);

  // An owned value asked for in its own type is a copy the handler may clear.
  struct Probe : CDispatchObject {
    HRESULT Take(CDispatchCall& c) {
      VARIANT copy;
      c.ArgAs(0, VT_ARRAY | VT_UI1, copy);
      bool separate = copy.parray != c.Arg(0).parray;
      VariantClear(&copy);
      return c.ReturnBool(separate);
    }
    const CDispatchTable& GetDispatchTable() const override {
      static const CDispatchTable table = CDispatchTable::Build<Probe>({{1, DISPATCH_METHOD, "Take", &Probe::Take, 1}});
      return table;
    }
  };
  COleDispatchDriver probe(new Probe);
  BOOL separate = FALSE;
  probe.InvokeHelper(1, DISPATCH_METHOD, VT_BOOL, &separate, VTS_VARIANT, blob);
  EXPECT_TRUE(separate);

  // By reference: the object sees the caller's variable.
  LONG value = 31;
  CString what;
  m_driver.InvokeHelper(9, DISPATCH_METHOD, VT_BSTR, &what, VTS_PI4, &value);
  EXPECT_EQ(what, std::to_string(VT_BYREF | VT_I4).c_str());
}

TEST(CreateDispatchTest, ByRegisteredAndUnknownProgId) {
  long live = CDispatchObject::GetLiveCount();
  RegisterComponentFactory("Test.Thing.1", kThingClsid, [] { return static_cast<IUnknown*>(new CTestThing("made")); });
  {
    COleDispatchDriver driver;
    COleException error;
    ASSERT_TRUE(driver.CreateDispatch("Test.Thing.1", &error));
    CString name;
    driver.GetProperty(2, VT_BSTR, &name);
    EXPECT_EQ(name, "made");
    EXPECT_EQ(static_cast<CTestThing*>(driver.m_lpDispatch)->GetRefCount(), 1u);

    COleDispatchDriver other;
    EXPECT_FALSE(other.CreateDispatch("Test.NoSuchThing", &error));
    EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
    EXPECT_EQ(other.m_lpDispatch, nullptr);

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Test.Thing.1", &clsid), S_OK);
    EXPECT_TRUE(clsid == kThingClsid);
    char text[40];
    ASSERT_EQ(StringFromGUID2(kThingClsid, text, 40), 39);
    EXPECT_STREQ(text, "{5A1E0001-0C0F-4E55-9011-223344556677}");
    EXPECT_EQ(CLSIDFromProgID(text, &clsid), S_OK);
    EXPECT_TRUE(clsid == kThingClsid);

    CLSID unknown = kThingClsid;
    unknown.Data1 = 1;
    LPDISPATCH p = nullptr;
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&p)),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(other.CreateDispatch(unknown, &error));
    EXPECT_EQ(error.m_sc, REGDB_E_CLASSNOTREG);
  }
  EXPECT_EQ(CDispatchObject::GetLiveCount(), live);

  RegisterComponentFactory("Test.Broken", kThingClsid, [] { return static_cast<IUnknown*>(nullptr); });
  COleDispatchDriver driver;
  COleException error;
  EXPECT_FALSE(driver.CreateDispatch("Test.Broken", &error));
  EXPECT_EQ(error.m_sc, E_OUTOFMEMORY);
  // Registering the CLSID again replaced the first ProgID.
  EXPECT_FALSE(driver.CreateDispatch("Test.Thing.1", &error));
  EXPECT_TRUE(UnregisterComponentFactory("Test.Broken"));
  EXPECT_FALSE(UnregisterComponentFactory("Test.Broken"));
  EXPECT_TRUE(AfxOleInit());
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
}

}  // namespace
