// mod.io for BONELAB as one fake HTTPS server with two hosts: the API host (the player's
// subscriptions page by page, and file records) and a download host (the archives).
//
//   test::FakeModio modio;
//   modio.add_mod(7, 70, "Lanterne", test::make_zip({{"Lanterne/pallet.json", pallet}}));
//   auto mods = fetch_subscriptions(test::kModioToken);
//
// API calls must carry "Authorization: Bearer " + the token and "X-Modio-Platform: WINDOWS"
// (else 401 and 400); a download that carries any "Authorization" is refused with 403. Every
// answer stays replaceable through server().on(…).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/fake_https.h"

namespace avrel::test {

// The read-only token the fake accepts.
inline constexpr const char* kModioToken = "avrel-fake-modio-token";
inline constexpr const char* kModioDownloadHost = "download.modio.invalid";

class FakeModio {
 public:
  FakeModio();
  explicit FakeModio(FakeHttps::Options options);
  ~FakeModio();
  FakeModio(const FakeModio&) = delete;
  FakeModio& operator=(const FakeModio&) = delete;

  FakeHttps& server();
  const FakeHttps& server() const;

  // Lists one subscription as given: an element of the pages' "data".
  void subscribe(nlohmann::json listing);
  // Lists a BONELAB mod whose live Windows file is `file_id` and serves `archive` as that file.
  // Gives the file record, which set_file_record may replace.
  nlohmann::json add_mod(uint64_t mod_id, uint64_t file_id, const std::string& name,
                         std::string archive);
  void set_file_record(uint64_t mod_id, uint64_t file_id, nlohmann::json record);
  // The pages' "result_total" in place of the number of subscriptions; nothing leaves it out.
  void set_result_total(std::optional<nlohmann::json> total);

  // Three small mods with one pallet each, for the local stack.
  void add_sample_mods();

  static std::string download_path(uint64_t mod_id, uint64_t file_id);
  static std::string download_url(uint64_t mod_id, uint64_t file_id);

 private:
  class State;
  std::unique_ptr<State> state_;
};

// A pallet file whose root is one pallet with this barcode and title, as BONELAB's tools write it.
std::string pallet_json(const std::string& barcode, const std::string& title);
// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string md5_hex(const std::string& bytes);

}  // namespace avrel::test
