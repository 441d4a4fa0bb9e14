// The choice of catalog section.
#include "commonui/CatalogSections.h"

#include <cstring>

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

}  // namespace catalog
