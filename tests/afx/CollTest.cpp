// Collections: editing operations, POSITION iteration, insertion-ordered
// maps and the stored forms (count, then elements) with round trips.
#include <gtest/gtest.h>

#include <set>

#include "ArchiveTestUtil.h"
#include "afx/Coll.h"

// Checks the collection classes' editing, iteration and lookup, then the bytes they store against
// golden hex, and last what an array holds after a load that fails. CCollItem is the element for
// the pointer collections; its state is a single byte, so each object adds little to the expected
// hex. Stored forms go through StoreBytes and come back through LoadBytes, mostly by way of
// RoundTrip, and Join turns a string array into one comparable text. The pointer collections are
// filled with stack objects, while objects made by a load are deleted by the test itself.
class CCollItem : public CObject {
  DECLARE_SERIAL(CCollItem)
public:
  CCollItem() = default;
  explicit CCollItem(BYTE n) : m_n(n) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_n;
    else
      ar >> m_n;
  }
  BYTE m_n = 0;
};
IMPLEMENT_SERIAL(CCollItem, CObject, 0)

namespace {
CString Join(const CStringArray& a) {
  // No separator goes before the first element, so empty elements stay visible: "ab" and "" give
  // "ab,".
  CString r;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) r += (i ? "," : "") + a[i];
  return r;
}

// T must be default constructible and returnable by value. pBytes, when given, receives the stored
// form, so one call serves both the golden bytes and the loaded result.
template <class T>
T RoundTrip(T& src, Bytes* pBytes = nullptr) {
  Bytes b = StoreBytes([&](CArchive& ar) { src.Serialize(ar); });
  if (pBytes) *pBytes = b;
  T back;
  LoadBytes(b, [&](CArchive& ar) { back.Serialize(ar); });
  return back;
}
}  // namespace

TEST(Coll, ArrayEditing) {
  CStringArray a;
  EXPECT_EQ(a.GetUpperBound(), -1);
  a.Add("b");
  a.Add(CString("d"));
  a.InsertAt(0, "a");
  // The third argument is a repeat count: a,b,d becomes a,b,c,c,d.
  a.InsertAt(2, "c", 2);
  EXPECT_EQ(Join(a), "a,b,c,c,d");
  a.RemoveAt(2);
  // Four elements are left, so setting index 6 grows the array to seven and leaves 4 and 5 empty.
  a.SetAtGrow(6, "g");
  EXPECT_EQ(Join(a), "a,b,c,d,,,g");
  a.SetSize(3);
  a.ElementAt(1) = "B";
  a.SetAt(2, "C");
  CStringArray b;
  b.Copy(a);
  // Append returns the index of the first element it added, here the old size 3.
  EXPECT_EQ(b.Append(a), 3);
  EXPECT_EQ(Join(b), "a,B,C,a,B,C");
  // This overload inserts a whole array: a's three elements go in at index 1 and the six become
  // nine.
  b.InsertAt(1, &a);
  EXPECT_EQ(Join(b), "a,a,B,C,B,C,a,B,C");
  EXPECT_EQ(b.GetUpperBound(), 8);

  CTypedPtrArray<CObArray, CCollItem*> items;
  CCollItem x(1), y(2);
  items.Add(&x);
  items.InsertAt(0, &y);
  EXPECT_EQ(items[0]->m_n, 2);
  // ElementAt gives a reference to the typed pointer, so the assignment replaces &x in the array
  // itself.
  items.ElementAt(1) = &y;
  EXPECT_EQ(items.GetAt(1), &y);
}

TEST(Coll, ListIteration) {
  CStringList l;
  l.AddTail("b");
  l.AddHead("a");
  POSITION pc = l.AddTail("c");
  l.InsertBefore(pc, "b2");
  l.InsertAfter(pc, "d");
  CString s;
  // GetNext returns the element at pos and then moves pos on; it turns null past the tail, which
  // ends the loop.
  for (POSITION pos = l.GetHeadPosition(); pos;) s += l.GetNext(pos);
  EXPECT_EQ(s, "abb2cd");
  s.Empty();
  for (POSITION pos = l.GetTailPosition(); pos;) s += l.GetPrev(pos);
  EXPECT_EQ(s, "dcb2ba");
  EXPECT_EQ(l.Find("c"), pc);
  EXPECT_EQ(l.Find("zz"), nullptr);
  EXPECT_EQ(l.GetAt(l.FindIndex(2)), "b2");
  EXPECT_EQ(l.FindIndex(5), nullptr);
  // pc names no element after this and must not be used again.
  l.RemoveAt(pc);
  EXPECT_EQ(l.RemoveHead(), "a");
  EXPECT_EQ(l.RemoveTail(), "d");
  EXPECT_EQ(l.GetCount(), 2);
  l.AddTail(&l);  // a list appended to itself doubles once
  EXPECT_EQ(l.GetCount(), 4);
  EXPECT_EQ(l.GetTail(), "b2");
}

TEST(Coll, MapsKeepInsertionOrder) {
  CMapStringToString m;
  m.SetAt("zeta", "1");
  // Indexing with a missing key inserts it, at the end of the order.
  m["alpha"] = "2";
  m.SetAt("mid", "3");
  m.SetAt("zeta", "4");  // replacing keeps the place
  EXPECT_TRUE(m.RemoveKey("alpha"));
  EXPECT_FALSE(m.RemoveKey("alpha"));
  // A removed key has lost its place, so alpha now comes after mid.
  m.SetAt("alpha", "5");
  CString order;
  POSITION pos = m.GetStartPosition();
  while (pos) {
    CString k, v;
    m.GetNextAssoc(pos, k, v);
    order += k + "=" + v + ";";
  }
  EXPECT_EQ(order, "zeta=4;mid=3;alpha=5;");
  CString v;
  EXPECT_TRUE(m.Lookup("mid", v));
  EXPECT_EQ(v, "3");
  EXPECT_FALSE(m.Lookup("nope", v));

  CMapPtrToWord pw;
  int a, b;
  // Only the addresses of a and b serve as keys; their values are never read.
  pw[&a] = 1;
  pw.SetAt(&b, 2);
  WORD w = 0;
  EXPECT_TRUE(pw.Lookup(&b, w));
  EXPECT_EQ(w, 2);

  CTypedPtrMap<CMapStringToOb, CString, CCollItem*> typed;
  CCollItem item(9);
  typed.SetAt("k", &item);
  CCollItem* pFound = nullptr;
  EXPECT_TRUE(typed.Lookup("k", pFound));
  EXPECT_EQ(pFound, &item);
  POSITION tp = typed.GetStartPosition();
  CString key;
  typed.GetNextAssoc(tp, key, pFound);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(tp, nullptr);

  CMap<int, int, CString, const CString&> generic;
  generic[3] = "three";
  generic.SetAt(1, "one");
  EXPECT_EQ(generic.GetCount(), 2);
}

TEST(Coll, StoredFormsAndRoundTrips) {
  Bytes b;
  CStringArray sa;
  sa.Add("ab");
  sa.Add("");
  EXPECT_EQ(Join(RoundTrip(sa, &b)), "ab,");
  // A 16-bit count of 2, then each string behind its length byte; the empty one is just 00.
  EXPECT_EQ(Hex(b), "02 00 02 61 62 00");

  CWordArray wa;
  wa.Add(0x1234);
  wa.Add(0xFFFF);
  EXPECT_EQ(RoundTrip(wa, &b).GetAt(1), 0xFFFF);
  EXPECT_EQ(Hex(b), "02 00 34 12 FF FF");

  CDWordArray da;
  da.Add(0x01020304);
  EXPECT_EQ(RoundTrip(da, &b).GetAt(0), 0x01020304u);
  EXPECT_EQ(Hex(b), "01 00 04 03 02 01");

  CByteArray ba;
  ba.Add(7);
  ba.Add(8);
  EXPECT_EQ(RoundTrip(ba, &b).GetAt(1), 8);
  EXPECT_EQ(Hex(b), "02 00 07 08");

  CMapStringToString ms;
  ms.SetAt("k2", "v2");
  ms.SetAt("k1", "v1");
  CMapStringToString msBack;
  b = StoreBytes([&](CArchive& ar) { ms.Serialize(ar); });
  EXPECT_EQ(Hex(b), "02 00 02 6B 32 02 76 32 02 6B 31 02 76 31");
  LoadBytes(b, [&](CArchive& ar) { msBack.Serialize(ar); });
  CString v;
  EXPECT_TRUE(msBack.Lookup("k1", v));
  EXPECT_EQ(v, "v1");

  CStringList sl;
  sl.AddTail("x");
  sl.AddTail("yz");
  b = StoreBytes([&](CArchive& ar) { sl.Serialize(ar); });
  EXPECT_EQ(Hex(b), "02 00 01 78 02 79 7A");
  CStringList slBack;
  LoadBytes(b, [&](CArchive& ar) { slBack.Serialize(ar); });
  EXPECT_EQ(slBack.GetTail(), "yz");

  // Plain element types go as their bytes; a 0xFFFF count escapes.
  CArray<LONG, LONG> la;
  // 0xFFFF is the smallest count that needs the escape: FF FF, then the count again in 32 bits.
  la.SetSize(0xFFFF);
  la[0xFFFE] = -1;
  Bytes lb;
  CArray<LONG, LONG> laBack = RoundTrip(la, &lb);
  EXPECT_EQ(Hex(Bytes(lb.begin(), lb.begin() + 6)), "FF FF FF FF 00 00");
  EXPECT_EQ(laBack.GetSize(), 0xFFFF);
  EXPECT_EQ(laBack[0xFFFE], -1);
}

TEST(Coll, ObjectCollectionsUseTheObjectForm) {
  CCollItem x(1), y(2);
  CObArray oa;
  oa.Add(&x);
  oa.Add(&y);
  oa.Add(&x);
  oa.Add(nullptr);
  Bytes b = StoreBytes([&](CArchive& ar) { oa.Serialize(ar); });
  // Count 4; new class tag, schema 0, nine-letter name and x's 01; class index 1 (01 80) and y's
  // 02; a reference to x as index 2; null.
  EXPECT_EQ(Hex(b, 100), "04 00 FF FF 00 00 09 00 43 43 6F 6C 6C 49 74 65 6D 01 01 80 02 02 00 00 00");
  CObArray back;
  LoadBytes(b, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetSize(), 4);
  // The repeated element loads as the same pointer, so only two objects exist and back[2] must not
  // be deleted as well.
  EXPECT_EQ(back[0], back[2]);
  EXPECT_EQ(back[3], nullptr);
  EXPECT_EQ(static_cast<CCollItem*>(back[1])->m_n, 2);
  delete back[0];
  delete back[1];

  // The object list and map store the same object form.
  CTypedPtrList<CObList, CCollItem*> ol;
  ol.AddTail(&y);
  CMapStringToOb om;
  om.SetAt("k", &x);
  b = StoreBytes([&](CArchive& ar) {
    ol.Serialize(ar);
    om.Serialize(ar);
  });
  // Both collections share one archive, so the map names the class by index 1 instead of writing
  // it again. The load must therefore read both from one archive in the same order.
  EXPECT_EQ(Hex(b, 100), "01 00 FF FF 00 00 09 00 43 43 6F 6C 6C 49 74 65 6D 02 01 00 01 6B 01 80 01");
  CTypedPtrList<CObList, CCollItem*> olBack;
  CMapStringToOb omBack;
  LoadBytes(b, [&](CArchive& ar) {
    olBack.Serialize(ar);
    omBack.Serialize(ar);
  });
  EXPECT_EQ(olBack.GetHead()->m_n, 2);
  CObject* p = nullptr;
  EXPECT_TRUE(omBack.Lookup("k", p));
  EXPECT_EQ(static_cast<CCollItem*>(p)->m_n, 1);
  delete olBack.GetHead();
  delete p;
}

TEST(Coll, PartlyLoadedObjectArrayKeepsWhatItRead) {
  // Count 3, one good object, then garbage: the array holds the one object.
  Bytes b = Concat({FromHex("03 00 FF FF 00 00 09 00"), Ascii("CCollItem"), FromHex("05 09 00")});
  CObArray a;
  // 05 is the item's byte; the next tag, 09 00, refers to an index never given.
  LoadBytes(b, [&](CArchive& ar) { EXPECT_EQ(ArchiveCause([&] { a.Serialize(ar); }), CArchiveException::badIndex); });
  ASSERT_EQ(a.GetSize(), 1);
  delete a[0];
}
