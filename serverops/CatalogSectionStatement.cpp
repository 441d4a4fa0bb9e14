// The catalog-section statement: package set-up, host variables, cursor.
#include "serverops/CatalogSectionStatement.h"

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltHostVariable.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"

namespace vyr {

// Only keeps the two references; the work runs in the order Prepare, SetValues, Open, then Fetch
// until it returns nothing.
CCatalogSectionStatement::CCatalogSectionStatement(CKoltStatement& statement, const catalog::Section& section)
    : m_statement(statement), m_section(section) {}

// The variables go before the statement that holds them.
CCatalogSectionStatement::~CCatalogSectionStatement() = default;

BOOL CCatalogSectionStatement::Prepare(CKoltServer& server) {
  try {
    const bool bComponents = m_section.IsComponents();
    const char* pszCollection = bComponents ? catalog::kComponentCollection : catalog::kProductCollection;
    const char* pszToken = bComponents ? catalog::kComponentToken : catalog::kProductToken;
    // The same token picks the collection on the server and goes into the statement below, so both
    // follow the one choice made by IsComponents.
    m_statement.m_dispatch.SetPackageCollection(server.m_dispatch.GetPackageCollection(pszCollection, pszToken));
    m_statement.m_dispatch.SetPackageName(m_section.package);
    m_statement.m_dispatch.SetConsistencyToken(pszToken);
    m_statement.m_dispatch.SetSectionNumber(m_section.section);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // Starting from an empty vector, a repeated Prepare again ends with one variable per role, in
  // role order, which SetValues relies on to pair them by index.
  m_variables.clear();
  for (size_t i = 0; i < m_section.roles.size(); ++i) {
    m_variables.emplace_back(m_statement.AddHostVariable());
    if (!m_variables.back()) return FALSE;
  }
  return TRUE;
}

BOOL CCatalogSectionStatement::SetValues(const std::function<BOOL(CKoltHostVariable&, catalog::Role)>& setValue) {
  // Before Prepare, a section of three roles has no variables yet, so 0 against 3 returns FALSE
  // without a call to the setter.
  if (m_variables.size() != m_section.roles.size()) return FALSE;
  for (size_t i = 0; i < m_variables.size(); ++i)
    if (!setValue(*m_variables[i], m_section.roles[i])) return FALSE;
  return TRUE;
}

BOOL CCatalogSectionStatement::Open() {
  if (m_statement.Open()) return TRUE;
  AfxMessageBox(m_statement.m_error.m_strError, MB_OK);
  // Emptied once shown, so that a later look at the statement's error does not find this text
  // again.
  m_statement.m_error.m_strError.Empty();
  return FALSE;
}

std::unique_ptr<CKoltDispatch> CCatalogSectionStatement::Fetch() {
  return std::unique_ptr<CKoltDispatch>(m_statement.Fetch(-1));
}

}  // namespace vyr
