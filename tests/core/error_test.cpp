/*
 * Builds errors layer by layer with context and compares the two ways of printing them: one line
 * joined by colons, and a report with its causes listed below the message. It also checks that a
 * system error keeps its code under a context.
 */
#include "core/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <type_traits>

namespace avrel {
namespace {

// An error always says something; the type rules out one made with no message.
static_assert(!std::is_default_constructible_v<Error>);

TEST(Error, ChainAndReportForms) {
  const Error one("Une autre session Avrel est active");
  EXPECT_EQ(one.chain_text(), "Une autre session Avrel est active");
  EXPECT_EQ(one.report_text(), "Une autre session Avrel est active");

  const Error two = Error("disque plein").context("Écriture impossible");
  EXPECT_EQ(two.message(), "Écriture impossible");
  EXPECT_EQ(two.chain_text(), "Écriture impossible: disque plein");
  EXPECT_EQ(two.report_text(), "Écriture impossible\n\nCaused by:\n    disque plein");

  const Error three = two.context("Installation interrompue");
  EXPECT_EQ(three.chain_text(), "Installation interrompue: Écriture impossible: disque plein");
  // With two causes the report numbers them from 0, outermost first; a single cause, as above,
  // gets no number.
  EXPECT_EQ(
      three.report_text(),
      "Installation interrompue\n\nCaused by:\n    0: Écriture impossible\n    1: disque plein");
  // The copying form leaves the original alone.
  EXPECT_EQ(two.chain().size(), 2u);
}

TEST(Error, SystemErrorKeepsItsCodeUnderContext) {
  const Error e = Error::system(ENOENT).context("Dossier introuvable");
  EXPECT_EQ(e.os_error(), ENOENT);
  // The context is entry 0, so the system's own text has moved to 1.
  EXPECT_NE(e.chain()[1].find("(os error 2)"), std::string::npos);
}

}  // namespace
}  // namespace avrel
