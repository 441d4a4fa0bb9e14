// CXmlAttribute: one name/value pair of an XML element. The value is kept
// as it stands in the file: entity and character references unresolved.
#pragma once

#include "afx/String.h"

class CXmlAttribute {
public:
  CXmlAttribute() = default;
  CXmlAttribute(const CString& name, const CString& value) : m_strName(name), m_strValue(value) {}
  CXmlAttribute(const CXmlAttribute& other) : m_strName(other.m_strName), m_strValue(other.m_strValue) {}
  virtual ~CXmlAttribute() = default;

  virtual void Assign(const CXmlAttribute& other);
  virtual void Clear();
  CXmlAttribute& operator=(const CXmlAttribute& other) {
    Assign(other);
    return *this;
  }

  const CString& GetName() const { return m_strName; }
  const CString& GetValue() const { return m_strValue; }
  void SetName(const CString& name) { m_strName = name; }
  void SetValue(const CString& value) { m_strValue = value; }

  CString m_strName;
  CString m_strValue;
};
