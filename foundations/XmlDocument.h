// CXmlDocument: an XML document of the form files (full-screen-edit forms
// and XML form files): the tree under a declaration root, the entity table,
// element callbacks, read and write settings, and the first error of the
// last parse or tree operation.
#pragma once

#include <string>
#include <vector>

#include "afx/Array.h"
#include "afx/String.h"
#include "foundations/XmlElement.h"
#include "foundations/XmlEntityTable.h"
#include "foundations/XmlPosition.h"

class CXmlInputSource;

// Called for every completed node whose name matches; the result is ignored.
typedef BOOL (*XMLELEMENTCALLBACK)(DWORD_PTR userData, CXmlElement* element);

// Parse flags.
enum : int {
  XMLPARSE_ANYCASEDECL = 1,      // the XML declaration may be in any case
  XMLPARSE_REDEFINE = 2,         // the predefined entities may be redefined
  XMLPARSE_CHECKTEXT = 8,        // check text even with XMLPARSE_KEEPWHITE
  XMLPARSE_NODECL = 16,          // a document without declaration is accepted
  XMLPARSE_ONEELEMENT = 32,      // only one top-level element
  XMLPARSE_LOOSECOMMENT = 64,    // a comment may contain "--"
  XMLPARSE_KEEPWHITE = 128,      // keep white text, don't check references
};

// Write flags.
enum : int {
  XMLWRITE_NODECL = 2,      // top-level nodes only, no declaration or mark
  XMLWRITE_UTF16 = 4,       // two bytes a character, with byte-order mark
  XMLWRITE_BIGENDIAN = 8,   // with 4: big-endian; with 16: order 1234
  XMLWRITE_UCS4 = 16,       // four bytes, order 4321 (1234 with 8)
  XMLWRITE_UCS4_2143 = 32,  // four bytes, order 2143
  XMLWRITE_UCS4_3412 = 64,  // four bytes, order 3412
  XMLWRITE_BYTES = 128,     // the text's own bytes, unchanged
  XMLWRITE_UTF8 = 256,      // UTF-8, checked
};

class CXmlDocument {
public:
  CXmlDocument();
  CXmlDocument(const CXmlDocument&) = delete;
  virtual ~CXmlDocument();

  virtual CXmlElement* CreateRoot();
  virtual void InitEntities();
  virtual void DeleteCallbacks();
  virtual BOOL AddEntity(const CString& reference, const CString& value);
  virtual void AppendCopies(const CXmlDocument& other);
  virtual void Assign(const CXmlDocument& other);
  virtual void CopyCallbacks(const CXmlDocument& other);
  virtual int CountElements(LPCTSTR path) const;
  virtual void Clear();
  virtual CXmlElement* FindElement(LPCTSTR path) const;
  virtual void GetIndent(int& enabled, int& current, int& step) const;
  virtual void GetEncoding(CString& encoding) const;
  virtual CXmlEntityTable& GetEntityTable() { return m_entities; }
  const CXmlEntityTable& GetEntityTable() const { return m_entities; }
  virtual BOOL GetIgnoreWhiteText() const { return m_bIgnoreWhiteText; }
  virtual int CountAllElements() const;
  virtual char GetPathSeparator() const { return m_chPathSeparator; }
  virtual int GetParseFlags() const { return m_nParseFlags; }
  virtual BOOL GetError(CString& name, CXmlPosition& start, CXmlPosition& end, CString* text) const;
  BOOL HasError() const { return m_bError; }
  const CString& GetErrorText() const { return m_strErrorText; }
  virtual CXmlElement* GetRoot() const { return m_pRoot; }
  virtual void GetVersion(CString& version) const { version = m_strVersion; }
  virtual int GetWriteFlags() const { return m_nWriteFlags; }
  virtual BOOL GetStandalone() const { return m_bStandalone; }
  // Builds the tree from the source's bytes; FALSE with the error record set.
  virtual BOOL Parse(CXmlInputSource* source);
  virtual BOOL ResolveEntity(const CString& reference, CString& value) const;
  virtual void SetIndent(int enabled, int current, int step);
  virtual void SetEncoding(LPCTSTR encoding) { m_strEncoding = encoding; }
  virtual BOOL SetIgnoreWhiteText(BOOL ignore);
  virtual BOOL SetPathSeparator(char separator);
  virtual int SetParseFlags(int flags);
  // Records an error unless one is recorded already.
  virtual void SetError(const CString& name, const CXmlPosition& start, const CXmlPosition& end, LPCTSTR text);
  virtual void SetStandalone(BOOL standalone) { m_bStandalone = standalone; }
  virtual void SetVersion(LPCTSTR version) { m_strVersion = version; }
  virtual int SetWriteFlags(int flags);
  // Appends the document's bytes. FALSE (out unchanged, error recorded) when
  // a text is not UTF-8 or could not be read back as written.
  virtual BOOL Write(std::string& out);
  BOOL Write(CByteArray& out);

  virtual BOOL AddCallback(LPCTSTR elementName, XMLELEMENTCALLBACK function, DWORD_PTR userData);
  virtual BOOL GetFirstCallbackPosition(int& pos) const;
  virtual void InvokeCallbacks(CXmlElement* element);
  virtual BOOL GetNextCallback(int& pos, CString& name, XMLELEMENTCALLBACK& function, DWORD_PTR& userData) const;
  virtual void RemoveCallback(LPCTSTR elementName, XMLELEMENTCALLBACK function, DWORD_PTR userData);
  BOOL HasCallbacks() const { return m_nCallbacks > 0; }

  CXmlDocument& operator=(const CXmlDocument& other) {
    Assign(other);
    return *this;
  }
  CXmlDocument& operator+=(const CXmlDocument& other) {
    AppendCopies(other);
    return *this;
  }

  // Indentation state moved by the writer.
  void AddIndent(int delta) { m_nIndentCurrent += delta; }

private:
  friend class CXmlReader;
  struct Callback {
    CString name;
    XMLELEMENTCALLBACK function;
    DWORD_PTR userData;
  };

  void ClearError();
  // Document-level messages replace whatever is recorded.
  void SetDocumentError(LPCTSTR text);
  void SetDefaultDeclaration(CXmlElement* root);
  BOOL ParseSource(CXmlInputSource* source);

  CXmlElement* m_pRoot = nullptr;
  std::vector<Callback*> m_callbacks;
  int m_nCallbacks = 0;
  CXmlEntityTable m_entities;
  BOOL m_bIgnoreWhiteText = FALSE;
  int m_nIndentEnabled = 0;
  int m_nIndentCurrent = 0;
  int m_nIndentStep = 0;
  int m_nParseFlags = XMLPARSE_NODECL;
  int m_nWriteFlags = XMLWRITE_BYTES;
  BOOL m_bError = FALSE;
  CXmlPosition m_errorStart;
  CXmlPosition m_errorEnd;
  CString m_strErrorName;
  CString m_strErrorText;
  CString m_strEncoding;
  BOOL m_bStandalone = TRUE;
  CString m_strVersion;
  char m_chPathSeparator = '.';
};
