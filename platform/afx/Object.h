// CObject and run-time classes: the root of the framework's persistent
// classes. Each class that uses the DECLARE_/IMPLEMENT_ macros gets a
// CRuntimeClass record (name, size, schema, base, creator) that serves
// IsKindOf, dynamic creation by class name (the name an archive stores) and
// the schema check on load. Records enter a process-wide registry when the
// translation unit that implements them is initialised.
#pragma once

#include <cassert>

#include "win32/WinTypes.h"

class CArchive;
class CObject;

// Debugging aids. ASSERT and VERIFY check in debug builds; in release ASSERT
// evaluates nothing and VERIFY evaluates its expression once. TRACE writes
// nothing: the system keeps no log.
#ifdef NDEBUG
#define ASSERT(f) ((void)sizeof(!(f)))
#define VERIFY(f) ((void)(f))
#else
#define ASSERT(f) assert(f)
#define VERIFY(f) assert(f)
#endif
inline void AfxTrace(const char*, ...) {}
#define TRACE(...) AfxTrace(__VA_ARGS__)
#define TRACE0(s) AfxTrace(s)
#define TRACE1(s, a) AfxTrace(s, a)
#define TRACE2(s, a, b) AfxTrace(s, a, b)
#define TRACE3(s, a, b, c) AfxTrace(s, a, b, c)
#define ASSERT_VALID(p) (ASSERT((p) != nullptr), AfxAssertValidObject(p))
#define ASSERT_KINDOF(class_name, p) ASSERT((p)->IsKindOf(RUNTIME_CLASS(class_name)))
#define DEBUG_ONLY(f) ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))

// The schema flag of a class whose loader accepts every stored schema and
// asks the archive (GetObjectSchema) which one it is reading.
#define VERSIONABLE_SCHEMA (0x80000000u)

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                        // 0xFFFF: not serializable
  CObject* (*m_pfnCreateObject)();       // null: not dynamically creatable
  CRuntimeClass* (*m_pfnGetBaseClass)(); // null for CObject
  CRuntimeClass* m_pNextClass;           // registry chain

  CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
  // A new object of this class, or null when the class cannot be created.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  BOOL IsSerializable() const { return m_pfnCreateObject != nullptr && m_wSchema != 0xFFFF; }

  // Registry of every class record; FromName compares names exactly and
  // finds the class registered last (Register again puts a class first).
  static CRuntimeClass* FromName(const char* lpszClassName);
  static CObject* CreateObject(const char* lpszClassName);
  static void Register(CRuntimeClass* pClass);

  // Archive form of the class reference (schema and name), see CArchive.
  void Store(CArchive& ar) const;
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Registers a class record during static initialisation.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass) { CRuntimeClass::Register(pNewClass); }
};

class CObject {
public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(void*) const {}

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

  static CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass();

protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

inline void AfxAssertValidObject(const CObject* p) {
  if (p) p->AssertValid();
}

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name) \
public: \
  static CRuntimeClass class##class_name; \
  static CRuntimeClass* GetThisClass(); \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name) \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name) \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
  CRuntimeClass class_name::class##class_name = { \
      #class_name, int(sizeof(class_name)), (wSchema), pfnNew, &base_class_name::GetThisClass, nullptr}; \
  CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; } \
  CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; } \
  static const AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
  CObject* class_name::CreateObject() { return new class_name; } \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, &class_name::CreateObject)

// The loading operator>> returns the object read (null for a null
// reference); an object of another class throws CArchiveException badClass.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
  CObject* class_name::CreateObject() { return new class_name; } \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, &class_name::CreateObject) \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) { \
    pOb = static_cast<class_name*>(AfxReadObjectOfClass(ar, RUNTIME_CLASS(class_name))); \
    return ar; \
  }

// Reads one object reference that must be of pClass or derived (CArchive).
CObject* AfxReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass);

// Casts checked against the run-time class: STATIC_DOWNCAST asserts in debug
// builds, DYNAMIC_DOWNCAST gives null for an object of another class.
template <class T>
T* AfxStaticDowncast(CObject* p) {
  ASSERT(p == nullptr || p->IsKindOf(RUNTIME_CLASS(T)));
  return static_cast<T*>(p);
}
template <class T>
const T* AfxStaticDowncast(const CObject* p) {
  ASSERT(p == nullptr || p->IsKindOf(RUNTIME_CLASS(T)));
  return static_cast<const T*>(p);
}
template <class T>
T* AfxDynamicDowncast(CObject* p) {
  return p != nullptr && p->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(p) : nullptr;
}
template <class T>
const T* AfxDynamicDowncast(const CObject* p) {
  return p != nullptr && p->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<const T*>(p) : nullptr;
}
#define STATIC_DOWNCAST(class_name, object) (AfxStaticDowncast<class_name>(object))
#define DYNAMIC_DOWNCAST(class_name, object) (AfxDynamicDowncast<class_name>(object))
