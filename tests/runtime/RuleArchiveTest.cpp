// The rule tree's archive form: a tree of every class round trip, the
// field order the other program reads, rules written without the version
// marks (or with an older mark), and trees that must be refused.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "afx/Archive.h"
#include "afx/Exception.h"
#include "afx/MemFile.h"
#include "formmodel/RuleCharSetOb.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/Table.h"
#include "gannock/VersionInfo.h"
#include "tests/runtime/RuleTestSupport.h"

namespace ruletest {
namespace rule_archive_test {

using Bytes = std::vector<BYTE>;

// Runs fn against a storing archive over a memory file and returns the bytes it produced. The
// tests pair it with LoadWith, which feeds such bytes to a loading archive, or with Refused, which
// expects that load to throw.
Bytes StoreWith(const std::function<void(CArchive&)>& fn) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    fn(ar);
    // Closing flushes what the archive still buffers. Without it the length taken below could miss
    // the last bytes.
    ar.Close();
  }
  // The length has to be taken before Detach, which takes the buffer away from the file.
  ULONGLONG n = file.GetLength();
  BYTE* p = file.Detach();
  Bytes bytes(p, p + n);
  // After Detach the buffer belongs to the caller, so it is freed here once the vector has its
  // copy.
  free(p);
  return bytes;
}

// Loads with fn; TRUE when every byte was read.
bool LoadWith(const Bytes& bytes, const std::function<void(CArchive&)>& fn) {
  // CMemFile wants a writable buffer and does not copy it. The local copy is declared first so
  // that it outlives both the file and the archive.
  Bytes copy = bytes;
  CMemFile file(copy.data(), UINT(copy.size()));
  CArchive ar(&file, CArchive::load);
  fn(ar);
  // Read before Close, while the archive still knows its place. A loader that stops early throws
  // nothing, so this comparison is what reveals unread bytes.
  bool bAll = ar.GetPosition() == copy.size();
  ar.Close();
  return bAll;
}

// True only when loading throws a CArchiveException; another kind of exception passes through and
// fails the test. A load that finishes counts as accepted even with bytes left over. The group
// belongs to the caller, who can look at its state afterwards.
bool Refused(const Bytes& bytes, CRuleGroup& group) {
  try {
    LoadWith(bytes, [&](CArchive& ar) { group.Serialize(ar); });
  } catch (CArchiveException* e) {
    // The exception is caught by pointer, so the handler has to release it.
    e->Delete();
    return true;
  }
  return false;
}

// SetBase and ExpectBase derive the base fields from the rule's id, so a field that ends up in the
// wrong rule shows as a mismatch. The two must be changed together.
class RuleArchiveTest : public RuleTest {
protected:
  static void SetBase(CRuleOb& rule, int nId) {
    rule.SetTargetId(nId);
    rule.SetConnector(1);
    // Two events rather than all four, so that a mask lost on the way and left at its default
    // would be noticed.
    rule.SetEventMask(CRuleOb::kUpdate | CRuleOb::kDelete);
    rule.AssignMessage("訊息 " + std::to_string(nId));
    rule.SetHelpFile("help.hlp");
    rule.SetHelpContext(100 + nId);
    // Odd ids set the static pair and even ids leave it at its defaults, so one tree covers both.
    // Id 3 gets section 63; id 4 is expected to keep FALSE and -1.
    if (nId % 2) {
      rule.SetStaticStatement(TRUE);
      rule.SetSection(nId + 60);
    }
  }
  static void ExpectBase(const CRuleOb& rule, int nId) {
    SCOPED_TRACE(nId);
    EXPECT_EQ(rule.GetTargetId(), nId);
    EXPECT_EQ(rule.GetConnector(), 1);
    EXPECT_EQ(rule.GetEventMask(), CRuleOb::kUpdate | CRuleOb::kDelete);
    EXPECT_EQ(rule.GetMessage(), ("訊息 " + std::to_string(nId)).c_str());
    EXPECT_EQ(rule.GetHelpFile(), "help.hlp");
    EXPECT_EQ(rule.GetHelpContext(), 100 + nId);
    EXPECT_EQ(rule.IsStaticStatement() != FALSE, nId % 2 == 1);
    EXPECT_EQ(rule.GetSection(), nId % 2 ? nId + 60 : -1);
  }
};

// Builds three levels: rules 1 to 5 and a group in the root, a deeper group and rule 6 in that
// group, and rules 7 to 9 at the bottom. The tree is stored, loaded, stored again for a byte
// comparison and then checked item by item.
TEST_F(RuleArchiveTest, TreeOfEveryClassRoundTrips) {
  CRuleGroup root;
  auto add = [&](CRuleGroup& group, CRuleOb* p, int nId) {
    SetBase(*p, nId);
    // Nothing in this test deletes the rules made with new; adding them hands them to the group.
    group.AddItem(p);
  };
  add(root, new CRuleDataTypeOb(CRuleOb::kTimestamp), 1);
  add(root, new CRuleCharSetOb(CRuleOb::kDoubleByte), 2);
  add(root, new CRuleNullValOb(CRuleOb::kIsNotNull), 3);
  add(root, new CRuleNoBlanksOb(CRuleOb::kNoBlanks), 4);
  auto* pLength = new CRuleLengthOb(CRuleOb::kLengthGreater);
  pLength->SetLength(12);
  add(root, pLength, 5);
  auto* pInner = new CRuleGroup;
  pInner->SetConnector(CRuleGroup::kAny);
  auto* pDeeper = new CRuleGroup;
  // The deeper group goes in before rule 6, which fixes the order checked later: item 0 is the
  // group and item 1 the rule.
  pInner->AddItem(pDeeper);
  root.AddItem(pInner);
  auto* pValue = new CRuleValueOb(CRuleOb::kLessOrEqual);
  pValue->SetValue("CURRENT DATE");
  pValue->SetSpecialRegister(TRUE);
  add(*pInner, pValue, 6);
  auto* pBetween = new CRuleValBetweenOb;
  pBetween->SetLowValue("1");
  pBetween->SetHighValue("CURRENT TIME");
  // Just the high bound is marked as a special register, so flags that were swapped or merged
  // would be caught.
  pBetween->SetHighSpecialRegister(TRUE);
  add(*pDeeper, pBetween, 7);
  CStringArray values;
  for (const char* v : {"a", "CURRENT DATE", "c"}) values.Add(v);
  auto* pString = new CRuleStringOb(CRuleOb::kEndsWith);
  pString->SetValues(values);
  // One flag out of three is set, and not the first, so a shifted flag array would show.
  pString->SetSpecialRegister(1, TRUE);
  add(*pDeeper, pString, 8);
  auto* pList = new CRuleListOb(CRuleOb::kNotEqual);
  pList->SetValues(values);
  pList->SetSource(CRuleValueList::kColumnValues);
  add(*pDeeper, pList, 9);

  // WriteObject also stores the class, which lets ReadObject create the group itself. Serialize,
  // used in other tests here, stores the fields alone.
  const Bytes bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&root); });
  CObject* pLoaded = nullptr;
  ASSERT_TRUE(LoadWith(bytes, [&](CArchive& ar) { pLoaded = ar.ReadObject(RUNTIME_CLASS(CRuleGroup)); }));
  // The loaded tree has no other owner. If the cast gives null, the assertion below ends the test.
  std::unique_ptr<CRuleGroup> loaded(DYNAMIC_DOWNCAST(CRuleGroup, pLoaded));
  ASSERT_TRUE(loaded);
  // Stored again, the same bytes.
  EXPECT_EQ(StoreWith([&](CArchive& ar) { ar.WriteObject(loaded.get()); }), bytes);

  const CObArray& items = loaded->GetItems();
  ASSERT_EQ(items.GetSize(), 6);
  int nId = 1;
  // Items and ids run in step: item 0 holds rule 1 and item 4 holds rule 5.
  for (int i = 0; i < 5; ++i) ExpectBase(*static_cast<CRuleOb*>(items[i]), nId++);
  EXPECT_EQ(static_cast<CRuleOb*>(items[0])->GetType(), CRuleOb::kTimestamp);
  EXPECT_TRUE(items[1]->IsKindOf(RUNTIME_CLASS(CRuleCharSetOb)));
  EXPECT_TRUE(items[2]->IsKindOf(RUNTIME_CLASS(CRuleNullValOb)));
  EXPECT_TRUE(items[3]->IsKindOf(RUNTIME_CLASS(CRuleNoBlanksOb)));
  EXPECT_EQ(static_cast<CRuleLengthOb*>(items[4])->GetLength(), 12);
  auto* pInnerLoaded = DYNAMIC_DOWNCAST(CRuleGroup, items[5]);
  ASSERT_NE(pInnerLoaded, nullptr);
  EXPECT_EQ(pInnerLoaded->GetConnector(), CRuleGroup::kAny);
  ASSERT_EQ(pInnerLoaded->GetItems().GetSize(), 2);
  auto* pValueLoaded = DYNAMIC_DOWNCAST(CRuleValueOb, pInnerLoaded->GetItems()[1]);
  ASSERT_NE(pValueLoaded, nullptr);
  ExpectBase(*pValueLoaded, 6);
  EXPECT_EQ(pValueLoaded->GetValue(), "CURRENT DATE");
  EXPECT_TRUE(pValueLoaded->IsSpecialRegister());
  auto* pDeeperLoaded = DYNAMIC_DOWNCAST(CRuleGroup, pInnerLoaded->GetItems()[0]);
  ASSERT_NE(pDeeperLoaded, nullptr);
  ASSERT_EQ(pDeeperLoaded->GetItems().GetSize(), 3);
  auto* pBetweenLoaded = DYNAMIC_DOWNCAST(CRuleValBetweenOb, pDeeperLoaded->GetItems()[0]);
  ASSERT_NE(pBetweenLoaded, nullptr);
  ExpectBase(*pBetweenLoaded, 7);
  EXPECT_EQ(pBetweenLoaded->GetHighValue(), "CURRENT TIME");
  EXPECT_FALSE(pBetweenLoaded->IsLowSpecialRegister());
  EXPECT_TRUE(pBetweenLoaded->IsHighSpecialRegister());
  auto* pStringLoaded = DYNAMIC_DOWNCAST(CRuleStringOb, pDeeperLoaded->GetItems()[1]);
  ASSERT_NE(pStringLoaded, nullptr);
  ExpectBase(*pStringLoaded, 8);
  ASSERT_EQ(pStringLoaded->GetValues().GetSize(), 3);
  EXPECT_EQ(pStringLoaded->GetValues()[1], "CURRENT DATE");
  EXPECT_FALSE(pStringLoaded->IsSpecialRegister(0));
  EXPECT_TRUE(pStringLoaded->IsSpecialRegister(1));
  auto* pListLoaded = DYNAMIC_DOWNCAST(CRuleListOb, pDeeperLoaded->GetItems()[2]);
  ASSERT_NE(pListLoaded, nullptr);
  ExpectBase(*pListLoaded, 9);
  EXPECT_EQ(pListLoaded->GetSource(), CRuleValueList::kColumnValues);
  EXPECT_EQ(pListLoaded->GetValues().GetSize(), 3);
}

// What the other program reads, field by field: the class's own fields,
// mark 40, its flag, the base fields, mark 30, the static pair.
TEST_F(RuleArchiveTest, ValueRuleFieldOrder) {
  CRuleValueOb rule(CRuleOb::kGreater);
  rule.SetValue("10");
  rule.SetSpecialRegister(TRUE);
  // An odd id, so the static pair at the end of the bytes has values other than the defaults, 1
  // and 63.
  SetBase(rule, 3);
  // Serialize writes no class information, so the value's text is the first thing in the bytes.
  const Bytes bytes = StoreWith([&](CArchive& ar) { rule.Serialize(ar); });
  // Reads one mark as raw bytes, the signature first and the version as a LONG at offset 8, and
  // compares both. Taking a whole mark leaves the archive at the field behind it.
  auto mark = [](CArchive& ar, LONG nVersion) {
    BYTE head[CVersionInfo::kMarkSize];
    ASSERT_EQ(ar.Read(head, sizeof head), sizeof head);
    EXPECT_EQ(0, memcmp(head, CVersionInfo::kSignature, sizeof CVersionInfo::kSignature));
    LONG nFound = 0;
    // Copied rather than cast, because the byte array need not be aligned for a LONG.
    memcpy(&nFound, head + 8, 4);
    EXPECT_EQ(nFound, nVersion);
  };
  ASSERT_TRUE(LoadWith(bytes, [&](CArchive& ar) {
    CString s;
    LONG n = 0;
    ar >> s;
    EXPECT_EQ(s, "10");
    mark(ar, 40);
    ar >> n;
    EXPECT_EQ(n, 1);
    // The four numbers are the target id, the type, the connector and the event mask. Two texts
    // and the help context follow, here 100 + 3 = 103.
    for (LONG expected : {3, int(CRuleOb::kGreater), 1, CRuleOb::kUpdate | CRuleOb::kDelete}) {
      ar >> n;
      EXPECT_EQ(n, expected);
    }
    ar >> s;
    EXPECT_EQ(s, "訊息 3");
    ar >> s;
    EXPECT_EQ(s, "help.hlp");
    ar >> n;
    EXPECT_EQ(n, 103);
    mark(ar, 30);
    ar >> n;
    EXPECT_EQ(n, 1);
    ar >> n;
    EXPECT_EQ(n, 63);
  }));
}

// A writer before the marks: base fields only, no static pair, no flags.
void WriteBaseWithoutMarks(CArchive& ar, LONG nType, const char* pszMessage = "m") {
  // The order is target id, type, connector and event mask, then message, help file and help
  // context. The LONG casts fix the stored size of the literals, which is part of the format.
  ar << LONG(7) << nType << LONG(0) << LONG(15);
  ar << CString(pszMessage) << CString("") << LONG(0);
}

TEST_F(RuleArchiveTest, RulesWrittenWithoutMarksLoadWithTheirDefaults) {
  {
    CRuleDataTypeOb rule;
    // Set to other values first, so the defaults expected below prove that loading resets these
    // fields rather than leaving them alone.
    rule.SetStaticStatement(TRUE);
    rule.SetSection(9);
    // The bytes end right after the base fields. The loader has to find no mark there and still
    // finish without an exception.
    ASSERT_TRUE(LoadWith(StoreWith([](CArchive& ar) { WriteBaseWithoutMarks(ar, CRuleOb::kDate); }),
                         [&](CArchive& ar) { rule.Serialize(ar); }));
    EXPECT_EQ(rule.GetTargetId(), 7);
    EXPECT_EQ(rule.GetType(), CRuleOb::kDate);
    EXPECT_EQ(rule.GetMessage(), "m");
    EXPECT_FALSE(rule.IsStaticStatement());
    EXPECT_EQ(rule.GetSection(), -1);
  }
  {
    CRuleValueOb rule;
    rule.SetSpecialRegister(TRUE);
    ASSERT_TRUE(LoadWith(StoreWith([](CArchive& ar) {
                           // A rule's own fields precede the base fields, in the unmarked form as
                           // in the marked one.
                           ar << CString("5");
                           WriteBaseWithoutMarks(ar, CRuleOb::kLess);
                         }),
                         [&](CArchive& ar) { rule.Serialize(ar); }));
    EXPECT_EQ(rule.GetValue(), "5");
    EXPECT_FALSE(rule.IsSpecialRegister());
    EXPECT_EQ(rule.GetTargetId(), 7);
  }
  {
    CRuleValBetweenOb rule;
    rule.SetLowSpecialRegister(TRUE);
    ASSERT_TRUE(LoadWith(StoreWith([](CArchive& ar) {
                           ar << CString("1") << CString("9");
                           WriteBaseWithoutMarks(ar, CRuleOb::kBetween);
                         }),
                         [&](CArchive& ar) { rule.Serialize(ar); }));
    EXPECT_EQ(rule.GetLowValue(), "1");
    EXPECT_EQ(rule.GetHighValue(), "9");
    EXPECT_FALSE(rule.IsLowSpecialRegister());
  }
  {
    CRuleListOb rule;
    ASSERT_TRUE(LoadWith(StoreWith([](CArchive& ar) {
                           // The list starts with its source, where 1 is read as kSelect, followed
                           // by the value array and then the base fields.
                           ar << LONG(1);
                           CStringArray values;
                           values.Add("SELECT A FROM T");
                           values.Add("x");
                           values.Serialize(ar);
                           WriteBaseWithoutMarks(ar, CRuleOb::kEqual);
                         }),
                         [&](CArchive& ar) { rule.Serialize(ar); }));
    EXPECT_EQ(rule.GetSource(), CRuleValueList::kSelect);
    ASSERT_EQ(rule.GetValues().GetSize(), 2);
    // No flags were stored, yet loading has to give the array one entry for each value, so that
    // asking for any value's flag stays in range.
    EXPECT_EQ(rule.GetValueList().m_flags.GetSize(), 2);
    EXPECT_FALSE(rule.IsSpecialRegister(0));
    EXPECT_FALSE(rule.IsSpecialRegister(1));
  }
  {
    CRuleLengthOb rule;
    ASSERT_TRUE(LoadWith(StoreWith([](CArchive& ar) {
                           ar << LONG(4);
                           WriteBaseWithoutMarks(ar, CRuleOb::kLengthEqual);
                         }),
                         [&](CArchive& ar) { rule.Serialize(ar); }));
    EXPECT_EQ(rule.GetLength(), 4);
    EXPECT_EQ(rule.GetSection(), -1);
  }
}

// Earlier versions wrote a between rule's default message with a second
// full stop; it is read without it, and other messages stay as written.
TEST_F(RuleArchiveTest, AStoredDefaultMessageLosesItsDoubledFullStop) {
  // The first text ends in an ideographic full stop followed by a point, and loses the point. The
  // other two end in a single stop and must come back unchanged.
  const struct {
    const char *stored, *read;
  } cases[] = {
      {"F 必須介於 1 和 5。.", "F 必須介於 1 和 5。"},
      {"F 必須大於10.", "F 必須大於10."},
      {"Between 1 and 5.", "Between 1 and 5."},
  };
  for (const auto& c : cases) {
    CRuleValBetweenOb rule;
    ASSERT_TRUE(LoadWith(StoreWith([&](CArchive& ar) {
                           ar << CString("1") << CString("5");
                           WriteBaseWithoutMarks(ar, CRuleOb::kBetween, c.stored);
                         }),
                         [&](CArchive& ar) { rule.Serialize(ar); }));
    EXPECT_EQ(rule.GetMessage(), c.read);
  }
}

TEST_F(RuleArchiveTest, AnOlderMarkIsSteppedOver) {
  CRuleNullValOb writer;
  const Bytes bytes = StoreWith([&](CArchive& ar) {
    // The version object is made before the base fields are written, and Mark is called between
    // them and the fields of its own version.
    CVersionInfo v20(ar, &writer, 20, 0);
    WriteBaseWithoutMarks(ar, CRuleOb::kIsNull);
    v20.Mark();
    ar << LONG(1) << LONG(99);  // what that version kept there
  });
  CRuleNullValOb rule;
  // LoadWith returning true shows that the two numbers behind the mark were consumed as well, not
  // just left unread.
  ASSERT_TRUE(LoadWith(bytes, [&](CArchive& ar) { rule.Serialize(ar); }));
  EXPECT_EQ(rule.GetType(), CRuleOb::kIsNull);
  // The 1 and 99 stand where a newer writer puts the static pair, but under mark 20 they must not
  // be taken for it.
  EXPECT_FALSE(rule.IsStaticStatement());
  EXPECT_EQ(rule.GetSection(), -1);
}

// Each case builds its bytes before Refused starts its try block, so only the load may throw. All
// of them load into the same group, whose emptiness at the end shows that no refused tree left
// items behind.
TEST_F(RuleArchiveTest, DamagedTreesAreRefused) {
  // An item of another class.
  CTable table;
  CRuleGroup group;
  EXPECT_TRUE(Refused(StoreWith([&](CArchive& ar) {
                        // The hand-written form of a group is its connector, a count and then that
                        // many objects.
                        ar << LONG(0);
                        ar.WriteCount(1);
                        ar.WriteObject(&table);
                      }),
                      group));
  // An item read twice, in the same group or in a nested one, and a group
  // that holds itself.
  auto* pShared = new CRuleNullValOb;
  CRuleGroup inner;
  // The shared rule has one owner, inner. The archives below merely refer to it.
  inner.AddItem(pShared);
  EXPECT_TRUE(Refused(StoreWith([&](CArchive& ar) {
                        ar << LONG(0);
                        ar.WriteCount(2);
                        ar.WriteObject(pShared);
                        // The archive stores the second mention as a reference to the first
                        // object. Loading it would put one pointer into the group twice, giving
                        // the rule two owners.
                        ar.WriteObject(pShared);
                      }),
                      group));
  EXPECT_TRUE(Refused(StoreWith([&](CArchive& ar) {
                        ar << LONG(0);
                        ar.WriteCount(2);
                        // The same clash across levels: the rule is read inside inner first and
                        // then turns up again beside it.
                        ar.WriteObject(&inner);
                        ar.WriteObject(pShared);
                      }),
                      group));
  CRuleGroup cyclic;
  cyclic.AddItem(&cyclic);
  const Bytes cycle = StoreWith([&](CArchive& ar) {
    ar << LONG(0);
    ar.WriteCount(1);
    // Storing ends in spite of the loop, because the archive registers an object before
    // serializing it and writes the inner mention as a reference.
    ar.WriteObject(&cyclic);
  });
  // Has to come after storing and before the scope ends. It removes the group from its own items,
  // so that it is not destroyed through itself.
  cyclic.SetItemCount(0);
  EXPECT_TRUE(Refused(cycle, group));
  // Groups nested past the limit.
  auto* pTop = new CRuleGroup;
  CRuleGroup* pAt = pTop;
  // Adds kMaxDepth + 1 groups below the top one, each the sole item of the group before it.
  for (int i = 0; i < CRuleGroup::kMaxDepth + 1; ++i) {
    auto* p = new CRuleGroup;
    pAt->AddItem(p);
    pAt = p;
  }
  // Owning the top group is enough to release the whole chain.
  std::unique_ptr<CRuleGroup> deep(pTop);
  EXPECT_TRUE(Refused(StoreWith([&](CArchive& ar) { deep->Serialize(ar); }), group));
  // A count beyond the bytes, and a tree cut short.
  EXPECT_TRUE(Refused(StoreWith([&](CArchive& ar) {
                        ar << LONG(1);
                        // The count promises 60000 items and no bytes follow, so the loader has to
                        // notice rather than rely on the count.
                        ar.WriteCount(60000);
                      }),
                      group));
  CRuleGroup whole;
  whole.AddItem(new CRuleValueOb);
  Bytes cut = StoreWith([&](CArchive& ar) { whole.Serialize(ar); });
  // Losing just 6 bytes leaves the connector, the count and the start of the item readable, so the
  // failure comes late in the load, when there is already something to clean up.
  cut.resize(cut.size() - 6);
  EXPECT_TRUE(Refused(cut, group));
  EXPECT_TRUE(group.IsEmpty());
}

}  // namespace ruletest

}  // namespace rule_archive_test
