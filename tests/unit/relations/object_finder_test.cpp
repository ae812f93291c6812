/* The general object finder over a small store: the searches a record's
** columns choose (item and revision, type and name below an owner, the
** workspace), the parent and child searches with their presets, the walk
** over found objects, the workspace search's dataset versions and owners,
** and the PUID lookups with their class rule. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "output_log.h"
#include "qor_upl_options.h"
#include "relations_fixture.h"
#include "velmora/aom.h"

using qor_test::related_objects;

namespace {

class ObjectFinder : public qor_test::RelationsFixture {
 protected:
  tag_t spec_doc = NULLTAG;   /* alice's "Drawing" under A-1/A by spec */
  tag_t ref_doc = NULLTAG;    /* alice's "Drawing" under A-1/A by reference */
  tag_t versioned = NULLTAG;  /* alice's "Notes", saved as a second version */
  tag_t bobs_notes = NULLTAG; /* bob's "Notes" */
  tag_t bin = NULLTAG;        /* alice's folder holding spec_doc */
  QOR_UPL_OBJ_gen_obj_data_t gen;

  void SetUp() override {
    RelationsFixture::SetUp();
    spec_doc = store.dataset("alice", "Drawing", "TextDoc", alices.rev);
    ref_doc = store.dataset("alice", "Drawing", "TextDoc", alices.rev, "ZANO_reference");
    versioned = store.dataset("alice", "Notes");
    EXPECT_EQ(store.login("alice"), 0);
    EXPECT_EQ(AOM_refresh(versioned, TRUE), 0);
    EXPECT_EQ(AOM_save(versioned), 0); /* a new version; the tag stays the current one */
    EXPECT_EQ(AOM_refresh(versioned, FALSE), 0);
    bobs_notes = store.dataset("bob", "Notes");
    bin = folder("alice", "Bin", {spec_doc});
    login_as("alice");
    QOR_UPL_OBJ_init_structure(&gen);
  }
  void TearDown() override {
    MEM_free(gen.ptObjects);
    giUpdateLatestRev = 1;
    RelationsFixture::TearDown();
  }
  /* The found objects of the record. */
  std::vector<tag_t> found() const {
    if (gen.iObjectCount <= 0) return {};
    return std::vector<tag_t>(gen.ptObjects, gen.ptObjects + gen.iObjectCount);
  }
  /* The record searched afresh: its old list freed, then reset. */
  void fresh_record() {
    MEM_free(gen.ptObjects);
    QOR_UPL_OBJ_init_structure(&gen);
  }
  static std::string puid_of(tag_t object) {
    char *text = nullptr;
    EXPECT_EQ(AOM_tag_to_string(object, &text), 0);
    std::string puid = text != nullptr ? text : "";
    MEM_free(text);
    return puid;
  }
};

/* A record with only owner and group columns searches nothing and stays
** as it was. */
TEST_F(ObjectFinder, OwnerAndGroupAloneAreNoSearch) {
  data_line(10, {"alice", "Engineering"});
  gen.iOwnerField = 1;
  gen.iGroupField = 2;
  QOR_UPL_OBJ_gen_obj_data_t before;
  std::memcpy(&before, &gen, sizeof gen);
  EXPECT_EQ(QOR_UPL_OBJ_find_general_objects(&gen), -2);
  EXPECT_EQ(std::memcmp(&before, &gen, sizeof gen), 0);
  EXPECT_EQ(errors(), "");
}

/* The ways of the general search, each on a fresh record with the header
** A: ItemID(1) RevID(2) Type(3) Name(4). */
TEST_F(ObjectFinder, TheSearchTheColumnsChoose) {
  struct Case {
    const char *name;
    std::vector<const char *> cells;
    bool type_column, name_column;
    QOR_UPL_REL_object_type_t required;
    int latest_rev;
    int result;
    std::vector<tag_t> objects;
    const char *status_text, *status_column;
  };
  const Case cases[] = {
      {"revision of the ids", {"A-1", "A", "", ""}, false, false, 0, 1, 0, {alices.rev}, "", ""},
      {"item without a revision",
       {"A-1", "", "", ""},
       false,
       false,
       0,
       0,
       0,
       {alices.item},
       "",
       ""},
      {"type and name below the revision",
       {"A-1", "A", "TextDoc", "Drawing"},
       true,
       true,
       0,
       1,
       0,
       {spec_doc},
       "",
       ""},
      {"required revision missing",
       {"A-1", "Z", "", ""},
       false,
       false,
       QOR_UPL_REL_REV,
       1,
       -1,
       {},
       "",
       "NO REV FOUND"},
      {"type without a name",
       {"", "", "TextDoc", ""},
       true,
       true,
       0,
       1,
       -1,
       {},
       "NO NAME DEFINED",
       ""},
      {"workspace by type and name",
       {"", "", "TextDoc", "Notes"},
       true,
       true,
       0,
       1,
       0,
       {versioned, bobs_notes},
       "",
       ""},
  };
  item_pos.ID = 1;
  rev_pos.ID = 2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    data_line(10, {c.cells[0], c.cells[1], c.cells[2], c.cells[3]});
    fresh_record();
    giUpdateLatestRev = c.latest_rev;
    gen.iItemIDField = 1;
    gen.iRevIDField = 2;
    gen.iTypeField = c.type_column ? 3 : 0;
    gen.iNameField = c.name_column ? 4 : 0;
    gen.otRequiredType = c.required;
    std::snprintf(gen.szOwningRelationType, sizeof gen.szOwningRelationType, "%s",
                  "ZANO_specification");
    gen.tOwningRelationType = spec;
    EXPECT_EQ(QOR_UPL_OBJ_find_general_objects(&gen), c.result) << errors();
    EXPECT_EQ(found(), c.objects);
    EXPECT_EQ(gen.tObject, c.objects.empty() ? NULLTAG : c.objects[0]);
    EXPECT_STREQ(gen.szStatus, c.status_text);
    EXPECT_NE(column(QOR_UPL_COL_STATUS).find(c.status_column), std::string::npos)
        << column(QOR_UPL_COL_STATUS);
  }
  item_pos.ID = rev_pos.ID = 0;
}

/* Type and name below the revision write the revision's row (its words
** with the record's labels, as the relations mode sets them) with the
** owning relation, then search one level deeper; the row below shows the
** type and the name searched. */
TEST_F(ObjectFinder, SearchBelowTheRevisionWritesTheOwnersRow) {
  qor_test::OutputLog log;
  item_pos.ID = 1;
  rev_pos.ID = 2;
  data_line(10, {"A-1", "A", "TextDoc", "Drawing"});
  QOR_UPL_OBJ_init_structure(&gen);
  gen.iItemIDField = 1;
  gen.iTypeField = 3;
  gen.iNameField = 4;
  for (QOR_UPL_obj_status_flags_t *label :
       {&gen.ifdItemFieldsData.osfItem, &gen.ifdItemFieldsData.osfRev})
    std::snprintf(label->szKind, sizeof label->szKind, "%s", "PARENT");
  std::snprintf(gen.szOwningRelationType, sizeof gen.szOwningRelationType, "%s", "ZANO_reference");
  gen.tOwningRelationType = ref;
  int indent = gpolOutputLine->iIndent;
  EXPECT_EQ(QOR_UPL_OBJ_find_general_objects(&gen), 0);
  EXPECT_EQ(found(), std::vector<tag_t>{ref_doc});
  EXPECT_EQ(gen.tOwningObject, alices.rev);
  EXPECT_EQ(gpolOutputLine->iIndent, indent + 1);
  EXPECT_EQ(column(QOR_UPL_COL_NAME), "Drawing");
  std::string written = log.close();
  EXPECT_NE(written.find("A-1 / A"), std::string::npos) << written;
  EXPECT_NE(written.find("PARENT REV FOUND"), std::string::npos) << written;
  EXPECT_NE(written.find("PARENT REL = ZANO_reference"), std::string::npos) << written;
  gpolOutputLine->iIndent = indent;
  item_pos.ID = rev_pos.ID = 0;
}

/* The parent search with RELATION PARENT TYPE ITEM finds the item, not the
** latest revision, and UPDATE LATEST REV is on again afterwards; also when
** the ParentRelation cell names no relation. A folder parent lists its
** contents. */
TEST_F(ObjectFinder, ParentSearchPresetsAndRestores) {
  item_pos.ID = 1;
  rev_pos.ID = 2;
  rel_pos.ParentRelation = 3;
  rel_pos.otParentType = QOR_UPL_REL_ITEM;
  for (const char *relation : {"", "NoSuchRelation"}) {
    SCOPED_TRACE(relation);
    data_line(10, {"A-1", "", relation});
    fresh_record();
    giUpdateLatestRev = 1;
    int result = QOR_UPL_OBJ_find_primary_objects(&gen);
    EXPECT_EQ(giUpdateLatestRev, 1);
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), "PARENT IS ITEM");
    if (relation[0] == '\0') {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(found(), std::vector<tag_t>{alices.item});
      EXPECT_STREQ(gen.szOwningRelationType, "ZANO_specification");
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(found(), std::vector<tag_t>{});
      EXPECT_NE(column(QOR_UPL_COL_STATUS).find("RELATION TYPE NOT FOUND"), std::string::npos);
    }
  }
  item_pos.ID = rev_pos.ID = 0;
}

/* The child search keeps an owning relation the record has already: the
** ChildRelation cell, which names no relation, is not read. A folder as
** the owning object lists its contents. */
TEST_F(ObjectFinder, ChildSearchKeepsItsOwningRelation) {
  rel_pos.ChildType = 1;
  rel_pos.ChildName = 2;
  rel_pos.ChildRelation = 3;
  data_line(10, {"TextDoc", "Drawing", "NoSuchRelation"});
  std::snprintf(gen.szOwningRelationType, sizeof gen.szOwningRelationType, "%s", "ZANO_reference");
  gen.tOwningRelationType = ref;
  gen.tOwningObject = alices.rev;
  EXPECT_EQ(QOR_UPL_OBJ_find_secondary_objects(&gen), 0) << errors();
  EXPECT_EQ(found(), std::vector<tag_t>{ref_doc});
  EXPECT_EQ(gen.otObjectType, QOR_UPL_REL_DATASET);
  EXPECT_EQ(giRelTypesNotFound, 0);

  MEM_free(gen.ptObjects);
  gen.ptObjects = nullptr;
  gen.tOwningObject = bin;
  gen.otParentType = QOR_UPL_REL_FOLDER;
  EXPECT_EQ(QOR_UPL_OBJ_find_secondary_objects(&gen), 0) << errors();
  EXPECT_EQ(found(), std::vector<tag_t>{spec_doc});
}

/* The walk: nothing before a search, past the end no object (the texts of
** the last stay), and each object's own kind. */
TEST_F(ObjectFinder, TheWalkOverFoundObjects) {
  EXPECT_EQ(QOR_UPL_OBJ_get_first_object(&gen), 0);
  EXPECT_EQ(gen.tObject, NULLTAG);
  EXPECT_EQ(gen.otObjectType, QOR_UPL_REL_OTHER);

  gen.ptObjects = static_cast<tag_t *>(MEM_alloc(2 * (int)sizeof(tag_t)));
  gen.ptObjects[0] = bin;
  gen.ptObjects[1] = spec_doc;
  gen.iObjectCount = 2;
  const struct {
    int index;
    tag_t object;
    QOR_UPL_REL_object_type_t kind;
    const char *name;
  } steps[] = {
      {0, bin, QOR_UPL_REL_FOLDER, "Bin"},
      {1, spec_doc, QOR_UPL_REL_DATASET, "Drawing"},
      {2, NULLTAG, QOR_UPL_REL_OTHER, "Drawing"},
      {1, spec_doc, QOR_UPL_REL_DATASET, "Drawing"},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.index);
    EXPECT_EQ(QOR_UPL_OBJ_get_object_by_index(&gen, step.index), 0);
    EXPECT_EQ(gen.tObject, step.object);
    EXPECT_EQ(gen.otObjectType, step.kind);
    EXPECT_STREQ(gen.szObjectName, step.name);
  }
  QOR_UPL_OBJ_get_first_object(&gen);
  EXPECT_EQ(gen.tObject, bin);
  EXPECT_EQ(column(QOR_UPL_COL_NAME), "Bin");
  QOR_UPL_OBJ_get_next_object(&gen);
  EXPECT_EQ(gen.tObject, spec_doc);
}

/* The workspace search: the versions of one dataset are one object, its
** current version; two datasets stay two; an owner or group that names
** nobody fails the search with both errors, never searching without it. */
TEST_F(ObjectFinder, WorkspaceSearch) {
  const struct {
    const char *name, *owner, *group;
    int fails;
    std::vector<tag_t> objects;
    std::vector<std::string> errors;
  } cases[] = {
      {"Notes", "alice", "", 0, {versioned}, {}},
      {"Notes", "", "", 0, {versioned, bobs_notes}, {}},
      {"Drawing", "", "Engineering", 0, {spec_doc, ref_doc}, {}},
      {"Notes", "nobody", "", 1, {}, {"Invalid owning user name 'nobody'! ", "Invalid user name!"}},
      {"Notes",
       "",
       "Nowhere",
       1,
       {},
       {"Invalid owning group name 'Nowhere'! ", "Invalid group name!"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.owner + "/" + c.group);
    data_line(10);
    int n = -1;
    tag_t *objects = nullptr;
    int status = QOR_UPL_OBJ_find_wsom_objects("TextDoc", c.name, c.owner, c.group, &n, &objects);
    EXPECT_EQ(status != 0, c.fails != 0);
    EXPECT_EQ(std::vector<tag_t>(objects, objects + n), c.objects);
    MEM_free(objects);
    std::string line_errors = errors();
    for (const std::string &error : c.errors)
      EXPECT_NE(line_errors.find(error), std::string::npos) << line_errors;
    if (c.errors.empty()) {
      EXPECT_EQ(line_errors, "");
    }
  }
}

/* The PUID lookups: the object of the cell becomes the only one found, its
** class checked by the class cell ("X..." X or below, "X" exactly); a
** mismatch or a PUID of no object keeps the previous list. */
TEST_F(ObjectFinder, PuidLookupsAndTheClassRule) {
  std::string master = puid_of(alices.item_master), folder = puid_of(bin);
  struct Case {
    bool parent;
    std::string puid;
    const char *class_cell;
    int result;
    tag_t object;
    const char *error;
  };
  const Case cases[] = {
      {true, master, "Form...", 0, alices.item_master, ""},
      {true, master, "ItemMaster", 0, alices.item_master, ""},
      {true, master, "", 0, alices.item_master, ""},
      {true, master, "Form", -1, NULLTAG, "Parent is not of class 'Form'"},
      {true, master, "Dataset...", -1, NULLTAG, "Parent's class is not descended from 'Dataset'"},
      {false, master, "Form", -1, NULLTAG, "Child is not of class 'Form'"},
      {false, master, "Item...", -1, NULLTAG, "Child's class is not descended from 'Item'"},
      {false, folder, "Folder", 0, bin, ""},
      {true, folder, "Folder...", 0, bin, ""},
      {false, "no such object", "", -1, NULLTAG, "Failed to get object from child PUID!"},
      {true, "no such object", "", -1, NULLTAG, "Failed to get object from parent PUID!"},
  };
  rel_pos.ParentPUID = 1;
  rel_pos.ParentClass = 2;
  rel_pos.ChildPUID = 3;
  rel_pos.ChildClass = 4;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.puid + " " + c.class_cell);
    data_line(10, c.parent
                      ? std::initializer_list<const char *>{c.puid.c_str(), c.class_cell}
                      : std::initializer_list<const char *>{"", "", c.puid.c_str(), c.class_cell});
    fresh_record();
    gen.ptObjects = static_cast<tag_t *>(MEM_alloc((int)sizeof(tag_t)));
    gen.ptObjects[0] = spec_doc; /* a previous line's list */
    gen.iObjectCount = 1;
    tag_t *previous = gen.ptObjects;
    int result = c.parent ? QOR_UPL_OBJ_find_primary_object_by_puid(&gen)
                          : QOR_UPL_OBJ_find_secondary_object_by_puid(&gen);
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
      MEM_free(previous);
      EXPECT_EQ(found(), std::vector<tag_t>{c.object});
      EXPECT_EQ(gen.tObject, c.object);
      EXPECT_EQ(errors(), "");
      /* only the parent lookup takes a folder's kind */
      EXPECT_EQ(gen.otObjectType,
                c.parent && c.object == bin ? QOR_UPL_REL_FOLDER : QOR_UPL_REL_NONE);
    } else {
      EXPECT_EQ(gen.ptObjects, previous);
      EXPECT_EQ(found(), std::vector<tag_t>{spec_doc});
      EXPECT_NE(errors().find(c.error), std::string::npos) << errors();
    }
  }
}

/* Cells longer than the record's texts are refused with an error of the
** line, never cut and searched. */
TEST_F(ObjectFinder, OverLongCellsAreRefused) {
  const std::string long_name(129, 'N'), long_owner(33, 'o');
  const struct {
    std::string name, owner;
    const char *error;
  } cases[] = {
      {long_name, "", "Name 'NNNN"},
      {"Notes", long_owner, "Owner 'oooo"},
  };
  for (const auto &c : cases) {
    data_line(10, {"TextDoc", c.name.c_str(), c.owner.c_str()});
    fresh_record();
    gen.iTypeField = 1;
    gen.iNameField = 2;
    gen.iOwnerField = 3;
    EXPECT_EQ(QOR_UPL_OBJ_find_general_objects(&gen), -1);
    EXPECT_EQ(found(), std::vector<tag_t>{});
    EXPECT_NE(errors().find(c.error), std::string::npos) << errors();
    EXPECT_STREQ(gen.szName, "");
  }
}

/* The item lookup by cells: nothing for an empty ItemID cell, else the
** row of what was found. */
TEST_F(ObjectFinder, ItemAndRevisionByCells) {
  const struct {
    const char *item, *rev;
    tag_t item_tag, rev_tag;
    const char *name, *status;
  } cases[] = {
      {"", "", NULLTAG, NULLTAG, "", ""},
      {"A-1", "A", alices.item, alices.rev, "A-1 / A", "REV FOUND"},
      {"A-1", "B", alices.item, NULLTAG, "A-1 / B", "REV NOT FOUND"},
      {"Z-9", "", NULLTAG, NULLTAG, "Z-9", "ITEM NOT FOUND"},
  };
  giUpdateLatestRev = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    data_line(10, {c.item, c.rev});
    QOR_UPL_item_data_t item;
    init_item_data(&item);
    char status[QOR_UPL_ITEM_STATUS_SIZE] = "";
    EXPECT_EQ(QOR_UPL_OBJ_find_item_rev(&item, 1, 2, status, 1), 0);
    EXPECT_EQ(item.ItemTag, c.item_tag);
    EXPECT_EQ(item.RevTag, c.rev_tag);
    EXPECT_EQ(column(QOR_UPL_COL_NAME), c.name);
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status);
  }
}

}  // namespace
