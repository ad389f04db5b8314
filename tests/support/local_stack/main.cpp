// The local stack: the fake backend, Discord's picture host and mod.io in one program, so that a
// test build of the launcher can run end to end on one machine.
//
//   avrel-local-stack FOLDER
//
// Writes the test CA to FOLDER/ca.pem, then FOLDER/stack.env (shell lines that give a test build
// its routes and roots) once every server listens, prints where each host listens, and serves
// until it is stopped. Its content host serves the catalog the launcher compiles in.
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>

#include <nlohmann/json.hpp>

#include "support/fake_backend.h"
#include "support/test_ca.h"
#include "ui/compiled_assets.h"

namespace fs = std::filesystem;

namespace {

bool write_whole(const fs::path& path, const std::string& text) {
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

// Single quotes for the shell; the paths come from our own temporary folder.
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: avrel-local-stack FOLDER\n";
    return 2;
  }
  const fs::path folder = fs::absolute(argv[1]);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::cerr << "avrel-local-stack: cannot create " << folder << ": " << ec.message() << "\n";
    return 1;
  }

  avrel::test::FakeBackend::Options options;
  options.server.route = false;
  options.server.keep_alive = true;
  options.packages_dir = AVREL_STACK_PACKAGES_DIR;
  options.modules_dir = AVREL_STACK_MODULES_DIR;
  options.sample_mods = true;
  avrel::test::FakeBackend backend(options);
  // The catalog the launcher compiles in; its avatar packs are among the generated packages.
  const auto catalog = nlohmann::json::parse(avrel::compiled_catalog());
  backend.set_catalog(catalog);
  // A character to play with once signed in, with the catalog's first avatar after PolyBlank.
  backend.add_profile(avrel::test::kFakeSteamId,
                      avrel::test::FakeBackend::sample_character(catalog["avatars"][1]["barcode"]));

  const fs::path ca = folder / "ca.pem";
  const std::string routes = backend.routes();
  if (!write_whole(ca, avrel::test::test_ca().pem()) ||
      !write_whole(folder / "stack.env",
                   "export AVREL_TEST_ROUTES=" + shell_quoted(routes) +
                       "\nexport AVREL_TEST_ROOTS=" + shell_quoted(ca.string()) + "\n")) {
    std::cerr << "avrel-local-stack: cannot write into " << folder << "\n";
    return 1;
  }

  std::cout << "Avrel local stack, listening on loopback:\n";
  for (avrel::test::FakeHttps* s : {&backend.api(), &backend.content(), &backend.signin(),
                                    &backend.pictures(), &backend.modio().server()}) {
    for (const auto& host : s->hosts()) {
      std::cout << "  https://" << host << "/  ->  127.0.0.1:" << s->port() << "\n";
    }
  }
  std::cout << "Test CA: " << ca.string() << "\n"
            << "A test build reaches it with:\n"
            << "  AVREL_TEST_ROUTES=" << routes << "\n"
            << "  AVREL_TEST_ROOTS=" << ca.string() << "\n"
            << "Sign-in: the browser page has one button that signs in as "
            << avrel::test::kFakeNick << " (" << avrel::test::kFakeSteamId
            << "), whose character is Ada Lovelace.\n"
            << std::flush;

  // Serves until the process is stopped.
  std::promise<void>().get_future().wait();
}
