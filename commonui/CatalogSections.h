// The catalog sections both programs' object lists run: which pre-bound
// section of the product's package (or, for tables on servers of type 15,
// of the component's own) lists stored forms or tables, views and aliases
// for the patterns typed, and what its host variables stand for. Neither
// object list writes catalog SQL.
#pragma once

#include <vector>

#include "afx/String.h"
#include "win32/WinTypes.h"

namespace catalog {

// The product's package and the component's own.
constexpr const char* kProductCollection = "Sorvane";
constexpr const char* kProductPackage = "VYRP1";
constexpr const char* kProductToken = "3938973228655021";
constexpr const char* kComponentCollection = "KOLT";
constexpr const char* kComponentPackage = "RAAKOLT1";
constexpr const char* kComponentToken = "0000000000008244";
// The form kind of full-screen-edit forms, the kind the list asks for.
constexpr int kFormKindFse = 4;

// What one host variable of a section stands for.
enum Role { kOwner, kName, kType, kDatabase, kTablespace, kFormKind, kCatalogId };

struct Section {
  const char* package;
  short section;
  std::vector<Role> roles;

  // The section's package is the component's own.
  bool IsComponents() const;
};

enum Kind { kForms = 0, kTables = 1 };

// The section for a listing. bFilters: the database and tablespace
// filters and the object type are in use (servers of type 2); bAllTypes:
// the type chosen is every type. The patterns' shapes choose among the
// filtered sections: no "%", a "%" first, or a "%" further on.
Section ChooseSection(int nKind, bool bFilters, short nServerType, short nCatalogId, const CString& owner,
                      const CString& name, bool bAllTypes, const CString& database, const CString& tablespace);

// The values a section's host variables take, made from the patterns as
// typed: owner and name upper-cased unless quoted (not on servers of type
// 15), database and table space always; all four unquoted; then padded to
// the catalog's fixed-width owner and widened with '%' where the catalog
// compares by pattern.
struct Values {
  CString owner;
  CString name;
  CString type;  // "T", "V", "A" or "%" for every type
  CString database;
  CString tablespace;
};
// nTypeSel: the type entry chosen (0 tables, 1 views, 2 aliases, any other
// every type).
Values MakeValues(int nKind, bool bFilters, short nServerType, char chQuote, const CString& owner,
                  const CString& name, const CString& database, const CString& tablespace, int nTypeSel);

// The string id of the message for a listing that found nothing: forms,
// or by the type entry chosen (-1 for none).
UINT NoMatchMessage(int nKind, int nTypeSel);

}  // namespace catalog
