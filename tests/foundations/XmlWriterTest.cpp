// The XML tree and writer: building, paths, entities, escaping, and the
// exact bytes of every write mode.
#include <gtest/gtest.h>

#include "XmlTestUtil.h"

using namespace xmltest;

namespace {

// <A x="1">é<B/></A> under a fresh document.
void BuildSmall(CXmlDocument& doc) {
  CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  a->SetName("A");
  ASSERT_TRUE(a->AddAttribute("x", "1"));
  ASSERT_TRUE(a->AddText("\xC3\xA9"));
  CXmlElement* b = CXmlElement::Create(a, CXmlElement::kindElement, nullptr);
  b->SetName("B");
  b->SetEmptyTag(TRUE);
}

}  // namespace

TEST(XmlWriter, NewDocumentDeclarationOnly) {
  CXmlDocument doc;
  EXPECT_EQ(Written(doc, XMLWRITE_UTF8), "<?xml version=\"1.0\" standalone=\"yes\"?>");
  EXPECT_EQ(Written(doc, XMLWRITE_NODECL), "");
  doc.Clear();  // leaves write flags 0: nothing at all
  std::string out;
  EXPECT_TRUE(doc.Write(out));
  EXPECT_EQ(out, "");
}

TEST(XmlWriter, BytesOfEveryWriteMode) {
  const std::string decl8 = "<?xml version=\"1.0\" standalone=\"yes\"?>";
  const std::string decl16 = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>";
  const std::string body = "<A x=\"1\">\xC3\xA9<B/></A>";
  struct Row {
    int flags;
    std::string expected;
  } rows[] = {
      {XMLWRITE_UTF8, decl8 + body},
      {XMLWRITE_BYTES, decl8 + body},
      // One byte a character wins, and then neither mark nor declaration says UTF-16.
      {XMLWRITE_BYTES | XMLWRITE_UTF16, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + body},
      {XMLWRITE_NODECL | XMLWRITE_UTF8, body},
      {XMLWRITE_UTF16, "\xFF\xFE" + Utf16(decl16 + body, false)},
      {XMLWRITE_UTF16 | XMLWRITE_BIGENDIAN, "\xFE\xFF" + Utf16(decl16 + body, true)},
      {XMLWRITE_UTF16 | XMLWRITE_NODECL, Utf16(body, false)},
      {XMLWRITE_UCS4, Ucs4(decl8 + body, 4321)},
      {XMLWRITE_UCS4 | XMLWRITE_BIGENDIAN, Ucs4(decl8 + body, 1234)},
      {XMLWRITE_UCS4_2143, Ucs4(decl8 + body, 2143)},
      {XMLWRITE_UCS4_3412, Ucs4(decl8 + body, 3412)},
      {XMLWRITE_BIGENDIAN, ""},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    BuildSmall(doc);
    EXPECT_EQ(Written(doc, row.flags), row.expected) << "flags " << row.flags;
  }
  // Spot checks of the helpers against literal bytes.
  EXPECT_EQ(Ucs4("<", 1234), std::string("\0\0\0<", 4));
  EXPECT_EQ(Ucs4("<", 2143), std::string("\0\0<\0", 4));
  EXPECT_EQ(Ucs4("<", 3412), std::string("\0<\0\0", 4));
  EXPECT_EQ(Utf16("\xF0\x9F\x98\x80", true), std::string("\xD8\x3D\xDE\x00", 4));
}

TEST(XmlWriter, CharactersBeyondTheBasicPlaneInWideModes) {
  CXmlDocument doc;
  CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  a->SetName("A");
  a->AddText("\xF0\x9F\x98\x80");
  EXPECT_EQ(Written(doc, XMLWRITE_UTF16 | XMLWRITE_BIGENDIAN | XMLWRITE_NODECL),
            Utf16("<A>", true) + std::string("\xD8\x3D\xDE\x00", 4) + Utf16("</A>", true));
  EXPECT_EQ(Written(doc, XMLWRITE_UCS4 | XMLWRITE_BIGENDIAN | XMLWRITE_NODECL),
            Ucs4("<A>", 1234) + std::string("\0\x01\xF6\x00", 4) + Ucs4("</A>", 1234));
}

TEST(XmlWriter, TextThatIsNotUtf8IsAnErrorNotRawBytes) {
  for (int flags : {XMLWRITE_UTF8, XMLWRITE_UTF16, XMLWRITE_UCS4_3412}) {
    CXmlDocument doc;
    CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
    a->SetName("A");
    a->AddText("caf\xE9");  // a Latin-1 byte
    doc.SetWriteFlags(flags);
    std::string out = "kept";
    EXPECT_FALSE(doc.Write(out)) << flags;
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(ErrorText(doc), "Text is not UTF-8 and cannot be written.");
  }
  // One-byte mode writes the bytes as they are.
  CXmlDocument doc;
  CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  a->SetName("A");
  a->AddText("caf\xE9");
  EXPECT_EQ(Written(doc, XMLWRITE_BYTES | XMLWRITE_NODECL), "<A>caf\xE9</A>");
}

TEST(XmlWriter, LongTextIsWrittenWhole) {
  CXmlDocument doc;
  CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  a->SetName("SQL");
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "\xE4\xB8\xAD";  // 60000 bytes of CJK
  a->AddText(CString(text));
  EXPECT_EQ(Written(doc, XMLWRITE_UTF8 | XMLWRITE_NODECL), "<SQL>" + text + "</SQL>");
}

TEST(XmlWriter, IndentationOfTheDesignersFormFile) {
  CXmlDocument doc;
  doc.SetIndent(1, 0, 2);
  CXmlElement* form = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  form->SetName("FORM");
  CXmlElement* control = CXmlElement::Create(form, CXmlElement::kindElement, nullptr);
  control->SetName("CONTROL");
  control->SetEmptyTag(TRUE);
  CXmlElement* name = CXmlElement::Create(form, CXmlElement::kindElement, nullptr);
  name->SetName("NAME");
  name->AddText("x");
  EXPECT_EQ(Written(doc, XMLWRITE_UTF8),
            "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n  <FORM>\r\n    <CONTROL/>\r\n    <NAME>x</NAME>\r\n  </FORM>");
  int enabled, current, step;
  doc.GetIndent(enabled, current, step);
  EXPECT_EQ(current, 0);
}

TEST(XmlWriter, NodeKinds) {
  struct Row {
    int kind;
    const char* name;
    const char* text;
    const char* expected;
  } rows[] = {
      {CXmlElement::kindComment, "", " note ", "<!-- note -->"},
      {CXmlElement::kindCData, "[CDATA[", "a]]>b", "<![CDATA[a]]>]]>b]]>"},
      {CXmlElement::kindDeclaration, "", "pi data", "<?pi data?>"},
      {CXmlElement::kindMarkup, "ELEMENT", "a (b)", "<!ELEMENT a (b)>"},
      {CXmlElement::kindMarkup, "", "DOCTYPE form", "<!DOCTYPE form>"},
      {CXmlElement::kindText, "", "a &amp; b", "a &amp; b"},
      {CXmlElement::kindNone, "", "x", ""},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    CXmlElement* n = CXmlElement::Create(doc.GetRoot(), row.kind, nullptr);
    n->SetName(row.name);
    n->SetText(row.text);
    EXPECT_EQ(Written(doc, XMLWRITE_UTF8 | XMLWRITE_NODECL), row.expected) << row.expected;
  }
}

TEST(XmlWriter, CommentsAndInstructionsThatWouldNotReadBackAreRefused) {
  struct Row {
    int kind;
    const char* text;
    const char* message;
  } rows[] = {
      {CXmlElement::kindComment, "a -- b", "Comment text cannot contain --, begin with > or -> or end in - (Rule 15)."},
      {CXmlElement::kindComment, "a-", "Comment text cannot contain --, begin with > or -> or end in - (Rule 15)."},
      {CXmlElement::kindComment, ">a", "Comment text cannot contain --, begin with > or -> or end in - (Rule 15)."},
      {CXmlElement::kindComment, "->a", "Comment text cannot contain --, begin with > or -> or end in - (Rule 15)."},
      {CXmlElement::kindDeclaration, "pi ?> x", "Processing instruction text cannot contain ?> (Rule 16)."},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    CXmlElement* n = CXmlElement::Create(doc.GetRoot(), row.kind, nullptr);
    n->SetText(row.text);
    doc.SetWriteFlags(XMLWRITE_UTF8);
    std::string out;
    EXPECT_FALSE(doc.Write(out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(ErrorText(doc), row.message);
  }
}

TEST(XmlTree, AddTextEscapesAndGetAllTextResolves) {
  CXmlDocument doc;
  CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  a->SetName("A");
  ASSERT_TRUE(a->AddText("a<b & 'c'"));
  EXPECT_EQ(a->GetChild(0)->GetText(), "a&lt;b &amp; &apos;c&apos;");
  EXPECT_EQ(Written(doc, XMLWRITE_UTF8 | XMLWRITE_NODECL), "<A>a&lt;b &amp; &apos;c&apos;</A>");
  CString all;
  a->GetAllText(all);
  EXPECT_EQ(all, "a<b & 'c'");
}

TEST(XmlTree, Attributes) {
  CXmlDocument doc;
  CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  a->SetName("A");
  EXPECT_TRUE(a->AddAttribute("X", "1"));
  EXPECT_FALSE(a->AddAttribute("X", "2"));
  EXPECT_EQ(ErrorText(doc), "Attributes must be unique (Rule 40). An attribute named \"X\" was repeated.");
  EXPECT_EQ(a->GetAttributeCount(), 1);

  CXmlDocument doc2;
  CXmlElement* b = CXmlElement::Create(doc2.GetRoot(), CXmlElement::kindElement, nullptr);
  b->SetName("B");
  EXPECT_FALSE(b->AddAttributeRaw("V", "a<b"));
  EXPECT_EQ(ErrorText(doc2), "Attribute values cannot contain a '<' (Rule 41). Offending attribute is named named \"V\"");
  EXPECT_TRUE(b->AddAttributeRaw("W", "a\r\nb\tc\rd"));
  EXPECT_EQ(b->FindAttribute("W")->GetValue(), "a b c d");

  // A '<' given by the caller is kept (the writer escapes it).
  EXPECT_TRUE(b->AddAttribute("S", "x < y & \"z\""));
  EXPECT_EQ(b->FindAttribute("S")->GetValue(), "x < y & \"z\"");
  CString value;
  EXPECT_TRUE(b->GetAttributeValue("S", value));
  EXPECT_EQ(value, "x < y & \"z\"");
  EXPECT_TRUE(b->AddAttribute("R", "a &amp; b"));
  EXPECT_TRUE(b->GetAttributeValue("R", value));
  EXPECT_EQ(value, "a & b");
  EXPECT_FALSE(b->GetAttributeValue("none", value));
  EXPECT_EQ(value, "");

  CXmlAttribute probe("W", "");
  EXPECT_TRUE(b->GetAttribute(probe));
  EXPECT_EQ(probe.GetValue(), "a b c d");
  b->RemoveAttribute("W");
  EXPECT_EQ(b->FindAttribute("W"), nullptr);
}

TEST(XmlWriter, AttributeQuotesAndEscapes) {
  struct Row {
    const char* stored;
    const char* written;
  } rows[] = {
      {"plain", " v=\"plain\""},
      {"say \"hi\"", " v='say \"hi\"'"},
      {"it's \"x\"", " v='it&apos;s \"x\"'"},
      {"a>b", " v=\"a&gt;b\""},
      {" pad ", " v=\"&#32;pad&#32;\""},
      {"A&B", " v=\"A&B\""},                       // reads back as it stands
      {"&amp;", " v=\"&amp;\""},                   // resolves: kept
      {"&amp; &foo;", " v=\"&amp; &foo;\""},       // stands for itself as written
      {"a<b &foo;", " v=\"a&lt;b &amp;foo;\""},  // escaped, so it must stand for itself
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
    a->SetName("A");
    a->AddAttribute("v", row.stored);
    a->SetEmptyTag(TRUE);
    EXPECT_EQ(Written(doc, XMLWRITE_UTF8 | XMLWRITE_NODECL), std::string("<A") + row.written + "/>") << row.stored;
  }
}

TEST(XmlTree, AddChildMovesTheNodeFromItsOldParent) {
  CXmlDocument doc;
  CXmlElement* p1 = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  CXmlElement* p2 = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  CXmlElement* c = CXmlElement::Create(p1, CXmlElement::kindElement, nullptr);
  p2->AddChild(c);
  EXPECT_EQ(p1->GetChildCount(), 0);
  EXPECT_EQ(p2->GetChildCount(), 1);
  EXPECT_EQ(c->GetParent(), p2);
  p2->AddChild(c);  // already a child: nothing
  EXPECT_EQ(p2->GetChildCount(), 1);
  c->AddChild(p2);  // an ancestor cannot become a child
  EXPECT_EQ(c->GetChildCount(), 0);

  CXmlDocument other;
  other.GetRoot()->AddChild(p2);  // the subtree follows to the other document
  EXPECT_EQ(c->GetDocument(), &other);
  EXPECT_EQ(doc.GetRoot()->GetChildCount(), 1);

  other.GetRoot()->RemoveChild(p2);
  EXPECT_EQ(p2->GetParent(), nullptr);
  delete p2;
}

TEST(XmlTree, PathsAndIndexedNames) {
  CXmlDocument doc;
  CXmlElement* form = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  form->SetName("FSEFORM");
  CXmlElement* cols = CXmlElement::Create(form, CXmlElement::kindElement, nullptr);
  cols->SetName("COLUMNS");
  CXmlElement* col[3];
  for (auto& c : col) {
    c = CXmlElement::Create(cols, CXmlElement::kindElement, nullptr);
    c->SetName("COLUMN");
  }
  CString name, path;
  col[0]->GetIndexedName(name);
  EXPECT_EQ(name, "COLUMN");
  col[2]->GetIndexedName(name);
  EXPECT_EQ(name, "COLUMN(2)");
  col[2]->GetPath(path);
  EXPECT_EQ(path, "FSEFORM.COLUMNS.COLUMN(2)");
  EXPECT_EQ(doc.FindElement(path), col[2]);
  EXPECT_EQ(doc.FindElement("FSEFORM.COLUMNS.COLUMN( 1 )"), col[1]);
  EXPECT_EQ(doc.FindElement("FSEFORM.COLUMNS.COLUMN()"), nullptr);
  EXPECT_EQ(doc.FindElement("FSEFORM.COLUMNS.COLUMN(3)"), nullptr);
  EXPECT_EQ(doc.FindElement("FSEFORM.COLUMNS.COLUMN)("), nullptr);
  EXPECT_EQ(doc.CountElements("FSEFORM.COLUMNS.COLUMN"), 3);
  EXPECT_EQ(doc.CountElements("FSEFORM.COLUMNS.COLUMN(1)"), 3);
  EXPECT_EQ(doc.CountElements("FSEFORM"), 1);
  EXPECT_EQ(doc.CountAllElements(), 5);
  EXPECT_EQ(col[1]->FindAncestor("FSEFORM"), form);
  doc.SetPathSeparator('/');
  EXPECT_EQ(doc.FindElement("FSEFORM/COLUMNS/COLUMN(1)"), col[1]);
  EXPECT_FALSE(doc.SetPathSeparator(0));
}

TEST(XmlTree, CopyAndAssign) {
  CXmlDocument doc;
  BuildSmall(doc);
  CXmlDocument copy;
  copy = doc;
  EXPECT_EQ(Written(copy, XMLWRITE_UTF8 | XMLWRITE_NODECL), Written(doc, XMLWRITE_UTF8 | XMLWRITE_NODECL));
  copy += doc;
  EXPECT_EQ(copy.CountElements("A"), 2);
  // Copying a node's own descendant into it.
  CXmlElement* a = copy.FindElement("A");
  a->Copy(*a->GetChild(1));
  EXPECT_EQ(a->GetName(), "B");
  EXPECT_TRUE(a->IsEmptyTag());
}

TEST(XmlEntities, TableStaysSortedAndResolves) {
  CXmlDocument doc;
  CXmlEntityTable& t = doc.GetEntityTable();
  EXPECT_TRUE(t.AddEntity("&zeta;", "z"));
  EXPECT_TRUE(t.AddEntity("&alpha;", "&#65;&#x42;&x;"));
  int pos;
  CString ref, value, first, last;
  ASSERT_TRUE(t.GetFirstPosition(pos));
  std::vector<std::string> names;
  while (t.GetNext(pos, ref, value)) names.push_back(ref.str());
  EXPECT_EQ(names, (std::vector<std::string>{"&alpha;", "&amp;", "&apos;", "&gt;", "&lt;", "&quot;", "&zeta;"}));

  struct Row {
    const char* reference;
    BOOL ok;
    const char* value;
  } rows[] = {
      {"&alpha;", TRUE, "AB&x;"},  {"&amp;", TRUE, "&"},     {"&#65;", TRUE, "A"},
      {"&#x41;", TRUE, "A"},       {"&#xe9;", TRUE, "\xC3\xA9"}, {"&#X41;", FALSE, ""},
      {"&#;", FALSE, ""},          {"&#6a;", FALSE, ""},     {"&#0;", FALSE, ""},
      {"&#x110000;", FALSE, ""},   {"&nope;", FALSE, ""},    {"&a", FALSE, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(t.Resolve(row.reference, value), row.ok) << row.reference;
    EXPECT_EQ(value, row.value) << row.reference;
  }

  struct Check {
    const char* reference;
    BOOL ok;
    int rule;
  } checks[] = {
      {"&amp;", TRUE, 0}, {"&#x4g;", FALSE, 66}, {"&#X4;", FALSE, 66}, {"&#;", FALSE, 66}, {"&1a;", FALSE, 5},
      {"&a b;", FALSE, 5}, {"&foo;", FALSE, 0},  {"&;", FALSE, 68},    {"amp;", FALSE, 68}, {"&#12;", TRUE, 0},
  };
  for (const Check& c : checks) {
    int rule = -1;
    EXPECT_EQ(t.CheckReference(CString(c.reference), &rule), c.ok) << c.reference;
    EXPECT_EQ(rule, c.rule) << c.reference;
  }

  EXPECT_FALSE(t.AddEntity("&1x;", "v"));
  EXPECT_FALSE(t.AddEntity("&x;", "&#xD800;"));
  EXPECT_FALSE(t.AddEntity("&x;", "&#12"));
  EXPECT_TRUE(t.AddEntity("&zeta;", "later"));
  t.Resolve("&zeta;", value);
  EXPECT_EQ(value, "later");
}

TEST(XmlEntities, PredefinedAreProtectedUnlessFlagTwo) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.AddEntity("&amp;", "x"));
  doc.SetParseFlags(doc.GetParseFlags() | XMLPARSE_REDEFINE);
  EXPECT_TRUE(doc.AddEntity("&amp;", "x"));
}

TEST(XmlEntities, ResolveEntitiesIsAllOrNothing) {
  CXmlDocument doc;
  CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  CString text = "&amp; and &foo;";
  a->ResolveEntities(text);
  EXPECT_EQ(text, "&amp; and &foo;");
  text = "&amp; alone";
  a->ResolveEntities(text);
  EXPECT_EQ(text, "& alone");
  text = "&amp; no end &";
  a->ResolveEntities(text);
  EXPECT_EQ(text, "&amp; no end &");
}

namespace {
int g_calls = 0;
BOOL CountCall(DWORD_PTR data, CXmlElement*) {
  g_calls += int(data);
  return TRUE;
}
BOOL Throws(DWORD_PTR, CXmlElement*) { throw 1; }
}  // namespace

TEST(XmlDocument, Callbacks) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.AddCallback("", CountCall, 1));
  EXPECT_TRUE(doc.AddCallback("A", Throws, 0));
  EXPECT_TRUE(doc.AddCallback("A", CountCall, 1));
  EXPECT_FALSE(doc.AddCallback("A", CountCall, 1));
  EXPECT_TRUE(doc.AddCallback("B", CountCall, 10));
  g_calls = 0;
  ASSERT_TRUE(ParseBytes(doc, "<A><B/><B></B></A>")) << ErrorText(doc);
  EXPECT_EQ(g_calls, 21);
  doc.RemoveCallback("A", Throws, 0);
  int pos;
  CString name;
  XMLELEMENTCALLBACK fn;
  DWORD_PTR data;
  ASSERT_TRUE(doc.GetFirstCallbackPosition(pos));
  EXPECT_FALSE(doc.GetNextCallback(pos, name, fn, data));  // the emptied slot
}
