// vyr::CScreenImporter: turns one screen of the earlier screen product's
// catalog (SRVNPNL1 and SRVNPNL2 under a catalog owner) into the content of
// a new, empty form: its tables, joins and sort order, then its fields as
// labels and bound text boxes with their defaults and rules, and a row of
// buttons.
#pragma once

#include "afx/String.h"
#include "win32/WinTypes.h"

class CVyrDoc;

namespace vyr {

class CScreenImporter {
public:
  // FALSE when nothing usable was imported (the importer has said why).
  BOOL Import(LPCTSTR lpszServer, LPCTSTR lpszCatalogOwner, LPCTSTR lpszScreenOwner, LPCTSTR lpszScreenId,
              CVyrDoc* pDoc);
};

}  // namespace vyr
