// CXmlAttribute: copying and clearing a name/value pair.
#include "foundations/XmlAttribute.h"

void CXmlAttribute::Assign(const CXmlAttribute& other) {
  if (this == &other) return;
  m_strName = other.m_strName;
  m_strValue = other.m_strValue;
}

void CXmlAttribute::Clear() {
  m_strName.Empty();
  m_strValue.Empty();
}
