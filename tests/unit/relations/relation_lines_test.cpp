/* Data lines of the RELATIONS mode run through the mode's header check and
** line driver in the test's own process, for what a run's output does not
** show: the objects a line leaves loaded in the session. */
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "qor_upl_header_reader.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_setup.h"
#include "relations_fixture.h"
#include "velmora/aom.h"
#include "velmora/grm.h"

namespace {

char szMode[16] = "RELATIONS";

class RelationLines : public qor_test::RelationsFixture {
 protected:
  tag_t approval = NULLTAG;

  const char *extra_schema() override {
    return "class Approval ZanoRelation\n"
           "attr Approval approver string max=32\n"
           "object BusinessType | name=Approval | kind=relation | storage_class=Approval\n";
  }
  void SetUp() override {
    RelationsFixture::SetUp();
    gpszMode = szMode;
    giModeSelected = 0;
    QOR_UPL_set_mode();
    login_as("alice");
    ASSERT_EQ(GRM_find_relation_type("Approval", &approval), 0);
  }
  /* The header line as a run reads it: the set-up, the columns, the
  ** mode's checks. */
  void header(const char *line) {
    QOR_UPL_setup();
    giHeaderParsed = 0;
    std::snprintf(gszLine, sizeof gszLine, "%s", line);
    ASSERT_EQ(process_header(), 0);
    gfnCheckFields();
  }
  /* One data line through the mode's line driver. */
  void line(std::initializer_list<const char *> cells) {
    data_line(11, cells);
    gfnCreate();
  }
  /* A saved relation of the type from the one object to the other, not
  ** loaded. */
  static tag_t stored_relation(tag_t primary, tag_t secondary, tag_t type) {
    tag_t relation = NULLTAG;
    EXPECT_EQ(GRM_create_relation(primary, secondary, type, NULLTAG, &relation), 0);
    EXPECT_EQ(AOM_save(relation), 0);
    EXPECT_EQ(AOM_unload(relation), 0);
    return relation;
  }
};

/* The relation that the check of a line's colon values reads is not left
** loaded, whether the line is refused (a value it does not take) or
** pastes: a long run keeps no copy of each. One header a test, as a run
** reads one. */
TEST_F(RelationLines, TheColonCheckLeavesNoRelationLoadedOnARefusedLine) {
  tag_t relation = stored_relation(alices.item, bobs.item, spec);
  ASSERT_FALSE(loaded(relation));
  header("!~ItemID~ChildID~RelationName~(Approval):approver");
  int errors_before = giErrorCount;
  line({"A-1", "B-1", "ZANO_specification", "dee"});
  EXPECT_EQ(giErrorCount - errors_before, 1);
  EXPECT_FALSE(loaded(relation));
}

TEST_F(RelationLines, TheColonCheckLeavesNoRelationLoadedOnAPastingLine) {
  tag_t relation = stored_relation(alices.item, bobs.item, approval);
  ASSERT_FALSE(loaded(relation));
  header("!~ItemID~ChildID~RelationName~Approval:approver");
  int errors_before = giErrorCount;
  line({"A-1", "B-1", "Approval", "dee"});
  EXPECT_EQ(giErrorCount - errors_before, 0);
  EXPECT_FALSE(loaded(relation));
  EXPECT_EQ(qor_test::text_value(relation, "approver"), "dee");
}

}  // namespace
