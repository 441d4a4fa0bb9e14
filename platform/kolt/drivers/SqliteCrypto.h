// ENCRYPT and DECRYPT_CHAR of the embedded engine: SQL functions that the
// driver registers on each connection, over sealed values (Sealing.h).
//   kolt_encrypt(value[, password])       the sealed bytes of value's text
//   kolt_decrypt_char(value[, password])  the text of a sealed value
//   kolt_bit_data_fit(value, length, column)
//                                         value, or an error when it is
//                                         longer than the column holds
// Without a password argument they use the session's, which lives here
// (and nowhere in SQL text). NULL gives NULL.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "kolt/Secret.h"
#include "kolt/drivers/Sealing.h"

namespace kolt::drivers {

class SqliteCrypto {
 public:
  // Registers the functions on a connection; the object must outlive it.
  int registerFunctions(sqlite3* db);
  // The session's password; an empty one clears it. Every key derived
  // until now is forgotten.
  void setPassword(std::string_view password);
  bool hasPassword() const { return !password_.empty(); }

 private:
  static void encrypt(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  static void decryptChar(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  static void fitBitData(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  // The password a call uses: its second argument, else the session's.
  bool password(sqlite3_context* ctx, int argc, sqlite3_value** argv, const char* fn, std::string_view& out) const;

  SecretText password_;
  KeyRing ring_;
};

}  // namespace kolt::drivers
