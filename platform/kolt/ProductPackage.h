// The component's catalog on each server and the packages it binds there
// itself when it creates that catalog: the product package (collection
// "Sorvane", VYRP1) with its form-catalog and key-catalog sections, and the
// component's own RAAKOLT2 with SET CURRENT SQLID. Sections of these
// packages are written in each engine's own SQL ("native"); sections that
// the designer binds are the system's SQL and go through the dialect.
#pragma once

#include <cstddef>

namespace kolt {

constexpr int kCatalogVersion = 9;

constexpr const char* kProductCollection = "Sorvane";
constexpr const char* kProductPackage = "VYRP1";
constexpr const char* kProductToken = "3938973228655021";
constexpr const char* kComponentCollection = "KOLT";
constexpr const char* kComponentToken = "0000000000008244";

struct BuiltinSection {
  const char* collection;
  const char* package;
  const char* token;
  int section;
  int hostVariables;
  const char* hostTypes;  // the host-variable list stored with the section
  const char* sqlite;     // native text, or nullptr when 'system' holds the system's SQL
  const char* postgres;
  const char* system;
};

const BuiltinSection* builtinSections(std::size_t& count);

// Statements that create the catalog tables, run in one unit of work.
const char* const* catalogDdl(bool postgres, std::size_t& count);

}  // namespace kolt
