/*
 * Builds the sample avatar catalog and one ZIP archive of placeholder texts per avatar pack. A
 * fixed table gives the packs and their avatars; write_catalog walks it in order, turns each name
 * into an ASCII key, derives stats from a running number and fills a map of archive entries.
 * write_zip packs that map, and the digest of the resulting bytes goes into both the file name and
 * the catalog record. The order of the table matters: inserting an avatar changes the numbers, and
 * so the stats, of those after it.
 */
#include "catalog_gen.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen_files.h"

namespace avrel::gen {
namespace fs = std::filesystem;

namespace {

// BONELAB's own blank avatar; every catalog must begin with it.
constexpr const char* kPolyBlank = "c3534c5a-94b2-40a4-912a-24a8506f6c79";

struct AvatarPack {
  const char* pallet;  // folder of the pack's files, and the start of its avatars' barcodes
  const char* name;
  // Names must stay distinct within a pack after ascii_key, since the key names both the barcode
  // and the bundle; two equal keys would leave one bundle for two avatars.
  std::vector<const char*> avatars;
};

// 8 packs, 51 avatars; with PolyBlank first the catalog holds 52.
const std::vector<AvatarPack>& avatar_packs() {
  static const std::vector<AvatarPack> packs = {
      {"Avrel.Habitants",
       "Avatars · Habitants",
       {"Marchande", "Retraité", "Étudiante", "Facteur", "Fleuriste", "Jardinier", "Boulangère"}},
      {"Avrel.Commerces",
       "Avatars · Commerçants",
       {"Barman", "Serveuse", "Garagiste", "Épicier", "Coiffeuse", "Antiquaire", "Libraire"}},
      {"Avrel.Ordre",
       "Avatars · Forces de l’ordre",
       {"Gendarme", "Commissaire", "Agente", "Douanier", "Garde-pêche", "Inspectrice"}},
      {"Avrel.Secours",
       "Avatars · Secours",
       {"Pompière", "Ambulancier", "Médecin", "Infirmière", "Sauveteur", "Vétérinaire"}},
      {"Avrel.Quais",
       "Avatars · Quais",
       {"Docker", "Capitaine", "Pêcheuse", "Grutier", "Marinier", "Éclusière"}},
      {"Avrel.Nuit",
       "Avatars · Nuit",
       {"Videur", "Chanteuse", "Pianiste", "Noctambule", "Chauffeur", "Veilleur"}},
      {"Avrel.Saisons",
       "Avatars · Saisonniers",
       {"Forain", "Vendangeuse", "Moniteur", "Glacier", "Campeuse", "Randonneur"}},
      {"Avrel.Classiques",
       "Avatars · Classiques",
       {"Notaire", "Maire", "Journaliste", "Photographe", "Professeure", "Archiviste", "Peintre"}},
  };
  return packs;
}

// "Garde-pêche" gives "Garde-peche": the hyphen is ASCII but not alphanumeric, so it becomes '-'
// again, and ê is found in the table.
std::string ascii_key(const std::string& name) {
  // Barcodes keep to ASCII: accented letters lose their accent, anything else becomes '-'.
  static const std::map<std::string, char> plain = {{"É", 'E'}, {"é", 'e'}, {"è", 'e'}, {"ê", 'e'},
                                                    {"à", 'a'}, {"ô", 'o'}, {"î", 'i'}, {"ç", 'c'}};
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      out += alnum ? static_cast<char>(c) : '-';
      ++i;
      continue;
    }
    // A non-ASCII character is taken as two bytes, which holds in UTF-8 for the accented letters
    // of the avatar names; a name with longer sequences does not fit this step.
    const std::string two = name.substr(i, 2);
    const auto found = plain.find(two);
    out += found == plain.end() ? '-' : found->second;
    i += 2;
  }
  return out;
}

double rounded(double value, double step) {
  return std::round(value / step) * step;
}

// Height in metres, weight in kilograms and two strength values, varied but fixed per avatar.
nlohmann::ordered_json stats_of(int n) {
  // Unsigned multiplication wraps modulo 2^32, so neighbouring numbers give far-apart values
  // without a random source. For n = 1 mix is 2654435761, a is 0.761 and b is 0.435, which gives
  // 1.85 m, 79.5 kg, 1.05 and 1.14.
  const unsigned mix = static_cast<unsigned>(n) * 2654435761u;
  const double a = static_cast<double>(mix % 1000u) / 1000.0;
  const double b = static_cast<double>((mix / 1000u) % 1000u) / 1000.0;
  const double height = rounded(1.55 + 0.4 * a, 0.01);
  const double weight = rounded(48.0 + 50.0 * (0.6 * a + 0.4 * b), 0.5);
  return {height, weight, rounded(0.7 + 0.8 * b, 0.01), rounded(1.4 - 0.6 * b, 0.01)};
}

std::string placeholder(const std::string& pack, const std::string& item) {
  return "Avrel RP placeholder: " + item + " of the avatar pack " + pack +
         ". The server's real pack replaces this file.\n";
}

}  // namespace

void write_catalog(const fs::path& output) {
  const fs::path packages = output / "packages";
  fs::create_directories(packages);
  for (const auto& entry : fs::directory_iterator(packages)) {
    const std::string name = entry.path().filename().string();
    // A changed pack gets a new digest and so a new name, which would leave the old archive beside
    // it. The name test spares the other packages in this folder.
    if (name.starts_with("avatar-") && name.ends_with(".zip")) fs::remove(entry.path());
  }

  nlohmann::ordered_json avatars = nlohmann::ordered_json::array();
  avatars.push_back({{"barcode", kPolyBlank},
                     {"name", "PolyBlank"},
                     {"stats", {1.76, 70.0, 1.0, 1.0}},
                     {"pallet", "SLZ.BONELAB.Core"}});
  nlohmann::ordered_json packs = nlohmann::ordered_json::array();
  // Runs on across the packs; PolyBlank has its own stats and takes no number.
  int n = 0;
  for (const AvatarPack& pack : avatar_packs()) {
    const std::string pallet = pack.pallet;
    std::map<std::string, std::string> items;
    for (const std::string& file :
         {pallet + ".pallet.json", "catalog_" + pallet + ".json", "catalog_" + pallet + ".hash"}) {
      items[pallet + "/" + file] = placeholder(pallet, file);
    }
    for (const char* name : pack.avatars) {
      const std::string key = ascii_key(name);
      const std::string bundle = "avatars/" + key + ".bundle";
      items[pallet + "/" + bundle] = placeholder(pallet, bundle);
      avatars.push_back({{"barcode", pallet + ".Avatar." + key},
                         {"name", name},
                         {"stats", stats_of(++n)},
                         {"pallet", pallet}});
    }

    // The final name needs the digest of the finished archive, so the archive is written under a
    // temporary name first and then renamed within the same folder.
    const fs::path temp = packages / "avatar-pack.tmp";
    write_zip(temp, items);
    const std::string bytes = read_file(temp);
    const std::string sha = sha256_hex(bytes);
    const std::string file = "avatar-" + sha + ".zip";
    fs::rename(temp, packages / file);

    // These digests cover the uncompressed contents, while Sha covers the archive itself.
    nlohmann::ordered_json digests = nlohmann::ordered_json::object();
    for (const auto& [path, content] : items) digests[path] = sha256_hex(content);
    packs.push_back({{"File", file},
                     {"Name", pack.name},
                     {"Bytes", bytes.size()},
                     {"Sha", sha},
                     {"Items", digests}});
  }

  const nlohmann::ordered_json catalog = {{"avatars", avatars}, {"packs", packs}};
  write_file(output / "catalog.json", catalog.dump(2) + "\n");
}

}  // namespace avrel::gen
