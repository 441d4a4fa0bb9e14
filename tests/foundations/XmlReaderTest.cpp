// The XML reader: what it builds, its numbered messages with their
// positions, encodings and byte-order marks, and nesting limits.
#include <gtest/gtest.h>

#include "XmlTestUtil.h"

using namespace xmltest;

namespace {

struct Pos {
  int offset, column, line;
};

std::string AllText(const CXmlDocument& doc, const char* path) {
  CString text;
  const CXmlElement* e = doc.FindElement(path);
  if (!e) return "<missing>";
  e->GetAllText(text);
  return text.str();
}

}  // namespace

TEST(XmlReader, MalformedInputMessagesAndPositions) {
  struct Row {
    const char* input;
    int flags;  // -1: the default flags
    const char* message;
    const char* name;
    Pos start, end;
  } rows[] = {
      // document level: no element name, positions at the start
      {"", -1, "Can't determine Character Encoding (Appendix F).", "", {0, 1, 1}, {0, 1, 1}},
      {"<a>", -1, "Too few bytes to parse.", "", {0, 1, 1}, {0, 1, 1}},
      {" \r\n\t \n", -1, "Document is all white space (Rule 1).", "", {0, 1, 1}, {0, 1, 1}},
      {"  hello", -1, "First non-space character is not '<' (Rule 1).", "", {0, 1, 1}, {0, 1, 1}},
      {"<a/>", 0, "Can't find beginning-of-XML tag (<?xml) regardless of case.", "", {0, 1, 1}, {0, 1, 1}},
      {"<?XML version=\"1.0\"?><a/>", -1, "XML Declaration is not lower case (Rule 23).", "", {0, 1, 1}, {0, 1, 1}},
      {"<?xml version=\"1.0\"<a/>", -1, "Can't find the end of the end of the beginning-of-XML tag (?>).", "", {0, 1, 1}, {0, 1, 1}},
      {"<?xml version=\"1.0\"?><a/><b/>", XMLPARSE_NODECL | XMLPARSE_ONEELEMENT, "There can be only one element (Rule 1).", "b", {25, 26, 1}, {25, 26, 1}},
      // tags
      {"<a><b></a>", -1, "Overlapping tags detected. Found \"a\" but needed to find \"b\".", "b", {3, 4, 1}, {10, 11, 1}},
      {"<a>\n<b>\n</c></a>", -1, "Overlapping tags detected. Found \"c\" but needed to find \"b\".", "b", {4, 1, 2}, {12, 5, 3}},
      {"<ab>", -1, "Premature end of data.", "ab", {0, 1, 1}, {4, 5, 1}},
      {"<a>\n<b>x", -1, "Premature end of data.", "b", {4, 1, 2}, {8, 5, 2}},
      {"<a>< b></a>", -1, "Tag is empty.", "", {3, 4, 1}, {7, 8, 1}},
      {"<a><!-></a>", -1, "META tag is too short.", "", {3, 4, 1}, {7, 8, 1}},
      {"<a><![cd></a>", -1, "Ill formed CDATA section (Rule 19).", "", {3, 4, 1}, {9, 10, 1}},
      {"<a><![CDATA[x</a>", -1, "Could not find terminator. Premature end of data encountered.", "", {3, 4, 1}, {17, 18, 1}},
      {"<a><1b/></a>", -1, "First character of element name is not legal (Rule 5).", "1b", {3, 4, 1}, {8, 9, 1}},
      {"<?xml version=\"1.0\"?>\n<a>\n  <\xC3\xA9/>\n</a>", -1, "First character of element name is not legal (Rule 5).", "\xC3\xA9", {28, 3, 3}, {33, 8, 3}},
      {"<a><b\xC3\xA9/></a>", -1, "Character 1 of element named \"b\xC3\xA9\" is invalid (Rule 999192).", "b\xC3\xA9", {3, 4, 1}, {9, 10, 1}},
      {"</a x=\"1\">", -1, "Attributes not allowed in end tag (Rule 42).", "/a", {0, 1, 1}, {10, 11, 1}},
      // attributes
      {"<a x=\"1\" x=\"2\"/>", -1, "Attributes must be unique (Rule 40). An attribute named \"x\" was repeated.", "a", {0, 1, 1}, {16, 17, 1}},
      {"<a>\n\n<b x=\"a<b\"/></a>", -1, "Attribute values cannot contain a '<' (Rule 41). Offending attribute is named named \"x\"", "b", {5, 1, 3}, {17, 13, 3}},
      {"<a x=1/>", -1, "Attribute values must begin with a \" or a ' (Rule 10).", "a", {0, 1, 1}, {8, 9, 1}},
      {"<a x></a>", -1, "Attribute must have '=' between the name and the value (Rule 41).", "a", {0, 1, 1}, {5, 6, 1}},
      {"<a x=\"1>", -1, "Attribute missing matching \" (Rule 10).", "a", {0, 1, 1}, {8, 9, 1}},
      {"<a x='1>", -1, "Attribute missing matching ' (Rule 10).", "a", {0, 1, 1}, {8, 9, 1}},
      {"<a x='>", -1, "Empty attribute not allowed (Rule 10).", "a", {0, 1, 1}, {7, 8, 1}},
      // text
      {"<a>a & b</a>", -1, "Ill-formed entity reference in text section (Rule 68).", "a", {0, 1, 1}, {8, 9, 1}},
      {"<a>&foo;</a>", -1, "Bad entity reference in text section (Rule 0).", "a", {0, 1, 1}, {8, 9, 1}},
      {"<a>&1;</a>", -1, "Bad entity reference in text section (Rule 5).", "a", {0, 1, 1}, {6, 7, 1}},
      {"<a>&#x4G;</a>", -1, "Bad entity reference in text section (Rule 66).", "a", {0, 1, 1}, {9, 10, 1}},
      // bytes that are not UTF-8, at the first of them
      {"<r>\xFF\xFE</r>", -1, "Text section is not UTF-8 (Rule 2).", "r", {0, 1, 1}, {3, 4, 1}},
      {"<r>ok \xC3\xA9 \xC0\xAF</r>", -1, "Text section is not UTF-8 (Rule 2).", "r", {0, 1, 1}, {9, 10, 1}},
      {"<r>\xE4\xB8", -1, "Text section is not UTF-8 (Rule 2).", "r", {0, 1, 1}, {3, 4, 1}},
      {"<a/>\n\xED\xA0\x80", XMLPARSE_NODECL | XMLPARSE_KEEPWHITE, "Text section is not UTF-8 (Rule 2).", "", {4, 5, 1}, {5, 1, 2}},
      {"<a>\n<b x=\"caf\xE9\"/></a>", -1, "Attribute is not UTF-8 (Rule 2).", "b", {4, 1, 2}, {13, 10, 2}},
      {"<a>\n<b x\xF8=\"1\"/></a>", -1, "Attribute is not UTF-8 (Rule 2).", "b", {4, 1, 2}, {8, 5, 2}},
      {"<a><![CDATA[x\xC3(]]></a>", -1, "CDATA section is not UTF-8 (Rule 2).", "[CDATA[", {3, 4, 1}, {13, 14, 1}},
      {"<a><!-- \xF5\x80\x80\x80 --></a>", -1, "Comment is not UTF-8 (Rule 2).", "", {3, 4, 1}, {8, 9, 1}},
      {"<a><?pi \xFF?></a>", -1, "Processing instruction is not UTF-8 (Rule 2).", "", {3, 4, 1}, {8, 9, 1}},
      {"<!DOCTYPE a [<!ENTITY e \"\xFF\">]><a/>", -1, "Markup declaration is not UTF-8 (Rule 2).", "ENTITY", {13, 14, 1}, {25, 26, 1}},
      // comments and processing instructions
      {"<a><!-- a -- b --></a>", -1, "Comment contains illegal double dashes (Rule 15).", "", {3, 4, 1}, {18, 19, 1}},
      {"<a><!--></a>-->", -1, "Comment is missing the -- terminator (Rule 15).", "", {3, 4, 1}, {8, 9, 1}},
      {"<a><?\?></a>", -1, "The processing instruction cannot be empty (Rule 16).", "", {3, 4, 1}, {7, 8, 1}},
      {"<a><?-x?></a>", -1, "Illegal first character in processing instruction (Rule 16->5).", "", {3, 4, 1}, {9, 10, 1}},
      {"<a><?pi a>b</a>", -1, "Processing instruction is not terminated with ?> (Rule 16)", "", {3, 4, 1}, {10, 11, 1}},
      // the declaration
      {"<?xml version=\"1.0\"?><a/><?xml version=\"1.0\"?>", -1, "There can be only one prolog (Rule 1).", "", {25, 26, 1}, {46, 47, 1}},
      {"<?xml?><a/>", -1, "Missing VersionInfo data (Rule 23).", "", {0, 1, 1}, {7, 8, 1}},
      {"<?xml Version=\"1.0\"?>", -1, "The VersionInfo must be lower case (Rule 23).", "", {0, 1, 1}, {21, 22, 1}},
      {"<?xml version \"1.0\"?>", -1, "Ill-formed VersionInfo missing = character (Rule 24).", "", {0, 1, 1}, {21, 22, 1}},
      {"<?xml version=1.0?>", -1, "Illegal VersionNum delimiter, must be a single or double quote (Rule 24).", "", {0, 1, 1}, {19, 20, 1}},
      {"<?xml version=\"1.0?>", -1, "VersionNum missing matching delimiter (Rule 24).", "", {0, 1, 1}, {20, 21, 1}},
      {"<?xml version=\"\"?>", -1, "Empty VersionNum not allowed (Rule 26).", "", {0, 1, 1}, {18, 19, 1}},
      {"<?xml version=\"1-0\"?>", -1, "Character 1 (decimal 45) of the \"version\" attribute is illegal (Rule 26).", "", {0, 1, 1}, {21, 22, 1}},
      {"<?xml version=\"1.0\" junk?>", -1, "Not enough room left to parse (Rule 23).", "", {0, 1, 1}, {26, 27, 1}},
      {"<?xml version=\"1.0\" encoding=\"8\"?>", -1, "Illegal first character in EncName (Rule 81).", "", {0, 1, 1}, {34, 35, 1}},
      {"<?xml version=\"1.0\" encoding=\"U*\"?>", -1, "Character 2 is illegal in EncName of \"U*\" (Rule 81).", "", {0, 1, 1}, {35, 36, 1}},
      {"<?xml version=\"1.0\" standalone=\"maybe\"?>", -1, "Illegal value for SDDecl, it must me lower case \"yes\" or \"no\" (Rule 32).", "", {0, 1, 1}, {40, 41, 1}},
      {"<?xml version=\"1.0\" standalone=\"yes\" x?>", -1, "Extra characters after SDDecl (Rule 23).", "", {0, 1, 1}, {40, 41, 1}},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    if (row.flags >= 0) doc.SetParseFlags(row.flags);
    EXPECT_FALSE(ParseBytes(doc, row.input)) << row.input;
    CString name, text;
    CXmlPosition start, end;
    EXPECT_TRUE(doc.GetError(name, start, end, &text));
    EXPECT_EQ(text.str(), row.message) << row.input;
    EXPECT_EQ(name.str(), row.name) << row.input;
    EXPECT_EQ((std::vector<int>{start.offset, start.column, start.line}),
              (std::vector<int>{row.start.offset, row.start.column, row.start.line}))
        << row.input;
    EXPECT_EQ((std::vector<int>{end.offset, end.column, end.line}),
              (std::vector<int>{row.end.offset, row.end.column, row.end.line}))
        << row.input;
  }
}

TEST(XmlReader, FullScreenEditForm) {
  CXmlDocument doc;
  ASSERT_TRUE(ParseBytes(doc, "<?xml version=\"1.0\" standalone=\"yes\"?><FSEFORM><NAME>A &amp; B</NAME></FSEFORM>"))
      << ErrorText(doc);
  EXPECT_EQ(AllText(doc, "FSEFORM.NAME"), "A & B");
  CString version;
  doc.GetVersion(version);
  EXPECT_EQ(version, "1.0");
  EXPECT_TRUE(doc.GetStandalone());
  EXPECT_EQ(doc.GetRoot()->GetText(), "xml version=\"1.0\" standalone=\"yes\"");
  CXmlPosition start, end;
  doc.FindElement("FSEFORM.NAME")->GetStartPosition(start);
  doc.FindElement("FSEFORM.NAME")->GetEndPosition(end);
  EXPECT_EQ(start.offset, 47);
  EXPECT_EQ(end.offset, 69);
}

TEST(XmlReader, WithoutDeclaration) {
  CXmlDocument doc;
  ASSERT_TRUE(ParseBytes(doc, "\n\n<FSEFORM><NAME>x</NAME></FSEFORM>\n")) << ErrorText(doc);
  EXPECT_EQ(AllText(doc, "FSEFORM.NAME"), "x");
  CString value;
  EXPECT_TRUE(doc.GetRoot()->GetAttributeValue("version", value));
  EXPECT_EQ(value, "1.0");
  EXPECT_TRUE(doc.GetRoot()->GetAttributeValue("standalone", value));
  EXPECT_EQ(value, "yes");
  // Top-level text after the element stays as it is.
  EXPECT_EQ(doc.GetRoot()->GetChildCount(), 2);
}

TEST(XmlReader, WhatTheFlagsChange) {
  struct Row {
    const char* input;
    int flags;
    bool ok;
  } rows[] = {
      {"<?XML version=\"1.0\"?><a/>", XMLPARSE_ANYCASEDECL, true},
      {"<a>a & b</a>", XMLPARSE_KEEPWHITE | XMLPARSE_NODECL, true},
      {"<a>&foo;</a>", XMLPARSE_KEEPWHITE | XMLPARSE_NODECL, true},
      {"<a>&foo;</a>", XMLPARSE_KEEPWHITE | XMLPARSE_CHECKTEXT | XMLPARSE_NODECL, false},
      {"<a>&#x41;</a>", XMLPARSE_NODECL, true},
      {"<a><!-- a -- b --></a>", XMLPARSE_LOOSECOMMENT | XMLPARSE_NODECL, true},
      {"<?xml version=\"1.0\"?><a/><b/>", XMLPARSE_NODECL, true},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    doc.SetParseFlags(row.flags);
    EXPECT_EQ(ParseBytes(doc, row.input), row.ok) << row.input << ": " << ErrorText(doc);
  }

  CXmlDocument dropped, kept;
  ASSERT_TRUE(ParseBytes(dropped, "<a>\n  <b/>\n</a>"));
  EXPECT_EQ(dropped.FindElement("a")->GetChildCount(), 1);
  kept.SetParseFlags(XMLPARSE_NODECL | XMLPARSE_KEEPWHITE);
  ASSERT_TRUE(ParseBytes(kept, "<a>\n  <b/>\n</a>"));
  EXPECT_EQ(kept.FindElement("a")->GetChildCount(), 3);
  EXPECT_TRUE(kept.FindElement("a")->GetChild(0)->IsWhiteText());
  kept.SetIgnoreWhiteText(TRUE);
  EXPECT_EQ(AllText(kept, "a"), "");

  // Blanks that are all an element holds are its value: only those
  // between tags go.
  CXmlDocument blanks;
  ASSERT_TRUE(ParseBytes(blanks, "<a>\n <b> </b>\n <c>\t</c><d></d><e> <f/> </e></a>"));
  EXPECT_EQ(AllText(blanks, "a.b"), " ");
  EXPECT_EQ(AllText(blanks, "a.c"), "\t");
  EXPECT_EQ(AllText(blanks, "a.d"), "");
  EXPECT_EQ(blanks.FindElement("a")->GetChildCount(), 4);
  EXPECT_EQ(blanks.FindElement("a.e")->GetChildCount(), 1);
}

TEST(XmlReader, NodesOfEveryKind) {
  CXmlDocument doc;
  ASSERT_TRUE(ParseBytes(doc,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                         "<a x=\" 1 \" y='q\"'><!--x--><!-- x --><![CDATA[a]]>]]>b]]><?pi data?><b/>tail</a>end"))
      << ErrorText(doc);
  CString encoding;
  doc.GetEncoding(encoding);
  EXPECT_EQ(encoding, "UTF-8");
  EXPECT_FALSE(doc.GetStandalone());
  const CXmlElement* a = doc.FindElement("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->FindAttribute("x")->GetValue(), "1");
  EXPECT_EQ(a->FindAttribute("y")->GetValue(), "q\"");
  struct Child {
    int kind;
    const char* name;
    const char* text;
    BOOL emptyTag;
  } expected[] = {
      {CXmlElement::kindComment, "", "x", TRUE},
      {CXmlElement::kindComment, "", " x ", TRUE},
      {CXmlElement::kindCData, "[CDATA[", "a]]>b", TRUE},
      {CXmlElement::kindDeclaration, "", "pi data", TRUE},
      {CXmlElement::kindElement, "b", "", TRUE},
      {CXmlElement::kindText, "", "tail", FALSE},
  };
  ASSERT_EQ(a->GetChildCount(), 6);
  for (int i = 0; i < 6; ++i) {
    const CXmlElement* c = a->GetChild(i);
    EXPECT_EQ(c->GetKind(), expected[i].kind) << i;
    EXPECT_EQ(c->GetName(), expected[i].name) << i;
    EXPECT_EQ(c->GetText(), expected[i].text) << i;
    EXPECT_EQ(c->IsEmptyTag(), expected[i].emptyTag) << i;
  }
  EXPECT_TRUE(a->IsClosed());
  // A text node at the very end of the data keeps its text.
  EXPECT_EQ(doc.GetRoot()->GetChild(1)->GetText(), "end");
}

TEST(XmlReader, AbortedByCallback) {
  CXmlDocument doc;
  doc.AddCallback("b", [](DWORD_PTR, CXmlElement* e) -> BOOL { e->SetAborted(TRUE); return TRUE; }, 0);
  EXPECT_FALSE(ParseBytes(doc, "<a><b/></a>"));
  EXPECT_EQ(ErrorText(doc), "Parsing aborted by Callback function.");
  CXmlDocument doc2;
  doc2.AddCallback("b", [](DWORD_PTR, CXmlElement* e) -> BOOL { e->SetAborted(TRUE); return TRUE; }, 0);
  EXPECT_FALSE(ParseBytes(doc2, "<a><b></b></a>"));
  EXPECT_EQ(ErrorText(doc2), "Parsing was aborted by Callback function.");
}

TEST(XmlReader, ByteOrderMarksAndWideEncodings) {
  const std::string doc8 = "<?xml version=\"1.0\"?><a x=\"\xC3\xA9\">\xE4\xB8\xAD\xF0\x9F\x98\x80</a>";
  const std::string body8 = "<a x=\"\xC3\xA9\">\xE4\xB8\xAD\xF0\x9F\x98\x80</a>";
  struct Row {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"UTF-16LE with mark", "\xFF\xFE" + Utf16(doc8, false)},
      {"UTF-16BE with mark", "\xFE\xFF" + Utf16(doc8, true)},
      {"UTF-16LE without mark", Utf16(doc8, false)},
      {"UTF-16BE without mark", Utf16(doc8, true)},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + doc8},
      {"UCS-4 1234", Ucs4(body8, 1234)},
      {"UCS-4 4321", Ucs4(body8, 4321)},
      {"UCS-4 2143", Ucs4(body8, 2143)},
      {"UCS-4 3412", Ucs4(body8, 3412)},
      {"UCS-4 1234 with declaration", Ucs4(doc8, 1234)},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    ASSERT_TRUE(ParseBytes(doc, row.bytes)) << row.what << ": " << ErrorText(doc);
    EXPECT_EQ(AllText(doc, "a"), "\xE4\xB8\xAD\xF0\x9F\x98\x80") << row.what;
    CString value;
    EXPECT_TRUE(doc.FindElement("a")->GetAttributeValue("x", value));
    EXPECT_EQ(value, "\xC3\xA9") << row.what;
  }

  // Positions count input bytes.
  CXmlDocument wide;
  EXPECT_FALSE(ParseBytes(wide, "\xFF\xFE" + Utf16("<a>\n<1/></a>", false)));
  CString name;
  CXmlPosition start, end;
  wide.GetError(name, start, end, nullptr);
  EXPECT_EQ(start.offset, 10);
  EXPECT_EQ(start.line, 2);
  EXPECT_EQ(end.offset, 18);

  struct Bad {
    std::string bytes;
    const char* message;
  } bad[] = {
      {"\xFE\x41<a/>", "Second character of Byte Order Mark is invalid for UTF-16 Big Endian (Appendix F)."},
      {"\xFF\x41<a/>", "Second character of Byte Order Mark is invalid for UTF-16 Little Endian (Appendix F)."},
      {"\xFF\xFE" + Utf16("<a>", false) + std::string("\x00\xDC", 2) + Utf16("</a>", false), "Invalid UTF-16 character (Appendix F)."},
      {Ucs4("<a>", 1234) + std::string("\x00\x11\x00\x00", 4) + Ucs4("</a>", 1234), "Invalid UCS-4 character (Appendix F)."},
      {"x<a/>", "Can't determine Character Encoding (Appendix F)."},
  };
  for (const Bad& b : bad) {
    CXmlDocument doc;
    EXPECT_FALSE(ParseBytes(doc, b.bytes));
    EXPECT_EQ(ErrorText(doc), b.message);
  }

  // 00 00 3C 00 selects order 2143 on the source.
  CXmlInputSource source;
  const std::string bytes = Ucs4("<a/>", 2143);
  source.Attach(bytes.data(), int(bytes.size()));
  CXmlDocument doc;
  EXPECT_TRUE(doc.Parse(&source));
  EXPECT_TRUE(source.IsFourByte());
  EXPECT_EQ(source.GetByteOrder(), 2143);
}

TEST(XmlReader, InputSourceSteps) {
  const std::string bytes = Utf16("a\n\xC4\x80z>", true);
  CXmlInputSource source;
  source.Attach(bytes.data(), int(bytes.size()));
  source.SetTwoByte(TRUE);
  CXmlPosition pos;
  int ch = 0;
  EXPECT_TRUE(source.Peek(pos, ch, 2));
  EXPECT_EQ(ch, 0x100);  // codes from 256 up unchanged
  EXPECT_TRUE(source.Next(pos, ch));
  EXPECT_EQ(ch, 'a');
  EXPECT_TRUE(source.Next(pos, ch));
  EXPECT_EQ(pos.line, 2);
  EXPECT_EQ(pos.column, 1);
  EXPECT_TRUE(source.Next(pos, ch));
  EXPECT_EQ(ch, 'q');  // the replacement character
  CString text;
  EXPECT_TRUE(source.ReadUntil(pos, ">", text));
  EXPECT_EQ(text, "z>");
  EXPECT_EQ(pos.offset, int(bytes.size()));
  EXPECT_FALSE(source.Next(pos, ch));
  EXPECT_FALSE(source.ReadUntil(pos, ">", text));
  CXmlPosition found;
  EXPECT_TRUE(source.FindString(CXmlPosition(), "z>", found));
  EXPECT_EQ(found.offset, 6);
  EXPECT_FALSE(source.Attach(static_cast<CByteArray*>(nullptr), FALSE));
}

TEST(XmlReader, OwnedByteArrayInAndOut) {
  CXmlDocument doc;
  CXmlElement* a = CXmlElement::Create(doc.GetRoot(), CXmlElement::kindElement, nullptr);
  a->SetName("FSEFORM");
  a->AddText("x & y");
  doc.SetWriteFlags(XMLWRITE_UTF8);
  auto* bytes = new CByteArray;
  bytes->Add('#');
  ASSERT_TRUE(doc.Write(*bytes));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->GetData()) + 1, size_t(bytes->GetSize() - 1)),
            "<?xml version=\"1.0\" standalone=\"yes\"?><FSEFORM>x &amp; y</FSEFORM>");
  bytes->RemoveAt(0);
  CXmlInputSource source;
  ASSERT_TRUE(source.Attach(bytes, TRUE));  // deleted with the source
  CXmlDocument back;
  ASSERT_TRUE(back.Parse(&source)) << ErrorText(back);
  EXPECT_EQ(AllText(back, "FSEFORM"), "x & y");
}

TEST(XmlReader, ManyAttributesAndEntities) {
  std::string tag = "<a";
  for (int i = 0; i < 20000; ++i) tag += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  CXmlDocument doc;
  ASSERT_TRUE(ParseBytes(doc, tag + "/>")) << ErrorText(doc);
  EXPECT_EQ(doc.FindElement("a")->GetAttributeCount(), 20000);
  CXmlDocument repeated;
  EXPECT_FALSE(ParseBytes(repeated, tag + " n12345=\"x\"/>"));
  EXPECT_EQ(ErrorText(repeated), "Attributes must be unique (Rule 40). An attribute named \"n12345\" was repeated.");

  std::string subset = "<!DOCTYPE f [";
  for (int i = 20000; i > 0; --i) subset += "<!ENTITY e" + std::to_string(i) + " 'v" + std::to_string(i) + "'>";
  CXmlDocument entities;
  ASSERT_TRUE(ParseBytes(entities, subset + "]><f>&e777;</f>")) << ErrorText(entities);
  EXPECT_EQ(AllText(entities, "f"), "v777");
  EXPECT_EQ(entities.GetEntityTable().GetCount(), 20005);
}

TEST(XmlReader, DeepNestingIsRefusedNotRecursed) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  CXmlDocument doc;
  EXPECT_FALSE(ParseBytes(doc, deep));
  EXPECT_EQ(ErrorText(doc), "Elements are nested too deeply (more than 256 levels).");

  std::string ok;
  for (int i = 0; i < 200; ++i) ok += "<a>";
  for (int i = 0; i < 200; ++i) ok += "</a>";
  CXmlDocument fine;
  EXPECT_TRUE(ParseBytes(fine, ok)) << ErrorText(fine);
}
