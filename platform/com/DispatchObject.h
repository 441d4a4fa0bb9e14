// CDispatchObject: a base for automation objects written in C++. It keeps
// the reference count and answers IDispatch::Invoke from a per-class table
// of (dispatch id, kind) -> member handler, looked up by index, never by
// name. Handlers read their arguments in natural order through
// CDispatchCall, whose coercions report DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW
// or DISP_E_PARAMNOTFOUND with the argument's position, and raise errors for
// the caller as DISP_E_EXCEPTION with an EXCEPINFO.
//
//   class CThing : public CDispatchObject {
//     HRESULT GetName(CDispatchCall& c) { return c.ReturnString(m_name); }
//     HRESULT SetName(CDispatchCall& c) { m_name = c.ValueString(); return S_OK; }
//     HRESULT Find(CDispatchCall& c) { return c.ReturnDispatch(Lookup(c.ArgI4(0), c.ArgBool(1, FALSE))); }
//     const CDispatchTable& GetDispatchTable() const override {
//       static const CDispatchTable table = CDispatchTable::Build<CThing>({
//           {7, DISPATCH_PROPERTYGET, "Name", &CThing::GetName},
//           {7, DISPATCH_PROPERTYPUT, "Name", &CThing::SetName},
//           {9, DISPATCH_METHOD, "Find", &CThing::Find, 2, 1},  // 2 parameters, the last optional
//       });
//       return table;
//     }
//   };
#pragma once

#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "afx/String.h"
#include "com/Unknown.h"

class CDispatchObject;
class CDispatchCall;

// Raised inside a handler by the CDispatchCall accessors; Invoke turns it
// into its HRESULT (and the argument position for puArgErr).
struct CDispatchFault {
  HRESULT hr;
  int nArg;  // natural (0-based) position, -1 when no argument is to blame
};

template <class T>
struct CDispatchEntryT {
  DISPID dispid;
  WORD wKind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  const char* pszName;
  HRESULT (T::*pfn)(CDispatchCall&);
  short nParams = 0;    // parameters, not counting the value of a put
  short nOptional = 0;  // how many of the last parameters may be left out
};

class CDispatchTable {
public:
  // A member handler: the class's member function, called through a
  // function made for the class (no std::function on the per-call path).
  class Handler {
  public:
    Handler() = default;
    template <class T>
    explicit Handler(HRESULT (T::*pfn)(CDispatchCall&)) : m_thunk(&Thunk<T>) {
      static_assert(sizeof pfn <= sizeof m_pfn, "member function pointer too large");
      std::memcpy(m_pfn, &pfn, sizeof pfn);
    }
    HRESULT operator()(CDispatchObject& o, CDispatchCall& c) const { return m_thunk(o, c, m_pfn); }
    explicit operator bool() const { return m_thunk != nullptr; }

  private:
    typedef HRESULT (*ThunkFn)(CDispatchObject&, CDispatchCall&, const void*);
    template <class T>
    static HRESULT Thunk(CDispatchObject& o, CDispatchCall& c, const void* stored) {
      HRESULT (T::*pfn)(CDispatchCall&);
      std::memcpy(&pfn, stored, sizeof pfn);
      return (static_cast<T&>(o).*pfn)(c);
    }
    ThunkFn m_thunk = nullptr;
    alignas(void*) unsigned char m_pfn[2 * sizeof(void*)] = {};
  };
  struct Entry {
    DISPID dispid;
    WORD wKind;
    CString name;
    Handler handler;
    short nParams;
    short nOptional;
  };

  template <class T>
  static CDispatchTable Build(std::initializer_list<CDispatchEntryT<T>> entries) {
    static_assert(std::is_base_of_v<CDispatchObject, T>, "a dispatch table belongs to a CDispatchObject class");
    CDispatchTable table;
    for (const CDispatchEntryT<T>& e : entries)
      table.Add(Entry{e.dispid, e.wKind, CString(e.pszName), Handler(e.pfn), e.nParams, e.nOptional});
    table.Finish();
    return table;
  }

  // The entry for this id and invoke flags, or nullptr. A get also answers
  // DISPATCH_METHOD and a method DISPATCH_PROPERTYGET, as callers mix them.
  const Entry* Find(DISPID dispid, WORD wFlags) const {
    // A method call or a get of a small id: straight from the index.
    if (dispid >= 0 && size_t(dispid) * kKinds < m_direct.size() &&
        (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) == 0 &&
        (wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0) {
      const int* kindSlots = &m_direct[size_t(dispid) * kKinds];
      int first = (wFlags & DISPATCH_METHOD) ? kMethod : kGet;
      int found = kindSlots[first] >= 0 ? kindSlots[first] : kindSlots[first == kMethod ? kGet : kMethod];
      return found >= 0 ? &m_entries[size_t(found)] : nullptr;
    }
    return FindAny(dispid, wFlags);
  }
  // Dispatch id of a member name (ASCII case ignored), DISPID_UNKNOWN if none.
  DISPID FindName(const char* pszName) const;
  // FALSE when the id names no member at all (DISP_E_MEMBERNOTFOUND either way).
  BOOL HasId(DISPID dispid) const;

private:
  const Entry* FindAny(DISPID dispid, WORD wFlags) const;
  void Add(Entry e);
  void Finish();

  std::vector<Entry> m_entries;
  // Direct index for small ids (all the system uses): slot per id and kind.
  enum { kGet, kPut, kMethod, kKinds };
  std::vector<int> m_direct;  // (dispid * kKinds + kind) -> entry index or -1
};

class CDispatchCall {
public:
  // Inline: made once per call, inside Invoke.
  CDispatchCall(const CDispatchTable::Entry& entry, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
                EXCEPINFO* pExcepInfo, LCID lcid)
      : m_entry(entry), m_wFlags(wFlags), m_pParams(pParams), m_pResult(pResult), m_pExcepInfo(pExcepInfo),
        m_lcid(lcid) {
    const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const int total = pParams ? int(pParams->cArgs) : 0;
    m_nArgs = put ? total - 1 : total;
    if (m_nArgs < 0) m_nArgs = 0;
    m_nFirst = put ? 1 : 0;
  }

  WORD GetFlags() const { return m_wFlags; }
  LCID GetLocale() const { return m_lcid; }
  DISPID GetDispId() const { return m_entry.dispid; }

  // Arguments in natural order (0 = first), not counting a put's value.
  int GetArgCount() const { return m_nArgs; }
  // The argument with references followed; a VT_ERROR DISP_E_PARAMNOTFOUND
  // VARIANT when it was left out.
  const VARIANT& Arg(int i) const {
    const VARIANT* v = Raw(i);
    return v ? *v : Missing();
  }
  // Left out: beyond the passed arguments, or passed as VT_ERROR
  // DISP_E_PARAMNOTFOUND.
  BOOL IsMissing(int i) const;
  // Missing, VT_EMPTY or VT_NULL: "no index" for the collection methods.
  BOOL IsMissingOrEmpty(int i) const;
  // What Arg answers for an argument left out, and what a caller passes to
  // leave one out: VT_ERROR DISP_E_PARAMNOTFOUND.
  static const VARIANT& Missing();

  // Coercions; a missing required argument raises DISP_E_PARAMNOTFOUND, a
  // value of the wrong kind DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW. The forms
  // with a default return it for a missing (or empty) argument.
  SHORT ArgI2(int i) const;
  SHORT ArgI2(int i, SHORT nDefault) const;
  LONG ArgI4(int i) const;
  LONG ArgI4(int i, LONG nDefault) const;
  BOOL ArgBool(int i) const;
  BOOL ArgBool(int i, BOOL bDefault) const;
  double ArgR8(int i) const;
  double ArgR8(int i, double dDefault) const;
  CString ArgString(int i) const;
  CString ArgString(int i, const char* pszDefault) const;
  // The object passed (no reference added); nullptr for Nothing.
  IDispatch* ArgDispatch(int i) const;
  // The argument converted to vt into out (which the caller clears).
  void ArgAs(int i, VARTYPE vt, VARIANT& out) const;

  // The value of a property put, and its coercions.
  const VARIANT& Value() const;
  SHORT ValueI2() const;
  LONG ValueI4() const;
  BOOL ValueBool() const;
  double ValueR8() const;
  CString ValueString() const;

  // Results (ignored when the caller asked for none).
  HRESULT ReturnEmpty();
  HRESULT ReturnI2(SHORT n);
  HRESULT ReturnI4(LONG n);
  HRESULT ReturnBool(BOOL b);
  HRESULT ReturnR8(double d);
  HRESULT ReturnString(const char* psz);
  HRESULT ReturnString(const CString& s);
  // Takes over one reference of pDisp (nullptr returns Nothing).
  HRESULT ReturnDispatch(IDispatch* pDisp);
  // Copies the VARIANT.
  HRESULT ReturnVariant(const VARIANT& v);
  // Takes over the VARIANT's contents and empties it.
  HRESULT ReturnVariantMove(VARIANT& v);

  // Fills the caller's EXCEPINFO and returns DISP_E_EXCEPTION.
  HRESULT Raise(SCODE scode, const char* pszDescription, const char* pszSource = nullptr);
  // Leaves the handler with this failure.
  [[noreturn]] void Fail(HRESULT hr, int nArg = -1) const;

  VARIANT* GetResult() { return m_pResult; }

private:
  const VARIANT* Raw(int i) const {
    if (i < 0 || i >= m_nArgs) return nullptr;
    const VARIANT* v = &m_pParams->rgvarg[m_pParams->cArgs - 1 - UINT(i)];
    while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    return v;
  }
  void Coerce(const VARIANT& v, VARTYPE vt, VARIANT& out, int nArg) const;

  const CDispatchTable::Entry& m_entry;
  WORD m_wFlags;
  DISPPARAMS* m_pParams;
  VARIANT* m_pResult;
  EXCEPINFO* m_pExcepInfo;
  LCID m_lcid;
  int m_nArgs;
  int m_nFirst;  // index in rgvarg after the put value
};

class CDispatchObject : public IDispatch {
public:
  CDispatchObject(const CDispatchObject&) = delete;
  CDispatchObject& operator=(const CDispatchObject&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  // Final, so that Invoke's hold on the object is a plain count.
  ULONG AddRef() final;
  ULONG Release() final;
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  ULONG GetRefCount() const { return m_cRef; }
  // Objects of this kind alive in the process (tests find leaks with it).
  static long GetLiveCount();

protected:
  // A new object holds one reference, owned by its creator.
  CDispatchObject();
  virtual ~CDispatchObject();

  // The class's table: the same one every time (Invoke keeps it).
  virtual const CDispatchTable& GetDispatchTable() const = 0;

private:
  ULONG m_cRef;
  const CDispatchTable* m_table = nullptr;
};

// Fills an EXCEPINFO (any previous strings are not freed).
void AfxFillExcepInfo(EXCEPINFO* pExcepInfo, SCODE scode, const char* pszDescription, const char* pszSource);
