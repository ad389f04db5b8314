/*
 * Creates certificate authorities in memory and issues server certificates from them for the fake
 * HTTPS servers. A CA makes its key, signs its own certificate and keeps the PEM text that clients
 * are given as a root; issue() then signs a fresh key for the given host names. Both build on
 * new_certificate(), which leaves the issuer, the extensions and the signature to its caller, in
 * that order.
 */
#include "support/test_ca.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace avrel::test {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

KeyPtr new_key() {
  KeyPtr key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation");
  return key;
}

// The certificate must already have its public key, because "hash" is computed from it, and
// "keyid:always" copies the identifier from the issuer's certificate. X509_add_ext stores a copy,
// so the extension is freed here.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509Ptr new_certificate(EVP_PKEY* key, const std::string& common_name) {
  X509Ptr cert(X509_new());
  check(cert != nullptr, "certificate");
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clears the top bit, so 0xF3 becomes 0x73 and the number is encoded without an extra leading
  // zero byte.
  serial[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // An hour in the past, so that a clock a little behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  // Expires a day after it was made; nothing here renews it.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  return cert;
}

}  // namespace

CertificateAuthority::CertificateAuthority(const std::string& name) {
  key_ = new_key();
  certificate_ = new_certificate(key_.get(), name);
  X509* c = certificate_.get();
  X509_set_issuer_name(c, X509_get_subject_name(c));
  add_extension(c, c, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(c, c, NID_subject_key_identifier, "hash");
  // Signed last, since the signature covers every field and extension set above.
  check(X509_sign(c, key_.get(), EVP_sha256()) > 0, "signing the root");

  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, c);
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  // The data still belongs to the BIO, so it is copied before the BIO is freed.
  pem_.assign(data, static_cast<size_t>(n));
  BIO_free(bio);
}

ServerCertificate CertificateAuthority::issue(const std::vector<std::string>& dns_names) const {
  ServerCertificate out;
  out.key = new_key();
  out.certificate = new_certificate(out.key.get(), dns_names.empty() ? "none" : dns_names.front());
  X509* c = out.certificate.get();
  X509_set_issuer_name(c, X509_get_subject_name(certificate_.get()));
  add_extension(c, certificate_.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(c, certificate_.get(), NID_key_usage, "critical,digitalSignature");
  add_extension(c, certificate_.get(), NID_ext_key_usage, "serverAuth");
  add_extension(c, certificate_.get(), NID_authority_key_identifier, "keyid:always");
  // Two names become "DNS:a.test,DNS:b.test". With no names the extension is left out and the
  // common name is "none".
  if (!dns_names.empty()) {
    std::string names;
    for (const auto& n : dns_names) names += (names.empty() ? "DNS:" : ",DNS:") + n;
    add_extension(c, certificate_.get(), NID_subject_alt_name, names.c_str());
  }
  // Signed with the CA's key, not the server's own.
  check(X509_sign(c, key_.get(), EVP_sha256()) > 0, "signing a server certificate");
  return out;
}

// Made on first use with a new key in each process, so another process can trust it only through
// its PEM text. It is never deleted, so it stays valid while other static objects are destroyed at
// exit.
const CertificateAuthority& test_ca() {
  static const CertificateAuthority* ca = new CertificateAuthority("Avrel test CA");
  return *ca;
}

// Has a key of its own, so its certificates fail verification where only test_ca() is a root.
const CertificateAuthority& unknown_ca() {
  static const CertificateAuthority* ca = new CertificateAuthority("Unknown CA");
  return *ca;
}

}  // namespace avrel::test
