/*
 * Checks the readers that turn JSON, as text or as a parsed value, into Pack records. A pack may
 * be an object with named fields or an array of five in field order, and a list reader applies the
 * same rules to one element after another. Faults come back as wording that leads from the pack
 * index through the field and item to the mismatch, and the tests pin that wording. Types and
 * structure are judged here, not contents: a Sha of "S" is accepted.
 */
#include <gtest/gtest.h>

#include "setup/pack.h"

namespace avrel {
namespace {
using nlohmann::json;

const std::string kSha(64, 'A');

TEST(PackReaders, ObjectInAnyOrderWithOtherKeysSkipped) {
  // 18446744073709551615 is 2^64 - 1, the largest value Bytes can hold. The nested value under
  // "Ranges" has to be skipped whole for the keys after it to be read.
  auto pack = deserialize_pack_text(
      R"({"Items": {"Mods/a.json": ")" + kSha + R"("}, "Ranges": [[0, 1], {"x": null}], "Sha": ")" +
      kSha + R"(", "Bytes": 18446744073709551615, "Name": "N", "File": "f"})");
  ASSERT_TRUE(pack) << pack.error().message();
  EXPECT_EQ(*pack, (Pack{"f", "N", 18446744073709551615u, kSha, {{"Mods/a.json", kSha}}}));
}

TEST(PackReaders, ArrayOfFiveInFieldOrder) {
  auto pack = visit_pack_value(json::parse(R"(["f", "N", 7, "S", {}])"));
  ASSERT_TRUE(pack) << pack.error().message();
  EXPECT_EQ(*pack, (Pack{"f", "N", 7, "S", {}}));
  // Built in code, a small count is a signed integer.
  EXPECT_EQ(visit_pack_array_value(json::array({"f", "N", 7, "S", json::object()}))->Bytes, 7u);
}

TEST(PackReaders, ErrorsNameTheFault) {
  // "file" in lower case is merely an unknown key, so the fault reported is the missing "File".
  // 18446744073709551616 is 2^64, one too many for 64 bits; the parser turns it into a floating
  // point number, which is why the error speaks of that type.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"File":"f","Name":"N","Bytes":1,"Items":{}})", "missing field \"Sha\""},
      {R"({"file":"f","Name":"N","Bytes":1,"Sha":"S","Items":{}})", "missing field \"File\""},
      {R"(["f","N",1])", "invalid length 3, expected struct Pack with 5 elements"},
      {R"(["f","N",1,"S",{},6])", "invalid length 6, expected struct Pack with 5 elements"},
      {R"("f")", "invalid type: string \"f\", expected struct Pack"},
      {R"(null)", "invalid type: null, expected struct Pack"},
      {R"({"File":1,"Name":"N","Bytes":1,"Sha":"S","Items":{}})",
       "field \"File\": invalid type: integer 1, expected a string"},
      {R"(["f","N","1","S",{}])",
       "field \"Bytes\": invalid type: string \"1\", expected an unsigned 64-bit integer"},
      {R"(["f","N",-1,"S",{}])",
       "field \"Bytes\": invalid value: integer -1, expected an unsigned 64-bit integer"},
      {R"(["f","N",1.0,"S",{}])", "field \"Bytes\": invalid type: floating point"},
      {R"(["f","N",18446744073709551616,"S",{}])", "field \"Bytes\": invalid type: floating"},
      {R"(["f","N",1,"S",[]])", "field \"Items\": invalid type: sequence, expected a map"},
      {R"(["f","N",1,"S",{"a/b.json":5}])", "field \"Items\": item \"a/b.json\": invalid type"},
      {R"({"File":"f","Name":"N","File":"g","Bytes":1,"Sha":"S","Items":{}})",
       "duplicate field \"File\""},
      {R"(["f","N",1,"S",{"a/b.json":"x","a/b.json":"y"}])", "duplicate field \"a/b.json\""},
  };
  for (const auto& c : cases) {
    // The duplicate cases need the text reader: a parsed JSON object keeps a key once, so the
    // repetition would already be lost.
    auto pack = deserialize_pack_text(c.text);
    ASSERT_FALSE(pack) << c.text;
    // Compared as a prefix, since some of the expected texts stop before the end of the message.
    EXPECT_TRUE(pack.error().message().starts_with(c.error)) << pack.error().message();
  }
  // A syntax error is the JSON parser's own.
  EXPECT_FALSE(deserialize_pack_text(R"({"File":)"));
}

TEST(PackReaders, SequencesStopAtTheFirstFault) {
  auto good = visit_pack_seq_text(R"([["a","A",1,"S",{}], {"File":"b","Name":"B","Bytes":2,
                                      "Sha":"T","Items":{}}])");
  ASSERT_TRUE(good) << good.error().message();
  ASSERT_EQ(good->size(), 2u);
  EXPECT_EQ((*good)[1].File, "b");

  // Pack 0 is valid, yet the result is only the error: packs read before the fault are not handed
  // back.
  auto bad = visit_pack_seq_text(R"([["a","A",1,"S",{}], ["b","B",2]])");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(),
            "pack 1: invalid length 3, expected struct Pack with 5 elements");
  EXPECT_EQ(visit_pack_seq_value(json()).error().message(),
            "invalid type: null, expected a sequence");
  EXPECT_EQ(visit_pack_seq_value(json::object()).error().message(),
            "invalid type: map, expected a sequence");
  // An empty list is valid, unlike null or an object.
  EXPECT_TRUE(visit_pack_seq_value(json::array())->empty());
  // A value built in code need not be UTF-8; the error still reads.
  EXPECT_EQ(visit_pack_seq_value(json("\xff")).error().message(),
            "invalid type: string \"\uFFFD\", expected a sequence");
}

TEST(PackField, ExactSpellingOnly) {
  EXPECT_EQ(pack_field("Items"), PackField::Items);
  EXPECT_EQ(pack_field("Bytes"), PackField::Bytes);
  // A wrong case and an unknown key give the same answer, which is what lets readers skip both.
  EXPECT_EQ(pack_field("sha"), std::nullopt);
  EXPECT_EQ(pack_field("Ranges"), std::nullopt);
  EXPECT_EQ(pack_expecting(), "struct Pack");
}

}  // namespace
}  // namespace avrel
