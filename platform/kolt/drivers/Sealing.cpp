// Sealed values over the crypto library: Argon2id for keys,
// XChaCha20-Poly1305 for the values.
#include "kolt/drivers/Sealing.h"

#include <sodium.h>

#include <cstring>

#include "kolt/drivers/ErrorMap.h"

namespace kolt::drivers {

namespace {

// Seals text under a password and opens it again, keeping derived keys in memory so that the slow
// Argon2id step is not repeated for each value. A sealed value is laid out as format byte, salt,
// nonce, then ciphertext with its tag. Sealing picks a salt for the password, gets the key for
// that pair and encrypts under a new nonce; opening reads the salt back from the value and asks
// the same key cache. These asserts tie the layout's sizes to what libsodium reads and writes
// through raw pointers.
static_assert(kSealSaltBytes == crypto_pwhash_SALTBYTES);
static_assert(kSealNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kSealTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kSealKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

constexpr std::size_t kSealHeaderBytes = 1 + kSealSaltBytes;
constexpr std::size_t kMaxKeys = 64;     // salts whose keys a session keeps
constexpr std::size_t kMaxWriters = 16;  // passwords a session seals with

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Zeroes the elements before clear(), which would leave their bytes in the buffer. T must hold its
// data inline, as memory behind a pointer would not be reached.
template <typename T>
void wipeAll(std::vector<T>& v) {
  if (!v.empty()) sodium_memzero(v.data(), v.size() * sizeof(T));
  v.clear();
}

}  // namespace

// The parts point into bytes, so they are valid only as long as that buffer. With a 16-byte salt
// and 24-byte nonce, the salt starts at 1, the nonce at 17 and the ciphertext at 41.
bool parseSealed(std::string_view bytes, SealedParts& out) {
  if (bytes.size() < kSealOverhead || static_cast<unsigned char>(bytes[0]) != kSealFormat) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  out.header = p;
  out.salt = p + 1;
  out.nonce = p + kSealHeaderBytes;
  out.cipher = out.nonce + kSealNonceBytes;
  out.cipherSize = bytes.size() - kSealHeaderBytes - kSealNonceBytes;
  return true;
}

bool openSealed(const SealedParts& parts, const SealKey& key, std::string& text) {
  text.assign(parts.cipherSize - kSealTagBytes, '\0');
  unsigned long long n = 0;
  // The header goes in as associated data, so a changed format byte or salt fails authentication
  // just as a changed ciphertext does.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(text.data()), &n, nullptr,
                                                 parts.cipher, parts.cipherSize, parts.header, kSealHeaderBytes,
                                                 parts.nonce, key.data()) != 0) {
    text.clear();
    return false;
  }
  text.resize(static_cast<std::size_t>(n));
  return true;
}

KeyRing::KeyRing() {
  if (sodiumReady()) randombytes_buf(tagKey_.data(), tagKey_.size());
}

KeyRing::~KeyRing() {
  clear();
  sodium_memzero(tagKey_.data(), tagKey_.size());
}

void KeyRing::clear() {
  wipeAll(keys_);
  wipeAll(writers_);
}

// A hash keyed with this ring's random tagKey_ lets cache entries be matched to a password without
// storing its text.
std::array<unsigned char, 32> KeyRing::passwordTag(std::string_view password) const {
  std::array<unsigned char, 32> tag;
  crypto_generichash(tag.data(), tag.size(), reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                     tagKey_.data(), tagKey_.size());
  return tag;
}

// The pointer handed out refers into keys_, so use it before the next call that may add or evict
// an entry, or clear the ring.
Status KeyRing::key(std::string_view password, const unsigned char* salt, const SealKey*& out) {
  const auto tag = passwordTag(password);
  for (const Entry& e : keys_)
    if (std::memcmp(e.salt.data(), salt, kSealSaltBytes) == 0 && e.tag == tag) {
      out = &e.key;
      return {};
    }
  // Evicts the entry added longest ago, even if it was used recently; its key is derived again
  // when next needed.
  if (keys_.size() >= kMaxKeys) {
    sodium_memzero(&keys_.front(), sizeof(Entry));
    keys_.erase(keys_.begin());
  }
  Entry e;
  std::memcpy(e.salt.data(), salt, kSealSaltBytes);
  e.tag = tag;
  if (crypto_pwhash(e.key.data(), e.key.size(), password.data(), password.size(), salt,
                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    sodium_memzero(&e, sizeof e);
    return Status::sqlError(-904, "57011", "記憶體不足，無法產生加密金鑰。");
  }
  keys_.push_back(e);
  sodium_memzero(&e, sizeof e);
  out = &keys_.back().key;
  return {};
}

Status KeyRing::seal(std::string_view password, std::string_view text, std::string& out) {
  if (!sodiumReady()) return Status::sqlError(-901, "58004", "無法啟動加密程式庫。");
  const auto tag = passwordTag(password);
  const Writer* writer = nullptr;
  for (const Writer& w : writers_)
    if (w.tag == tag) writer = &w;
  if (!writer) {
    if (writers_.size() >= kMaxWriters) {
      sodium_memzero(&writers_.front(), sizeof(Writer));
      writers_.erase(writers_.begin());
    }
    // One salt per password lets later values reuse the cached key.
    Writer w;
    w.tag = tag;
    randombytes_buf(w.salt.data(), w.salt.size());
    writers_.push_back(w);
    writer = &writers_.back();
  }
  const SealKey* key = nullptr;
  Status st = this->key(password, writer->salt.data(), key);
  if (!st.ok()) return st;
  out.assign(kSealOverhead + text.size(), '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  p[0] = kSealFormat;
  std::memcpy(p + 1, writer->salt.data(), kSealSaltBytes);
  unsigned char* nonce = p + kSealHeaderBytes;
  // Values share a key, so each needs its own nonce.
  randombytes_buf(nonce, kSealNonceBytes);
  unsigned long long n = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kSealNonceBytes, &n,
                                             reinterpret_cast<const unsigned char*>(text.data()), text.size(), p,
                                             kSealHeaderBytes, nullptr, nonce, key->data());
  return {};
}

Status KeyRing::open(std::string_view password, std::string_view sealed, std::string& text) {
  if (!sodiumReady()) return Status::sqlError(-901, "58004", "無法啟動加密程式庫。");
  SealedParts parts;
  if (!parseSealed(sealed, parts)) return wrongPassword();
  const SealKey* key = nullptr;
  Status st = this->key(password, parts.salt, key);
  if (!st.ok()) return st;
  if (!openSealed(parts, *key, text)) return wrongPassword();
  return {};
}

}  // namespace kolt::drivers
