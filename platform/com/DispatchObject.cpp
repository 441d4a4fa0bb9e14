// The dispatch base: reference counting, the member table and the argument
// and result helpers of CDispatchCall.
#include "com/DispatchObject.h"

#include <atomic>
#include <cstring>
#include <new>

#include "afx/Exception.h"

namespace {

// Serves late-bound calls on the object side: a table maps each dispatch id and kind of access to
// a handler, and Invoke finds the entry, checks the argument count and runs the handler with a
// CDispatchCall. The handler reads arguments through the Arg and Value helpers, which convert
// types, and answers through the Return helpers or Raise. A bad argument is thrown as a
// CDispatchFault, which Invoke turns into an HRESULT and an argument index. This counter follows
// the number of objects alive.
std::atomic<long> g_liveObjects{0};

// Ids 0 to 255 can have direct slots; negative and larger ones are found by scanning the entries.
const DISPID kDirectIds = 256;

}  // namespace

void AfxFillExcepInfo(EXCEPINFO* pExcepInfo, SCODE scode, const char* pszDescription, const char* pszSource) {
  if (!pExcepInfo) return;
  // Old contents are overwritten, not freed, so the structure must not own strings on entry.
  // Whoever receives it frees the new ones.
  std::memset(pExcepInfo, 0, sizeof(EXCEPINFO));
  pExcepInfo->scode = scode;
  pExcepInfo->bstrDescription = SysAllocString(pszDescription ? pszDescription : "");
  pExcepInfo->bstrSource = SysAllocString(pszSource ? pszSource : "");
}

// ---- CDispatchTable ----

void CDispatchTable::Add(Entry e) { m_entries.push_back(std::move(e)); }

// Must run after the last Add: an entry added later with an id inside the direct range would not
// be found by FindAny.
void CDispatchTable::Finish() {
  DISPID maxId = -1;
  for (const Entry& e : m_entries)
    if (e.dispid >= 0 && e.dispid < kDirectIds && e.dispid > maxId) maxId = e.dispid;
  // If the highest direct id is 5, there are 6 groups of kKinds slots. With no direct ids maxId
  // stays -1 and the array is empty.
  m_direct.assign(size_t(maxId + 1) * kKinds, -1);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& e = m_entries[i];
    if (e.dispid < 0 || e.dispid >= kDirectIds) continue;
    int kind = (e.wKind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? kPut
               : (e.wKind & DISPATCH_PROPERTYGET)                         ? kGet
                                                                          : kMethod;
    // Slots hold indexes, with -1 for none. If two entries share an id and kind, the later one
    // wins.
    m_direct[size_t(e.dispid) * kKinds + size_t(kind)] = int(i);
  }
}

const CDispatchTable::Entry* CDispatchTable::FindAny(DISPID dispid, WORD wFlags) const {
  // The kind asked for first, then the one that stands in for it.
  int first, second;
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    first = second = kPut;
  } else if (wFlags & DISPATCH_METHOD) {
    first = kMethod, second = kGet;
  } else if (wFlags & DISPATCH_PROPERTYGET) {
    first = kGet, second = kMethod;
  } else {
    return nullptr;
  }
  // Inside the direct range an empty slot is a final answer, with no scan to follow.
  if (dispid >= 0 && size_t(dispid) * kKinds < m_direct.size()) {
    const int* kindSlots = &m_direct[size_t(dispid) * kKinds];
    int found = kindSlots[first] >= 0 ? kindSlots[first] : kindSlots[second];
    return found >= 0 ? &m_entries[size_t(found)] : nullptr;
  }
  int kindSlots[kKinds] = {-1, -1, -1};
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& e = m_entries[i];
    if (e.dispid != dispid) continue;
    int kind = (e.wKind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) ? kPut
               : (e.wKind & DISPATCH_PROPERTYGET)                         ? kGet
                                                                          : kMethod;
    // Keeps the last match, so that duplicates resolve as they do in the direct slots.
    kindSlots[kind] = int(i);
  }
  int found = kindSlots[first] >= 0 ? kindSlots[first] : kindSlots[second];
  return found >= 0 ? &m_entries[size_t(found)] : nullptr;
}

DISPID CDispatchTable::FindName(const char* pszName) const {
  if (!pszName) return DISPID_UNKNOWN;
  // Case is ignored and the first match wins, so a property's get and put entries need the same id
  // if they share a name.
  for (const Entry& e : m_entries)
    if (e.name.CompareNoCase(pszName) == 0) return e.dispid;
  return DISPID_UNKNOWN;
}

BOOL CDispatchTable::HasId(DISPID dispid) const {
  for (const Entry& e : m_entries)
    if (e.dispid == dispid) return TRUE;
  return FALSE;
}

// ---- CDispatchCall ----

const VARIANT& CDispatchCall::Missing() {
  // Built once, on first use. VT_ERROR with DISP_E_PARAMNOTFOUND is Automation's usual mark for an
  // optional argument left out.
  static const VARIANT missing = [] {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
  }();
  return missing;
}

BOOL CDispatchCall::IsMissing(int i) const {
  const VARIANT* v = Raw(i);
  return !v || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
}

BOOL CDispatchCall::IsMissingOrEmpty(int i) const {
  if (IsMissing(i)) return TRUE;
  VARTYPE vt = Raw(i)->vt;
  return vt == VT_EMPTY || vt == VT_NULL;
}

// Unwinds the handler to Invoke, which catches the fault; use it only while a handler is running.
void CDispatchCall::Fail(HRESULT hr, int nArg) const { throw CDispatchFault{hr, nArg}; }

// Writes out without clearing it, so out must own nothing on entry. After a conversion to a string
// or object type the caller owns the result and must clear it.
void CDispatchCall::Coerce(const VARIANT& v, VARTYPE vt, VARIANT& out, int nArg) const {
  if (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND) Fail(DISP_E_PARAMNOTFOUND, nArg);
  // The common case: the argument already has the type. Only plain values
  // are taken this way: text, objects and arrays are owned and get copies.
  if (v.vt == vt && vt != VT_BSTR && vt != VT_DISPATCH && vt != VT_UNKNOWN && !(vt & (VT_ARRAY | VT_BYREF))) {
    out = v;
    return;
  }
  VariantInit(&out);
  HRESULT hr = VariantChangeTypeEx(&out, &v, m_lcid, 0, vt);
  // Overflow keeps its own code, such as 70000 asked for as VT_I2; any other conversion failure is
  // reported as a type mismatch.
  if (FAILED(hr)) Fail(hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH, nArg);
}

// The caller must clear out when vt is a type that owns memory or a reference.
void CDispatchCall::ArgAs(int i, VARTYPE vt, VARIANT& out) const { Coerce(Arg(i), vt, out, i); }

SHORT CDispatchCall::ArgI2(int i) const {
  VARIANT v;
  Coerce(Arg(i), VT_I2, v, i);
  return v.iVal;
}

// The default covers a missing, empty or null argument only. A value that is present but cannot be
// converted still fails.
SHORT CDispatchCall::ArgI2(int i, SHORT nDefault) const { return IsMissingOrEmpty(i) ? nDefault : ArgI2(i); }

LONG CDispatchCall::ArgI4(int i) const {
  VARIANT v;
  Coerce(Arg(i), VT_I4, v, i);
  return v.lVal;
}

LONG CDispatchCall::ArgI4(int i, LONG nDefault) const { return IsMissingOrEmpty(i) ? nDefault : ArgI4(i); }

BOOL CDispatchCall::ArgBool(int i) const {
  VARIANT v;
  Coerce(Arg(i), VT_BOOL, v, i);
  return v.boolVal ? TRUE : FALSE;
}

BOOL CDispatchCall::ArgBool(int i, BOOL bDefault) const { return IsMissingOrEmpty(i) ? bDefault : ArgBool(i); }

double CDispatchCall::ArgR8(int i) const {
  VARIANT v;
  Coerce(Arg(i), VT_R8, v, i);
  return v.dblVal;
}

double CDispatchCall::ArgR8(int i, double dDefault) const { return IsMissingOrEmpty(i) ? dDefault : ArgR8(i); }

CString CDispatchCall::ArgString(int i) const {
  const VARIANT& a = Arg(i);
  // A BSTR is read straight from the argument, saving a converted copy. SysStringLen gives 0 for a
  // null BSTR.
  if (a.vt == VT_BSTR) return CString(a.bstrVal, int(SysStringLen(a.bstrVal)));
  VARIANT v;
  Coerce(a, VT_BSTR, v, i);
  CString s(v.bstrVal, int(SysStringLen(v.bstrVal)));
  VariantClear(&v);
  return s;
}

CString CDispatchCall::ArgString(int i, const char* pszDefault) const {
  return IsMissingOrEmpty(i) ? CString(pszDefault) : ArgString(i);
}

// The pointer is borrowed from the argument, without a reference for the handler, which must
// AddRef it to keep it beyond the call. Empty and null arguments give nullptr.
IDispatch* CDispatchCall::ArgDispatch(int i) const {
  const VARIANT& a = Arg(i);
  if (a.vt == VT_ERROR && a.scode == DISP_E_PARAMNOTFOUND) Fail(DISP_E_PARAMNOTFOUND, i);
  if (a.vt == VT_DISPATCH) return a.pdispVal;
  if (a.vt == VT_EMPTY || a.vt == VT_NULL) return nullptr;
  if (a.vt == VT_UNKNOWN && a.punkVal) {
    void* p = nullptr;
    if (SUCCEEDED(a.punkVal->QueryInterface(IID_IDispatch, &p)) && p) {
      // The caller's reference keeps the object; ours is not needed.
      static_cast<IDispatch*>(p)->Release();
      return static_cast<IDispatch*>(p);
    }
  }
  Fail(DISP_E_TYPEMISMATCH, i);
}

const VARIANT& CDispatchCall::Value() const {
  if (!m_nFirst || !m_pParams || m_pParams->cArgs == 0) Fail(DISP_E_PARAMNOTFOUND);
  const VARIANT* v = &m_pParams->rgvarg[0];
  while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  return *v;
}

// A put's value sits at rgvarg[0]; its position for puArgErr is that of an
// argument after all the others.
SHORT CDispatchCall::ValueI2() const {
  VARIANT v;
  // m_nArgs, one past the last ordinary argument, stands for the put's value if the conversion
  // fails.
  Coerce(Value(), VT_I2, v, m_nArgs);
  return v.iVal;
}

LONG CDispatchCall::ValueI4() const {
  VARIANT v;
  Coerce(Value(), VT_I4, v, m_nArgs);
  return v.lVal;
}

BOOL CDispatchCall::ValueBool() const {
  VARIANT v;
  Coerce(Value(), VT_BOOL, v, m_nArgs);
  return v.boolVal ? TRUE : FALSE;
}

double CDispatchCall::ValueR8() const {
  VARIANT v;
  Coerce(Value(), VT_R8, v, m_nArgs);
  return v.dblVal;
}

CString CDispatchCall::ValueString() const {
  const VARIANT& a = Value();
  if (a.vt == VT_BSTR) return CString(a.bstrVal, int(SysStringLen(a.bstrVal)));
  VARIANT v;
  Coerce(a, VT_BSTR, v, m_nArgs);
  CString s(v.bstrVal, int(SysStringLen(v.bstrVal)));
  VariantClear(&v);
  return s;
}

HRESULT CDispatchCall::ReturnEmpty() {
  // Each Return helper clears first, so a handler that answers twice does not leak the earlier
  // result.
  VariantClear(m_pResult);
  return S_OK;
}

HRESULT CDispatchCall::ReturnI2(SHORT n) {
  VariantClear(m_pResult);
  m_pResult->vt = VT_I2;
  m_pResult->iVal = n;
  return S_OK;
}

HRESULT CDispatchCall::ReturnI4(LONG n) {
  VariantClear(m_pResult);
  m_pResult->vt = VT_I4;
  m_pResult->lVal = n;
  return S_OK;
}

HRESULT CDispatchCall::ReturnBool(BOOL b) {
  VariantClear(m_pResult);
  m_pResult->vt = VT_BOOL;
  m_pResult->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CDispatchCall::ReturnR8(double d) {
  VariantClear(m_pResult);
  m_pResult->vt = VT_R8;
  m_pResult->dblVal = d;
  return S_OK;
}

HRESULT CDispatchCall::ReturnString(const char* psz) {
  VariantClear(m_pResult);
  m_pResult->bstrVal = SysAllocString(psz ? psz : "");
  if (!m_pResult->bstrVal) return E_OUTOFMEMORY;
  // The type is set only after the allocation succeeds. Until then the result stays VT_EMPTY, and
  // clearing it does not touch the string.
  m_pResult->vt = VT_BSTR;
  return S_OK;
}

HRESULT CDispatchCall::ReturnString(const CString& s) {
  VariantClear(m_pResult);
  m_pResult->bstrVal = s.AllocSysString();
  if (!m_pResult->bstrVal) return E_OUTOFMEMORY;
  m_pResult->vt = VT_BSTR;
  return S_OK;
}

// Takes over the caller's reference without AddRef, so a handler returning an object it also keeps
// must AddRef it first.
HRESULT CDispatchCall::ReturnDispatch(IDispatch* pDisp) {
  VariantClear(m_pResult);
  m_pResult->vt = VT_DISPATCH;
  m_pResult->pdispVal = pDisp;
  return S_OK;
}

HRESULT CDispatchCall::ReturnVariant(const VARIANT& v) {
  // v must not be the result itself, which is emptied before the copy.
  VariantClear(m_pResult);
  return VariantCopy(m_pResult, &v);
}

HRESULT CDispatchCall::ReturnVariantMove(VARIANT& v) {
  VariantClear(m_pResult);
  std::memcpy(static_cast<void*>(m_pResult), &v, sizeof(VARIANT));
  // The contents now belong to the result; emptying v keeps the handler from freeing them too.
  VariantInit(&v);
  return S_OK;
}

// Returns the code for the handler to pass on; nothing is thrown. Without an EXCEPINFO the
// description is dropped.
HRESULT CDispatchCall::Raise(SCODE scode, const char* pszDescription, const char* pszSource) {
  if (m_pExcepInfo) AfxFillExcepInfo(m_pExcepInfo, scode, pszDescription, pszSource);
  return DISP_E_EXCEPTION;
}

// ---- CDispatchObject ----

CDispatchObject::CDispatchObject() : m_cRef(1) { ++g_liveObjects; }

CDispatchObject::~CDispatchObject() { --g_liveObjects; }

long CDispatchObject::GetLiveCount() { return g_liveObjects.load(); }

HRESULT CDispatchObject::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch) {
    *ppvObject = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG CDispatchObject::AddRef() { return ++m_cRef; }

ULONG CDispatchObject::Release() {
  // The count is kept in a local, because the object's own field is gone after the delete.
  ULONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

HRESULT CDispatchObject::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT CDispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CDispatchObject::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  // An unknown name still fills its slot, with DISPID_UNKNOWN, and asking for any parameter names
  // makes the whole call return DISP_E_UNKNOWNNAME.
  rgDispId[0] = GetDispatchTable().FindName(rgszNames[0]);
  if (rgDispId[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // Parameter names are not known.
  for (UINT i = 1; i < cNames; ++i) {
    rgDispId[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT CDispatchObject::Invoke(DISPID dispIdMember, REFIID, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  // The table is looked up once per object, so it must stay in place for as long as the object
  // lives.
  if (!m_table) m_table = &GetDispatchTable();
  const CDispatchTable::Entry* entry = m_table->Find(dispIdMember, wFlags);
  if (!entry) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!pDispParams) pDispParams = &none;
  if (pDispParams->cArgs && !pDispParams->rgvarg) return E_INVALIDARG;
  bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (put) {
    if (pDispParams->cArgs == 0) return DISP_E_BADPARAMCOUNT;
    if (pDispParams->cNamedArgs > 1 ||
        (pDispParams->cNamedArgs == 1 && pDispParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_NONAMEDARGS;
  } else if (pDispParams->cNamedArgs) {
    return DISP_E_NONAMEDARGS;
  }
  // A put's value is not counted as a parameter: an indexed put with cArgs 2 has one argument.
  int nArgs = int(pDispParams->cArgs) - (put ? 1 : 0);
  // With nParams 3 and nOptional 1, two or three arguments are accepted.
  if (nArgs > entry->nParams || nArgs < entry->nParams - entry->nOptional) return DISP_E_BADPARAMCOUNT;

  VARIANT scratch;
  VariantInit(&scratch);
  VARIANT* result = pVarResult ? pVarResult : &scratch;
  // VariantInit does not free, so whatever the caller's VARIANT held before is overwritten.
  VariantInit(result);
  CDispatchCall call(*entry, wFlags, pDispParams, result, pExcepInfo, lcid);
  HRESULT hr = S_OK;
  // Hold the object while its handler runs: a handler may drop the last
  // outside reference.
  AddRef();
  try {
    hr = entry->handler(*this, call);
  } catch (const CDispatchFault& f) {
    hr = f.hr;
    // rgvarg is reversed: with three arguments, a fault in argument 0 is reported as index 2. For
    // a put with cArgs 2, the value has position 1 and is reported as index 0.
    if (f.nArg >= 0 && puArgErr) *puArgErr = UINT(int(pDispParams->cArgs) - 1 - f.nArg);
  } catch (CException* e) {
    // The text is taken before Delete, which ends the exception's life.
    CString text = e->GetErrorMessage();
    e->Delete();
    if (pExcepInfo) AfxFillExcepInfo(pExcepInfo, E_FAIL, text, nullptr);
    hr = DISP_E_EXCEPTION;
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  // A failed call hands back no half-made result, and a result nobody asked for is freed from
  // scratch.
  if (FAILED(hr) || !pVarResult) VariantClear(result);
  // May destroy this object, so only locals are used after it.
  Release();
  return hr;
}
