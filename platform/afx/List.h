// The framework's doubly linked lists: CList<TYPE, ARG_TYPE>, CObList,
// CPtrList, CStringList and CTypedPtrList. A POSITION is an opaque handle to
// a node, valid until that node is removed. A list is stored as its count
// and then its elements, head first (objects by CArchive::WriteObject).
#pragma once

#include "afx/Array.h"

// Keeps elements in separately allocated, doubly linked nodes and hands out node addresses as
// POSITION values, which N and P cast back and forth. Insertions end in InsertBefore or
// InsertAfter and single removals in RemoveAt; these keep m_pHead, m_pTail and m_nCount in step
// with the links. The derived lists fix the element type, and CTypedPtrList adds casts on top of a
// pointer list without storing anything itself. A walk starts with a head or tail position and
// ends when GetNext or GetPrev sets it to null.
struct AFX_POSITION_ {};
typedef AFX_POSITION_* POSITION;
// Null already means the end of a walk, so "before the first element" needs a value of its own. It
// is no node address; CMap::GetNextAssoc accepts it, while the list methods here would dereference
// it.
#define BEFORE_START_POSITION ((POSITION)(intptr_t)-1)

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
  // The member order matters: the insert methods brace-initialise a node as next, previous, data.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };
  static CNode* N(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
  static POSITION P(CNode* p) { return reinterpret_cast<POSITION>(p); }

public:
  // nBlockSize has no effect, since each node is allocated on its own.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The list must not be empty. The reference points into the node and dies with it.
  TYPE& GetHead() { ASSERT(m_pHead); return m_pHead->data; }
  const TYPE& GetHead() const { ASSERT(m_pHead); return m_pHead->data; }
  TYPE& GetTail() { ASSERT(m_pTail); return m_pTail->data; }
  const TYPE& GetTail() const { ASSERT(m_pTail); return m_pTail->data; }

  TYPE RemoveHead() {
    ASSERT(m_pHead);
    // The value is copied out first because RemoveAt deletes the node that holds it.
    TYPE v = m_pHead->data;
    RemoveAt(P(m_pHead));
    return v;
  }
  TYPE RemoveTail() {
    ASSERT(m_pTail);
    TYPE v = m_pTail->data;
    RemoveAt(P(m_pTail));
    return v;
  }
  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(P(m_pHead), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(P(m_pTail), newElement); }
  void AddHead(const CList* pNewList) {
    // Copy first so that adding a list to itself works.
    std::vector<TYPE> items;
    // Walks from tail to head because each AddHead puts its value in front of the last one. Adding
    // {1, 2} to {3} collects 2, 1 and ends as {1, 2, 3}.
    for (CNode* p = pNewList->m_pTail; p; p = p->pPrev) items.push_back(p->data);
    for (const TYPE& v : items) AddHead(v);
  }
  void AddTail(const CList* pNewList) {
    // Without the copy, appending a list to itself would chase its own growing tail and not end.
    std::vector<TYPE> items;
    for (CNode* p = pNewList->m_pHead; p; p = p->pNext) items.push_back(p->data);
    for (const TYPE& v : items) AddTail(v);
  }
  // Frees the nodes only. In a list of pointers the objects pointed to are not deleted, and
  // neither RemoveAt nor the destructor does so.
  void RemoveAll() {
    CNode* p = m_pHead;
    while (p) {
      CNode* pNext = p->pNext;
      delete p;
      p = pNext;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return P(m_pHead); }
  POSITION GetTailPosition() const { return P(m_pTail); }
  // Steps rPosition on before returning the element, so a caller that saved the old position may
  // remove that element and continue. After the tail rPosition is null.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* p = N(rPosition);
    ASSERT(p);
    rPosition = P(p->pNext);
    return p->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* p = N(rPosition);
    ASSERT(p);
    rPosition = P(p->pNext);
    return p->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* p = N(rPosition);
    ASSERT(p);
    rPosition = P(p->pPrev);
    return p->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* p = N(rPosition);
    ASSERT(p);
    rPosition = P(p->pPrev);
    return p->data;
  }
  TYPE& GetAt(POSITION position) { ASSERT(position); return N(position)->data; }
  const TYPE& GetAt(POSITION position) const { ASSERT(position); return N(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { ASSERT(pos); N(pos)->data = newElement; }
  void RemoveAt(POSITION position) {
    // Each neighbour is linked past the node; where there is none, m_pHead or m_pTail moves
    // instead. Removing the only node leaves both null.
    CNode* p = N(position);
    ASSERT(p);
    if (p == nullptr) return;
    (p->pPrev ? p->pPrev->pNext : m_pHead) = p->pNext;
    (p->pNext ? p->pNext->pPrev : m_pTail) = p->pPrev;
    delete p;
    --m_nCount;
  }
  // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = N(position);
    if (pOld == nullptr) pOld = m_pHead;
    // Inserting B before C in {A, C} gives B the links C and A, then points A and C at B. pOld is
    // still null only when the list is empty, and then the node becomes both head and tail.
    CNode* p = new CNode{pOld, pOld ? pOld->pPrev : nullptr, newElement};
    (p->pPrev ? p->pPrev->pNext : m_pHead) = p;
    (pOld ? pOld->pPrev : m_pTail) = p;
    ++m_nCount;
    return P(p);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = N(position);
    if (pOld == nullptr) pOld = m_pTail;
    // The mirror image of InsertBefore: after the old tail pNext is null, so m_pTail moves to the
    // new node.
    CNode* p = new CNode{pOld ? pOld->pNext : nullptr, pOld, newElement};
    (p->pNext ? p->pNext->pPrev : m_pTail) = p;
    (pOld ? pOld->pNext : m_pHead) = p;
    ++m_nCount;
    return P(p);
  }
  // Searches after startAfter (from the head when null); null when absent.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    // The search excludes startAfter itself, so passing back the last result finds the next
    // duplicate: in {5, 7, 5} a search for 5 returns the first node, then the third, then null.
    CNode* p = startAfter ? N(startAfter)->pNext : m_pHead;
    for (; p; p = p->pNext)
      if (p->data == searchValue) return P(p);
    return nullptr;
  }
  POSITION FindIndex(INT_PTR nIndex) const {
    // The range check keeps the walk below from running off the end. The cost grows with nIndex.
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pHead;
    while (nIndex-- > 0) p = p->pNext;
    return P(p);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(DWORD_PTR(m_nCount));
      for (CNode* p = m_pHead; p; p = p->pNext) SerializeElements<TYPE>(ar, &p->data, 1);
      return;
    }
    // Loaded elements are appended to those the list already holds; nothing is cleared first.
    DWORD_PTR nCount = ar.ReadCount();
    while (nCount-- > 0) {
      TYPE v{};
      SerializeElements<TYPE>(ar, &v, 1);
      AddTail(v);
    }
  }

protected:
  CNode* m_pHead = nullptr;
  CNode* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CStringList : public CList<CString, const char*> {
  DECLARE_SERIAL(CStringList)
public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
  // Declaring AddHead here hides the base's versions, so each form is repeated. A null pointer is
  // stored as an empty string.
  POSITION AddHead(const char* psz) { return CList::AddHead(psz ? psz : ""); }
  POSITION AddHead(const CString& s) { return CList::InsertBefore(nullptr, s); }
  void AddHead(const CStringList* pNewList) { CList::AddHead(pNewList); }
  POSITION AddTail(const char* psz) { return CList::AddTail(psz ? psz : ""); }
  // A null position means the tail, so this is the same append as above.
  POSITION AddTail(const CString& s) { return CList::InsertAfter(nullptr, s); }
  void AddTail(const CStringList* pNewList) { CList::AddTail(pNewList); }
  // Null searches for the empty string, matching how the add methods store it.
  POSITION Find(const char* psz, POSITION startAfter = nullptr) const { return CList::Find(psz ? psz : "", startAfter); }
};

// The casts are unchecked: each stored pointer must really be a TYPE, which holds as long as
// elements are added only through this class.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  // Reinterprets the stored pointer in place so that the caller can assign through the reference.
  // No address is adjusted, so a TYPE must share its address with the base pointer's object; the
  // const versions return a converted copy instead.
  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};
