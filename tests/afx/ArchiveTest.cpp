// The archive's byte encoding (numbers, counts, counted strings, object and
// class tags) against golden bytes, and its refusal of damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "ArchiveTestUtil.h"
#include "afx/Coll.h"

class CArNode : public CObject {
  DECLARE_SERIAL(CArNode)
public:
  CArNode() = default;
  explicit CArNode(LONG n) : m_n(n) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_n;
    else
      ar >> m_n;
  }
  LONG m_n = 0;
};
IMPLEMENT_SERIAL(CArNode, CObject, 1)

class CArOther : public CObject {
  DECLARE_SERIAL(CArOther)
public:
  void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(CArOther, CObject, 0)

// Owns one child read through the archive; deep chains test the nesting
// limit.
class CArNest : public CObject {
  DECLARE_SERIAL(CArNest)
public:
  ~CArNest() override { delete m_pChild; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_pChild;
    else
      ar >> m_pChild;
  }
  CArNest* m_pChild = nullptr;
};
IMPLEMENT_SERIAL(CArNest, CObject, 0)

// Owns two children read through the archive, so that the second can fail
// after the first was read whole.
class CArPair : public CObject {
  DECLARE_SERIAL(CArPair)
public:
  ~CArPair() override {
    delete m_pFirst;
    delete m_pSecond;
  }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_pFirst << m_pSecond;
    } else {
      ar >> m_pFirst;
      ar >> m_pSecond;
    }
  }
  CObject* m_pFirst = nullptr;
  CObject* m_pSecond = nullptr;
};
IMPLEMENT_SERIAL(CArPair, CObject, 0)

class CArVersioned : public CObject {
  DECLARE_SERIAL(CArVersioned)
public:
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) m_nSchemaSeen = ar.GetObjectSchema();
  }
  UINT m_nSchemaSeen = 0;
};
IMPLEMENT_SERIAL(CArVersioned, CObject, VERSIONABLE_SCHEMA | 2)

TEST(Archive, NumbersAreLittleEndianAtTheirWidth) {
  Bytes b = StoreBytes([](CArchive& ar) {
    ar << BYTE(0x12) << WORD(0x3456) << LONG(-2) << DWORD(0x89ABCDEF) << short(-3) << 'A' << true << 1.0f << -2.5
       << LONGLONG(-1) << ULONGLONG(0x0102030405060708ULL);
  });
  EXPECT_EQ(Hex(b, 200),
            "12 56 34 FE FF FF FF EF CD AB 89 FD FF 41 01 00 00 80 3F 00 00 00 00 00 00 04 C0 "
            "FF FF FF FF FF FF FF FF 08 07 06 05 04 03 02 01");
  LoadBytes(b, [](CArchive& ar) {
    BYTE by; WORD w; LONG l; DWORD dw; short s; char c; bool f; float fl; double d; LONGLONG ll; ULONGLONG ull;
    ar >> by >> w >> l >> dw >> s >> c >> f >> fl >> d >> ll >> ull;
    EXPECT_EQ(by, 0x12); EXPECT_EQ(w, 0x3456); EXPECT_EQ(l, -2); EXPECT_EQ(dw, 0x89ABCDEFu);
    EXPECT_EQ(s, -3); EXPECT_EQ(c, 'A'); EXPECT_TRUE(f); EXPECT_EQ(fl, 1.0f); EXPECT_EQ(d, -2.5);
    EXPECT_EQ(ll, -1); EXPECT_EQ(ull, 0x0102030405060708ULL);
    EXPECT_EQ(ArchiveCause([&] { ar >> by; }), CArchiveException::endOfFile);
  });
}

TEST(Archive, CountedStringLengthForms) {
  struct Row { int len; const char* head; };
  const Row rows[] = {
      {0, "00"},
      {1, "01"},
      {254, "FE"},
      {255, "FF FF 00"},
      {256, "FF 00 01"},
      {65533, "FF FD FF"},
      {65534, "FF FF FF FE FF 00 00"},  // 0xFFFE as 16-bit length would be the UTF-16 marker
      {65535, "FF FF FF FF FF 00 00"},
      {70000, "FF FF FF 70 11 01 00"},
  };
  for (const Row& r : rows) {
    std::string text(size_t(r.len), 'x');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
    Bytes b = StoreBytes([&](CArchive& ar) { ar << CString(text); });
    Bytes head = FromHex(r.head);
    ASSERT_EQ(b.size(), head.size() + text.size()) << r.len;
    EXPECT_EQ(Hex(Bytes(b.begin(), b.begin() + long(head.size()))), Hex(head)) << r.len;
    EXPECT_EQ(std::memcmp(b.data() + head.size(), text.data(), text.size()), 0) << r.len;
    CString back;
    LoadBytes(b, [&](CArchive& ar) { ar >> back; });
    EXPECT_EQ(back.str(), text) << r.len;
  }
  // Text is stored as its UTF-8 bytes, and a literal is a string, not a bool.
  EXPECT_EQ(Hex(StoreBytes([](CArchive& ar) { ar << CString("h\xC3\xA9") << "ab"; })), "03 68 C3 A9 02 61 62");
}

TEST(Archive, Utf16StringsAreConvertedToUtf8) {
  struct Row { const char* bytes; const char* utf8; };
  const Row rows[] = {
      {"FF FE FF 02 68 00 E9 00", "h\xC3\xA9"},
      {"FF FE FF 00", ""},
      {"FF FE FF 02 3D D8 00 DE", "\xF0\x9F\x98\x80"},  // surrogate pair
      {"FF FE FF 02 00 DC 41 00", "\xEF\xBF\xBD" "A"},   // lone low surrogate
      {"FF FE FF 01 00 D8", "\xEF\xBF\xBD"},             // high surrogate at the end
      {"FF FE FF FF 03 00 41 00 42 00 43 00", "ABC"},     // 16-bit length after the marker
  };
  for (const Row& r : rows) {
    CString s;
    LoadBytes(FromHex(r.bytes), [&](CArchive& ar) { ar >> s; });
    EXPECT_EQ(s.str(), r.utf8) << r.bytes;
  }
}

// A string seen in place reads what the string read gives: in the buffer
// a view of it, across the buffer's end or in UTF-16 the scratch; a read
// cut short throws and leaves a string being read as it was.
TEST(Archive, StringViewsReadWhatStringsRead) {
  const std::string texts[] = {"", "short", std::string(100, 'a'), std::string(300, 'b'), "h\xC3\xA9"};
  Bytes b = StoreBytes([&](CArchive& ar) {
    for (const std::string& t : texts) ar << CString(t);
  });
  Bytes wide = FromHex("FF FE FF 02 68 00 E9 00");
  b.insert(b.end(), wide.begin(), wide.end());
  Bytes cut = StoreBytes([](CArchive& ar) { ar << CString(std::string(200, 'c')); });
  cut.resize(150);
  for (Reading how : {Reading::streamed, Reading::direct}) {
    for (int nBuffer : {128, 4096}) {
      LoadBytes(
          b,
          [&](CArchive& ar) {
            std::string scratch;
            for (const std::string& t : texts) EXPECT_EQ(std::string(ar.ReadStringView(scratch)), t) << nBuffer;
            EXPECT_EQ(std::string(ar.ReadStringView(scratch)), "h\xC3\xA9") << nBuffer;
          },
          nBuffer, how);
    }
    LoadBytes(
        cut,
        [](CArchive& ar) {
          CString s("kept");
          EXPECT_EQ(ArchiveCause([&] { ar >> s; }), CArchiveException::endOfFile);
          EXPECT_EQ(s.str(), "kept");
        },
        128, how);
  }
}

// A memory file is read where it lies: texts are seen in its own bytes,
// and once the archive closes the file stands where reading stopped, so a
// later reader goes on from there; the bytes themselves are never changed.
TEST(Archive, MemoryFileIsReadWhereItLies) {
  Bytes b = StoreBytes([](CArchive& ar) { ar << CString("first") << LONG(7) << CString("second"); });
  const Bytes original = b;
  CMemFile mf(b.data(), UINT(b.size()));
  std::string scratch;
  {
    CArchive ar(&mf, CArchive::load, 128);
    EXPECT_EQ(ar.ReadStringView(scratch).data(), reinterpret_cast<const char*>(b.data()) + 1);
    LONG n = 0;
    ar >> n;
    EXPECT_EQ(n, 7);
    BYTE peeked[4] = {};
    EXPECT_EQ(ar.Peek(peeked, 4), 4u);
  }
  EXPECT_EQ(mf.GetPosition(), 10u);
  {
    CArchive ar(&mf, CArchive::load);
    CString s;
    ar >> s;
    EXPECT_EQ(s.str(), "second");
    EXPECT_EQ(ArchiveCause([&] { ar >> s; }), CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([&] { ar.Skip(1); }), CArchiveException::endOfFile);
  }
  EXPECT_EQ(mf.GetPosition(), ULONGLONG(b.size()));
  EXPECT_EQ(b, original);
}

TEST(Archive, CountsEscapeAt0xFFFF) {
  struct Row { DWORD_PTR n; const char* hex; };
  const Row rows[] = {{0, "00 00"}, {0xFFFE, "FE FF"}, {0xFFFF, "FF FF FF FF 00 00"}, {0x12345, "FF FF 45 23 01 00"}};
  for (const Row& r : rows) {
    Bytes b = StoreBytes([&](CArchive& ar) { ar.WriteCount(r.n); });
    EXPECT_EQ(Hex(b), r.hex);
    DWORD_PTR back = 0;
    LoadBytes(b, [&](CArchive& ar) { back = ar.ReadCount(); });
    EXPECT_EQ(back, r.n);
  }
}

TEST(Archive, ObjectAndClassTagsAndReuse) {
  CArNode a(5), b(6);
  CArOther o;
  Bytes bytes = StoreBytes([&](CArchive& ar) {
    ar << &a << &a << &b << static_cast<CObject*>(nullptr) << &o << &b;
  });
  // new class (schema 1, name) + a; back-reference to a (index 2); class
  // index 1 + b; null; second new class + o; back-reference to b (index 3).
  EXPECT_EQ(Hex(bytes, 200),
            "FF FF 01 00 07 00 43 41 72 4E 6F 64 65 05 00 00 00 "
            "02 00 "
            "01 80 06 00 00 00 "
            "00 00 "
            "FF FF 00 00 08 00 43 41 72 4F 74 68 65 72 "
            "03 00");
  LoadBytes(bytes, [&](CArchive& ar) {
    CObject *p1, *p2, *p4, *p5, *p6;
    CArNode* p3;
    ar >> p1 >> p2 >> p3 >> p4 >> p5 >> p6;
    ASSERT_TRUE(p1 && p1->IsKindOf(RUNTIME_CLASS(CArNode)));
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(static_cast<CArNode*>(p1)->m_n, 5);
    EXPECT_EQ(p3->m_n, 6);
    EXPECT_EQ(p4, nullptr);
    EXPECT_TRUE(p5->IsKindOf(RUNTIME_CLASS(CArOther)));
    EXPECT_EQ(p6, p3);
    delete p1;
    delete p3;
    delete p5;
  });
}

TEST(Archive, BigIndexesUseThe0x7FFFEscape) {
  // Class CArNode takes index 1, node i index i + 2; CArOther comes after.
  const int kNodes = 0x7FFF;
  std::vector<std::unique_ptr<CArNode>> nodes;
  for (int i = 0; i < kNodes; ++i) nodes.push_back(std::make_unique<CArNode>(i));
  CArOther o1, o2;
  Bytes bytes = StoreBytes([&](CArchive& ar) {
    for (auto& n : nodes) ar << n.get();
    ar << nodes[0x7FFD].get();  // index 0x7FFF: needs the escape
    ar << nodes[0x7FFC].get();  // index 0x7FFE: still 16-bit
    ar << &o1 << &o2;           // o2's class index 0x8000 + 1 needs the escape
  });
  size_t nHead = 2 + 2 + 2 + 7 + 4;  // first node with its class
  size_t nTail = 6 + 2 + (2 + 2 + 2 + 8) + (6 + 0);
  ASSERT_EQ(bytes.size(), nHead + size_t(kNodes - 1) * 6 + nTail);
  Bytes tail(bytes.end() - long(nTail), bytes.end());
  EXPECT_EQ(Hex(tail, 200), "FF 7F FF 7F 00 00 FE 7F FF FF 00 00 08 00 43 41 72 4F 74 68 65 72 FF 7F 01 80 00 80");
  LoadBytes(bytes, [&](CArchive& ar) {
    std::vector<std::unique_ptr<CObject>> got;
    for (int i = 0; i < kNodes; ++i) {
      CObject* p;
      ar >> p;
      got.emplace_back(p);
    }
    CObject *pBig, *pSmall, *p1, *p2;
    ar >> pBig >> pSmall >> p1 >> p2;
    EXPECT_EQ(pBig, got[0x7FFD].get());
    EXPECT_EQ(pSmall, got[0x7FFC].get());
    EXPECT_TRUE(p2->IsKindOf(RUNTIME_CLASS(CArOther)));
    EXPECT_NE(p1, p2);
    delete p1;
    delete p2;
  });
}

// An archive bounded in what it may make fails past the bound, as it
// reaches it, with its own cause: class CArNode takes index 1, node i
// index i + 2.
TEST(Archive, ALimitOnObjectsStopsTheLoadWhereItIsPassed) {
  CArNode nodes[5] = {CArNode(0), CArNode(1), CArNode(2), CArNode(3), CArNode(4)};
  Bytes bytes = StoreBytes([&](CArchive& ar) {
    for (CArNode& n : nodes) ar << &n;
  });
  for (DWORD nLimit : {DWORD(6), DWORD(4)}) {
    std::vector<std::unique_ptr<CObject>> got;
    int nCause = CArchiveException::none;
    LoadBytes(bytes, [&](CArchive& ar) {
      ar.SetMapLimit(nLimit);
      try {
        for (int i = 0; i < 5; ++i) {
          CObject* p = nullptr;
          ar >> p;
          got.emplace_back(p);
        }
      } catch (CArchiveException* e) {
        nCause = e->m_cause;
        e->Delete();
      }
    });
    EXPECT_EQ(got.size(), nLimit == 6 ? 5u : 3u) << nLimit;
    EXPECT_EQ(nCause, nLimit == 6 ? int(CArchiveException::none) : int(CArchiveException::tooManyObjects)) << nLimit;
  }
}

// Every loading archive keeps the bounds of what one may read, unless its
// reader sets others, whether it reads a file or memory: the objects as it
// reaches them (the class takes index 1, so the last node is one past),
// and bytes before it reads any, its message naming the bound. A storing
// archive keeps none.
TEST(Archive, ALoadingArchiveKeepsItsBoundsUnasked) {
  const auto cause = [](const std::function<void()>& load) {
    try {
      load();
    } catch (CArchiveException* e) {
      const int nCause = e->m_cause;
      const CString strText = e->GetErrorMessage();
      EXPECT_NE(strText.Find(CArchiveException::LimitText(nCause)), -1) << strText.GetString();
      e->Delete();
      return nCause;
    }
    return int(CArchiveException::none);
  };
  std::vector<CArNode> nodes(CArchive::kMaxLoadObjects);
  const Bytes objects = StoreBytes([&](CArchive& ar) {
    for (CArNode& n : nodes) ar << &n;
  });
  for (Reading how : {Reading::streamed, Reading::direct}) {
    std::vector<std::unique_ptr<CObject>> got;
    EXPECT_EQ(cause([&] {
                LoadBytes(
                    objects,
                    [&](CArchive& ar) {
                      for (size_t i = 0; i < nodes.size(); ++i) {
                        CObject* p = nullptr;
                        ar >> p;
                        got.emplace_back(p);
                      }
                    },
                    4096, how);
              }),
              CArchiveException::tooManyObjects);
    EXPECT_EQ(got.size(), nodes.size() - 1);
  }
  // Bytes past the bound, never read (nor written), in memory and as a
  // file that says how long it is.
  const size_t nLarge = size_t(CArchive::kMaxLoadBytes) + 1;
  std::unique_ptr<BYTE[]> pLarge(new BYTE[nLarge]);
  CMemFile memory(pLarge.get(), UINT(nLarge));
  struct CLongFile : CFile {
    UINT Read(void*, UINT) override { return 0; }
    ULONGLONG GetLength() const override { return CArchive::kMaxLoadBytes + 1; }
    ULONGLONG GetPosition() const override { return 0; }
  } file;
  for (CFile* pFile : {static_cast<CFile*>(&memory), static_cast<CFile*>(&file)})
    EXPECT_EQ(cause([&] { CArchive ar(pFile, CArchive::load); }), CArchiveException::tooLarge);
}

TEST(Archive, VersionableSchemaReachesTheObject) {
  CArVersioned v;
  Bytes b = StoreBytes([&](CArchive& ar) { ar << &v; });
  EXPECT_EQ(Hex(b, 4), "FF FF 02 00");
  // Any stored schema is accepted and handed to Serialize.
  b[2] = 1;
  LoadBytes(b, [](CArchive& ar) {
    CArVersioned* p = nullptr;
    ar >> p;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nSchemaSeen, 1u);
    EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));
    delete p;
  });
}

TEST(Archive, DamagedInputThrows) {
  using E = CArchiveException;
  auto readObject = [](CArchive& ar) {
    CObject* p = ar.ReadObject(nullptr);
    delete p;
  };
  auto readNode = [](CArchive& ar) {
    CArNode* p = nullptr;
    ar >> p;
    delete p;
  };
  auto readString = [](CArchive& ar) {
    CString s;
    ar >> s;
  };
  auto readCount = [](CArchive& ar) { ar.ReadCount(); };
  auto readStrings = [](CArchive& ar) {
    CStringArray a;
    a.Serialize(ar);
  };
  auto readWords = [](CArchive& ar) {
    CWordArray a;
    a.Serialize(ar);
  };
  auto readMap = [](CArchive& ar) {
    CMapStringToString m;
    m.Serialize(ar);
  };
  Bytes node = Concat({FromHex("FF FF 01 00 07 00"), Ascii("CArNode"), FromHex("05 00 00 00")});
  struct Row {
    const char* what;
    Bytes bytes;
    std::function<void(CArchive&)> read;
    int cause;
  };
  const Row rows[] = {
      {"empty object", {}, readObject, E::endOfFile},
      {"half a tag", FromHex("FF"), readObject, E::endOfFile},
      {"object data cut", Bytes(node.begin(), node.end() - 1), readObject, E::endOfFile},
      {"class name cut", FromHex("FF FF 01 00 07 00 43 41"), readObject, E::endOfFile},
      {"unknown class", Concat({FromHex("FF FF 00 00 03 00"), Ascii("Zzz")}), readObject, E::badClass},
      {"class name too long", FromHex("FF FF 00 00 40 00"), readObject, E::badClass},
      {"class not serializable", Concat({FromHex("FF FF FF FF 09 00"), Ascii("CPtrArray")}), readObject, E::badClass},
      {"wrong schema", Concat({FromHex("FF FF 07 00 07 00"), Ascii("CArNode")}), readObject, E::badSchema},
      {"object index never given", FromHex("05 00"), readObject, E::badIndex},
      {"class index never given", FromHex("01 80"), readObject, E::badIndex},
      {"class index 0", FromHex("00 80"), readObject, E::badIndex},
      {"class index names an object", Concat({node, FromHex("02 80")}), [](CArchive& ar) {
         std::unique_ptr<CObject> p(ar.ReadObject(nullptr));
         ar.ReadObject(nullptr);
       }, E::badIndex},
      {"object index names a class", Concat({node, FromHex("01 00")}), [](CArchive& ar) {
         std::unique_ptr<CObject> p(ar.ReadObject(nullptr));
         ar.ReadObject(nullptr);
       }, E::badIndex},
      {"big index cut", FromHex("FF 7F 01"), readObject, E::endOfFile},
      {"big index never given", FromHex("FF 7F 00 00 01 00"), readObject, E::badIndex},
      {"object of another class", Concat({FromHex("FF FF 00 00 08 00"), Ascii("CArOther")}), readNode, E::badClass},
      {"class where object wanted by class", FromHex("FF 7F 05 00 00 80"), [](CArchive& ar) { ar.ReadClass(); }, E::badIndex},
      {"object tag where a class is read", FromHex("02 00"), [](CArchive& ar) { ar.ReadClass(); }, E::badClass},
      {"string cut", FromHex("05 61 62"), readString, E::endOfFile},
      {"string 16-bit length cut", FromHex("FF 10"), readString, E::endOfFile},
      {"string with a 1 GB length", FromHex("FF FF FF 00 00 00 40 61 62"), readString, E::endOfFile},
      {"string length all ones", FromHex("FF FF FF FF FF FF FF"), readString, E::genericException},
      {"string with two UTF-16 markers", FromHex("FF FE FF FF FE FF 01 41 00"), readString, E::genericException},
      {"UTF-16 string cut", FromHex("FF FE FF 03 41 00 42"), readString, E::endOfFile},
      {"count cut", FromHex("FF FF 01"), readCount, E::endOfFile},
      {"string array with a huge count", FromHex("FF FF FF FF FF FF 01 61"), readStrings, E::endOfFile},
      {"word array cut", FromHex("03 00 01 00 02"), readWords, E::endOfFile},
      {"map value missing", FromHex("01 00 01 6B"), readMap, E::endOfFile},
  };
  for (const Row& r : rows) {
    for (Reading how : {Reading::streamed, Reading::direct}) {
      int cause = -1;
      LoadBytes(r.bytes, [&](CArchive& ar) { cause = ArchiveCause([&] { r.read(ar); }); }, 4096, how);
      EXPECT_EQ(cause, r.cause) << r.what << (how == Reading::direct ? " (memory file)" : "");
    }
  }
}

TEST(Archive, DeepNestingIsRefusedNotOverflowed) {
  // A chain deeper than the limit: every level is a new CArNest.
  Bytes b = Concat({FromHex("FF FF 00 00 07 00"), Ascii("CArNest")});
  for (int i = 0; i < CArchive::kMaxObjectDepth + 10; ++i) b.push_back(0x01), b.push_back(0x80);
  int cause = -1;
  LoadBytes(b, [&](CArchive& ar) { cause = ArchiveCause([&] { delete ar.ReadObject(nullptr); }); });
  EXPECT_EQ(cause, CArchiveException::genericException);

  // Within the limit the chain loads whole.
  CArNest root;
  CArNest* p = &root;
  for (int i = 0; i < 100; ++i) p = p->m_pChild = new CArNest;
  Bytes ok = StoreBytes([&](CArchive& ar) { ar << &root; });
  LoadBytes(ok, [](CArchive& ar) {
    CArNest* q = nullptr;
    ar >> q;
    int depth = 0;
    for (CArNest* r = q; r; r = r->m_pChild) ++depth;
    EXPECT_EQ(depth, 101);
    delete q;
  });
}

// An owner's read takes a new object only: a reference to one read before
// names an object another owner holds (or has freed), and is refused
// before the archive looks at it; a null only where the owner allows one.
TEST(Archive, OwnedReadsTakeNewObjectsOnly) {
  using E = CArchiveException;
  const Bytes node = Concat({FromHex("FF FF 01 00 07 00"), Ascii("CArNode"), FromHex("05 00 00 00")});
  const Bytes nodeTwice = Concat({node, FromHex("02 00")});
  struct Row {
    const char* what;
    Bytes bytes;
    BOOL bNullAllowed;
    int cause;  // of the second read (-1: none)
  };
  const Row rows[] = {
      {"a second new object", Concat({node, FromHex("01 80 06 00 00 00")}), FALSE, -1},
      {"a reference to the first", nodeTwice, FALSE, E::badIndex},
      {"a reference, nulls allowed", nodeTwice, TRUE, E::badIndex},
      {"a null", Concat({node, FromHex("00 00")}), FALSE, E::badIndex},
      {"a null, nulls allowed", Concat({node, FromHex("00 00")}), TRUE, -1},
  };
  for (const Row& r : rows) {
    LoadBytes(r.bytes, [&](CArchive& ar) {
      std::unique_ptr<CObject> first(ar.ReadOwnedObject(RUNTIME_CLASS(CArNode)));
      ASSERT_NE(first, nullptr) << r.what;
      int cause = ArchiveCause([&] { delete ar.ReadOwnedObject(RUNTIME_CLASS(CArNode), r.bNullAllowed); });
      EXPECT_EQ(cause, r.cause) << r.what;
    });
  }
  // A plain read still resolves the reference.
  LoadBytes(nodeTwice, [](CArchive& ar) {
    std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
    EXPECT_EQ(ar.ReadObject(nullptr), first.get());
  });
}

// An object whose read failed was freed with what it owned: a reader that
// goes on after the failure cannot reach any of them by number.
TEST(Archive, AFailedObjectsChildrenAreForgotten) {
  // The pair (index 2) reads its first child whole (index 4), then a
  // reference to an index never given; after that, a reference to the
  // first child.
  const Bytes b = Concat({FromHex("FF FF 00 00 07 00"), Ascii("CArPair"), FromHex("FF FF 01 00 07 00"),
                          Ascii("CArNode"), FromHex("05 00 00 00 09 00 04 00")});
  for (Reading how : {Reading::streamed, Reading::direct}) {
    LoadBytes(b, [](CArchive& ar) {
      EXPECT_EQ(ArchiveCause([&] { delete ar.ReadObject(nullptr); }), CArchiveException::badIndex);
      EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
    }, 4096, how);
  }
}

TEST(Archive, WrongDirectionIsRefused) {
  Bytes b = StoreBytes([](CArchive& ar) {
    LONG l;
    EXPECT_EQ(ArchiveCause([&] { ar >> l; }), CArchiveException::writeOnly);
  });
  LoadBytes(b, [](CArchive& ar) {
    EXPECT_EQ(ArchiveCause([&] { ar << LONG(1); }), CArchiveException::readOnly);
  });
}

TEST(Archive, PeekPositionsAndSkip) {
  Bytes b;
  for (int i = 0; i < 10000; ++i) b.push_back(BYTE(i));
  // A small buffer makes Peek refill across the buffer's end; a memory
  // file has all of its bytes at hand.
  for (Reading how : {Reading::streamed, Reading::direct}) LoadBytes(b, [](CArchive& ar) {
    BYTE buf[128];
    const BYTE* pHere = nullptr;
    ar.Skip(100);
    EXPECT_EQ(ar.GetPosition(), 100u);
    // Seen in place, also where the bytes run past the buffer's end.
    ASSERT_EQ(ar.PeekInPlace(&pHere, 100), 100u);
    EXPECT_EQ(pHere[0], BYTE(100));
    EXPECT_EQ(pHere[99], BYTE(199));
    ASSERT_EQ(ar.Peek(buf, 100), 100u);
    EXPECT_EQ(buf[0], BYTE(100));
    EXPECT_EQ(buf[99], BYTE(199));
    EXPECT_EQ(ar.GetPosition(), 100u);
    ar.Skip(9850);
    EXPECT_EQ(ar.Peek(buf, 100), 50u);  // only the end is left
    ASSERT_EQ(ar.PeekInPlace(&pHere, 100), 50u);
    EXPECT_EQ(pHere[49], BYTE(9999));
    EXPECT_EQ(ar.GetPosition(), 9950u);
    ar.SetPosition(3);
    BYTE by;
    ar >> by;
    EXPECT_EQ(by, 3);
    ar.SetPosition(9999);
    ar >> by;
    EXPECT_EQ(by, BYTE(9999));
    EXPECT_EQ(ar.Peek(buf, 8), 0u);
    EXPECT_EQ(ar.PeekInPlace(&pHere, 8), 0u);
    EXPECT_EQ(ArchiveCause([&] { ar.SetPosition(10001); }), CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([&] { ar.Skip(1); }), CArchiveException::endOfFile);
  }, 128, how);
}

TEST(Archive, PatchReachesFlushedBytes) {
  // With a small buffer the first bytes have already gone to the file.
  Bytes b = StoreBytes([](CArchive& ar) {
    ar << DWORD(0);
    for (int i = 0; i < 1000; ++i) ar << BYTE(7);
    DWORD v = 0xA1B2C3D4;
    ar.Patch(0, &v, 4);
    ar << BYTE(9);
  }, 128);
  ASSERT_EQ(b.size(), 1005u);
  EXPECT_EQ(Hex(Bytes(b.begin(), b.begin() + 6)), "D4 C3 B2 A1 07 07");
  EXPECT_EQ(b.back(), 9);
}

TEST(Archive, TextLines) {
  Bytes b = StoreBytes([](CArchive& ar) {
    ar.WriteString("first\r\n");
    ar.WriteString("second\n");
    ar.WriteString("last");
  });
  LoadBytes(b, [](CArchive& ar) {
    CString s;
    EXPECT_TRUE(ar.ReadString(s));
    EXPECT_EQ(s, "first");
    char buf[5];
    EXPECT_STREQ(ar.ReadString(buf, sizeof buf), "seco");
    EXPECT_STREQ(ar.ReadString(buf, sizeof buf), "nd\n");
    EXPECT_TRUE(ar.ReadString(s));
    EXPECT_EQ(s, "last");
    EXPECT_FALSE(ar.ReadString(s));
    EXPECT_EQ(ar.ReadString(buf, sizeof buf), nullptr);
  });
}

TEST(Archive, SerializeClassAndMapObject) {
  // A mapped object is never written: later references point to it.
  CArNode a(3);
  Bytes b = StoreBytes([&](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(CArNode));
    ar.MapObject(&a);
    ar << &a;
    ar.SerializeClass(RUNTIME_CLASS(CArNode));
  });
  EXPECT_EQ(Hex(b), "FF FF 01 00 07 00 43 41 72 4E 6F 64 65 02 00 01 80");
  CArNode existing;
  LoadBytes(b, [&](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(CArNode));
    EXPECT_EQ(ar.GetObjectSchema(), 1u);
    ar.MapObject(&existing);
    CObject* p = nullptr;
    ar >> p;
    EXPECT_EQ(p, &existing);
    EXPECT_EQ(ArchiveCause([&] { ar.SerializeClass(RUNTIME_CLASS(CArOther)); }), CArchiveException::badClass);
  });
}
