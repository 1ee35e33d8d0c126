/*
 * Makes a test certificate authority and a server certificate signed by it, and loads the latter
 * with its key into an SSL_CTX. Both public functions go through material(), which does the work
 * on the first call and hands out the same context and path afterwards. The authority's
 * certificate is also written to a temporary PEM file, whose path ca_file() returns. A checked
 * step that fails throws through fail().
 */
#include "tests/fakesite/tls.h"

#include "tests/fakesite/fakesite.h"

#include <boost/filesystem/operations.hpp>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace fakesite {

namespace {

struct key_free {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct cert_free {
  void operator()(X509* c) const { X509_free(c); }
};
using key_ptr = std::unique_ptr<EVP_PKEY, key_free>;
using cert_ptr = std::unique_ptr<X509, cert_free>;

// Takes the oldest error off this thread's OpenSSL queue for the message, so call it right after
// the step that failed.
[[noreturn]] void fail(const std::string& what) {
  char text[256] = "";
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  throw std::runtime_error("fakesite: " + what + ": " + text);
}

key_ptr new_key() {
  key_ptr key(EVP_EC_gen("P-256"));
  if (!key) fail("EVP_EC_gen");
  return key;
}

// The context tells OpenSSL which certificates to read: "hash" digests the subject's key, "keyid"
// copies the issuer's key identifier. X509_add_ext stores a copy, so ext is freed here.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
  if (!ext || !X509_add_ext(cert, ext, -1)) fail("extension " + std::string(value));
  X509_EXTENSION_free(ext);
}

// A certificate for `key` named `common_name`, valid from an hour ago for two
// days, issued by issuer (itself when issuer is null) and signed with
// issuer_key.
cert_ptr new_cert(EVP_PKEY* key, const char* common_name, long serial, X509* issuer,
                  EVP_PKEY* issuer_key) {
  cert_ptr cert(X509_new());
  if (!cert) fail("X509_new");
  // Versions count from 0, so 2 means X.509 v3, the one that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // A self-signed certificate is its own signer. Its name and key must be set by now, as the
  // issuer name and key identifier are drawn from them.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  } else {
    add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Comes last, since the signature covers the fields and extensions set above.
  if (!X509_sign(cert.get(), issuer_key, EVP_sha256())) fail("X509_sign");
  return cert;
}

std::string write_ca_file(X509* ca) {
  namespace fs = boost::filesystem;
  const fs::path file =
      fs::temp_directory_path() / fs::unique_path("fakesite-ca-%%%%%%%%.pem");
  BIO* out = BIO_new_file(file.string().c_str(), "w");
  if (!out) fail("cannot write " + file.string());
  const bool written = PEM_write_bio_X509(out, ca) == 1;
  // Closing flushes the file, and is needed on both outcomes.
  BIO_free(out);
  if (!written) fail("PEM_write_bio_X509");
  return file.string();
}

struct tls_material {
  SSL_CTX* context = nullptr;
  std::string ca_file;
};

const tls_material& material() {
  static std::once_flag once;
  static tls_material made;
  // If the lambda throws, call_once leaves the flag unset, so the next call tries again.
  std::call_once(once, [] {
    key_ptr ca_key = new_key();
    cert_ptr ca = new_cert(ca_key.get(), "fakesite test authority", 1, nullptr, ca_key.get());
    key_ptr server_key = new_key();
    cert_ptr server = new_cert(server_key.get(), "127.0.0.1", 2, ca.get(), ca_key.get());

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) fail("SSL_CTX_new");
    // The certificate goes in first, so that the key is checked against it. The context takes its
    // own references, so the smart pointers may let go afterwards.
    if (SSL_CTX_use_certificate(ctx, server.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, server_key.get()) != 1) {
      SSL_CTX_free(ctx);
      fail("SSL_CTX_use_certificate");
    }
    made.ca_file = write_ca_file(ca.get());
    made.context = ctx;
  });
  return made;
}

}  // namespace

SSL_CTX* tls_server_context() { return material().context; }

const std::string& ca_file() { return material().ca_file; }

}  // namespace fakesite
