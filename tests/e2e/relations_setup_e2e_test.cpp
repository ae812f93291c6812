/* The relation settings completed at the header of every run, seen from
** outside in the items mode: a relation option that names no relation type
** stops the run before its first data line; known ones, or none, let the
** lines run. */
#include <gtest/gtest.h>

#include <string>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"

using namespace qor_test;

namespace {

class RelationsSetup : public UploadRun {};

}  // namespace

TEST_F(RelationsSetup, AnUnknownRelationOptionStopsEveryRunAtTheHeader) {
  const std::string long_name(129, 'R');
  const struct {
    std::string option, stop;
  } cases[] = {
      {"RELATION NAME = NoSuchRel", "\nERROR: Could not find relation type [NoSuchRel]!\n"},
      {"RELATION NAME = " + long_name, "\nERROR: Could not find relation type [" + long_name},
      {"NEW RELATION NAME = NoSuchRel", "\nERROR: Could not find New relation type [NoSuchRel]!\n"},
      {"RELATION PARENT RELATION = NoSuchRel",
       "\nERROR: Could not find Parent relation type [NoSuchRel]!  Check option 'RELATION PARENT "
       "RELATION'!\n"},
      {"RELATION CHILD RELATION = NoSuchRel",
       "\nERROR: Could not find Child relation type [NoSuchRel]!  Check option 'RELATION CHILD "
       "RELATION'!\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.option);
    write("data.txt", c.option + "\n!~ItemID~RevID\nP-1~A\n");
    EXPECT_EQ(run("-i=data.txt"), 2) << out;
    EXPECT_TRUE(contains(out, c.stop)) << out;
    EXPECT_TRUE(contains(out, "and Exiting...\n")) << out;
    EXPECT_FALSE(contains(out, "P-1")) << out; /* no data row */
  }
  read_store();
  EXPECT_EQ(item_of_id("P-1"), NULLTAG);
}

/* Known relation names, short names included, or no relation option at
** all: the run gets past the header and its lines run. */
TEST_F(RelationsSetup, KnownRelationOptionsLetTheLinesRun) {
  const char *const options[] = {
      "",
      "RELATION NAME = ZANO_reference\nNEW RELATION NAME = spec\n"
      "RELATION PARENT RELATION = ZANO_manifestation\nRELATION CHILD RELATION = REF\n",
  };
  int n = 0;
  for (const char *option : options) {
    SCOPED_TRACE(option);
    std::string id = "P-" + std::to_string(++n);
    write("data.txt", std::string(option) + "!~ItemID~RevID\n" + id + "~A\n");
    EXPECT_EQ(run("-i=data.txt"), 0) << out;
    EXPECT_TRUE(contains(out, id)) << out;
  }
  read_store();
  EXPECT_NE(item_of_id("P-1"), NULLTAG);
  EXPECT_NE(item_of_id("P-2"), NULLTAG);
}
