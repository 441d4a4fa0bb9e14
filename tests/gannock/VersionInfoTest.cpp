// Version marks: their byte form, groups left at defaults when a mark is
// missing, groups of other versions stepped over, and marks never taken for
// the item that follows them.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "../afx/ArchiveTestUtil.h"
#include "gannock/VersionInfo.h"

class CVerItem : public CObject {
  DECLARE_SERIAL(CVerItem)
public:
  CVerItem() = default;
  explicit CVerItem(LONG n) : m_n(n) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_n;
    else
      ar >> m_n;
  }
  LONG m_n = 0;
};
IMPLEMENT_SERIAL(CVerItem, CObject, 0)

// A record with fields of the oldest layout and two groups after them, as
// the system's records are: a, c, [group g1: b], [group g2: d]. The
// writer's group versions (0: the group is not written), what a newer
// writer adds (fields at the end of g2, a third group with an object) and
// the reader's minimum versions are set per test.
class CVerRecord : public CObject {
public:
  void Serialize(CArchive& ar) override {
    CVersionInfo v1(ar, this, m_nVer1);
    CVersionInfo v2(ar, this, m_nVer2);
    CVersionInfo v3(ar, this, 110);
    if (ar.IsStoring()) {
      ar << m_a << m_c;
      if (m_nVer1) {
        v1.Mark();
        ar << m_b;
      }
      if (m_nVer2) {
        v2.Mark();
        ar << m_d;
        if (m_bNewerFields) ar << CString("added later") << LONG(5);
      }
      if (m_pNewerObject) {
        v3.Mark();
        ar << m_pNewerObject << CString("more");
      }
      return;
    }
    ar >> m_a >> m_c;
    if (v1.IsMark()) {
      m_nFound1 = v1.GetVer();
      if (v1.GetVer() >= m_nNeed1)
        ar >> m_b;
      else
        v1.GotoMark();
    }
    if (v2.IsMark()) {
      m_nFound2 = v2.GetVer();
      if (v2.GetVer() == m_nNeed2)
        ar >> m_d;
      else
        v2.GotoMark();
    }
  }
  int m_nVer1 = 20, m_nVer2 = 30;
  int m_nNeed1 = 20, m_nNeed2 = 30;
  bool m_bNewerFields = false;
  CObject* m_pNewerObject = nullptr;
  int m_nFound1 = 0, m_nFound2 = 0;
  LONG m_a = 0, m_c = 0;
  CString m_b = "default b";
  LONG m_d = -1;
};

TEST(VersionInfo, MarkBytes) {
  CVerRecord owner;
  Bytes b = StoreBytes([&](CArchive& ar) {
    CVersionInfo v(ar, &owner, 20);
    v.Mark();
    ar << LONG(7);
  });
  EXPECT_EQ(Hex(b, 100), "FF FF FF FF 00 FE 56 4D 14 00 00 00 04 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00 07 00 00 00");
}

TEST(VersionInfo, MissingMarksLeaveDefaults) {
  CVerRecord old;
  old.m_nVer1 = old.m_nVer2 = 0;
  old.m_a = 1;
  old.m_c = 3;
  Bytes b = StoreBytes([&](CArchive& ar) { old.Serialize(ar); });
  EXPECT_EQ(b.size(), 8u);  // a and c only
  CVerRecord r;
  LoadBytes(b, [&](CArchive& ar) { r.Serialize(ar); });
  EXPECT_EQ(r.m_a, 1);
  EXPECT_EQ(r.m_b, "default b");
  EXPECT_EQ(r.m_c, 3);
  EXPECT_EQ(r.m_d, -1);  // the last group: IsMark at the end of the file
  EXPECT_EQ(r.m_nFound1 + r.m_nFound2, 0);
}

TEST(VersionInfo, CurrentLayoutRoundTrips) {
  CVerRecord w;
  w.m_a = 1;
  w.m_b = "bee";
  w.m_c = 3;
  w.m_d = 4;
  Bytes b = StoreBytes([&](CArchive& ar) { w.Serialize(ar); });
  CVerRecord r;
  LoadBytes(b, [&](CArchive& ar) { r.Serialize(ar); });
  EXPECT_EQ(r.m_nFound1, 20);
  EXPECT_EQ(r.m_nFound2, 30);
  EXPECT_EQ(r.m_b, "bee");
  EXPECT_EQ(r.m_c, 3);
  EXPECT_EQ(r.m_d, 4);
}

TEST(VersionInfo, GroupsOfOtherVersionsAreSkippedWithGotoMark) {
  // Group 1 written at version 10 for a reader that needs at least 20, and
  // group 2 at 31 for a reader that takes exactly 30: both are stepped over
  // and what follows the record is read in its place.
  CVerRecord w;
  w.m_nVer1 = 10;
  w.m_nVer2 = 31;
  w.m_a = 1;
  w.m_c = 3;
  w.m_b = "old layout";
  w.m_d = 4;
  Bytes b = StoreBytes([&](CArchive& ar) { w.Serialize(ar); ar << LONG(77); });
  CVerRecord r;
  LONG after = 0;
  LoadBytes(b, [&](CArchive& ar) { r.Serialize(ar); ar >> after; });
  EXPECT_EQ(r.m_nFound1, 10);
  EXPECT_EQ(r.m_b, "default b");
  EXPECT_EQ(r.m_nFound2, 31);
  EXPECT_EQ(r.m_d, -1);
  EXPECT_EQ(r.m_c, 3);
  EXPECT_EQ(after, 77);
}

TEST(VersionInfo, WhatANewerWriterAddedIsSkipped) {
  // Fields appended to the last group and a whole new group holding an
  // object: an older reader ends its Serialize past both, and references
  // after the record still resolve.
  CVerItem inner(8), outside(9), later(10);
  CVerRecord w;
  w.m_b = "bee";
  w.m_d = 4;
  w.m_bNewerFields = true;
  w.m_pNewerObject = &inner;
  Bytes b = StoreBytes([&](CArchive& ar) {
    ar << &outside;
    w.Serialize(ar);
    ar << &outside << &later << &later;
  });
  LoadBytes(b, [&](CArchive& ar) {
    CObject* pOutside = ar.ReadObject(nullptr);
    CVerRecord r;
    r.Serialize(ar);
    EXPECT_EQ(r.m_b, "bee");
    EXPECT_EQ(r.m_d, 4);
    CObject *pAgain, *pLater, *pLater2;
    ar >> pAgain >> pLater >> pLater2;
    EXPECT_EQ(pAgain, pOutside);
    EXPECT_EQ(pLater, pLater2);
    EXPECT_EQ(static_cast<CVerItem*>(pLater)->m_n, 10);
    delete pOutside;
    delete pLater;
  });
}

TEST(VersionInfo, SkippedGroupKeepsObjectIndexesAligned) {
  // Object A before the group, a new object B inside it, a new object C
  // after it; back-references to A and C after the skip still resolve.
  CVerItem a(1), bItem(2), c(3);
  CVerRecord owner;
  Bytes bytes = StoreBytes(
      [&](CArchive& ar) {
        CVersionInfo v(ar, &owner, 10);
        ar << &a;
        v.Mark();
        ar << &bItem << CString(std::string(500, 'z'));  // past the small buffer
        CVersionInfo v2(ar, &owner, 30);
        v2.Mark();
        ar << &c << &a << &c;
      },
      128);
  LoadBytes(
      bytes,
      [&](CArchive& ar) {
        CVersionInfo v(ar, &owner, 20);
        CVersionInfo v2(ar, &owner, 30);
        CObject* pA = ar.ReadObject(nullptr);
        ASSERT_TRUE(v.IsMark());
        EXPECT_EQ(v.GetVer(), 10);
        v.GotoMark();
        ASSERT_TRUE(v2.IsMark());
        CObject *pC, *pA2, *pC2;
        ar >> pC >> pA2 >> pC2;
        EXPECT_EQ(pA2, pA);
        EXPECT_EQ(pC2, pC);
        EXPECT_EQ(static_cast<CVerItem*>(pC)->m_n, 3);
        delete pA;
        delete pC;
      },
      128);
}

TEST(VersionInfo, NestedOwnersDoNotEndTheOuterGroup) {
  // The child's own marks belong to the child; the outer group runs to the
  // outer record's next mark.
  class CChild : public CObject {
  public:
    void Serialize(CArchive& ar) override {
      CVersionInfo v(ar, this, 5);
      v.Mark();
      ar << LONG(55);
    }
  };
  CChild child;
  CVerRecord outer;
  Bytes bytes = StoreBytes([&](CArchive& ar) {
    CVersionInfo v1(ar, &outer, 10);
    CVersionInfo v2(ar, &outer, 30);
    v1.Mark();
    child.Serialize(ar);
    ar << LONG(7);
    v2.Mark();
    ar << LONG(8);
  });
  LoadBytes(bytes, [&](CArchive& ar) {
    CVersionInfo v1(ar, &outer, 20);
    CVersionInfo v2(ar, &outer, 30);
    ASSERT_TRUE(v1.IsMark());
    v1.GotoMark();
    ASSERT_TRUE(v2.IsMark());
    LONG n = 0;
    ar >> n;
    EXPECT_EQ(n, 8);
  });
}

TEST(VersionInfo, MarkIsNeverTakenForWhatFollows) {
  // Each item that may follow a group (or stand where an older writer put
  // no mark) leaves IsMark FALSE with nothing consumed.
  struct Row {
    const char* what;
    std::function<void(CArchive&)> write;
  };
  CVerItem item(4);
  const Row rows[] = {
      {"empty string", [](CArchive& ar) { ar << CString(); }},
      {"255-byte string", [](CArchive& ar) { ar << CString(std::string(255, 'a')); }},
      {"65534-byte string", [](CArchive& ar) { ar << CString(std::string(65534, 'a')); }},
      {"70000-byte string", [](CArchive& ar) { ar << CString(std::string(70000, 'a')); }},
      {"null object", [](CArchive& ar) { ar << static_cast<CObject*>(nullptr); }},
      {"new object", [&](CArchive& ar) { ar << &item; }},
      {"count 0xFFFF", [](CArchive& ar) { ar.WriteCount(0xFFFF); }},
      {"two -1 values", [](CArchive& ar) { ar << LONG(-1) << LONG(-1) << short(-1) << LONG(0); }},
      {"mark cut short", [](CArchive& ar) { ar.Write(CVersionInfo::kSignature, 7); ar << BYTE(0); }},
  };
  CVerRecord owner;
  for (const Row& r : rows) {
    Bytes b = StoreBytes(r.write);
    LoadBytes(b, [&](CArchive& ar) {
      CVersionInfo v(ar, &owner, 20);
      EXPECT_FALSE(v.IsMark()) << r.what;
      EXPECT_EQ(ar.GetPosition(), 0u) << r.what;
    });
    // Right after a group, the same item is found after the mark.
    Bytes marked = StoreBytes([&](CArchive& ar) {
      CVersionInfo v(ar, &owner, 20);
      v.Mark();
      r.write(ar);
    });
    LoadBytes(marked, [&](CArchive& ar) {
      CVersionInfo v(ar, &owner, 20);
      ASSERT_TRUE(v.IsMark()) << r.what;
      CVersionInfo v2(ar, &owner, 30);
      EXPECT_FALSE(v2.IsMark()) << r.what;
      EXPECT_EQ(ar.GetPosition(), ULONGLONG(CVersionInfo::kMarkSize)) << r.what;
    });
  }
}

TEST(VersionInfo, BackToBackMarksAndDamagedMarks) {
  CVerRecord owner;
  Bytes b = StoreBytes([&](CArchive& ar) {
    CVersionInfo v1(ar, &owner, 10);
    CVersionInfo v2(ar, &owner, 20);
    v1.Mark();
    v2.Mark();
    ar << LONG(42);
  });
  LoadBytes(b, [&](CArchive& ar) {
    CVersionInfo v1(ar, &owner, 10);
    CVersionInfo v2(ar, &owner, 20);
    ASSERT_TRUE(v1.IsMark());
    EXPECT_EQ(v1.GetVer(), 10);
    ASSERT_TRUE(v2.IsMark());
    EXPECT_EQ(v2.GetVer(), 20);
    LONG n = 0;
    ar >> n;
    EXPECT_EQ(n, 42);
  });
  // The first group is empty: skipping it lands on the second mark.
  LoadBytes(b, [&](CArchive& ar) {
    CVersionInfo v1(ar, &owner, 15);
    CVersionInfo v2(ar, &owner, 20);
    ASSERT_TRUE(v1.IsMark());
    v1.GotoMark();
    EXPECT_TRUE(v2.IsMark());
  });

  // A signature whose version is cut off, an extent past the end, and more
  // indexes than the group's bytes could hold.
  Bytes cut(b.begin(), b.begin() + 12);
  Bytes longExtent = b;
  longExtent[12] = longExtent[20] = 0xFF;
  longExtent[13] = longExtent[21] = 0x7F;
  Bytes manyIndexes = b;
  manyIndexes[19] = 0x7F;
  const std::pair<Bytes, int> damaged[] = {
      {cut, CArchiveException::endOfFile},
      {longExtent, CArchiveException::endOfFile},
      {manyIndexes, CArchiveException::genericException},
  };
  for (const auto& [bad, expected] : damaged) {
    int cause = -1;
    LoadBytes(bad, [&](CArchive& ar) {
      CVersionInfo v(ar, &owner, 20);
      cause = ArchiveCause([&] {
        v.IsMark();
        v.GotoMark();
      });
    });
    EXPECT_EQ(cause, expected);
  }
}

TEST(VersionInfo, ReaderLeftByAnExceptionStepsOverNothing) {
  // A reader whose scope an exception leaves after it found a mark does not
  // move the abandoned archive on to the end of the writer's scope; one
  // that ends normally does.
  CVerRecord w;
  w.m_bNewerFields = true;
  Bytes b = StoreBytes([&](CArchive& ar) { w.Serialize(ar); });
  for (bool bThrow : {true, false}) {
    SCOPED_TRACE(bThrow);
    LoadBytes(b, [&](CArchive& ar) {
      ULONGLONG posAfterMark = 0;
      try {
        CVersionInfo v1(ar, nullptr, 20);
        LONG a = 0, c = 0;
        ar >> a >> c;
        ASSERT_TRUE(v1.IsMark());
        posAfterMark = ar.GetPosition();
        if (bThrow) throw std::runtime_error("reader failed");
      } catch (const std::runtime_error&) {
      }
      if (bThrow)
        EXPECT_EQ(ar.GetPosition(), posAfterMark);
      else
        EXPECT_EQ(ar.GetPosition(), ULONGLONG(b.size()));
    });
  }
}
