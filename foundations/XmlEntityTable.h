// CXmlEntityTable: the entities a document knows, kept as reference texts
// ("&name;") in ascending byte order beside their replacement texts. An
// ordered map keeps both lookups and entering logarithmic, so a document
// that declares many entities reads in linear time.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "afx/String.h"

class CXmlEntityTable {
public:
  CXmlEntityTable() = default;
  CXmlEntityTable(const CXmlEntityTable& other) { Copy(other); }
  virtual ~CXmlEntityTable() = default;

  // Enters or replaces an entity; character references in the value are
  // expanded. FALSE for a malformed reference or value.
  virtual BOOL AddEntity(const CString& reference, const CString& value);
  virtual void Copy(const CXmlEntityTable& other);
  virtual void Clear();
  virtual BOOL GetFirstPosition(int& pos) const;
  virtual BOOL GetNext(int& pos, CString& reference, CString& value) const;
  virtual int GetCount() const;
  // Checks a reference found in text; *rule gets the XML 1.0 rule broken
  // (0 for a well-formed but unknown name).
  virtual BOOL CheckReference(const CString& reference, int* rule) const;
  // The replacement text of a named or character reference.
  virtual BOOL Resolve(const CString& reference, CString& value) const;
  CXmlEntityTable& operator=(const CXmlEntityTable& other) {
    Copy(other);
    return *this;
  }

  // The same checks without building strings, for the reader's hot path.
  BOOL CheckReference(std::string_view reference, int* rule) const;
  BOOL Resolve(std::string_view reference, std::string& value) const;
  // The length of a named reference's replacement text, 0 for an unknown
  // name (a character reference never makes more than its own length).
  size_t ReplacementLength(std::string_view reference) const;

private:
  using Map = std::map<std::string, CString, std::less<>>;
  const Map::value_type* At(int pos) const;  // by position, for enumeration

  Map m_entities;
  mutable std::vector<const Map::value_type*> m_order;  // rebuilt when stale
  mutable bool m_orderStale = false;
};
