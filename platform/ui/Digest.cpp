// A digest of bytes: SHA-256 through Qt, as lower-case hexadecimal.
#include "ui/Digest.h"

#include <QByteArray>
#include <QCryptographicHash>

std::string ContentDigest(std::string_view bytes) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
  return digest.toHex().toStdString();
}
