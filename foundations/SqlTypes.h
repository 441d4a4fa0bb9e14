// The server's SQL type codes (descriptor-area codes), shared by every part of
// the system that handles values. A code plus one marks a column that accepts
// NULL; tests on the type use the code with its lowest bit cleared.
#pragma once

enum : short {
  SQLTYPE_DATE = 384,
  SQLTYPE_TIME = 388,
  SQLTYPE_TIMESTAMP = 392,
  SQLTYPE_BLOB = 404,
  SQLTYPE_CLOB = 408,
  SQLTYPE_DBCLOB = 412,
  SQLTYPE_VARCHAR = 448,
  SQLTYPE_CHAR = 452,
  SQLTYPE_LONG_VARCHAR = 456,
  SQLTYPE_VARGRAPHIC = 464,
  SQLTYPE_GRAPHIC = 468,
  SQLTYPE_LONG_VARGRAPHIC = 472,
  SQLTYPE_FLOAT = 480,
  SQLTYPE_DECIMAL = 484,
  SQLTYPE_BIGINT = 492,
  SQLTYPE_INTEGER = 496,
  SQLTYPE_SMALLINT = 500,
  SQLTYPE_NUMERIC = 504,
  SQLTYPE_ROWID = 904,
  // Host variables only: LOB values passed as files, and LOB locators.
  SQLTYPE_BLOB_FILE = 804,
  SQLTYPE_CLOB_FILE = 808,
  SQLTYPE_DBCLOB_FILE = 812,
  SQLTYPE_BLOB_LOCATOR = 960,
  SQLTYPE_CLOB_LOCATOR = 964,
  SQLTYPE_DBCLOB_LOCATOR = 968,
  // A type not determined yet.
  SQLTYPE_UNDETERMINED = -1000,
};

// The code without its NULL mark.
inline int SqlBaseType(int nSqlType) { return nSqlType & ~1; }
// TRUE when the code marks a column that accepts NULL.
inline bool IsNullableSqlType(int nSqlType) { return (nSqlType & 1) != 0; }
// BLOB, CLOB or DBCLOB, nullable or not.
inline bool IsLobSqlType(int nSqlType) {
  const int n = SqlBaseType(nSqlType);
  return n == SQLTYPE_BLOB || n == SQLTYPE_CLOB || n == SQLTYPE_DBCLOB;
}
