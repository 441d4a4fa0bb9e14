// Creation of components by ProgID. Components register a factory under
// their ProgID and CLSID at start-up (RegisterComponentFactory); the
// system's CreateDispatch/CoCreateInstance find them here. OLE start-up calls
// succeed: there is no apartment or out-of-process server to set up.
#pragma once

#include <functional>

#include "com/Unknown.h"

// Returns a new object holding one reference (given to the caller), or
// nullptr when it cannot be created.
typedef std::function<IUnknown*()> ComponentFactory;

// Replaces an earlier registration of the same ProgID or CLSID.
void RegisterComponentFactory(LPCOLESTR lpszProgID, REFCLSID clsid, ComponentFactory factory);
// Removes the registration of this ProgID (FALSE when there was none).
BOOL UnregisterComponentFactory(LPCOLESTR lpszProgID);

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0

// CO_E_CLASSSTRING for an unknown ProgID; "{...}" text is read as a CLSID.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);  // CoTaskMemFree the result
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; returns the characters written
// with the NUL, 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// REGDB_E_CLASSNOTREG for an unknown class, CLASS_E_NOAGGREGATION with an
// outer object, E_OUTOFMEMORY when the factory gives nothing.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
BOOL AfxOleInit();
void* CoTaskMemAlloc(size_t cb);
void CoTaskMemFree(void* pv);
