// CXmlDocument: settings, entities, callbacks, the error record, and the
// document-level steps of reading (encoding detection, declaration or not)
// and writing (byte-order mark, declaration root).
#include "foundations/XmlDocument.h"

#include <cstring>
#include <new>

#include "foundations/XmlChars.h"
#include "foundations/XmlInputSource.h"
#include "foundations/XmlReader.h"

using namespace xmlchars;

namespace {
const char kDefaultDeclaration[] = "xml version=\"1.0\" standalone=\"yes\"";
}

CXmlDocument::CXmlDocument() {
  InitEntities();
  CreateRoot();
}

CXmlDocument::~CXmlDocument() {
  delete m_pRoot;
  DeleteCallbacks();
}

CXmlElement* CXmlDocument::CreateRoot() {
  delete m_pRoot;
  m_pRoot = CXmlElement::Create(nullptr, CXmlElement::kindDeclaration, this);
  return m_pRoot;
}

void CXmlDocument::InitEntities() {
  m_entities.Clear();
  m_entities.AddEntity("&amp;", "&");
  m_entities.AddEntity("&apos;", "'");
  m_entities.AddEntity("&gt;", ">");
  m_entities.AddEntity("&lt;", "<");
  m_entities.AddEntity("&quot;", "\"");
}

void CXmlDocument::DeleteCallbacks() {
  for (Callback* c : m_callbacks) delete c;
  m_callbacks.clear();
  m_nCallbacks = 0;
}

BOOL CXmlDocument::AddEntity(const CString& reference, const CString& value) {
  if (!(m_nParseFlags & XMLPARSE_REDEFINE)) {
    for (const char* predefined : {"&amp;", "&apos;", "&gt;", "&lt;", "&quot;"})
      if (reference == predefined) return FALSE;
  }
  return m_entities.AddEntity(reference, value);
}

void CXmlDocument::AppendCopies(const CXmlDocument& other) {
  if (!m_pRoot || !other.m_pRoot) return;
  // Copy first: appending to ourselves must not walk the growing list.
  std::vector<CXmlElement*> sources;
  int pos;
  CXmlElement* child;
  other.m_pRoot->GetFirstChildPosition(pos);
  while (other.m_pRoot->GetNextChild(pos, child)) sources.push_back(child);
  for (CXmlElement* source : sources) {
    CXmlElement* copy = CXmlElement::Create(m_pRoot, CXmlElement::kindElement, this);
    if (!copy) return;
    copy->Copy(*source);
  }
}

void CXmlDocument::Assign(const CXmlDocument& other) {
  if (this == &other) return;
  Clear();
  if (!m_pRoot && !CreateRoot()) return;
  if (other.m_pRoot) m_pRoot->Copy(*other.m_pRoot);
}

void CXmlDocument::CopyCallbacks(const CXmlDocument& other) {
  if (this == &other) return;
  DeleteCallbacks();
  for (const Callback* c : other.m_callbacks) {
    if (!c) continue;
    Callback* copy = new (std::nothrow) Callback(*c);
    if (!copy) return;
    m_callbacks.push_back(copy);
    ++m_nCallbacks;
  }
}

int CXmlDocument::CountElements(LPCTSTR path) const { return m_pRoot ? m_pRoot->CountChildren(path) : 0; }

void CXmlDocument::Clear() {
  DeleteCallbacks();
  m_entities.Clear();
  ClearError();
  delete m_pRoot;
  m_pRoot = nullptr;
  m_bIgnoreWhiteText = FALSE;
  m_nParseFlags = XMLPARSE_NODECL;
  m_nWriteFlags = 0;
  m_bStandalone = TRUE;
  m_strEncoding.Empty();
  m_strVersion.Empty();
  InitEntities();
  CreateRoot();
}

CXmlElement* CXmlDocument::FindElement(LPCTSTR path) const { return m_pRoot ? m_pRoot->FindChild(path) : nullptr; }

void CXmlDocument::GetIndent(int& enabled, int& current, int& step) const {
  enabled = m_nIndentEnabled;
  current = m_nIndentCurrent;
  step = m_nIndentStep;
}

void CXmlDocument::SetIndent(int enabled, int current, int step) {
  m_nIndentEnabled = enabled;
  m_nIndentCurrent = current;
  m_nIndentStep = step;
}

void CXmlDocument::GetEncoding(CString& encoding) const {
  encoding = (m_nWriteFlags & XMLWRITE_UTF16) ? CString("UTF-16") : m_strEncoding;
}

int CXmlDocument::CountAllElements() const { return m_pRoot ? m_pRoot->CountDescendants() : 0; }

BOOL CXmlDocument::GetError(CString& name, CXmlPosition& start, CXmlPosition& end, CString* text) const {
  name = m_strErrorName;
  start = m_errorStart;
  end = m_errorEnd;
  if (text) *text = m_strErrorText;
  return m_bError;
}

BOOL CXmlDocument::ResolveEntity(const CString& reference, CString& value) const {
  return m_entities.Resolve(reference, value);
}

BOOL CXmlDocument::SetIgnoreWhiteText(BOOL ignore) {
  const BOOL old = m_bIgnoreWhiteText;
  m_bIgnoreWhiteText = ignore;
  return old;
}

BOOL CXmlDocument::SetPathSeparator(char separator) {
  if (separator == 0) return FALSE;
  m_chPathSeparator = separator;
  return TRUE;
}

int CXmlDocument::SetParseFlags(int flags) {
  const int old = m_nParseFlags;
  m_nParseFlags = flags;
  return old;
}

int CXmlDocument::SetWriteFlags(int flags) {
  const int old = m_nWriteFlags;
  m_nWriteFlags = flags;
  return old;
}

void CXmlDocument::SetError(const CString& name, const CXmlPosition& start, const CXmlPosition& end, LPCTSTR text) {
  if (m_bError) return;
  m_bError = TRUE;
  m_strErrorName = name;
  m_errorStart = start;
  m_errorEnd = end;
  m_strErrorText = text ? text : "";
}

void CXmlDocument::ClearError() {
  m_bError = FALSE;
  m_errorStart = CXmlPosition();
  m_errorEnd = CXmlPosition();
  m_strErrorName.Empty();
  m_strErrorText.Empty();
}

void CXmlDocument::SetDocumentError(LPCTSTR text) {
  m_bError = TRUE;
  m_strErrorName.Empty();
  m_errorStart = CXmlPosition();
  m_errorEnd = CXmlPosition();
  m_strErrorText = text;
}

void CXmlDocument::SetDefaultDeclaration(CXmlElement* root) {
  root->DeleteAttributes();
  root->SetText(kDefaultDeclaration);
  root->AddAttributeRaw("version", "1.0");
  root->AddAttributeRaw("standalone", "yes");
}

// ---------------------------------------------------------------------------
// Reading

BOOL CXmlDocument::Parse(CXmlInputSource* source) {
  // Running out of memory is a failure of this parse, as any other.
  try {
    return ParseSource(source);
  } catch (const std::bad_alloc&) {
    SetDocumentError("Can't allocate memory.");
    return FALSE;
  }
}

BOOL CXmlDocument::ParseSource(CXmlInputSource* source) {
  ClearError();
  if (!m_pRoot && !CreateRoot()) {
    SetDocumentError("Can't allocate memory.");
    return FALSE;
  }
  CXmlInputSource empty;
  if (!source) source = &empty;
  const int size = source->GetSize();
  if (size < 4) SetDocumentError("Too few bytes to parse.");

  // Encoding from the first four bytes; the declaration does not change it.
  const BYTE b0 = source->ByteAt(0), b1 = source->ByteAt(1), b2 = source->ByteAt(2), b3 = source->ByteAt(3);
  int start = 0;
  if (b0 == 0xFE) {
    if (b1 != 0xFF) {
      SetDocumentError("Second character of Byte Order Mark is invalid for UTF-16 Big Endian (Appendix F).");
      return FALSE;
    }
    source->SetTwoByte(TRUE);
    start = 2;
  } else if (b0 == 0xFF) {
    if (b1 != 0xFE) {
      SetDocumentError("Second character of Byte Order Mark is invalid for UTF-16 Little Endian (Appendix F).");
      return FALSE;
    }
    source->SetTwoByte(FALSE);
    start = 2;
  } else if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
    // Editors put this mark before UTF-8 text, which we read as it is.
    source->SetSingleByte();
    start = 3;
  } else if (b0 == '<') {
    if (b1 == 0 && b2 == '?' && b3 == 0) source->SetTwoByte(FALSE);
    else if (b1 == 0 && b2 == 0 && b3 == 0) source->SetFourByte(4321);
    else source->SetSingleByte();
  } else if (b0 == 0 && b1 == 0x3C && b2 == 0 && b3 == 0x3F) {
    source->SetTwoByte(TRUE);
  } else if (b0 == 0 && b1 == 0x3C && b2 == 0 && b3 == 0) {
    source->SetFourByte(3412);
  } else if (b0 == 0 && b1 == 0 && b2 == 0x3C && b3 == 0) {
    source->SetFourByte(2143);
  } else if (b0 == 0 && b1 == 0 && b2 == 0 && b3 == 0x3C) {
    source->SetFourByte(1234);
  } else if (IsWhite(char(b0))) {
    // Blank lines before the first tag are skipped below.
    source->SetSingleByte();
  } else {
    SetDocumentError("Can't determine Character Encoding (Appendix F).");
    return FALSE;
  }

  CXmlReader reader(this);
  CString decodeError;
  if (!reader.Load(source, start, decodeError)) {
    SetDocumentError(decodeError);
    return FALSE;
  }
  const char* p = reader.Begin();
  const char* end = reader.End();
  while (p < end && IsWhite(*p)) ++p;
  if (p >= end) {
    SetDocumentError("Document is all white space (Rule 1).");
    return FALSE;
  }

  if (end - p >= 5 && p[0] == '<' && p[1] == '?' && AfxAsciiLower(p[2]) == 'x' && AfxAsciiLower(p[3]) == 'm' &&
      AfxAsciiLower(p[4]) == 'l') {
    if (!(m_nParseFlags & XMLPARSE_ANYCASEDECL) && (p[2] != 'x' || p[3] != 'm' || p[4] != 'l')) {
      SetDocumentError("XML Declaration is not lower case (Rule 23).");
      return FALSE;
    }
    if (std::string_view(p, size_t(end - p)).find("?>") == std::string_view::npos) {
      SetDocumentError("Can't find the end of the end of the beginning-of-XML tag (?>).");
      return FALSE;
    }
    m_pRoot->SetKind(CXmlElement::kindDeclaration);
    if (!reader.ParseNode(m_pRoot, p)) {
      SetDefaultDeclaration(m_pRoot);
      return FALSE;
    }
    if (m_nParseFlags & XMLPARSE_ONEELEMENT) {
      int elements = 0, pos;
      CXmlElement* child;
      m_pRoot->GetFirstChildPosition(pos);
      while (m_pRoot->GetNextChild(pos, child)) {
        if (child->GetKind() == CXmlElement::kindElement && ++elements == 2) {
          SetDocumentError("There can be only one element (Rule 1).");
          child->GetStartPosition(m_errorStart);
          m_errorEnd = m_errorStart;
          m_strErrorName = child->GetName();
          return FALSE;
        }
      }
    }
    return TRUE;
  }

  if (*p == '<' && (m_nParseFlags & XMLPARSE_NODECL)) {
    SetDefaultDeclaration(m_pRoot);
    m_strVersion = "1.0";
    m_bStandalone = TRUE;
    while (p < end) {
      CXmlElement* child = CXmlElement::Create(m_pRoot, *p == '<' ? CXmlElement::kindElement : CXmlElement::kindText, this);
      if (!child || !reader.ParseNode(child, p)) {
        m_pRoot->DeleteChildren();
        return FALSE;
      }
    }
    return TRUE;
  }
  SetDocumentError(*p == '<' ? "Can't find beginning-of-XML tag (<?xml) regardless of case."
                             : "First non-space character is not '<' (Rule 1).");
  return FALSE;
}

// ---------------------------------------------------------------------------
// Writing

BOOL CXmlDocument::Write(std::string& out) {
  if (!m_pRoot) return TRUE;
  const size_t mark = out.size();
  const int indent = m_nIndentCurrent;
  BOOL ok = TRUE;
  if (m_nWriteFlags & XMLWRITE_NODECL) {
    int pos;
    CXmlElement* child;
    m_pRoot->GetFirstChildPosition(pos);
    while (ok && m_pRoot->GetNextChild(pos, child)) ok = child->Write(out);
  } else {
    // The mark only before two-byte characters: one byte a character wins.
    if ((m_nWriteFlags & XMLWRITE_UTF16) && !(m_nWriteFlags & XMLWRITE_BYTES))
      out += (m_nWriteFlags & XMLWRITE_BIGENDIAN) ? "\xFE\xFF" : "\xFF\xFE";
    ok = m_pRoot->Write(out);
  }
  if (!ok) {
    out.resize(mark);
    m_nIndentCurrent = indent;
  }
  return ok;
}

BOOL CXmlDocument::Write(CByteArray& out) {
  std::string bytes;
  if (!Write(bytes)) return FALSE;
  const INT_PTR old = out.GetSize();
  out.SetSize(old + INT_PTR(bytes.size()));
  if (!bytes.empty()) std::memcpy(out.GetData() + old, bytes.data(), bytes.size());
  return TRUE;
}

// ---------------------------------------------------------------------------
// Callbacks

BOOL CXmlDocument::AddCallback(LPCTSTR elementName, XMLELEMENTCALLBACK function, DWORD_PTR userData) {
  if (!elementName || !*elementName || !function) return FALSE;
  for (const Callback* c : m_callbacks)
    if (c && c->name == elementName && c->function == function && c->userData == userData) return FALSE;
  Callback* c = new (std::nothrow) Callback{CString(elementName), function, userData};
  if (!c) return FALSE;
  m_callbacks.push_back(c);
  ++m_nCallbacks;
  return TRUE;
}

BOOL CXmlDocument::GetFirstCallbackPosition(int& pos) const {
  pos = 0;
  return !m_callbacks.empty();
}

BOOL CXmlDocument::GetNextCallback(int& pos, CString& name, XMLELEMENTCALLBACK& function, DWORD_PTR& userData) const {
  if (pos < 0 || size_t(pos) >= m_callbacks.size() || !m_callbacks[size_t(pos)]) return FALSE;
  const Callback* c = m_callbacks[size_t(pos++)];
  name = c->name;
  function = c->function;
  userData = c->userData;
  return TRUE;
}

void CXmlDocument::InvokeCallbacks(CXmlElement* element) {
  if (!element || m_nCallbacks == 0) return;
  const CString& name = element->GetName();
  // By index: a callback may register or remove others.
  for (size_t i = 0; i < m_callbacks.size(); ++i) {
    const Callback* c = m_callbacks[i];
    if (!c || c->name != name) continue;
    try {
      c->function(c->userData, element);
    } catch (...) {
      // A failing callback is skipped; the next one still runs.
    }
  }
}

void CXmlDocument::RemoveCallback(LPCTSTR elementName, XMLELEMENTCALLBACK function, DWORD_PTR userData) {
  for (Callback*& c : m_callbacks) {
    if (c && c->name == (elementName ? elementName : "") && c->function == function && c->userData == userData) {
      delete c;
      c = nullptr;  // the slot stays, as positions handed out may point past it
      --m_nCallbacks;
      return;
    }
  }
}
