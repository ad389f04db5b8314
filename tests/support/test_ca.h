// Certificate authorities made at test time, and server certificates they sign.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace avrel::test {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

struct ServerCertificate {
  X509Ptr certificate;
  KeyPtr key;
};

class CertificateAuthority {
 public:
  explicit CertificateAuthority(const std::string& name);

  // The root certificate, PEM.
  const std::string& pem() const { return pem_; }
  // A fresh key and a certificate for these DNS names, valid for a day.
  ServerCertificate issue(const std::vector<std::string>& dns_names) const;

 private:
  X509Ptr certificate_;
  KeyPtr key_;
  std::string pem_;
};

// The CA that test builds trust (through the test seam). Made once per process.
const CertificateAuthority& test_ca();
// A CA that nothing trusts.
const CertificateAuthority& unknown_ca();

}  // namespace avrel::test
