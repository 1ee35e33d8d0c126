/*
 * Computes the digest by streaming the file through a Crypto++ filter chain: source, hash, hex
 * encoder, string.
 */
#include "client/core/file_md5.h"

#include "platform/folders/folders.h"

// Must stand before md5.h, which declares the namespace Weak only when this is set.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/files.h>
#include <crypto++/filters.h>
#include <crypto++/hex.h>
#include <crypto++/md5.h>

namespace qel {

std::string file_md5(const std::wstring& path) {
  std::string digest;
  try {
    CryptoPP::Weak::MD5 md5;
    // `true` pumps the whole file inside the constructor. Each filter owns the one attached to it,
    // so the objects made with new need no delete.
    CryptoPP::FileSource(platform::to_path(path).c_str(), true,
                         new CryptoPP::HashFilter(md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest))));
  } catch (const CryptoPP::Exception&) {
    return std::string();
  }
  return digest;
}

}  // namespace qel
