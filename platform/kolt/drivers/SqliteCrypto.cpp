// The embedded engine's encryption functions.
#include "kolt/drivers/SqliteCrypto.h"

#include <string>

#include "kolt/Status.h"
#include "kolt/drivers/ErrorMap.h"

namespace kolt::drivers {

namespace {

// Passes the byte length, so the message need not end at a null. The engine copies the text before
// the call returns, which lets the local string go.
void failCall(sqlite3_context* ctx, const Status& st) {
  const std::string text = functionError(st);
  sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
}

// The bytes of a value: a blob's own, or the text of anything else.
std::string_view valueBytes(sqlite3_value* v) {
  // A number is converted to its decimal text first, so 120 gives the three bytes "120". The
  // pointer is taken before the size because sqlite3_value_bytes counts the form last asked for.
  // The view borrows the engine's memory and holds only during the current function call.
  if (sqlite3_value_type(v) == SQLITE_BLOB) {
    const void* p = sqlite3_value_blob(v);
    return {static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v))};
  }
  const unsigned char* p = sqlite3_value_text(v);
  return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

}  // namespace

// Stops at the first failure and returns its code; functions registered before it stay on the
// connection.
int SqliteCrypto::registerFunctions(sqlite3* db) {
  // The encryption functions read the session's password and its keys:
  // only a statement of the session calls them, never a trigger or a view
  // of an owner's file (whoever wrote the file could have them store the
  // clear text). The length check is harmless anywhere.
  constexpr int kDirect = SQLITE_UTF8 | SQLITE_DIRECTONLY;
  constexpr int kHarmless = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
  // The engine tells functions apart by name and argument count, so each optional password needs a
  // second entry.
  struct Fn {
    const char* name;
    int args;
    int flags;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
  } const functions[] = {
      {"kolt_encrypt", 1, kDirect, encrypt},          {"kolt_encrypt", 2, kDirect, encrypt},
      {"kolt_decrypt_char", 1, kDirect, decryptChar}, {"kolt_decrypt_char", 2, kDirect, decryptChar},
      {"kolt_bit_data_fit", 3, kHarmless, fitBitData},
  };
  for (const Fn& f : functions) {
    // The static callbacks get the object back through sqlite3_user_data. No destructor is passed,
    // so closing the connection does not free it.
    int rc = sqlite3_create_function_v2(db, f.name, f.args, f.flags, this, f.call, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

void SqliteCrypto::setPassword(std::string_view password) {
  password_.assign(password);
  ring_.clear();
}

bool SqliteCrypto::password(sqlite3_context* ctx, int argc, sqlite3_value** argv, const char* fn,
                            std::string_view& out) const {
  // A NULL second argument does not fall back to the session's password: out stays empty and the
  // call fails. Only the one-argument form reads password_.
  if (argc == 2 && sqlite3_value_type(argv[1]) != SQLITE_NULL) out = valueBytes(argv[1]);
  else if (argc == 2) out = {};
  else out = password_.view();
  if (!out.empty()) return true;
  failCall(ctx, Status::sqlError(-20143, "51039",
                                 std::string(fn) +
                                     " 需要加密密碼：此連線沒有設定密碼 (SET ENCRYPTION PASSWORD)，陳述式也沒有提供。"));
  return false;
}

void SqliteCrypto::encrypt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* self = static_cast<SqliteCrypto*>(sqlite3_user_data(ctx));
  // Tested before the password, so a NULL value gives NULL even when no password is set.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string_view pw;
  if (!self->password(ctx, argc, argv, "ENCRYPT", pw)) return;
  std::string sealed;
  Status st = self->ring_.seal(pw, valueBytes(argv[0]), sealed);
  if (!st.ok()) return failCall(ctx, st);
  // SQLITE_TRANSIENT makes the engine copy the bytes, since sealed is gone on return.
  sqlite3_result_blob(ctx, sealed.data(), static_cast<int>(sealed.size()), SQLITE_TRANSIENT);
}

void SqliteCrypto::decryptChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* self = static_cast<SqliteCrypto*>(sqlite3_user_data(ctx));
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string_view pw;
  if (!self->password(ctx, argc, argv, "DECRYPT_CHAR", pw)) return;
  std::string text;
  Status st = self->ring_.open(pw, valueBytes(argv[0]), text);
  if (!st.ok()) return failCall(ctx, st);
  sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  // Must follow the result call, which copies from this buffer.
  wipeText(text);
}

void SqliteCrypto::fitBitData(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const sqlite3_int64 length = sqlite3_value_int64(argv[1]);
  const sqlite3_int64 size = sqlite3_value_bytes(argv[0]);
  // Length counts bytes, not characters, and an exact fit passes: with length 40, 40 bytes are
  // returned and 41 fail.
  if (size > length) {
    // The column name only serves the message; a NULL one is written as empty, as std::string
    // cannot be built from a null pointer.
    const unsigned char* column = sqlite3_value_text(argv[2]);
    return failCall(ctx, Status::sqlError(-302, "22001",
                                          "欄位 " +
                                              std::string(column ? reinterpret_cast<const char*>(column) : "") +
                                              " 的加密值有 " + std::to_string(size) + " 個位元組，但此欄最多只能容納 " +
                                              std::to_string(length) + " 個位元組。"));
  }
  sqlite3_result_value(ctx, argv[0]);
}

}  // namespace kolt::drivers
