// Every tree the writer writes reads back equal, in every write mode:
// random trees with hostile texts and values, compared in a canonical form
// (resolved texts and values, adjacent texts joined, white-only texts gone,
// as the reader drops them).
#include <gtest/gtest.h>

#include <random>

#include "XmlTestUtil.h"

using namespace xmltest;

namespace {

const char* const kPieces[] = {"a", "Z", " ", "  ", "<", ">", "&", "\"", "'", "\t", "\n", "\r\n", ";", "#", "amp",
                               "&amp;", "&foo;", "&#65;", "]]>", "]]", "=", "/", "--", "?>", "\xC3\xA9",
                               "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "x=\"1\"", "<b>", "</a>", "%p;"};
const char* const kNames[] = {"A", "b_1", "x:y", "FORM", "c-d.e", "COLUMN"};
const char* const kAttrNames[] = {"n", "v", "x-1", "_k"};

std::string RandomText(std::mt19937& rng, int maxPieces) {
  std::string s;
  const int n = int(rng() % unsigned(maxPieces + 1));
  for (int i = 0; i < n; ++i) s += kPieces[rng() % std::size(kPieces)];
  return s;
}

void Grow(CXmlElement* parent, std::mt19937& rng, int depth) {
  const int children = depth > 3 ? 0 : int(rng() % 5);
  for (int i = 0; i < children; ++i) {
    const unsigned pick = rng() % 10;
    if (pick < 4) {
      CXmlElement* e = CXmlElement::Create(parent, CXmlElement::kindElement, nullptr);
      e->SetName(kNames[rng() % std::size(kNames)]);
      for (const char* name : kAttrNames) {
        if (rng() % 3 == 0) e->AddAttribute(name, CString(RandomText(rng, 6)));
      }
      if (rng() % 4 == 0) {
        std::string raw = RandomText(rng, 6);
        std::erase(raw, '<');
        e->AddAttributeRaw("raw", raw);
      }
      if (rng() % 5 == 0) e->SetEmptyTag(TRUE);
      else Grow(e, rng, depth + 1);
    } else if (pick < 6) {
      parent->AddText(CString(RandomText(rng, 5)));
    } else if (pick < 7) {
      // A text node set directly holds whatever the caller put there.
      CXmlElement* t = CXmlElement::Create(parent, CXmlElement::kindText, nullptr);
      t->SetText(CString(RandomText(rng, 5)));
    } else if (pick < 8) {
      CXmlElement* c = CXmlElement::Create(parent, CXmlElement::kindCData, nullptr);
      c->SetName("[CDATA[");
      c->SetText(CString(RandomText(rng, 5)));
    } else if (pick < 9) {
      std::string text = RandomText(rng, 5);
      while (text.find("--") != std::string::npos) text.erase(text.find("--"), 1);
      if (!text.empty() && text.back() == '-') text += ' ';
      if (!text.empty() && (text[0] == '>' || text[0] == '-')) text.insert(0, " ");
      CXmlElement* c = CXmlElement::Create(parent, CXmlElement::kindComment, nullptr);
      c->SetText(CString(text));
    } else {
      std::string text = "pi " + RandomText(rng, 4);
      while (text.find("?>") != std::string::npos) text.erase(text.find("?>"), 1);
      CXmlElement* c = CXmlElement::Create(parent, CXmlElement::kindDeclaration, nullptr);
      c->SetText(CString(text));
    }
  }
}

bool AllWhite(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string Canonical(const CXmlElement* node);

std::string CanonicalChildren(const CXmlElement* node) {
  std::string out, rawRun, resolvedRun;
  auto flush = [&] {
    if (!AllWhite(rawRun)) out += "T(" + resolvedRun + ")";
    rawRun.clear();
    resolvedRun.clear();
  };
  for (int i = 0; i < node->GetChildCount(); ++i) {
    const CXmlElement* c = node->GetChild(i);
    if (c->GetKind() == CXmlElement::kindText) {
      CString resolved;
      c->GetAllText(resolved);
      rawRun += c->GetText().str();
      resolvedRun += resolved.str();
      continue;
    }
    flush();
    out += Canonical(c);
  }
  flush();
  return out;
}

std::string Canonical(const CXmlElement* node) {
  std::string out = "K" + std::to_string(node->GetKind()) + "<" + node->GetName().str() + ">";
  switch (node->GetKind()) {
    case CXmlElement::kindElement: {
      int pos;
      CXmlAttribute* a;
      node->GetFirstAttributePosition(pos);
      while (node->GetNextAttribute(pos, a)) {
        CString value;
        node->GetAttributeValue(a->GetName(), value);
        out += "@" + a->GetName().str() + "=" + value.str() + ";";
      }
      out += node->IsEmptyTag() ? "/" : "{" + CanonicalChildren(node) + "}";
      break;
    }
    default: out += "(" + node->GetText().str() + ")";
  }
  return out;
}

}  // namespace

TEST(XmlRoundTrip, RandomTreesReadBackEqualInEveryMode) {
  const int modes[] = {XMLWRITE_UTF8,
                       XMLWRITE_BYTES,
                       XMLWRITE_UTF16,
                       XMLWRITE_UTF16 | XMLWRITE_BIGENDIAN,
                       XMLWRITE_UCS4,
                       XMLWRITE_UCS4 | XMLWRITE_BIGENDIAN,
                       XMLWRITE_UCS4_2143,
                       XMLWRITE_UCS4_3412};
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    std::mt19937 rng(seed);
    CXmlDocument doc;
    CXmlElement* top = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
    top->SetName("FORM");
    Grow(top, rng, 0);
    const std::string expected = Canonical(top);
    const int mode = modes[seed % std::size(modes)];
    const std::string bytes = Written(doc, mode);
    CXmlDocument back;
    ASSERT_TRUE(ParseBytes(back, bytes)) << "seed " << seed << ": " << ErrorText(back) << "\n" << bytes;
    ASSERT_EQ(back.GetRoot()->GetChildCount(), 1) << "seed " << seed;
    EXPECT_EQ(Canonical(back.GetRoot()->GetChild(0)), expected) << "seed " << seed << "\n" << bytes;
  }
}

TEST(XmlRoundTrip, IndentedFormFileReadsBackEqual) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    std::mt19937 rng(seed);
    CXmlDocument doc;
    doc.SetIndent(1, 0, 2);
    CXmlElement* top = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
    top->SetName("FORM");
    // Element-only content with values: indentation adds only white text.
    for (int i = 0; i < 4; ++i) {
      CXmlElement* control = CXmlElement::Create(top, CXmlElement::kindElement, nullptr);
      control->SetName("CONTROL");
      control->AddAttribute("name", CString(RandomText(rng, 6)));
      CXmlElement* value = CXmlElement::Create(control, CXmlElement::kindElement, nullptr);
      value->SetName("VALUE");
      value->AddText(CString("x" + RandomText(rng, 6) + "x"));
    }
    const std::string bytes = Written(doc, XMLWRITE_UTF8);
    CXmlDocument back;
    ASSERT_TRUE(ParseBytes(back, bytes)) << ErrorText(back);
    EXPECT_EQ(Canonical(back.FindElement("FORM")), Canonical(top)) << bytes;
  }
}

TEST(XmlRoundTrip, DeclarationNamesTheEncodingOfTheBytesWritten) {
  const std::string body = "<a x=\"\xC3\xA9\">\xE4\xB8\xAD</a>";
  auto declared = [&](const char* encoding) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\" standalone=\"yes\"?>" + body;
  };
  const std::string utf16 = "\xFF\xFE" + Utf16(declared("UTF-16"), false);
  const std::string ucs4 = Ucs4(declared("UCS-4"), 1234);
  struct Row {
    const char* what;
    std::string input;
    int flags;  // -1: the flags the document has after reading
    const char* encoding;  // what the written declaration names, read back
  } rows[] = {
      {"UTF-16 with the default flags", utf16, -1, "UTF-8"},
      {"UTF-16 as UTF-8", utf16, XMLWRITE_UTF8, "UTF-8"},
      {"UTF-16 as UTF-16BE", utf16, XMLWRITE_UTF16 | XMLWRITE_BIGENDIAN, "UTF-16"},
      {"UTF-16 as UCS-4", utf16, XMLWRITE_UCS4, "ISO-10646-UCS-4"},
      {"UCS-4 with the default flags", ucs4, -1, "UTF-8"},
      {"UCS-4 as UCS-4 2143", ucs4, XMLWRITE_UCS4_2143, "UCS-4"},
      {"UCS-4 as UTF-16", ucs4, XMLWRITE_UTF16, "UTF-16"},
      {"utf-8 with the default flags", declared("utf-8"), -1, "utf-8"},
      {"no name, as UCS-4", "<?xml version=\"1.0\"?>" + body, XMLWRITE_UCS4, ""},
      {"no name, one byte a character over UTF-16", "<?xml version=\"1.0\"?>" + body, XMLWRITE_BYTES | XMLWRITE_UTF16,
       "UTF-8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CXmlDocument doc;
    ASSERT_TRUE(ParseBytes(doc, row.input)) << ErrorText(doc);
    if (row.flags >= 0) doc.SetWriteFlags(row.flags);
    std::string out;
    ASSERT_TRUE(doc.Write(out)) << ErrorText(doc);
    CXmlDocument back;
    ASSERT_TRUE(ParseBytes(back, out)) << ErrorText(back);
    CString encoding;
    back.GetEncoding(encoding);
    EXPECT_EQ(encoding.str(), row.encoding);
    EXPECT_EQ(back.FindElement("a")->GetChild(0)->GetText().str(), "\xE4\xB8\xAD");
  }
  // The default flags write the text's own UTF-8 bytes, so say so.
  CXmlDocument doc;
  ASSERT_TRUE(ParseBytes(doc, utf16));
  std::string out;
  ASSERT_TRUE(doc.Write(out));
  EXPECT_EQ(out, declared("UTF-8"));
}
