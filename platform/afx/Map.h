// The framework's maps: CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>, the named maps
// (CMapStringToString, CMapStringToPtr, CMapStringToOb, CMapPtrToWord,
// CMapPtrToPtr, CMapWordToPtr, CMapWordToOb) and CTypedPtrMap. Iteration
// (GetStartPosition/GetNextAssoc) follows insertion order, so stored maps
// come out the same every time. A map is stored as its count and then each
// key and value in iteration order.
#pragma once

#include <unordered_map>

#include "afx/List.h"

// Stores each pair in a node that is on a doubly linked list and is also found through a hash
// index from key to node. The list gives the iteration and storage order, the index gives fast
// lookup, and adding or removing a pair must update both. New keys enter through operator[], which
// SetAt and loading also use, and join at the tail. The named maps fix the key and value types,
// and CTypedPtrMap puts casts over one of them.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
protected:
  // operator[] brace-initialises nodes in this member order.
  struct CAssoc {
    CAssoc* pNext;
    CAssoc* pPrev;
    KEY key;
    VALUE value;
  };
  static CAssoc* A(POSITION pos) { return reinterpret_cast<CAssoc*>(pos); }
  static POSITION P(CAssoc* p) { return reinterpret_cast<POSITION>(p); }

public:
  using key_type = KEY;
  using value_type = VALUE;

  // nBlockSize has no effect; InitHashTable is what sizes the index.
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return INT_PTR(m_index.size()); }
  INT_PTR GetSize() const { return INT_PTR(m_index.size()); }
  BOOL IsEmpty() const { return m_index.empty(); }

  // rValue is left untouched when the key is absent.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* p = Find(key);
    if (p == nullptr) return FALSE;
    rValue = p->value;
    return TRUE;
  }
  // The value of key, added with a default value when absent.
  VALUE& operator[](ARG_KEY key) {
    // An existing key keeps its node and its place in the order: after adding b and a, setting b
    // again still iterates b, a.
    CAssoc* p = Find(key);
    if (p == nullptr) {
      KEY k = KeyOf(key);
      p = new CAssoc{nullptr, m_pTail, k, VALUE{}};
      (m_pTail ? m_pTail->pNext : m_pHead) = p;
      m_pTail = p;
      // The node already has its own copy of the key, so k can be moved into the index. Growing
      // the index moves no nodes, which keeps positions and value references valid.
      m_index.emplace(std::move(k), p);
    }
    return p->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    // The node is taken from the index entry before that is erased, then unlinked and deleted. Its
    // POSITION is dead afterwards, so a loop must step past a pair before removing it.
    auto it = m_index.find(KeyOf(key));
    if (it == m_index.end()) return FALSE;
    CAssoc* p = it->second;
    m_index.erase(it);
    (p->pPrev ? p->pPrev->pNext : m_pHead) = p->pNext;
    (p->pNext ? p->pNext->pPrev : m_pTail) = p->pPrev;
    delete p;
    return TRUE;
  }
  // Pointer values are dropped, not deleted; the objects they point to are left alone.
  void RemoveAll() {
    CAssoc* p = m_pHead;
    while (p) {
      CAssoc* pNext = p->pNext;
      delete p;
      p = pNext;
    }
    m_pHead = m_pTail = nullptr;
    m_index.clear();
  }

  POSITION GetStartPosition() const { return P(m_pHead); }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    // Both BEFORE_START_POSITION and GetStartPosition's result begin at the first pair. An empty
    // map has none to return, so the caller must check for that first. rNextPosition becomes null
    // after the last pair.
    CAssoc* p = rNextPosition == BEFORE_START_POSITION ? m_pHead : A(rNextPosition);
    ASSERT(p);
    rKey = p->key;
    rValue = p->value;
    rNextPosition = P(p->pNext);
  }
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
    (void)bAllocNow;
    // Reserves room for nHashSize keys without rehashing; pairs and their order are unaffected.
    m_index.reserve(nHashSize);
  }
  UINT GetHashTableSize() const { return UINT(m_index.bucket_count()); }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(DWORD_PTR(GetCount()));
      for (CAssoc* p = m_pHead; p; p = p->pNext) {
        SerializeElements<KEY>(ar, &p->key, 1);
        SerializeElements<VALUE>(ar, &p->value, 1);
      }
      return;
    }
    // Loading merges into what the map already holds: a key that is present gets the loaded value,
    // and a new one goes to the tail.
    DWORD_PTR nCount = ar.ReadCount();
    while (nCount-- > 0) {
      KEY k{};
      VALUE v{};
      SerializeElements<KEY>(ar, &k, 1);
      SerializeElements<VALUE>(ar, &v, 1);
      (*this)[k] = v;
    }
  }

protected:
  // Turns an argument into the stored key type. For string keys a null pointer becomes "", so null
  // and "" are the same key.
  static KEY KeyOf(ARG_KEY key) {
    if constexpr (std::is_same_v<KEY, CString> && std::is_pointer_v<ARG_KEY>)
      return KEY(key ? key : "");
    else
      return KEY(key);
  }
  CAssoc* Find(ARG_KEY key) const {
    auto it = m_index.find(KeyOf(key));
    return it == m_index.end() ? nullptr : it->second;
  }

  CAssoc* m_pHead = nullptr;
  CAssoc* m_pTail = nullptr;
  // Points at the nodes without owning them; RemoveKey and RemoveAll delete them.
  std::unordered_map<KEY, CAssoc*> m_index;
};

class CMapStringToString : public CMap<CString, const char*, CString, const char*> {
  DECLARE_SERIAL(CMapStringToString)
public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
  // A null value is stored as an empty string, as a null key is.
  void SetAt(const char* key, const char* newValue) { (*this)[key] = newValue ? newValue : ""; }
};

class CMapStringToPtr : public CMap<CString, const char*, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToOb : public CMap<CString, const char*, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)
public:
  explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
public:
  explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
  DECLARE_SERIAL(CMapWordToOb)
public:
  explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// A typed view of a named map whose values (and, for pointer keys, keys)
// are pointers of the given types.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using BaseKey = typename BASE_CLASS::key_type;
  using BaseValue = typename BASE_CLASS::value_type;
  // operator[] reinterprets the stored pointer in place, which needs a VALUE that is a pointer of
  // the same size.
  static_assert(std::is_pointer_v<VALUE> && sizeof(VALUE) == sizeof(BaseValue));

public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  BOOL Lookup(KEY key, VALUE& rValue) const {
    // The base fills a variable of its own value type, so rValue is only converted and set once
    // the key was found.
    BaseValue v{};
    if (!BASE_CLASS::Lookup(key, v)) return FALSE;
    rValue = static_cast<VALUE>(v);
    return TRUE;
  }
  // Adds a null pointer when the key is absent. The reference allows assignment but adjusts no
  // address, so VALUE's object must start where the stored pointer points.
  VALUE& operator[](KEY key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::operator[](key) = newValue; }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    BaseKey k{};
    BaseValue v{};
    BASE_CLASS::GetNextAssoc(rPosition, k, v);
    // A stored void* needs static_cast to become a typed pointer; other keys, such as a CString or
    // WORD, are converted by construction.
    if constexpr (std::is_pointer_v<KEY> && std::is_pointer_v<BaseKey>)
      rKey = static_cast<KEY>(k);
    else
      rKey = KEY(k);
    rValue = static_cast<VALUE>(v);
  }
};
