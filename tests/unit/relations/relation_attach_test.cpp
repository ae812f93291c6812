/* One attach of a child under the relation options (cut, paste, move, and
** the rows they write), and relations made as instances of a relation class
** with the class's default values. */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "output_log.h"
#include "qor_lib_pom_functions.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header_reader.h"
#include "relations_fixture.h"
#include "store_fixture.h"
#include "upload_pom_objects.h"
#include "velmora/aom.h"
#include "velmora/pom.h"

using qor_test::related_objects;

namespace {

/* The result rows of a log: "[row] type name status - notes". */
std::vector<std::string> rows_of(const std::string &log) {
  std::vector<std::string> rows;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find("] ") != std::string::npos && line.find(" - ") != std::string::npos)
      rows.push_back(line);
  return rows;
}

class RelationAttach : public qor_test::RelationsFixture {
 protected:
  tag_t held = NULLTAG; /* alice's dataset under A-1 by spec */
  qor_test::OutputLog *log = nullptr;
  char new_name[32] = "ZANO_reference";

  void SetUp() override {
    RelationsFixture::SetUp();
    held = store.dataset("alice", "held", "TextDoc", alices.rev);
    login_as("alice");
    rel_pos.otParentType = QOR_UPL_REL_REV;
    log = new qor_test::OutputLog();
  }
  void TearDown() override {
    delete log;
    giCutRelations = 0;
    gpszNewRelName = nullptr;
    giNewRelation = 0;
    gtNewRelType = NULLTAG;
    RelationsFixture::TearDown();
  }
  /* NEW RELATION NAME as the header resolves it. */
  void new_relation(const char *name) {
    gpszNewRelName = new_name;
    std::snprintf(new_name, sizeof new_name, "%s", name);
    giNewRelation = 1;
    ASSERT_EQ(GRM_find_relation_type(name, &gtNewRelType), 0);
  }
  /* The rows written so far and the current one. */
  std::vector<std::string> rows() {
    QOR_UPL_write_line();
    return rows_of(log->close());
  }
};

/* A cut with a paste writes the cut row itself and a second row with the
** child and the new relation; the child moves from one relation to the
** other. */
TEST_F(RelationAttach, CutAndPasteWriteTwoRows) {
  giCutRelations = 1;
  new_relation("ZANO_reference");
  char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
  EXPECT_EQ(rel_attach_objects(alices.rev, held, text), 0);
  EXPECT_STREQ(text, "RELATION PASTED");
  std::vector<std::string> written = rows();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NE(written[0].find("TextDoc"), std::string::npos) << written[0];
  EXPECT_NE(written[0].find("held"), std::string::npos) << written[0];
  EXPECT_NE(written[0].find("RELATION CUT "), std::string::npos) << written[0];
  EXPECT_NE(written[0].find("- ZANO_specification"), std::string::npos) << written[0];
  EXPECT_NE(written[1].find("held"), std::string::npos) << written[1];
  EXPECT_NE(written[1].find("RELATION PASTED "), std::string::npos) << written[1];
  EXPECT_NE(written[1].find("- ZANO_reference(Rev)"), std::string::npos) << written[1];
  EXPECT_EQ(related_objects(alices.rev, "ZANO_specification"), std::vector<tag_t>{});
  EXPECT_EQ(related_objects(alices.rev, "ZANO_reference"), std::vector<tag_t>{held});
  EXPECT_EQ(counters(), (std::vector<int>{1, 0, 1, 0, 0, 0}));
}

/* The ways an attach ends, in turn on one child: a paste of what is there,
** a move that names no relation (the child goes back under the relation
** just cut), a plain cut (nothing pasted), a relation cell that names none
** (nothing changed), and a cut that fails (nothing pasted, and the
** caller told so). */
TEST_F(RelationAttach, TheWaysAnAttachEnds) {
  struct Case {
    const char *name;
    int cut, relation_column, new_column;
    const char *relation_cell;
    bool bobs_parent;
    int result;
    std::vector<std::string> statuses; /* one per row */
    std::vector<tag_t> under_spec;
  };
  const Case cases[] = {
      {"paste", 0, 0, 0, "", false, 0, {"RELATION EXISTS"}, {held}},
      {"move to nothing",
       0,
       0,
       4,
       "",
       false,
       0,
       {"RELATION CUT", "INVALID RELATION , RELATION PASTED"},
       {held}},
      {"plain cut", 1, 0, 0, "", false, 0, {"RELATION CUT"}, {}},
      {"unknown relation", 1, 3, 0, "NoSuchRelation", false, -1, {"RELATION TYPE NOT FOUND"}, {}},
      {"cut refused", 1, 0, 0, "", true, -1, {"RELATION CUT Failed"}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    log->close();
    delete log;
    log = new qor_test::OutputLog();
    tag_t parent = c.bobs_parent ? bobs.rev : alices.rev;
    tag_t child = held;
    data_line(10, {"x", "y", c.relation_cell, ""});
    giCutRelations = c.cut;
    rel_pos.RelationName = c.relation_column;
    rel_pos.NewRelation = c.new_column;
    giNewRelation = c.new_column != 0 ? 1 : 0;
    if (c.bobs_parent) {
      ASSERT_EQ(store.login("bob"), 0);
      char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
      ASSERT_EQ(QOR_UPL_REL_paste_grm_object(bobs.rev, held, spec, text), 0);
      ASSERT_EQ(store.login("alice"), 0);
      data_line(10);
    }
    char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
    EXPECT_EQ(rel_attach_objects(parent, child, text), c.result);
    std::vector<std::string> written = rows();
    ASSERT_EQ(written.size(), c.statuses.size());
    for (size_t i = 0; i < written.size(); i++) {
      EXPECT_NE(written[i].find(c.statuses[i]), std::string::npos) << written[i];
      EXPECT_NE(written[i].find("TextDoc"), std::string::npos) << written[i];
    }
    EXPECT_EQ(related_objects(alices.rev, "ZANO_specification"), c.under_spec);
    EXPECT_EQ(related_objects(alices.rev, "ZANO_reference"), std::vector<tag_t>{});
    rel_pos.RelationName = rel_pos.NewRelation = 0;
  }
}

/* A relation class with values of its own, a relation type named like it
** and another that is no class. */
const char kRelationClasses[] =
    "class Approval ZanoRelation\n"
    "attr Approval approver string max=32\n"
    "attr Approval level int\n"
    "object BusinessType | name=Approval | kind=relation | storage_class=Approval\n";

/* Frees the default texts and lists that the pom stores hold. */
void free_pom_defaults() {
  auto *texts = static_cast<QOR_LST_named_list_t *>(gnsPomDefAttrTexts.list);
  for (int i = 0; i < gnsPomDefAttrTexts.count; i++) {
    for (int j = 0; j < texts[i].ptr_list.count; j++)
      MEM_free(static_cast<char **>(texts[i].ptr_list.list)[j]);
    QOR_LST_NAMED_free(&texts[i]);
  }
  QOR_LST_ptr_free(&gnsPomDefAttrTexts);
  auto *lists = static_cast<QOR_LST_named_list_t *>(gnsPomDefFieldAttrs.list);
  for (int i = 0; i < gnsPomDefFieldAttrs.count; i++) {
    auto *attrs = static_cast<QOR_POM_attr_data_t *>(lists[i].ptr_list.list);
    for (int j = 0; j < lists[i].ptr_list.count; j++) {
      MEM_free(const_cast<char *>(attrs[j].pszAttrName));
      MEM_free(attrs[j].pszDefValue);
    }
    QOR_LST_NAMED_free(&lists[i]);
  }
  QOR_LST_ptr_free(&gnsPomDefFieldAttrs);
}

class RelationClass : public qor_test::RelationsFixture {
 protected:
  tag_t approval = NULLTAG;
  tag_t first = NULLTAG, second = NULLTAG;
  QOR_UPL_field_props_t on_class = {};
  char class_name[16] = "Approval";

  const char *extra_schema() override { return kRelationClasses; }
  void SetUp() override {
    RelationsFixture::SetUp();
    first = store.dataset("alice", "first");
    second = store.dataset("alice", "second");
    read_cfg_pom("POM DEFAULT ATTRS FOR CLASS APPROVAL", "approver = carol, level=3", "DAT");
    login_as("alice");
    ASSERT_EQ(GRM_find_relation_type("Approval", &approval), 0);
    giRelOrvenOverride = 1;
  }
  void TearDown() override {
    gfdFieldData[3].pfpFieldProps = nullptr;
    rel_pos.RelationName = 0;
    free_pom_defaults();
    RelationsFixture::TearDown();
  }
  /* ON_CLASS=Approval on the RelationName column 3. */
  void relation_column_on_class() {
    on_class.iOnClassField = 1;
    on_class.pszOnClassName = class_name;
    gfdFieldData[3].pfpFieldProps = &on_class;
    rel_pos.RelationName = 3;
  }
  /* Pastes the child under A-1 by the type; the relation made. */
  tag_t paste(tag_t child, tag_t type) {
    char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
    data_line(10);
    EXPECT_EQ(QOR_UPL_REL_paste_grm_object(alices.rev, child, type, text), 0) << errors();
    EXPECT_STREQ(text, "RELATION PASTED");
    tag_t relation = NULLTAG;
    EXPECT_EQ(GRM_find_relation(alices.rev, child, type, &relation), 0);
    return relation;
  }
  static std::string class_of(tag_t object) { return qor_test::class_name_of(object); }
  static int level_of(tag_t relation) {
    int level = 0;
    EXPECT_EQ(AOM_ask_value_int(relation, "level", &level), 0);
    return level;
  }
};

/* The class follows each relation's type, whichever type came first in
** the run: the ON_CLASS class, else a class named like the type (with the
** class's default values), else the standard relation class without
** values. */
TEST_F(RelationClass, EachRelationGetsTheClassOfItsType) {
  struct Case {
    const char *name;
    bool on_class;
    bool approval_first;
  };
  const Case cases[] = {
      {"on class", true, false},
      {"type named like a class first", false, true},
      {"type that is no class first", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    init_relations(); /* a new run: no class decided */
    giRelOrvenOverride = 1;
    if (c.on_class) relation_column_on_class();
    tag_t types[2] = {c.approval_first ? approval : spec, c.approval_first ? spec : approval};
    for (tag_t type : types) {
      tag_t relation = paste(type == types[0] ? first : second, type);
      ASSERT_NE(relation, NULLTAG);
      bool approval_class = c.on_class || type == approval;
      EXPECT_EQ(class_of(relation), approval_class ? "Approval" : "ZanoRelation");
      if (approval_class) {
        EXPECT_EQ(qor_test::text_value(relation, "approver"), "carol");
        EXPECT_EQ(level_of(relation), 3);
      }
    }
    for (tag_t child : {first, second}) {
      char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
      for (tag_t type : types) QOR_UPL_REL_cut_grm_object(alices.rev, child, type, NULLTAG, text);
    }
    gfdFieldData[3].pfpFieldProps = nullptr;
    rel_pos.RelationName = 0;
  }
}

/* Each new relation type prepares the class again: the relation the last
** type made is unloaded when the next type makes its relation; a relation
** of the same type stays loaded. */
TEST_F(RelationClass, ANewTypeUnloadsThePreviousRelation) {
  relation_column_on_class();
  tag_t by_spec = paste(first, spec);
  EXPECT_TRUE(loaded(by_spec));
  tag_t by_approval = paste(second, approval);
  EXPECT_FALSE(loaded(by_spec));
  EXPECT_TRUE(loaded(by_approval));
  tag_t again = paste(first, approval);
  EXPECT_TRUE(loaded(by_approval));
  EXPECT_TRUE(loaded(again));
  EXPECT_EQ(qor_test::text_value(again, "approver"), "carol");
}

/* A paste that finds its relation there already leaves it unloaded, as a
** relation made in the standard class: a long run of lines over existing
** relations keeps no copy of each. The one the class's record holds
** stays loaded until the next type unloads it. */
TEST_F(RelationClass, AFoundRelationIsNotLeftLoaded) {
  tag_t standard = paste(first, spec);
  ASSERT_EQ(POM_load_instances_any_class(1, &standard, 0), 0);
  ASSERT_TRUE(loaded(standard));
  char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
  data_line(11);
  ASSERT_EQ(QOR_UPL_REL_paste_grm_object(alices.rev, first, spec, text), 0) << errors();
  EXPECT_FALSE(loaded(standard));

  relation_column_on_class();
  tag_t held = paste(second, approval);
  ASSERT_EQ(QOR_UPL_REL_paste_grm_object(alices.rev, second, approval, text), 0) << errors();
  EXPECT_TRUE(loaded(held));
  paste(second, spec);
  EXPECT_FALSE(loaded(held));
}

}  // namespace

namespace {

/* A header's colon fields coded with the relation type's name are set on
** every relation a paste makes or finds, under the relation's lock; a
** relation that no colon field names gets no update word. */
TEST_F(RelationClass, ColonFieldsOfTheRelationTypeOnEveryPaste) {
  giRelOrvenOverride = 0;
  std::snprintf(gszLine, sizeof gszLine, "%s", "!~Approval:approver");
  ASSERT_EQ(process_header(), 0);
  const struct {
    tag_t child, type;
    const char *cell, *status, *approver;
  } cases[] = {
      {first, approval, "dave", "RELATION PASTED, RELATION UPDATED", "dave"},
      {first, approval, "erin", "RELATION EXISTS, RELATION UPDATED", "erin"},
      {second, spec, "frank", "RELATION PASTED", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cell);
    data_line(10, {c.cell});
    char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
    EXPECT_EQ(QOR_UPL_REL_paste_grm_object(alices.rev, c.child, c.type, text), 0) << errors();
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status);
    EXPECT_EQ(errors(), "");
    tag_t relation = NULLTAG;
    ASSERT_EQ(GRM_find_relation(alices.rev, c.child, c.type, &relation), 0);
    if (c.approver != nullptr) {
      EXPECT_EQ(qor_test::text_value(relation, "approver"), c.approver);
    }
  }
  gplColonFieldsList.count = 0;
  data_line(11);
  char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
  EXPECT_EQ(QOR_UPL_REL_paste_grm_object(alices.rev, first, approval, text), 0);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "RELATION EXISTS");
}

}  // namespace
