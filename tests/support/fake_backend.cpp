/*
 * Runs a working role-play backend in memory, over fake HTTPS servers whose handlers share one
 * State object. A sign-in goes from a posted key to a state, then to an approval, and ends when a
 * poll with that key opens a session. The session key then serves in two ways: the characters API
 * takes it directly as the proof, while a ticket request takes an HMAC made with it over a nonce
 * from the challenge. A ticket is used up when the same account confirms it. One mutex guards the
 * data that handlers and test calls both touch, and the FakeBackend methods at the end only
 * forward to State or build values.
 */
#include "support/fake_backend.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "config/hosts.h"
#include "support/pictures.h"

namespace avrel::test {
namespace {

using nlohmann::json;

constexpr const char* kPolyBlank = "c3534c5a-94b2-40a4-912a-24a8506f6c79";
// The product is 2,592,000, which fits in an int, so nothing is lost before it widens to 64 bits.
constexpr uint64_t kSessionSeconds = 30 * 24 * 3600;

// Two lower-case digits a byte, high half first: 0x4f gives index 4, then index 15, so "4f".
// Proofs are compared as text, so the letter case matters.
std::string hex_of(const unsigned char* bytes, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The size counts random bytes, so the text is twice as long: 32 gives a key or ticket of 64
// characters, 16 a nonce of 32.
std::string random_hex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  RAND_bytes(raw.data(), static_cast<int>(raw.size()));
  return hex_of(raw.data(), raw.size());
}

// 43 characters of the URL-safe base64 alphabet, as the launcher expects of a state.
std::string random_state() {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  unsigned char raw[43];
  RAND_bytes(raw, sizeof raw);
  std::string out;
  // The low six bits pick one of 64 characters. As 256 is a multiple of 64, each character is
  // equally likely.
  for (unsigned char b : raw) out += alphabet[b & 63];
  return out;
}

// Padded base64 takes four characters for each started group of three bytes: 4 bytes make (4 + 2)
// / 3 = 2 groups, so 8 characters. EVP_EncodeBlock also writes a closing zero, which falls on the
// string's own terminator and is not counted in n.
std::string base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Nothing means the file could not be opened; an empty file gives an empty text instead, so
// callers can tell the two apart.
std::optional<std::string> read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Wall-clock time, not a steady clock, because the expiries compared with it are sent to clients
// as seconds since the Unix epoch.
uint64_t now_seconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

// A text member of a request body; empty when absent or not a text, so that no request makes the
// fake throw.
std::string text_of(const json& body, const char* key) {
  if (!body.is_object()) return {};
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The charset is stated because the refusal texts hold accented French in UTF-8.
FakeReply refusal(int status, std::string text) {
  return FakeReply::text(status, std::move(text), "text/plain; charset=utf-8");
}

// The page goes in unescaped, so callers must pass finished markup and nothing that still needs
// escaping.
FakeReply html(std::string page, int status = 200) {
  return FakeReply::text(status,
                         "<!doctype html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
                         "<title>Connexion Avrel</title></head><body>\n" +
                             page + "\n</body></html>\n",
                         "text/html; charset=utf-8");
}

// Refuses the two folder names and either kind of slash, so a name joined to a folder stays
// directly inside it: "a.zip" passes, "../a.zip" and "a/b" do not.
bool is_plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

// The public methods that touch shared data take the lock themselves, while the private helpers
// count on their caller holding it. The mutex is not recursive, so a handler must release it
// before it calls a public method that locks.
class FakeBackend::State {
 public:
  explicit State(const Options& options)
      : options_(options),
        api_({std::string(api_host())}, options.server),
        content_({std::string(content_host())}, options.server),
        signin_({std::string(signin_host())}, options.server),
        pictures_({std::string(discord_picture_host())}, options.server),
        modio_(options.server),
        catalog_(sample_catalog()) {
    // The handlers capture this. That works because State sits behind a unique_ptr in a class that
    // cannot be copied, so its address does not change.
    serve_api();
    serve_content();
    serve_signin();
    pictures_.otherwise([](const RecordedRequest& r) {
      if (r.method == "GET" && r.path.starts_with("/avatars/") && r.path.ends_with(".png")) {
        // The account picture, a 64-pixel square in the accent colour.
        return FakeReply::text(200, png_of(64, 64, 0x40e6c7ff), "image/png");
      }
      return FakeReply::text(404, "");
    });
    if (options.sample_mods) modio_.add_sample_mods();
  }

  FakeHttps& api() { return api_; }
  FakeHttps& content() { return content_; }
  FakeHttps& signin() { return signin_; }
  FakeHttps& pictures() { return pictures_; }
  FakeModio& modio() { return modio_; }

  // A server with several hosts gives one entry for each, all with its port: two hosts on port
  // 4001 give "a=4001,b=4001". The comma is added before every entry but the first, so none
  // trails.
  std::string routes() const {
    std::string out;
    for (const FakeHttps* s : {&api_, &content_, &signin_, &pictures_, &modio_.server()}) {
      for (const auto& host : s->hosts()) {
        if (!out.empty()) out += ',';
        out += host + "=" + std::to_string(s->port());
      }
    }
    return out;
  }

  void set_catalog(json catalog) {
    std::lock_guard lock(mutex_);
    catalog_ = std::move(catalog);
  }

  // Approval is recorded for the key behind the state, since the poll knows only the key. The
  // state stays valid until that poll succeeds, so approving twice does no harm; afterwards it is
  // unknown and gives false.
  bool approve(const std::string& state) {
    std::lock_guard lock(mutex_);
    auto it = key_by_state_.find(state);
    if (it == key_by_state_.end()) return false;
    approved_.insert(it->second);
    return true;
  }

  void set_auto_approve(bool on) {
    std::lock_guard lock(mutex_);
    auto_approve_ = on;
  }

  // An expiry of 0 means thirty days from now. Any other value is kept as given, so a past time
  // makes a session that is already expired, for tests of that case.
  std::string open_session(const std::string& steam, uint64_t expires) {
    std::lock_guard lock(mutex_);
    const std::string key = random_hex(32);
    sessions_[key] = {steam, expires ? expires : now_seconds() + kSessionSeconds};
    return key;
  }

  // The profile is stored as given, without the name, limit and catalog checks of "create", so a
  // test can set up an account that "create" would refuse. An unknown account is made on the spot.
  void add_profile(const std::string& steam, json profile) {
    std::lock_guard lock(mutex_);
    accounts_[steam].profiles.push_back(std::move(profile));
  }

  void lock_avatar(const std::string& steam, json barcode) {
    std::lock_guard lock(mutex_);
    accounts_[steam].locked.push_back(std::move(barcode));
  }

  // The refusal lasts for every later request of that action until stop_refusing, and a second
  // call for the same action replaces the first.
  void refuse(const std::string& action, int status, std::string text) {
    std::lock_guard lock(mutex_);
    refusals_[action] = {status, std::move(text)};
  }

  void stop_refusing() {
    std::lock_guard lock(mutex_);
    refusals_.clear();
  }

  void set_status(json status) {
    std::lock_guard lock(mutex_);
    status_ = std::move(status);
  }

 private:
  // The lists start as JSON arrays and not as null, so a new account is sent with [] for both.
  struct Account {
    json profiles = json::array();
    json locked = json::array();
    // The fourth "create" is refused: with three profiles stored, 3 >= 3 holds.
    uint64_t limit = 3;
  };

  // The part that a finished poll and a resume have in common; the poll adds the new session key.
  // Nick, Discord id and avatar are the same for every account.
  json session_answer(const std::string& steam, uint64_t expires) const {
    return {{"account", steam},
            {"expires", expires},
            {"nick", kFakeNick},
            {"discord", "100000000000000001"},
            {"avatar", "a1b2c3d4e5f6"}};
  }

  // Nearly every characters action answers with this document, some with a member added. "Created"
  // is empty except after "create", where it holds the new id. Looking up the account creates it
  // when missing, so the lock must be held.
  json account_document(const std::string& steam, const std::string& created = "") {
    Account& a = accounts_[steam];
    return {
        {"Account",
         {{"Steam", steam}, {"Profiles", a.profiles}, {"Locked", a.locked}, {"Limit", a.limit}}},
        {"Created", created}};
  }

  void serve_signin() {
    signin_.on("POST", "/start", [this](const RecordedRequest& r) {
      const std::string key = text_of(r.json(), "key");
      if (key.empty()) return refusal(400, "Clé de connexion absente");
      std::lock_guard lock(mutex_);
      const std::string state = random_state();
      // The browser link carries only the state, while the poll asks for the key, so knowing the
      // link is not enough to collect the session.
      key_by_state_[state] = key;
      if (auto_approve_) approved_.insert(key);
      return FakeReply::json({{"state", state}});
    });
    signin_.on("GET", "/start", [this](const RecordedRequest& r) {
      const std::string state = r.query("state").value_or("");
      {
        // The lock covers only the lookup and is released before the page is built.
        std::lock_guard lock(mutex_);
        if (!key_by_state_.contains(state)) return html("<p>Lien de connexion inconnu.</p>", 404);
      }
      // The state was issued by this fake, so it holds only URL-safe characters.
      return html(
          "<h1>Avrel RP · pile locale</h1>\n"
          "<p>Ce serveur local tient lieu de Discord : un clic te connecte.</p>\n"
          "<form method=\"post\" action=\"/approve\">"
          "<input type=\"hidden\" name=\"state\" value=\"" +
          state + "\"><button type=\"submit\">Se connecter en tant que " + kFakeNick +
          "</button></form>");
    });
    signin_.on("POST", "/approve", [this](const RecordedRequest& r) {
      // approve takes the lock itself, so holding it here would deadlock.
      if (!approve(r.query("state").value_or(""))) {
        return html("<p>Lien de connexion inconnu.</p>", 404);
      }
      return html("<p>Connexion réussie · Tu peux revenir au launcher.</p>");
    });
    signin_.on("POST", "/poll", [this](const RecordedRequest& r) {
      const std::string key = text_of(r.json(), "key");
      std::lock_guard lock(mutex_);
      // A key that was never started gets the same answer as one still waiting for its approval.
      if (!approved_.contains(key)) return FakeReply::json({{"waiting", true}});
      // Using up the approval makes one sign-in give one session: a second poll with the same key
      // waits again. Every state that led to this key goes too, as a client may have started more
      // than once with it.
      approved_.erase(key);
      std::erase_if(key_by_state_, [&](const auto& entry) { return entry.second == key; });
      const std::string session = random_hex(32);
      const uint64_t expires = now_seconds() + kSessionSeconds;
      sessions_[session] = {kFakeSteamId, expires};
      json answer = session_answer(kFakeSteamId, expires);
      answer["session"] = session;
      return FakeReply::json(answer);
    });
    signin_.on("POST", "/resume", [this](const RecordedRequest& r) {
      const std::string key = text_of(r.json(), "key");
      std::lock_guard lock(mutex_);
      auto it = sessions_.find(key);
      // A session ends in the very second of its expiry; proves_session and characters draw the
      // line at the same place. An expired entry stays in the map and is simply not accepted.
      if (it == sessions_.end() || it->second.second <= now_seconds()) {
        return FakeReply::json({{"expired", true}});
      }
      return FakeReply::json(session_answer(it->second.first, it->second.second));
    });
    signin_.on("POST", "/logout", [this](const RecordedRequest& r) {
      const std::string key = text_of(r.json(), "key");
      std::lock_guard lock(mutex_);
      sessions_.erase(key);
      return FakeReply::json({{"ok", true}});
    });
  }

  void serve_content() {
    content_.on("GET", "/catalog.json", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex_);
      return FakeReply::json(catalog_);
    });
    content_.otherwise([this](const RecordedRequest& r) {
      // All three routes read from the same folder. The closing slash keeps them apart:
      // "/release-032/x" does not start with "/release-03/". A bad name, an unset folder or an
      // unreadable file ends in the 404 below.
      for (const char* route : {"/release-03/", "/release-032/", "/avatars/"}) {
        if (r.method != "GET" || !r.path.starts_with(route)) continue;
        const std::string name = r.path.substr(std::string_view(route).size());
        if (!is_plain_file_name(name) || options_.packages_dir.empty()) break;
        if (auto bytes = read_whole(options_.packages_dir / name)) {
          return FakeReply::text(200, std::move(*bytes), "application/octet-stream");
        }
      }
      return FakeReply::text(404, "");
    });
  }

  void serve_api() {
    api_.on("GET", "/status.json", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex_);
      // A status set by a test is sent unchanged, whereas the default takes the current time at
      // each request and so never looks stale.
      if (status_) return FakeReply::json(*status_);
      return FakeReply::json({{"online", true},
                              {"at", now_seconds()},
                              {"players", 3},
                              {"slots", 32},
                              {"relay", "steam"}});
    });
    api_.on("GET", "/rp/challenge", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex_);
      if (auto refused = refusal_for("challenge")) return *refused;
      // Each nonce is good for one ticket request, whatever its outcome.
      const std::string nonce = random_hex(16);
      nonces_.insert(nonce);
      return FakeReply::json({{"nonce", nonce}});
    });
    api_.on("POST", "/rp/ticket", [this](const RecordedRequest& r) {
      const json body = r.json();
      if (!body.is_object()) return refusal(400, "Requête invalide");
      std::lock_guard lock(mutex_);
      // A refusal set by a test comes before the nonce is erased, so that nonce can still be used
      // once the refusals are lifted.
      if (auto refused = refusal_for("ticket")) return *refused;
      const std::string nonce = text_of(body, "nonce");
      // Erasing is also the check: it gives 0 for a nonce that was never issued or is already
      // used. It comes before the proof is tested, so a wrong proof costs the nonce and the client
      // needs a new challenge.
      if (!nonces_.erase(nonce)) return refusal(400, "Challenge refusé");
      const std::string steam = text_of(body, "steam");
      if (!proves_session(steam, nonce, text_of(body, "proof")))
        return refusal(403, "Preuve refusée");
      bool known = false;
      for (const json& p : accounts_[steam].profiles) {
        // The ids are compared as JSON values, so a number does not match the same digits in a
        // text.
        known = known || (p.contains("Id") && body.contains("id") && p["Id"] == body["id"]);
      }
      if (!known) return refusal(404, "Personnage introuvable");
      const std::string ticket = random_hex(32);
      tickets_[ticket] = steam;
      return FakeReply::json({{"ticket", ticket}});
    });
    api_.on("POST", "/characters/api",
            [this](const RecordedRequest& r) { return characters(r.json()); });
  }

  // The refusal set for the action; called under the lock.
  std::optional<FakeReply> refusal_for(const std::string& action) const {
    const auto it = refusals_.find(action);
    if (it == refusals_.end()) return std::nullopt;
    return refusal(it->second.first, it->second.second);
  }

  // Whether the proof was made with the key of a live session of that account; under the lock.
  bool proves_session(const std::string& steam, const std::string& nonce,
                      const std::string& proof) const {
    for (const auto& [key, session] : sessions_) {
      if (session.first == steam && session.second > now_seconds() &&
          proof_for(key, nonce) == proof)
        return true;
    }
    return false;
  }

  // The checks run in a fixed order: a refusal set by a test, then the session (401), then its
  // account (403), then the action. A test can thus make an action fail even without a valid
  // session. "Proof" is here the session key itself, not an HMAC.
  FakeReply characters(const json& body) {
    if (!body.is_object()) return refusal(400, "Requête invalide");
    const std::string proof = text_of(body, "Proof");
    const std::string steam = text_of(body, "Steam");
    const std::string action = text_of(body, "Action");
    std::lock_guard lock(mutex_);
    if (auto refused = refusal_for(action)) return *refused;
    auto session = sessions_.find(proof);
    if (session == sessions_.end() || session->second.second <= now_seconds()) {
      return refusal(401, "Session Avrel expirée · Reconnecte-toi");
    }
    if (session->second.first != steam) return refusal(403, "Compte Avrel incohérent");
    // Map references stay valid when other entries are added, so this one survives the lookups
    // inside account_document.
    Account& account = accounts_[steam];

    if (action == "list") return FakeReply::json(account_document(steam));
    if (action == "create") {
      const std::string first = text_of(body, "First");
      const std::string last = text_of(body, "Last");
      if (first.empty() || last.empty()) return refusal(400, "Nom incomplet");
      if (account.profiles.size() >= account.limit) return refusal(409, "Limite de personnages");
      const json avatar = body.value("Avatar", json());
      bool in_catalog = false;
      // The avatar is looked up in the catalog being served now, so after set_catalog both the
      // content host and "create" follow the new list.
      for (const json& a : catalog_.value("avatars", json::array())) {
        in_catalog = in_catalog || (a.is_object() && a.value("barcode", json()) == avatar);
      }
      if (!in_catalog) return refusal(400, "Avatar indisponible");
      const std::string id = random_hex(8);
      account.profiles.push_back({{"Id", id},
                                  {"First", first},
                                  {"Last", last},
                                  {"Avatar", avatar},
                                  {"Job", "Sans emploi"},
                                  {"Balance", 500},
                                  {"Wage", 25},
                                  {"Interval", 1800},
                                  {"Inventory", json::object()}});
      return FakeReply::json(account_document(steam, id));
    }
    if (action == "delete") {
      const json id = body.value("Id", json());
      const size_t before = account.profiles.size();
      json kept = json::array();
      for (const json& p : account.profiles) {
        if (p.value("Id", json()) != id) kept.push_back(p);
      }
      // An unchanged count means no profile had that id; the account is then left as it was.
      // Profiles sharing the id all go together.
      if (kept.size() == before) return refusal(404, "Personnage introuvable");
      account.profiles = std::move(kept);
      return FakeReply::json(account_document(steam));
    }
    if (action == "propose") {
      json answer = account_document(steam);
      // Only the start of the link decides the answer; the link is not fetched or stored.
      answer["Submitted"] = text_of(body, "Link").starts_with("https://");
      return FakeReply::json(answer);
    }
    if (action == "module") {
      const std::string id = text_of(body, "Id");
      // The id must equal one of two fixed names before it becomes part of a path, so a request
      // cannot choose another file.
      if (id != "AvrelRP.dll" && id != "fusion.zip") return refusal(404, "Module inconnu");
      auto bytes =
          options_.modules_dir.empty() ? std::nullopt : read_whole(options_.modules_dir / id);
      if (!bytes) return refusal(404, "Module absent de la pile locale");
      json answer = account_document(steam);
      answer["Module"] = id;
      answer["Payload"] = base64(*bytes);
      return FakeReply::json(answer);
    }
    if (action == "confirm") {
      json answer = account_document(steam);
      const auto ticket = tickets_.find(text_of(body, "Id"));
      // A ticket must belong to the account that asks. Another account gets false and leaves it in
      // place; its owner gets true once and false after that, as the ticket is then erased. Both
      // outcomes are ordinary replies, not refusals.
      const bool confirmed = ticket != tickets_.end() && ticket->second == steam;
      if (confirmed) tickets_.erase(ticket);
      answer["Confirmed"] = confirmed;
      return FakeReply::json(answer);
    }
    return refusal(400, "Action inconnue");
  }

  Options options_;
  FakeHttps api_;
  FakeHttps content_;
  FakeHttps signin_;
  FakeHttps pictures_;
  FakeModio modio_;

  // Guards the members below it. options_ is not changed after construction, so handlers read it
  // without the lock.
  std::mutex mutex_;
  json catalog_;
  std::map<std::string, Account> accounts_;
  // Session key to (account, expiry).
  std::map<std::string, std::pair<std::string, uint64_t>> sessions_;
  // State to the client's sign-in key; several states may lead to one key.
  std::map<std::string, std::string> key_by_state_;
  // Sign-in keys, not states, that were approved and not yet collected by a poll.
  std::set<std::string> approved_;
  std::set<std::string> nonces_;
  // Ticket to the account it admits, until confirmed.
  std::map<std::string, std::string> tickets_;
  bool auto_approve_ = false;
  // Action to (status, text).
  std::map<std::string, std::pair<int, std::string>> refusals_;
  std::optional<json> status_;
};

FakeBackend::FakeBackend() : FakeBackend(Options{}) {}
FakeBackend::FakeBackend(Options options) : state_(std::make_unique<State>(options)) {}
// Defined here because destroying the unique_ptr needs the full State, which the header only
// declares.
FakeBackend::~FakeBackend() = default;

FakeHttps& FakeBackend::api() {
  return state_->api();
}
FakeHttps& FakeBackend::content() {
  return state_->content();
}
FakeHttps& FakeBackend::signin() {
  return state_->signin();
}
FakeHttps& FakeBackend::pictures() {
  return state_->pictures();
}
FakeModio& FakeBackend::modio() {
  return state_->modio();
}
std::string FakeBackend::routes() const {
  return state_->routes();
}
void FakeBackend::set_catalog(nlohmann::json catalog) {
  state_->set_catalog(std::move(catalog));
}
bool FakeBackend::approve_sign_in(const std::string& state) {
  return state_->approve(state);
}
void FakeBackend::set_auto_approve(bool on) {
  state_->set_auto_approve(on);
}
std::string FakeBackend::open_session(const std::string& steam, uint64_t expires) {
  return state_->open_session(steam, expires);
}
void FakeBackend::add_profile(const std::string& steam, nlohmann::json profile) {
  state_->add_profile(steam, std::move(profile));
}
void FakeBackend::lock_avatar(const std::string& steam, nlohmann::json barcode) {
  state_->lock_avatar(steam, std::move(barcode));
}
void FakeBackend::refuse(const std::string& action, int status, std::string text) {
  state_->refuse(action, status, std::move(text));
}
void FakeBackend::stop_refusing() {
  state_->stop_refusing();
}
void FakeBackend::set_status(nlohmann::json status) {
  state_->set_status(std::move(status));
}

// Key and nonce are hashed as the hexadecimal text the client received, not as the bytes it stands
// for. SHA-256 gives 32 bytes, so the proof has 64 characters; a client that decodes either first
// gets another proof.
std::string FakeBackend::proof_for(const std::string& session_key, const std::string& nonce) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), session_key.data(), static_cast<int>(session_key.size()),
       reinterpret_cast<const unsigned char*>(nonce.data()), nonce.size(), mac, &size);
  return hex_of(mac, size);
}

// Has the same members as a profile made by "create", but belongs to no account until add_profile
// stores it. The id is fixed, so adding it twice to one account gives two profiles that one
// "delete" removes together.
nlohmann::json FakeBackend::sample_character(const nlohmann::json& avatar) {
  return {{"Id", "c-ada"},    {"First", "Ada"},   {"Last", "Lovelace"},
          {"Avatar", avatar}, {"Job", "Docker"},  {"Balance", 500},
          {"Wage", 25},       {"Interval", 1800}, {"Inventory", json::object()}};
}

// The catalog a new backend starts with. Its barcodes are the ones "create" accepts until
// set_catalog replaces the list, and the default avatar of sample_character is among them.
nlohmann::json FakeBackend::sample_catalog() {
  return {{"avatars",
           json::array({
               {{"barcode", kPolyBlank}, {"name", "PolyBlank"}, {"stats", {1.76, 70.0, 1.0, 1.0}}},
               {{"barcode", "Avrel.Sample.Avatar.Marchande"},
                {"name", "Marchande"},
                {"stats", {1.68, 61.5, 0.9, 1.1}}},
               {{"barcode", "Avrel.Sample.Avatar.Docker"},
                {"name", "Docker"},
                {"stats", {1.91, 96.0, 1.4, 0.8}}},
           })},
          {"packs", json::array()}};
}

}  // namespace avrel::test
