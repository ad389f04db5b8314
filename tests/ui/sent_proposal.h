// What the fake backend should have received for a proposal of the fake account, its "Proof"
// aside (it changes with every session key).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/fake_backend.h"
#include "ui/proposal_rules.h"

namespace avrel::test {

inline void expect_proposal_body(nlohmann::json body, const std::string& slug,
                                 const char* visibility) {
  EXPECT_TRUE(body.contains("Proof"));
  body.erase("Proof");
  EXPECT_EQ(body, (nlohmann::json{{"Action", "propose"},
                                  {"Avatar", ""},
                                  {"First", ""},
                                  {"Id", ""},
                                  {"Last", ""},
                                  {"Link", modio_mod_prefix() + slug},
                                  {"Steam", kFakeSteamId},
                                  {"Visibility", visibility}}));
}

}  // namespace avrel::test
