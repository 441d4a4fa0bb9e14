// vyr::CCatalogSectionStatement: a statement on one section of the catalog
// package with its host variables, one per role of the section. The caller
// keeps the statement and its connection, picks the section and gives each
// role's value; this sets up the package, opens the cursor and fetches.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "commonui/CatalogSections.h"
#include "foundations/KoltWrappers.h"

class CKoltDispatch;
class CKoltHostVariable;
class CKoltServer;
class CKoltStatement;

namespace vyr {

class CCatalogSectionStatement {
public:
  // Both must outlive this object.
  CCatalogSectionStatement(CKoltStatement& statement, const catalog::Section& section);
  CCatalogSectionStatement(const CCatalogSectionStatement&) = delete;
  CCatalogSectionStatement& operator=(const CCatalogSectionStatement&) = delete;
  ~CCatalogSectionStatement();

  // Points the statement at the section of the product's or the
  // component's package in the server's collection, then adds the host
  // variables. FALSE when the component refuses a step.
  BOOL Prepare(CKoltServer& server);
  // Gives each variable its value in role order; FALSE at the first the
  // setter refuses.
  BOOL SetValues(const std::function<BOOL(CKoltHostVariable&, catalog::Role)>& setValue);
  // Opens the cursor; on failure shows the component's text and clears it.
  BOOL Open();
  // The next row, or nothing at the end of the data or on a failure.
  std::unique_ptr<CKoltDispatch> Fetch();

private:
  CKoltStatement& m_statement;
  const catalog::Section& m_section;
  std::vector<std::unique_ptr<CKoltHostVariable>> m_variables;
};

}  // namespace vyr
