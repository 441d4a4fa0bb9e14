// Document type and entity declarations: what they build, how entities
// resolve, their messages, and the guards on parameter-entity expansion.
#include <gtest/gtest.h>

#include "XmlTestUtil.h"

using namespace xmltest;

namespace {

// Gathers the text under the element at the path through GetAllText. A missing element comes back
// as "<missing>", so a failed lookup can't pass for an element whose text is empty.
std::string TextOf(const CXmlDocument& doc, const char* path) {
  CString text;
  const CXmlElement* e = doc.FindElement(path);
  if (!e) return "<missing>";
  e->GetAllText(text);
  return text.str();
}

// Takes the whole reference, with its & and ; as in "&e;", and returns what ResolveEntity stores
// for it. The "<unresolved>" marker keeps a failed lookup apart from an entity declared with an
// empty value.
std::string Resolved(const CXmlDocument& doc, const char* reference) {
  CString value;
  if (!doc.ResolveEntity(reference, value)) return "<unresolved>";
  return value.str();
}

}  // namespace

// Each row is parsed, its first node checked, and the document written out again. The output must
// equal the input byte for byte, so the kind of quote and the blanks inside the declaration have
// to survive.
TEST(XmlDoctype, DeclarationsReadAndWriteBack) {
  struct Row {
    const char* input;
    // Expected text of the doctype node, without "<!" and the closing ">". When the subset holds a
    // declaration the text stops where that declaration begins, so the last row ends in "[ " and
    // the entity is found among the children instead.
    const char* doctypeText;
  } rows[] = {
      {"<!DOCTYPE form><form/>", "DOCTYPE form"},
      {"<!DOCTYPE form SYSTEM 'form.dtd'><form/>", "DOCTYPE form SYSTEM 'form.dtd'"},
      {"<!DOCTYPE form PUBLIC '-//X//Y' 'y.dtd'><form/>", "DOCTYPE form PUBLIC '-//X//Y' 'y.dtd'"},
      {"<!DOCTYPE form []><form/>", "DOCTYPE form []"},
      {"<!DOCTYPE form [ <!ENTITY co \"abc\"> ]><form>&co;</form>", "DOCTYPE form [ "},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    // ASSERT leaves the test at once, because the lines below go straight through the root to its
    // first child.
    ASSERT_TRUE(ParseBytes(doc, row.input)) << row.input << ": " << ErrorText(doc);
    const CXmlElement* doctype = doc.GetRoot()->GetChild(0);
    EXPECT_EQ(doctype->GetKind(), CXmlElement::kindMarkup);
    EXPECT_EQ(doctype->GetName(), "");
    // Holds for the last row too, where the doctype has an ENTITY child, so this flag does not
    // tell whether a subset is present.
    EXPECT_TRUE(doctype->IsEmptyTag());
    EXPECT_EQ(doctype->GetText(), row.doctypeText);
    EXPECT_EQ(Written(doc, XMLWRITE_UTF8 | XMLWRITE_NODECL), row.input);
  }
}

TEST(XmlDoctype, InternalSubsetDefinesEntities) {
  CXmlDocument doc;
  const std::string input =
      "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE form [ <!ENTITY co \"abc\"> ]><form>&co;</form>";
  ASSERT_TRUE(ParseBytes(doc, input)) << ErrorText(doc);
  EXPECT_EQ(TextOf(doc, "form"), "abc");
  // The doctype is child 0 although an XML declaration precedes it: the declaration takes no place
  // among the root's children, yet it is written back below.
  const CXmlElement* doctype = doc.GetRoot()->GetChild(0);
  // The two children are the ENTITY and the blank before "]". The blank after "[" belongs to the
  // doctype's own text. Stopping here on a mismatch protects the indexed accesses that follow.
  ASSERT_EQ(doctype->GetChildCount(), 2);
  EXPECT_EQ(doctype->GetChild(0)->GetName(), "ENTITY");
  EXPECT_EQ(doctype->GetChild(0)->GetText(), "co \"abc\"");
  EXPECT_TRUE(doctype->GetChild(1)->IsWhiteText());
  EXPECT_EQ(Written(doc, XMLWRITE_UTF8), input);
  CXmlPosition end;
  doctype->GetEndPosition(end);
  // The XML declaration takes 38 bytes and the doctype another 38, so the zero-based end offset is
  // 76, the position of the "<" of <form>.
  EXPECT_EQ(end.offset, 76);  // past "]>"
}

// The rows fix when and how values are replaced. %p; may stand for %r; before r is declared, since
// the lookup happens at the point of use. Character references are replaced in the stored value
// while &amp; stays as written. A later declaration of the same name wins, and an ENTITY outside a
// DOCTYPE counts too.
TEST(XmlDoctype, EntityDeclarations) {
  struct Row {
    const char* input;
    const char* reference;
    // For a SYSTEM entity this is the quoted system identifier itself, not the content of a file;
    // a PUBLIC one does not resolve.
    const char* value;
  } rows[] = {
      {"<!DOCTYPE f [ <!ENTITY % p '<!ENTITY q \"v\">'> %p; ]><f/>", "&q;", "v"},
      {"<!DOCTYPE f [ <!ENTITY % p '%r;'> <!ENTITY % r '<!ENTITY q \"w\">'> %p; ]><f/>", "&q;", "w"},
      {"<!DOCTYPE f [ <!ENTITY e 'a>b'> ]><f/>", "&e;", "a>b"},
      {"<!DOCTYPE f [ <!ENTITY e SYSTEM 'file.xml'> ]><f/>", "&e;", "file.xml"},
      {"<!DOCTYPE f [ <!ENTITY e PUBLIC '-//x' 'y'> ]><f/>", "&e;", "<unresolved>"},
      {"<!DOCTYPE f [ <!ENTITY e '&#65;&#x42;&amp;'> ]><f/>", "&e;", "AB&amp;"},
      {"<!DOCTYPE f [ <!ENTITY e 'one'> <!ENTITY e 'two'> ]><f/>", "&e;", "two"},
      {"<!ENTITY top 'level'><f/>", "&top;", "level"},
  };
  for (const Row& row : rows) {
    // A fresh document for each row, since several rows declare the same name e with different
    // values.
    CXmlDocument doc;
    ASSERT_TRUE(ParseBytes(doc, row.input)) << row.input << ": " << ErrorText(doc);
    EXPECT_EQ(Resolved(doc, row.reference), row.value) << row.input;
  }

  // The predefined name amp can be declared only with XMLPARSE_REDEFINE. The same document is used
  // for both parses, so this also shows that a failed parse does not prevent a later one from
  // succeeding.
  CXmlDocument redefine;
  EXPECT_FALSE(ParseBytes(redefine, "<!DOCTYPE f [ <!ENTITY amp 'x'> ]><f/>"));
  EXPECT_EQ(ErrorText(redefine), "Internal error adding ENTITY");
  redefine.SetParseFlags(XMLPARSE_NODECL | XMLPARSE_REDEFINE);
  EXPECT_TRUE(ParseBytes(redefine, "<!DOCTYPE f [ <!ENTITY amp 'x'> ]><f>&amp;</f>"));
  EXPECT_EQ(TextOf(redefine, "f"), "x");
}

// Messages are compared whole, so their exact wording and rule number are fixed here. A parameter
// reference that comes first in the subset is reported as a missing "<"; after a declaration it
// reaches the lookup and gets the PEReference messages. Errors inside replacement markup carry the
// same text as at top level, as the two <!ENTITY> rows show.
TEST(XmlDoctype, Messages) {
  struct Row {
    const char* input;
    const char* message;
  } rows[] = {
      {"<!DOCTYPE 1form><f/>", "DOCTYPE Section, illegal first character of Name (Rule 5)."},
      {"<!DOCTYPE >", "DOCTYPE Section, illegal first character of Name (Rule 5)."},
      {"<!DOCTYPE f$><f/>", "Illegal DOCTYPE name character (Rule 28)."},
      {"<!DOCTYPE f x><f/>", "Impossible character in DOCTYPE declaration (Rule 28)."},
      {"<!DOCTYPE f SYS><f/>", "No more room to parse SYSTEM or PUBLIC (Rule 75)."},
      {"<!DOCTYPE f PUBLIK 'x'><f/>", "DOCTYPE ExternalID is not SYSTEM or PUBLIC (Rule 75)."},
      {"<!DOCTYPE f PUBLIC><f/>", "Not enough room to quote a string (Rule 11)."},
      {"<!DOCTYPE f PUBLIC x><f/>", "String not properly quoted (Rule 11)."},
      {"<!DOCTYPE f PUBLIC 'x><f/>", "Mismatched quotes (Rule 11)."},
      {"<!DOCTYPE f PUBLIC '{'><f/>", "Illegal PubidChar (Rule 13)."},
      {"<!DOCTYPE f PUBLIC 'x'><f/>", "No more room to quote a string (Rule 11)."},
      {"<!DOCTYPE f PUBLIC 'x' y><f/>", "PUBLIC SystemLiteral not properly quoted (Rule 11)."},
      {"<!DOCTYPE f SYSTEM><f/>", "No more room to parse a quoted string (Rule 11)."},
      {"<!DOCTYPE form SYSTEM form.dtd><f/>", "PUBLIS SystemLiteral not properly quoted (Rule 11)."},
      {"<!DOCTYPE f SYSTEM 'x' y><f/>", "Illegal character at contiuation point (Rule 28)."},
      {"<!DOCTYPE f [x]><f/>", "Ill-formed DOCTYPE child, missing < (Rule 29)."},
      {"<!DOCTYPE f [] x><f/>", "Missing closing > (Rule 28)."},
      {"<!DOCTYPE f [ <!ENTITY a 'b'> ] x", "Ill-formed DOCTYPE child, missing terminating > (Rule 28)."},
      {"<!DOCTYPE f [ <!ENTITY a 'b'> ]  ", "Error 2490 (Rule 28)."},
      {"<!DOCTYPE f [ <!ENTITY a 'b'> x ]><f/>", "Ill-formed DOCTYPE child, missing < (Rule 29)."},
      {"<!DOCTYPE form [ %p; ]><f/>", "Ill-formed DOCTYPE child, missing < (Rule 29)."},
      {"<!DOCTYPE form [ <!ENTITY a \"b\"> %undefined; ]><f/>", "Can't resolve DOCTYPE PEReference (Rule 69)."},
      {"<!DOCTYPE f [ <!ENTITY a 'b'> %p", "DOCTYPE PEReference is missing terminating semi-colon (Rule 69)."},
      {"<!DOCTYPE f [ <!ENTITY % p 'text'> %p; ]><f/>", "Unsupported (non-standalone) External Reference to \"text\""},
      {"<!DOCTYPE f [ <!ENTITY % p '%q;'> %p; ]><f/>", "Can't resolve embedded DOCTYPE PEReference (Rule 69)."},
      {"<!DOCTYPE f [ <!ENTITY % p '<!ENTITY>'> %p; ]><f/>", "Ill formed ENTITY section (Rule 71)."},
      {"<!DOCTYPE f [ <!ENTITY % p '<!ENTITY'> %p; ]><f/>", "Could not find terminator. Premature end of data encountered."},
      {"<!ENTITY><f/>", "Ill formed ENTITY section (Rule 71)."},
      {"<!ENTITY e><f/>", "Ill formed ENTITY section[2] (Rule 71)."},
      {"<!ENTITY  ><f/>", "First character of element name is not legal (Rule 5)."},
      {"<!ENTITY e PUB><f/>", "Ill formed ENTITY (PUBLIC) section (Rule 75)."},
      {"<!ENTITY e PUBLIX 'a'><f/>", "Ill formed ENTITY (PUBLIC) section[2] (Rule 75)."},
      {"<!ENTITY e SYS><f/>", "Ill formed ENTITY section (Rule 75)."},
      {"<!ENTITY e SYSTEX 'a'><f/>", "Ill formed ENTITY section[2] (Rule 75)."},
      {"<!ENTITY e x><f/>", "Ill formed ENTITY section[4] (Rule 71)."},
      {"<!ENTITY e 'a>b", "ENTITY value missing closing single quote (Rule 9)."},
      {"<!ENTITY e \"a>b", "ENTITY value missing closing double quote (Rule 9)."},
      {"<!ENTITY 1e 'x'><f/>", "Internal error adding ENTITY"},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    EXPECT_FALSE(ParseBytes(doc, row.input)) << row.input;
    EXPECT_EQ(ErrorText(doc), row.message) << row.input;
  }
}

// Two separate guards are covered, one on nesting depth and one on the total amount of expansion.
// Neither replaces the other: a cycle is deep, while the wide tree below has only six levels.
TEST(XmlDoctype, ParameterEntitiesCannotHangOrBlowUp) {
  struct Row {
    std::string input;
    const char* message;
  } rows[] = {
      // a reference to itself, directly and through its replacement text
      {"<!DOCTYPE f [ <!ENTITY % p '%p;'> %p; ]><f/>", "Parameter entity references nest too deeply (Rule 69)."},
      {"<!DOCTYPE f [ <!ENTITY % p '<!DOCTYPE x [ <!ENTITY a \"b\"> %p; ]>'> %p; ]><f/>",
       "Parameter entity references nest too deeply (Rule 69)."},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    EXPECT_FALSE(ParseBytes(doc, row.input)) << row.input;
    EXPECT_EQ(ErrorText(doc), row.message) << row.input;
  }

  // Each level refers to the next thirty times: 30^6 expansions unguarded.
  std::string laughs = "<!DOCTYPE f [ <!ENTITY % p6 '<!ENTITY z \"lol\">'>";
  for (int level = 5; level >= 1; --level) {
    // The declaration of a has to precede the references, because a subset that opens with a
    // parameter reference is rejected with a different message.
    laughs += " <!ENTITY % p" + std::to_string(level) + " '<!DOCTYPE x [ <!ENTITY a \"b\">";
    for (int i = 0; i < 30; ++i) laughs += " %p" + std::to_string(level + 1) + ";";
    laughs += " ]>'>";
  }
  // This one reference starts it all: it leads to 30 uses of %p2;, 900 of %p3;, 27,000 of %p4; and
  // so on. The expected message is the one about size, so the depth guard must not trip first.
  laughs += " %p1; ]><f/>";
  CXmlDocument doc;
  EXPECT_FALSE(ParseBytes(doc, laughs));
  EXPECT_EQ(ErrorText(doc), "Parameter entity expansion is too large (Rule 69).");
}

// A reference of a few bytes stands for its whole replacement text each
// time a text is read: what the references make beyond themselves is
// bounded by what the parse read, in texts and attribute values, and a
// name defined anew after its references counts at its new length.
TEST(XmlDoctype, EntityReferencesAreBoundedByWhatWasRead) {
  // 262,144 characters. With the 120,000 references in many, which take only 360,000 bytes, full
  // replacement would make over 31 billion characters.
  const std::string big(256 << 10, 'x');
  std::string many;
  for (int i = 0; i < 120000; ++i) many += "&e;";
  const std::string bigEntity = "<!ENTITY e '" + big + "'>";
  const char* const kTooMuch = "Entity references make too much text.";
  // In the row spread over elements, seven and three references share 2,621,440 characters between
  // two elements of a file of about 262,000 bytes. In the row five times the file, 120,000
  // references of 15 characters make 1,800,000 from 360,000 bytes of references, which must still
  // read.
  struct Row {
    const char* what;
    std::string input;
    const char* message;  // null: reads
  } rows[] = {
      {"in a text", "<!DOCTYPE f [ " + bigEntity + " ]><f>" + many + "</f>", kTooMuch},
      {"in an attribute", "<!DOCTYPE f [ " + bigEntity + " ]><f a='" + many + "'/>", kTooMuch},
      {"spread over elements", "<!DOCTYPE f [ " + bigEntity + " ]><f><g>&e;&e;&e;&e;&e;&e;&e;</g><g>&e;&e;&e;</g></f>",
       kTooMuch},
      {"defined anew after its references", "<!DOCTYPE f [ <!ENTITY e ''> ]><f>" + many + bigEntity + "</f>",
       kTooMuch},
      // Within the bounds: a megabyte over a small file, five times a large
      // one; the standard entities make less than they take.
      {"a megabyte", "<!DOCTYPE f [ <!ENTITY e '" + std::string(1000, 'y') + "'> ]><f>" + many.substr(0, 3000) + "</f>",
       nullptr},
      {"five times the file", "<!DOCTYPE f [ <!ENTITY e 'yyyyyyyyyyyyyyy'> ]><f>" + many + "</f>", nullptr},
      {"standard entities", "<f a='&amp;&lt;'>" + std::string(2000000, 'a') + "&amp;&lt;&gt;&quot;&apos;</f>", nullptr},
  };
  for (const Row& row : rows) {
    CXmlDocument doc;
    const BOOL bRead = ParseBytes(doc, row.input);
    // A null message doubles as the expectation that the parse succeeds.
    EXPECT_EQ(bRead, row.message == nullptr) << row.what;
    if (row.message) {
      EXPECT_EQ(ErrorText(doc), row.message) << row.what;
    }
  }
  // What reads resolves whole.
  CXmlDocument doc;
  // The first 3,000 bytes of many are exactly 1,000 references, as "&e;" takes three bytes; a
  // length not divisible by three would cut the last one apart.
  ASSERT_TRUE(ParseBytes(doc, "<!DOCTYPE f [ <!ENTITY e '" + std::string(1000, 'y') + "'> ]><f>" +
                                  many.substr(0, 3000) + "</f>"));
  // 1,000 references of 1,000 characters each: input that passes the bound must be expanded in
  // full, not cut short.
  EXPECT_EQ(TextOf(doc, "f"), std::string(1000000, 'y'));
}
