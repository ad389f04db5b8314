/*
 * Serves subscription pages, file records and archives from JSON and bytes held in memory, through
 * one FakeHttps. add_mod() fills the listings and records and registers two routes for each file.
 * Pages and records are looked up when a request comes in, so a later subscribe(),
 * set_file_record() or set_result_total() shows in the next answer, while archive bytes are fixed
 * in their route. One mutex guards the listings, the records and the total between the test's
 * thread and the server's.
 */
#include "support/fake_modio.h"

#include <openssl/evp.h>

#include <map>
#include <mutex>
#include <vector>

#include "config/hosts.h"
#include "support/zip_maker.h"

namespace avrel::test {
namespace {

using nlohmann::json;

constexpr uint64_t kBonelab = 3809;

// The status appears twice, as the HTTP status and as "code" in the body.
FakeReply modio_error(int status, const std::string& message) {
  return FakeReply::json({{"error", {{"code", status}, {"message", message}}}}, status);
}

// Both headers of an API call, or the refusal mod.io gives without them.
std::optional<FakeReply> refused_call(const RecordedRequest& r) {
  // A missing header compares unequal to any string, so absent and wrong are refused alike. The
  // token is checked first: a call lacking both headers gets 401.
  if (r.header("Authorization") != std::string("Bearer ") + kModioToken)
    return modio_error(401, "Your access token is invalid or has expired.");
  if (r.header("X-Modio-Platform") != "WINDOWS")
    return modio_error(400, "The X-Modio-Platform header is missing or invalid.");
  return std::nullopt;
}

uint64_t query_number(const RecordedRequest& r, const std::string& name, uint64_t otherwise) {
  const auto text = r.query(name);
  // Anything but plain digits falls back to the default, so "-5" or an empty value does too.
  if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos)
    return otherwise;
  return std::stoull(*text);
}

// file_route(7, 70) is "/v1/games/3809/mods/7/files/70"; the server matches it exactly.
std::string file_route(uint64_t mod_id, uint64_t file_id) {
  return "/v1/games/" + std::to_string(kBonelab) + "/mods/" + std::to_string(mod_id) + "/files/" +
         std::to_string(file_id);
}

}  // namespace

// Kept behind a pointer so that its address stays put: the route handlers hold a bare pointer to
// it.
class FakeModio::State {
 public:
  explicit State(FakeHttps::Options options)
      : server({std::string(modio_api_host()), kModioDownloadHost}, options) {
    // Registered in the constructor's body, once the mutex and the lists that page() uses exist;
    // the server is already listening by then.
    server.on("GET", "/v1/me/subscribed", [this](const RecordedRequest& r) { return page(r); });
  }

  FakeReply page(const RecordedRequest& r) {
    if (auto refused = refused_call(r)) return *refused;
    // A call without game_id is refused as well.
    if (r.query("game_id") != std::to_string(kBonelab)) return modio_error(400, "game_id");
    const uint64_t offset = query_number(r, "_offset", 0);
    // "_limit=500" is cut to 100, and the answer's "result_limit" then says 100, so a client must
    // advance by what it got.
    const uint64_t limit = std::min<uint64_t>(query_number(r, "_limit", 100), 100);
    std::lock_guard lock(mutex);
    json data = json::array();
    // With 250 listings, offset 200 and limit 100, this gives items 200 to 249 and a
    // "result_count" of 50. An offset past the end gives an empty page, not an error.
    for (uint64_t i = offset; i < listings.size() && i < offset + limit; ++i)
      data.push_back(listings[i]);
    json answer = {{"data", data},
                   {"result_count", data.size()},
                   {"result_offset", offset},
                   {"result_limit", limit}};
    // The outer optional says whether a test set a total, the inner one whether the field is sent.
    // The value may be any JSON, so a test can also send one of the wrong type.
    if (!total) {
      answer["result_total"] = listings.size();
    } else if (*total) {
      answer["result_total"] = **total;
    }
    return FakeReply::json(answer);
  }

  FakeHttps server;
  std::mutex mutex;
  std::vector<json> listings;
  std::map<std::pair<uint64_t, uint64_t>, json> records;
  // Unset: the number of listings. Set to nothing: left out.
  std::optional<std::optional<json>> total;
};

FakeModio::FakeModio() : FakeModio(FakeHttps::Options{}) {}
FakeModio::FakeModio(FakeHttps::Options options) : state_(std::make_unique<State>(options)) {}
FakeModio::~FakeModio() = default;

FakeHttps& FakeModio::server() {
  return state_->server;
}
const FakeHttps& FakeModio::server() const {
  return state_->server;
}

void FakeModio::subscribe(json listing) {
  std::lock_guard lock(state_->mutex);
  // Pages keep the order of these calls, and a mod listed twice appears twice.
  state_->listings.push_back(std::move(listing));
}

void FakeModio::set_result_total(std::optional<json> total) {
  std::lock_guard lock(state_->mutex);
  // This always fills the outer optional, even with nothing inside, so after one call the number
  // of listings is not used again.
  state_->total = std::move(total);
}

// Used for both the route and the URL in the file record, so the two cannot drift apart.
std::string FakeModio::download_path(uint64_t mod_id, uint64_t file_id) {
  return "/mods/" + std::to_string(mod_id) + "/files/" + std::to_string(file_id) + "/archive.zip";
}

std::string FakeModio::download_url(uint64_t mod_id, uint64_t file_id) {
  return std::string("https://") + kModioDownloadHost + download_path(mod_id, file_id);
}

// Calling it again with the same ids replaces the record and both routes but adds a second
// listing.
json FakeModio::add_mod(uint64_t mod_id, uint64_t file_id, const std::string& name,
                        std::string archive) {
  subscribe({{"id", mod_id},
             {"game_id", kBonelab},
             {"name", name},
             {"modfile", {{"id", file_id}}},
             {"platforms", json::array({{{"platform", "windows"}, {"modfile_live", file_id}}})}});
  // Size and MD5 are taken here, before the archive is moved into the download handler below.
  const json record = {{"id", file_id},
                       {"mod_id", mod_id},
                       {"filesize", archive.size()},
                       {"filehash", {{"md5", md5_hex(archive)}}},
                       {"download", {{"binary_url", download_url(mod_id, file_id)}}}};
  set_file_record(mod_id, file_id, record);
  State* s = state_.get();
  // Finds the record at request time, so set_file_record() needs no new route. The lookup cannot
  // fail: the record was stored just above and records are never erased.
  s->server.on("GET", file_route(mod_id, file_id), [s, mod_id, file_id](const RecordedRequest& r) {
    if (auto refused = refused_call(r)) return *refused;
    std::lock_guard lock(s->mutex);
    return FakeReply::json(s->records.at({mod_id, file_id}));
  });
  // Only method and path choose the route, so the archive answers on either host. FakeReply
  // honours ranges by default, which lets a client resume a download.
  s->server.on("GET", download_path(mod_id, file_id),
               [bytes = std::move(archive)](const RecordedRequest& r) {
                 // Downloads are public: a token sent here has leaked out of the API.
                 if (r.header("Authorization")) return FakeReply::text(403, "Forbidden");
                 return FakeReply::text(200, bytes, "application/zip");
               });
  return record;
}

// Stores the record only; the route that serves it comes from add_mod().
void FakeModio::set_file_record(uint64_t mod_id, uint64_t file_id, json record) {
  std::lock_guard lock(state_->mutex);
  state_->records[{mod_id, file_id}] = std::move(record);
}

void FakeModio::add_sample_mods() {
  struct Sample {
    uint64_t id;
    const char* name;
    const char* barcode;
  };
  static constexpr Sample samples[] = {
      {4101, "Lanterne de Riverside", "Avrel.Sample.Lanterne"},
      {4102, "Banc du port", "Avrel.Sample.BancDuPort"},
      {4103, "Enseigne Avrel", "Avrel.Sample.Enseigne"},
  };
  for (const Sample& m : samples) {
    const std::string folder = std::string(m.barcode) + "/";
    // The file id derives from the mod id: 4101 gives 41011.
    add_mod(m.id, m.id * 10 + 1, m.name,
            make_zip({{folder + "pallet.json", pallet_json(m.barcode, m.name)},
                      {folder + "README.txt",
                       std::string("Mod d’exemple de la pile locale Avrel : ") + m.name + "\n"}}));
  }
}

std::string pallet_json(const std::string& barcode, const std::string& title) {
  // The "ref" of the root must equal the key in "objects", and the "Pallet" type the key in
  // "types".
  return json({{"version", 2},
               {"root", {{"ref", "o:1"}, {"type", "Pallet"}}},
               {"objects",
                {{"o:1",
                  {{"barcode", barcode},
                   {"title", title},
                   {"author", "Avrel RP"},
                   {"version", "1.0.0"},
                   {"isa", {{"type", "Pallet"}}}}}}},
               {"types", {{"Pallet", {{"fullname", "SLZ.Marrow.Warehouse.Pallet"}}}}}})
      .dump(2);
}

std::string md5_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Each byte gives two digits, high half first: 0x4f becomes "4" then "f". MD5 has 16 bytes,
  // hence 32 digits.
  for (unsigned int i = 0; i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace avrel::test
