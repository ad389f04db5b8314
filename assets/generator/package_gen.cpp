// Builds the seven placeholder packages of the server's mod pack and the manifest that describes
// them. The real package files are the server's; these keep their file names, display names,
// destination folders and item counts, and fill every file with a line that says what it stands
// for. Nothing depends on the time or the machine, so the same program writes the same bytes.
//
// Usage: avrel_package_gen OUTPUT_FOLDER
// Writes OUTPUT_FOLDER/manifest.json, the packages that the content host serves under
// OUTPUT_FOLDER/packages/ and the two private modules under OUTPUT_FOLDER/modules/; then the avatar
// catalog OUTPUT_FOLDER/catalog.json and its avatar packs, also under packages/.

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog_gen.h"
#include "gen_files.h"

namespace fs = std::filesystem;
using namespace avrel::gen;

namespace {

struct Package {
  std::string file;
  std::string name;
  bool private_module = false;
  // Item path to content; a package that is not a ZIP archive is the content of its one item.
  std::map<std::string, std::string> items;
};

std::string placeholder(const std::string& package, const std::string& item) {
  return "Avrel RP placeholder: " + item + " of " + package +
         ". The server's real package replaces this file.\n";
}

std::string numbered(const std::string& folder, int n, const char* extension) {
  std::string digits = std::to_string(n);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return folder + "placeholder-" + digits + extension;
}

void add_items(Package& p, const std::vector<std::string>& paths) {
  for (const auto& path : paths) p.items[path] = placeholder(p.file, path);
}

std::vector<Package> packages() {
  std::vector<Package> list;

  list.push_back({"vcredist.exe", "Visual C++ x64", false, {}});

  Package runtime{"runtime6.zip", ".NET 6.0.36 portable", false, {}};
  add_items(runtime,
            {"dotnet.exe", "LICENSE.txt", "ThirdPartyNotices.txt", "host/fxr/6.0.36/hostfxr.dll"});
  for (int i = 1; i <= 224; ++i)
    add_items(runtime, {numbered("shared/Microsoft.NETCore.App/6.0.36/", i, ".dll")});
  list.push_back(runtime);

  Package melon{"melon.zip", "MelonLoader 0.7.3", false, {}};
  add_items(melon, {"version.dll"});
  for (int i = 1; i <= 163; ++i) add_items(melon, {numbered("MelonLoader/", i, ".dll")});
  list.push_back(melon);

  Package bonelib{"bonelib.zip", "BoneLib 3.2.2", false, {}};
  add_items(bonelib, {"Mods/BoneLib.dll", "Mods/BoneLib.xml"});
  list.push_back(bonelib);

  Package fusion{"fusion.zip", "Fusion 1.14.3", true, {}};
  add_items(fusion, {"Mods/LabFusion.dll"});
  list.push_back(fusion);

  Package module{"AvrelRP.dll", "Avrel RP · HUD et connexion", true, {}};
  add_items(module, {"Mods/AvrelRP.dll"});
  list.push_back(module);

  Package river{"river.zip", "Riverside V4B", false, {}};
  add_items(river, {"Harrow.RiversideV4B/Harrow.RiversideV4B.pallet.json",
                    "Harrow.RiversideV4B/Harrow.RiversideV4B_monoscripts.bundle",
                    "Harrow.RiversideV4B/catalog_Harrow.RiversideV4B.hash",
                    "Harrow.RiversideV4B/catalog_Harrow.RiversideV4B.json",
                    "Harrow.RiversideV4B/riversidev4b_levels_scenes_level/rpriversidev4b.bundle"});
  list.push_back(river);
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const fs::path out = argv[1];
    fs::create_directories(out / "packages");
    fs::create_directories(out / "modules");

    nlohmann::ordered_json manifest = nlohmann::ordered_json::array();
    for (const Package& p : packages()) {
      const fs::path file = out / (p.private_module ? "modules" : "packages") / p.file;
      if (p.file.ends_with(".zip")) {
        write_zip(file, p.items);
      } else if (p.items.empty()) {
        write_file(file, placeholder(p.file, "the installer"));
      } else {
        write_file(file, p.items.begin()->second);
      }
      const std::string bytes = read_file(file);

      nlohmann::ordered_json items = nlohmann::ordered_json::object();
      for (const auto& [item, content] : p.items) items[item] = sha256_hex(content);
      manifest.push_back({{"File", p.file},
                          {"Name", p.name},
                          {"Bytes", bytes.size()},
                          {"Sha", sha256_hex(bytes)},
                          {"Items", items}});
    }

    std::string text;
    for (char c : manifest.dump(2)) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write_file(out / "manifest.json", text + "\r\n");
    write_catalog(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "avrel_package_gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
