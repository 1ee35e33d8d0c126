// The fake site's TLS set-up: a test certificate authority and a server
// certificate for 127.0.0.1 and localhost signed by it, both made in memory on
// first use (once per process), and the server context that presents them.
//
// Thread safety: any thread may call these; the first call does the work once.
#pragma once

#include <openssl/ssl.h>

#include <string>

namespace fakesite {

// The process's TLS server context (never freed before the process ends).
// Throws std::runtime_error when OpenSSL cannot make the certificates.
SSL_CTX* tls_server_context();

}  // namespace fakesite
