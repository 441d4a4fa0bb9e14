// CXmlElement: one node of the XML tree (declaration, comment, CDATA,
// element, text or markup declaration) with its children and attributes,
// path lookups, and the writer that turns a subtree into bytes. Texts are
// UTF-8; attribute values and text nodes are kept as they stand in a file,
// references unresolved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "afx/Array.h"
#include "afx/String.h"
#include "foundations/XmlAttribute.h"
#include "foundations/XmlPosition.h"

class CXmlDocument;
class CXmlInputSource;
class CXmlReader;

class CXmlElement {
public:
  // Node kinds; stored files and callers use these numbers.
  enum Kind {
    kindNone = 0,
    kindDeclaration = 1,  // XML declaration (root) or processing instruction
    kindComment = 2,
    kindCData = 3,
    kindElement = 4,
    kindText = 5,
    kindMarkup = 6,  // <!DOCTYPE ...>, <!ENTITY ...> and other <!...>
  };

  CXmlElement() = default;
  CXmlElement(const CXmlElement&) = delete;
  virtual ~CXmlElement();

  // Allocates a node of this kind; with a parent it is appended there and
  // takes the parent's document when none is given. NULL on allocation failure.
  static CXmlElement* Create(CXmlElement* parent, int kind, CXmlDocument* document);

  // ---- Writing ----
  // One character code in the encoding the write flags choose; FALSE when
  // the code cannot be encoded.
  virtual BOOL WriteChar(int code, int flags, std::string& out);
  // Whole UTF-8 text with write flag 256; FALSE when it is not UTF-8.
  virtual BOOL WriteString(const CString& text, int flags, std::string& out);
  virtual void WriteNewLine(std::string& out);
  virtual BOOL WriteAttributes(std::string& out);
  virtual BOOL WriteChildren(std::string& out);
  virtual void Indent();
  virtual void Unindent();
  // Appends the node and its subtree. FALSE (error recorded in the document,
  // out unchanged) when a text cannot be written readably.
  virtual BOOL Write(std::string& out);
  BOOL Write(CByteArray& out);

  // ---- Reading ----
  // Parses one node of this node's kind from start, with all its content.
  virtual BOOL Parse(const CXmlPosition& start, CXmlInputSource* source);
  virtual void ReportError(const char* text);
  // Replaces entity and character references in text when every one of them
  // resolves; otherwise leaves text as it was.
  virtual void ResolveEntities(CString& text) const;
  // Trims, takes off one pair of quotes; TRUE when a closing quote was there.
  virtual BOOL StripQuotes(CString& text, char quote) const;
  static void GetTagName(const CString& text, CString& name);

  // ---- Tree ----
  virtual void AddChild(CXmlElement* child);
  virtual void DeleteChildren();
  virtual void RemoveChild(CXmlElement* child);
  virtual void ClearParent() { m_pParent = nullptr; }
  virtual BOOL GetFirstChildPosition(int& pos) const;
  virtual BOOL GetNextChild(int& pos, CXmlElement*& child) const;
  virtual int GetChildCount() const { return int(m_children.size()); }
  CXmlElement* GetChild(int index) const {
    return index >= 0 && size_t(index) < m_children.size() ? m_children[size_t(index)] : nullptr;
  }

  // ---- Attributes ----
  // Adds an attribute; the value is kept as it stands in a file (references
  // are resolved by GetAttributeValue) after CR, LF and TAB become spaces.
  // The writer escapes what the reader would misread ('<', '>', quotes,
  // white space at either end), so the value reads back equal. FALSE for a
  // repeated name.
  virtual BOOL AddAttribute(const CString& name, const CString& value);
  // The reader's form: as AddAttribute, and a value holding '<' is refused.
  BOOL AddAttributeRaw(std::string_view name, std::string_view value, bool checkUnique = true, bool refuseLess = true);
  virtual void RemoveAttribute(LPCTSTR name);
  virtual void RemoveAttributeByValue(LPCTSTR value);
  virtual void DeleteAttributes();
  virtual BOOL GetFirstAttributePosition(int& pos) const;
  virtual BOOL GetNextAttribute(int& pos, CXmlAttribute*& attribute) const;
  virtual CXmlAttribute* FindAttribute(LPCTSTR name) const;
  virtual BOOL GetAttributeValue(LPCTSTR name, CString& value) const;
  virtual BOOL GetAttribute(CXmlAttribute& attribute) const;
  virtual BOOL GetAttributeByValue(CXmlAttribute& attribute) const;
  virtual int GetAttributeCount() const { return int(m_attributes.size()); }

  // ---- Content ----
  // Appends a text child holding text escaped for XML.
  virtual BOOL AddText(const CString& text);
  virtual void Copy(const CXmlElement& source);
  virtual void Clear();
  CXmlElement& operator=(const CXmlElement& source) {
    Copy(source);
    return *this;
  }

  // ---- Paths ----
  virtual BOOL SplitPath(const CString& path, CString& first, int& index, CString& rest) const;
  virtual CXmlElement* FindChild(LPCTSTR path) const;
  virtual int CountChildren(LPCTSTR path) const;
  virtual void GetIndexedName(CString& out) const;
  virtual void GetPath(CString& out) const;
  virtual CXmlElement* FindAncestor(LPCTSTR name) const;
  virtual void GetAllText(CString& out) const;
  virtual int CountDescendants() const;

  // ---- Fields ----
  virtual BOOL IsAborted() const { return m_bAborted; }
  virtual void SetAborted(BOOL aborted) { m_bAborted = aborted; }
  virtual void GetStartPosition(CXmlPosition& pos) const { pos = m_start; }
  virtual void GetEndPosition(CXmlPosition& pos) const { pos = m_end; }
  virtual CXmlDocument* GetDocument() const { return m_pDocument; }
  virtual CXmlElement* GetParent() const { return m_pParent; }
  virtual void GetText(CString& text) const { text = m_strText; }
  virtual void GetName(CString& name) const { name = m_strName; }
  const CString& GetText() const { return m_strText; }
  const CString& GetName() const { return m_strName; }
  virtual int GetKind() const { return m_nKind; }
  virtual BOOL IsWhiteText() const { return m_bWhiteText; }
  virtual BOOL IsRoot() const { return m_pParent == nullptr; }
  BOOL IsClosed() const { return m_bClosed; }
  BOOL IsEmptyTag() const { return m_bEmptyTag; }
  void SetEmptyTag(BOOL empty) { m_bEmptyTag = empty; }
  virtual void SetText(const CString& text) { m_strText = text; }
  virtual void SetDocument(CXmlDocument* document) { m_pDocument = document; }
  virtual void SetName(const CString& name) { m_strName = name; }
  virtual void SetKind(int kind) { m_nKind = (kind >= 0 && kind <= kindMarkup) ? kind : kindNone; }

private:
  friend class CXmlReader;
  struct WriteContext;

  BOOL WriteNode(WriteContext& ctx);
  size_t EstimateSize(int indent, int step) const;
  int PathSeparator() const;
  int WriteFlags() const;

  CXmlDocument* m_pDocument = nullptr;
  CXmlElement* m_pParent = nullptr;
  std::vector<CXmlElement*> m_children;
  std::vector<CXmlAttribute*> m_attributes;
  CString m_strText;
  CString m_strName;
  int m_nKind = kindNone;
  CXmlPosition m_start;
  CXmlPosition m_end;
  BOOL m_bAborted = FALSE;
  BOOL m_bClosed = FALSE;
  BOOL m_bWhiteText = FALSE;
  BOOL m_bEmptyTag = FALSE;
};
