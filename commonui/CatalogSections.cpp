// The choice of catalog section.
#include "commonui/CatalogSections.h"

#include <cstring>

#include "foundations/SqlIdentifierHelper.h"

namespace catalog {
namespace {

enum Shape { kExact, kLeading, kOther };

Shape ShapeOf(const CString& s) {
  const int n = s.Find('%');
  return n < 0 ? kExact : n == 0 ? kLeading : kOther;
}

}  // namespace

bool Section::IsComponents() const { return std::strcmp(package, kComponentPackage) == 0; }

Section ChooseSection(int nKind, bool bFilters, short nServerType, short nCatalogId, const CString& owner,
                      const CString& name, bool bAllTypes, const CString& database, const CString& tablespace) {
  if (nKind == kForms) {
    if (nCatalogId == 0) return {kProductPackage, 92, {kOwner, kName, kFormKind}};
    return {kProductPackage, 128, {kOwner, kName, kFormKind, kCatalogId}};
  }
  if (!bFilters) {
    if (nServerType == 15) return {kComponentPackage, 32, {kOwner, kName}};
    return {kProductPackage, 63, {kOwner, kName}};
  }
  const Shape o = ShapeOf(owner), n = ShapeOf(name), d = ShapeOf(database), t = ShapeOf(tablespace);
  const bool bothExact = d == kExact && t == kExact;
  const bool bothLeading = d == kLeading && t == kLeading;
  const char* p = kProductPackage;
  if (o == kExact && n == kExact) return {p, 71, {kOwner, kName}};
  if (o == kExact && n == kLeading) {
    if (bAllTypes) {
      if (bothExact) return {p, 72, {kOwner, kDatabase, kTablespace}};
      if (bothLeading) return {p, 73, {kOwner}};
      return {p, 74, {kOwner, kDatabase, kTablespace}};
    }
    if (bothExact) return {p, 75, {kOwner, kType, kDatabase, kTablespace}};
    if (bothLeading) return {p, 76, {kOwner, kType}};
    return {p, 77, {kOwner, kType, kDatabase, kTablespace}};
  }
  if (o == kLeading && n == kLeading) {
    const bool dbOnly = d == kExact && t == kLeading;
    if (bAllTypes) {
      if (bothExact) return {p, 78, {kDatabase, kTablespace}};
      if (dbOnly) return {p, 79, {kDatabase}};
      if (bothLeading) return {p, 80, {}};
      return {p, 81, {kDatabase, kTablespace}};
    }
    if (bothExact) return {p, 82, {kType, kDatabase, kTablespace}};
    if (dbOnly) return {p, 83, {kType, kDatabase}};
    if (bothLeading) return {p, 84, {kType}};
    return {p, 85, {kType, kDatabase, kTablespace}};
  }
  if (bAllTypes) {
    if (bothExact) return {p, 86, {kOwner, kName, kDatabase, kTablespace}};
    if (bothLeading) return {p, 87, {kOwner, kName}};
    return {p, 88, {kOwner, kName, kDatabase, kTablespace}};
  }
  if (bothExact) return {p, 89, {kOwner, kName, kType, kDatabase, kTablespace}};
  if (bothLeading) return {p, 90, {kOwner, kName, kType}};
  return {p, 91, {kOwner, kName, kType, kDatabase, kTablespace}};
}

Values MakeValues(int nKind, bool bFilters, short nServerType, char chQuote, const CString& owner,
                  const CString& name, const CString& database, const CString& tablespace, int nTypeSel) {
  Values v{owner, name, CString(), database, tablespace};
  if (nServerType != 15) {
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(v.owner, chQuote);
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(v.name, chQuote);
  }
  CSqlIdentifierHelper::Unquote(v.owner, chQuote);
  CSqlIdentifierHelper::Unquote(v.name, chQuote);
  if (nKind != kForms) {
    for (CString* p : {&v.tablespace, &v.database}) {
      CSqlIdentifierHelper::MakeUpperUnlessQuoted(*p, chQuote);
      CSqlIdentifierHelper::Unquote(*p, chQuote);
    }
  }
  const bool bOwnerWild = v.owner.Find('%') >= 0;
  if (bFilters) {
    // The catalog's owner column is eight characters wide.
    v.owner = (v.owner + CString(bOwnerWild ? '%' : ' ', 8)).Left(8);
  } else if (bOwnerWild && v.owner.GetLength() < 8) {
    v.owner += "%";
  } else if (nKind != kForms && nServerType != 5 && v.owner.GetLength() < 8) {
    v.owner += CString(' ', 8 - v.owner.GetLength());
  }
  if (!bFilters && v.name.Find('%') >= 0) v.name += "%";
  if (bFilters) {
    // With both owner and name open the database is matched as typed.
    const bool bBothLeading = owner.Left(1) == "%" && name.Left(1) == "%";
    if (v.database.Find('%') < 0 && v.database.GetLength() < 8 && !bBothLeading) v.database += "%";
    if (v.tablespace.Find('%') < 0 && v.tablespace.GetLength() < 8) v.tablespace += "%";
  }
  v.type = nTypeSel == 0 ? "T" : nTypeSel == 1 ? "V" : nTypeSel == 2 ? "A" : "%";
  return v;
}

UINT NoMatchMessage(int nKind, int nTypeSel) {
  if (nKind == kForms) return 32968;
  switch (nTypeSel) {
    case 0: return 32840;
    case 1: return 33423;
    case 2: return 33420;
    default: return 33422;
  }
}

}  // namespace catalog
