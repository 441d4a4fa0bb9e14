// ThrowIfKoltError and the accessors built on it: the throwing accessors of
// the wrappers, FetchNextWithMessage, GetValueChecked and GetMessageText.
#include "foundations/KoltErrors.h"

#include <cstring>
#include <memory>

#include "afx/MsgBox.h"
#include "com/OleException.h"
#include "kolt/KoltCursor.h"

namespace {

// Takes over a reference: released at the end of scope unless Take() gave it
// away (to a thrown IAError or a returned wrapper).
class CDispatchRef {
public:
  explicit CDispatchRef(LPDISPATCH p) : m_p(p) {}
  ~CDispatchRef() {
    if (m_p) m_p->Release();
  }
  CDispatchRef(const CDispatchRef&) = delete;
  CDispatchRef& operator=(const CDispatchRef&) = delete;
  LPDISPATCH Get() const { return m_p; }
  LPDISPATCH Take() {
    LPDISPATCH p = m_p;
    m_p = nullptr;
    return p;
  }

private:
  LPDISPATCH m_p;
};

// Tests a reference held by ref: an error object leaves as IAError* owning
// it; otherwise ref keeps it.
void ThrowIfKoltError(CDispatchRef& ref) {
  try {
    ThrowIfKoltError(ref.Get());
  } catch (IAError*) {
    ref.Take();  // the thrown wrapper owns it now
    throw;
  }
}

// The result of a call that returns an object, tested and handed over in a
// new wrapper with release on (holding nothing when the call returned
// nothing). The wrapper is made before the call so that no reference can be
// lost to a failed allocation.
template <class W, class Call>
W* CallChecked(Call&& call) {
  std::unique_ptr<W> wrapper(new W);
  CDispatchRef ref(call());
  ThrowIfKoltError(ref);
  wrapper->AttachDispatch(ref.Take(), TRUE);
  return wrapper.release();
}

// A VARIANT result that should have been a value: an error object is thrown
// as IAError*, anything else in its place as an unexpected OLE failure.
[[noreturn]] void ThrowForObjectResult(COleVariant& value) {
  CDispatchRef ref(value.pdispVal);
  value.vt = VT_EMPTY;
  value.pdispVal = nullptr;
  ThrowIfKoltError(ref);
  AfxThrowOleException(E_UNEXPECTED);
}

}  // namespace

void ThrowIfKoltError(LPDISPATCH lpDispatch) {
  if (!lpDispatch) return;
  IAError probe(lpDispatch, FALSE);
  BOOL bError = probe.GetIsError();
  probe.DetachDispatch();
  if (bError) {
    IAError* pError = new IAError;
    pError->AttachDispatch(lpDispatch, TRUE);
    throw pError;
  }
}

IAStatements* IAConnection::GetStatementsChecked() {
  return CallChecked<IAStatements>([this] { return Statements(KoltMissingArg()); });
}

IAStatement* IAStatements::AddChecked() {
  return CallChecked<IAStatement>([this] { return Add(); });
}

IASqlStatus* IAStatement::OpenChecked() {
  return CallChecked<IASqlStatus>([this] { return Open(); });
}

IASqlStatus* IAStatement::FetchRowChecked(LONG nRow) {
  return CallChecked<IASqlStatus>([this, nRow] { return Fetch(COleVariant(nRow)); });
}

IASqlStatus* IAStatement::FetchNextChecked() {
  return CallChecked<IASqlStatus>([this] { return Fetch(COleVariant(LONG(-1))); });
}

IASqlStatus* IAStatement::ExecuteChecked() {
  return CallChecked<IASqlStatus>([this] { return Execute(); });
}

IASqlStatus* IAStatement::CloseChecked() {
  return CallChecked<IASqlStatus>([this] { return Close(); });
}

IAColumns* IAStatement::GetColumnsChecked() {
  return CallChecked<IAColumns>([this] { return GetColumns(); });
}

IAColumn* IAColumns::GetItemChecked(LONG nIndex) {
  return CallChecked<IAColumn>([this, nIndex] { return Item(COleVariant(nIndex)); });
}

IASqlStatus* IAStatement::FetchNextWithMessage() {
  std::unique_ptr<IASqlStatus> status(new IASqlStatus);
  CDispatchRef ref(Fetch(COleVariant(LONG(-1))));
  try {
    ThrowIfKoltError(ref);
  } catch (IAError* pError) {
    std::unique_ptr<IAError> error(pError);
    try {
      AfxMessageBox(error->GetDescription().GetString(), MB_OK);
    } catch (CException* e) {
      e->Delete();
    }
    return nullptr;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  status->AttachDispatch(ref.Take(), TRUE);
  return status.release();
}

COleVariant IAStatement::GetValueChecked(LONG nColumn) {
  COleVariant value = GetValue(COleVariant(nColumn));
  if (value.vt == VT_DISPATCH) ThrowForObjectResult(value);
  return value;
}

void IAStatement::GetRowValuesChecked(std::vector<COleVariant>& values) {
  // The component's statement fills the caller's vector in place, without a
  // dispatch call or an array; whatever it declines takes the call below.
  static_assert(sizeof(COleVariant) == sizeof(VARIANT), "the vector's values are read as VARIANTs");
  if (const CCursorRef cells{*this}) {
    const LONG n = cells->GetRowWidth();
    if (n > 0) {
      values.resize(size_t(n));
      for (COleVariant& v : values) VariantClear(&v);
      if (cells->GetRowValues(static_cast<VARIANT*>(values.data()), ULONG(n)) == S_OK) return;
    }
  }
  COleVariant all = GetValue(COleVariant(LONG(-1)));
  if (all.vt == VT_DISPATCH) {
    values.clear();
    ThrowForObjectResult(all);
  }
  if (all.vt != (VT_ARRAY | VT_VARIANT) || !all.parray) {
    values.clear();
    AfxThrowOleException(E_UNEXPECTED);
  }
  // The component's row: one dimension, its elements read in place (the
  // array is this call's own).
  const SAFEARRAY* array = all.parray;
  if (array->cDims != 1 || !array->pvData || array->rgsabound[0].cElements == 0) {
    values.clear();
    return;
  }
  // The values move out of the array: no copy of their text. The caller's
  // vector is reused row after row, each old value cleared where it stands.
  VARIANT* cells = static_cast<VARIANT*>(array->pvData);
  const size_t n = array->rgsabound[0].cElements;
  values.resize(n);
  for (size_t i = 0; i < n; ++i) {
    VariantClear(&values[i]);
    std::memcpy(static_cast<void*>(&values[i]), &cells[i], sizeof(VARIANT));
  }
  // The array no longer owns what moved out: all of it emptied at once.
  std::memset(static_cast<void*>(cells), 0, n * sizeof(VARIANT));
}

BOOL IAStatement::GetRowValues(std::vector<COleVariant>& values) {
  try {
    GetRowValuesChecked(values);
    return TRUE;
  } catch (IAError* pError) {
    delete pError;
  } catch (CException* e) {
    e->Delete();
  }
  values.clear();
  return FALSE;
}

CString IASqlStatus::GetMessageText() {
  COleVariant message = GetMessageVariant();
  if (message.vt == VT_DISPATCH) ThrowForObjectResult(message);
  message.ChangeType(VT_BSTR);
  return AfxBstrToString(message.bstrVal);
}
