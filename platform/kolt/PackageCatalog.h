// Static packages kept on a server in the component's catalog tables: for
// each collection, package and consistency token, each section's statement
// text and host-variable list. Creates the catalog (with the form catalog
// tables) on first connect and binds the component's and the product's own
// packages there; binds the designer's packages; finds a section to run.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "kolt/Engine.h"
#include "kolt/Status.h"

namespace kolt {

struct PackageSection {
  int section = 0;
  std::string text;      // the system's SQL (or engine text when native)
  std::string hostTypes; // SQL type codes of the host variables, comma-separated
  bool native = false;
  int hostVariables = 0;
  // The tables a designer-bound section names and the shape each had at
  // the bind ("name=digest;..."; see SectionTables.h); empty for the
  // built-in packages.
  std::string tableShapes = {};
};

struct PackageDefinition {
  std::string collection;
  std::string package;
  std::string token;
  std::vector<PackageSection> sections;
};

// The most host variables a section may have: the component counts them
// in a short.
constexpr int kMaxSectionHostVariables = 32767;

// A section's host-variable list as the catalog keeps it: the count, a
// colon, the types, and behind a bar the table shapes.
std::string storedHostVariables(const PackageSection& s);

// A section from its catalog row (STMT, NATIVE, HOSTVARS); false when the
// row is not one the catalog writes: a count that is not a number of host
// variables a section may have, or a missing column.
bool readSectionRow(const std::vector<Value>& row, PackageSection& s);

class PackageCatalog {
 public:
  PackageCatalog(DriverConnection& driver, bool postgres) : driver_(driver), postgres_(postgres) {}

  // Creates what is missing and (re)binds the built-in packages when the
  // catalog is older than this component. Runs in its own unit of work.
  Status ensure(const std::string& user);

  // The collection that holds the package with that token: the given one
  // when it does, else the first collection that does, else the given one.
  Status collectionFor(const std::string& collection, const std::string& token, std::string& out);

  // A section to run. A package the collection does not hold is looked for
  // by name and token in every collection.
  Status find(const std::string& collection, const std::string& package, const std::string& token, int section,
              PackageSection& out);

  // Stores a package's sections; an existing package is replaced only when
  // replace is set (else -721/42710).
  Status bind(const PackageDefinition& package, bool replace, const std::string& user);

  void forget() { cache_.clear(); }

 private:
  Status query(const std::string& text, const std::vector<HostVariable>& vars, std::vector<std::vector<Value>>& rows);
  Status exec(const std::string& text, const std::vector<HostVariable>& vars);
  std::string engineText(const std::string& withQuestionMarks) const;
  Status storeSections(const PackageDefinition& p, const std::string& user, bool native);

  DriverConnection& driver_;
  bool postgres_;
  std::map<std::tuple<std::string, std::string, std::string, int>, PackageSection> cache_;
};

}  // namespace kolt
