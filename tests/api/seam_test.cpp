// Only a test build can be pointed at the fakes: the shipped launcher, given the test build's
// variables, still goes to the compiled-in hosts with the compiled-in roots.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/fake_backend.h"
#include "support/test_ca.h"
#include "support/test_seam.h"
#include "support/test_world.h"

namespace avrel {
namespace {

TEST(Seam, OnlyTheTestBuildReachesTheFakes) {
  test::TestWorld world;
  test::FakeBackend backend;
  const auto roots = world.root() / "ca.pem";
  test::write_file(roots, test::test_ca().pem());
  test::TestBuildVariables vars(backend.routes(), roots);

  const auto shipped = test::run_launcher({"--verify"});
  EXPECT_EQ(shipped.exit_code, 1) << shipped.output;
  const std::string shipped_report = test::read_file(world.data_dir() / "kiln-check.txt");
  EXPECT_TRUE(shipped_report.starts_with("Err(https://api.avrel.invalid/status.json: "))
      << shipped_report;
  // Not even a TLS peer: a launcher sent to the fakes' ports without their CA fails there too.
  EXPECT_EQ(shipped_report.find("SSL"), std::string::npos) << shipped_report;
  EXPECT_EQ(shipped_report.find("certificate"), std::string::npos) << shipped_report;
  EXPECT_TRUE(backend.api().requests().empty());
  EXPECT_TRUE(backend.content().requests().empty());

  // The sign-in host refuses, so the check ends at its sign-in, after both documents passed.
  backend.signin().on("POST", "/start", test::FakeReply::text(503, ""));
  const auto built = test::run_program(AVREL_TEST_LAUNCHER_EXE, {"--verify"});
  EXPECT_EQ(built.exit_code, 1) << built.output;
  EXPECT_EQ(backend.api().requests_to("/status.json").size(), 1u);
  EXPECT_EQ(backend.content().requests_to("/catalog.json").size(), 1u);
  EXPECT_EQ(backend.signin().requests_to("/start").size(), 1u);
  EXPECT_EQ(test::read_file(world.data_dir() / "kiln-check.txt"),
            "Err(Service Discord indisponible ou connexion expirée.)");
}

TEST(Seam, ShippedLauncherHoldsNoTestVariableName) {
  const std::string shipped = test::read_file(AVREL_LAUNCHER_EXE);
  const std::string built = test::read_file(AVREL_TEST_LAUNCHER_EXE);
  for (const char* name : {"AVREL_TEST_ROUTES", "AVREL_TEST_ROOTS"}) {
    EXPECT_EQ(shipped.find(name), std::string::npos) << name;
    EXPECT_NE(built.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace avrel
