/* The one-link primitives: the outcome of every paste and cut of a relation
** or a folder entry (row, result text, counter, errors and what the store
** holds), the remote guard, write access, the relation a column names and
** the first related object of a parent. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_upl_mode.h"
#include "relations_fixture.h"
#include "upload_forms.h"
#include "velmora/admin.h"
#include "velmora/error_codes.h"

using qor_test::folder_contents;
using qor_test::related_objects;

namespace {

/* Indexes of RelationsFixture::counters(). */
enum { CUT, CUT_FAILED, PASTED, PASTED_FAILED, EXISTING, TYPES_NOT_FOUND, NO_COUNTER };

const char kUntouched[] = "untouched";

class RelationLinks : public qor_test::RelationsFixture {
 protected:
  tag_t fresh = NULLTAG;    /* alice's, related to nothing, in no folder */
  tag_t held = NULLTAG;     /* alice's, under A-1 by spec and in alice's folder */
  tag_t to_cut = NULLTAG;   /* the same, for the cuts */
  tag_t lone = NULLTAG;     /* alice's, related to nothing, in no folder */
  tag_t bobs_doc = NULLTAG; /* bob's, under B-1 by spec and in bob's folder */
  tag_t alices_folder = NULLTAG, bobs_folder = NULLTAG;

  void SetUp() override {
    RelationsFixture::SetUp();
    fresh = store.dataset("alice", "fresh");
    held = store.dataset("alice", "held", "TextDoc", alices.rev);
    to_cut = store.dataset("alice", "to_cut", "TextDoc", alices.rev);
    lone = store.dataset("alice", "lone");
    bobs_doc = store.dataset("bob", "bobs", "TextDoc", bobs.rev);
    alices_folder = folder("alice", "Mine", {held, to_cut});
    bobs_folder = folder("bob", "Bobs", {bobs_doc});
    login_as("alice");
  }
};

/* Every outcome of the four primitives, in turn on one store: what the row,
** the caller's buffer, the counters, the line's errors and the store show
** afterwards. */
TEST_F(RelationLinks, EveryOutcomeOfTheFourPrimitives) {
  struct Case {
    const char *name;
    std::function<int(char *)> call;
    int result;
    const char *status, *text;
    int counter;
    std::vector<std::string> errors; /* in order; none when empty */
    std::vector<tag_t> under_alices, in_alices_folder, under_bobs, in_bobs_folder;
  };
  const tag_t a = alices.rev, b = bobs.rev, fa = alices_folder, fb = bobs_folder;
  auto paste = [this](tag_t p, tag_t c) {
    return [this, p, c](char *t) { return QOR_UPL_REL_paste_grm_object(p, c, spec, t); };
  };
  auto cut = [this](tag_t p, tag_t c) {
    return [this, p, c](char *t) { return QOR_UPL_REL_cut_grm_object(p, c, spec, NULLTAG, t); };
  };
  auto fpaste = [](tag_t f, tag_t c) {
    return [f, c](char *t) { return QOR_UPL_REL_paste_folder_object(f, c, t); };
  };
  auto fcut = [](tag_t f, tag_t c) {
    return [f, c](char *t) { return QOR_UPL_REL_cut_folder_object(f, c, t); };
  };
  const Case cases[] = {
      {"paste new",
       paste(a, fresh),
       0,
       "RELATION PASTED",
       "RELATION PASTED",
       PASTED,
       {},
       {held, to_cut, fresh},
       {held, to_cut},
       {bobs_doc},
       {bobs_doc}},
      {"paste existing",
       paste(a, held),
       0,
       "RELATION EXISTS",
       kUntouched,
       EXISTING,
       {},
       {held, to_cut, fresh},
       {held, to_cut},
       {bobs_doc},
       {bobs_doc}},
      {"paste refused",
       paste(b, lone),
       -1,
       "ATTACH Failed",
       "RELATION CREATION FAILED!",
       PASTED_FAILED,
       {"QOR_REL_create_relation Failed!"},
       {held, to_cut, fresh},
       {held, to_cut},
       {bobs_doc},
       {bobs_doc}},
      {"folder insert",
       fpaste(fa, fresh),
       0,
       "PASTED TO FOLDER",
       "PASTED TO FOLDER",
       PASTED,
       {},
       {held, to_cut, fresh},
       {held, to_cut, fresh},
       {bobs_doc},
       {bobs_doc}},
      {"folder already",
       fpaste(fa, held),
       0,
       "ALREADY IN FOLDER",
       kUntouched,
       EXISTING,
       {},
       {held, to_cut, fresh},
       {held, to_cut, fresh},
       {bobs_doc},
       {bobs_doc}},
      {"folder refused",
       fpaste(fb, lone),
       -1,
       "FOLDER PASTE FAILED",
       "FOLDER PASTE FAILED",
       PASTED_FAILED,
       {"AOM_refresh failed!", "QOR_REL_create_relation Failed!"},
       {held, to_cut, fresh},
       {held, to_cut, fresh},
       {bobs_doc},
       {bobs_doc}},
      {"cut present",
       cut(a, to_cut),
       0,
       "RELATION CUT",
       "RELATION CUT",
       CUT,
       {},
       {held, fresh},
       {held, to_cut, fresh},
       {bobs_doc},
       {bobs_doc}},
      {"cut absent",
       cut(a, lone),
       1,
       "RELATION DOES NOT EXIST",
       kUntouched,
       NO_COUNTER,
       {},
       {held, fresh},
       {held, to_cut, fresh},
       {bobs_doc},
       {bobs_doc}},
      {"cut refused",
       cut(b, bobs_doc),
       -1,
       "RELATION CUT Failed",
       "RELATION CUT FAILED!",
       CUT_FAILED,
       {"QOR_REL_delete_relation Failed!"},
       {held, fresh},
       {held, to_cut, fresh},
       {bobs_doc},
       {bobs_doc}},
      {"folder cut",
       fcut(fa, to_cut),
       0,
       "CUT FROM FOLDER",
       "CUT FROM FOLDER",
       CUT,
       {},
       {held, fresh},
       {held, fresh},
       {bobs_doc},
       {bobs_doc}},
      {"folder cut absent",
       fcut(fa, lone),
       1,
       "NOT IN FOLDER",
       kUntouched,
       NO_COUNTER,
       {},
       {held, fresh},
       {held, fresh},
       {bobs_doc},
       {bobs_doc}},
      {"folder cut refused",
       fcut(fb, bobs_doc),
       -1,
       "CUT FROM FOLDER Failed",
       "CUT FROM FOLDER FAILED!",
       CUT_FAILED,
       {"AOM_refresh failed!", "QOR_REL_delete_relation Failed!"},
       {held, fresh},
       {held, fresh},
       {bobs_doc},
       {bobs_doc}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    data_line(10);
    std::vector<int> expected = counters();
    if (c.counter != NO_COUNTER) expected[c.counter]++;
    char text[QOR_UPL_REL_STATUS_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", kUntouched);
    EXPECT_EQ(c.call(text), c.result);
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(counters(), expected);
    std::string line_errors = errors();
    size_t at = 0;
    for (const std::string &error : c.errors) {
      at = line_errors.find(error, at);
      EXPECT_NE(at, std::string::npos) << error << " in\n" << line_errors;
    }
    if (c.errors.empty()) {
      EXPECT_EQ(line_errors, "");
    }
    EXPECT_EQ(related_objects(a, "ZANO_specification"), c.under_alices);
    EXPECT_EQ(folder_contents(fa), c.in_alices_folder);
    EXPECT_EQ(related_objects(b, "ZANO_specification"), c.under_bobs);
    EXPECT_EQ(folder_contents(fb), c.in_bobs_folder);
  }
}

/* With UPDATE REMOTE OBJECTS on, another site's parent is local while its
** link changes and has its site again afterwards, also when the change
** failed; without it, or for a user who may not make it local, nothing
** changes. */
TEST_F(RelationLinks, ARemoteParentKeepsItsSite) {
  struct Case {
    const char *name, *user;
    int update_remote;
    bool folder, valid_type;
    int result;
    const char *status;
  };
  const Case cases[] = {
      {"relation", "admin", 1, false, true, 0, "RELATION PASTED"},
      {"relation failing", "admin", 1, false, false, -1, "ATTACH Failed"},
      {"folder", "admin", 1, true, true, 0, "PASTED TO FOLDER"},
      {"remote objects off", "admin", 0, false, true, -1, "ATTACH Failed"},
      {"site not blanked", "alice", 1, false, true, -1, "ATTACH Failed"},
  };
  tag_t site = NULLTAG;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tag_t parent = c.folder ? folder("admin", c.name, {}) : store.item("admin", c.name).rev;
    tag_t child = store.dataset("admin", c.name);
    store.owning_site(parent, "Remote1");
    login_as(c.user);
    if (site == NULLTAG) {
      ASSERT_EQ(SA_find_site("Remote1", &site), 0);
    }
    giUpdateRemoteObjects = c.update_remote;
    char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
    int result =
        c.folder ? QOR_UPL_REL_paste_folder_object(parent, child, text)
                 : QOR_UPL_REL_paste_grm_object(parent, child, c.valid_type ? spec : NULLTAG, text);
    giUpdateRemoteObjects = 0;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status);
    EXPECT_EQ(qor_test::tag_value(parent, "owning_site"), site);
    std::vector<tag_t> linked =
        c.folder ? folder_contents(parent) : related_objects(parent, "ZANO_specification");
    EXPECT_EQ(linked, c.result == 0 ? std::vector<tag_t>{child} : std::vector<tag_t>{});
    if (c.result != 0) {
      EXPECT_NE(errors(), "");
    }
  }
}

/* A user without write access to the parent changes nothing, by either
** way of making the relation: the direct one is denied by name. */
TEST_F(RelationLinks, NoWriteAccessToTheParentChangesNothing) {
  for (int orven : {0, 1}) {
    SCOPED_TRACE(orven);
    data_line(10);
    giRelOrvenOverride = orven;
    char text[QOR_UPL_REL_STATUS_TEXT_SIZE] = "";
    EXPECT_EQ(QOR_UPL_REL_paste_grm_object(bobs.rev, lone, spec, text), -1);
    EXPECT_STREQ(text, "RELATION CREATION FAILED!");
    EXPECT_EQ(related_objects(bobs.rev, "ZANO_specification"), std::vector<tag_t>{bobs_doc});
    if (orven) {
      EXPECT_NE(errors().find("ACCESS DENIED on ItemRevision 'Bob part'!"), std::string::npos)
          << errors();
    }
  }
  EXPECT_EQ(giRelationsPastedFailed, 2);
}

/* The relation a column names: the defaults for no column or an empty
** cell, the cell's relation, and a cell that names none (an unknown name
** or one past 128 characters) refused with its text kept. */
TEST_F(RelationLinks, TheRelationAColumnNames) {
  const std::string long_name(129, 'R');
  struct Case {
    int column;
    const char *cell;
    int result;
    std::string name;
    bool spec_type, ref_type;
    const char *status;
  };
  const Case cases[] = {
      {0, "ZANO_reference", 0, "Default", true, false, ""},
      {2, "", 0, "Default", true, false, ""},
      {2, "ZANO_reference", 0, "ZANO_reference", false, true, ""},
      {2, "NoSuchRelation", -1, "NoSuchRelation", false, false, "RELATION TYPE NOT FOUND"},
      {2, long_name.c_str(), -1, std::string(128, 'R'), false, false, "RELATION TYPE NOT FOUND"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cell);
    data_line(10, {"x", c.cell});
    int not_found = giRelTypesNotFound;
    char name[QOR_UPL_REL_NAME_MAX + 1] = "";
    tag_t type = NULLTAG;
    EXPECT_EQ(QOR_UPL_REL_get_field_relation(c.column, "Default", spec, name, &type), c.result);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(type, c.spec_type ? spec : c.ref_type ? ref : NULLTAG);
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status);
    EXPECT_EQ(giRelTypesNotFound, not_found + (c.result != 0 ? 1 : 0));
    EXPECT_EQ(errors().empty(), c.result == 0) << errors();
  }
}

/* The first of several matching related objects, with the number of the
** others in the notes; none gives NULLTAG and no note. */
TEST_F(RelationLinks, TheFirstRelatedObjectAndItsDuplicates) {
  tag_t first = store.dataset("alice", "twin", "TextDoc", alices.rev);
  store.dataset("alice", "twin", "TextDoc", alices.rev);
  store.dataset("alice", "twin", "TextDoc", alices.rev);
  login_as("alice");
  tag_t found = NULLTAG;
  EXPECT_EQ(
      qor_upl_find_relation(alices.rev, "", NULLTAG, "TextDoc", "twin", nullptr, nullptr, &found),
      0);
  EXPECT_EQ(found, first);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "[2] DUPLICATES FOUND");
  data_line(11);
  EXPECT_EQ(qor_upl_find_relation(alices.rev, "ZANO_reference", NULLTAG, "*", "twin", nullptr,
                                  nullptr, &found),
            0);
  EXPECT_EQ(found, NULLTAG);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "");
}

}  // namespace

namespace {

/* What the header completes in every run: the four relation types, the
** form type "*" when none is set, the multi words taken only exactly, the
** relations mode's number, and the counters and owner columns zeroed. */
TEST_F(RelationLinks, TheHeaderCompletesTheRelationSettings) {
  char relations_mode[] = "RELATIONS", all[] = "ALL", lower_all[] = "all";
  char *saved_mode = gpszMode;
  gpszMode = relations_mode;
  geMode = 0;
  gpszRelName = nullptr;
  gpszFormType = nullptr;
  gpszRelMultiChildOption = all;
  gpszRelMultiParentOption = lower_all;
  giRelationsPasted = giRelTypesNotFound = 5;
  rel_pos.ChildPUID = rel_pos.ParentClass = 7;
  set_defaults_rel();
  gpszMode = saved_mode;
  EXPECT_EQ(giRelMultiChildOption, 2);
  EXPECT_EQ(giRelMultiParentOption, 1);
  EXPECT_STREQ(gpszRelName, "ZANO_specification");
  EXPECT_EQ(gtRelType, spec);
  EXPECT_EQ(gtNewRelType, NULLTAG);
  EXPECT_EQ(gtParentRelType, spec);
  EXPECT_EQ(gtChildRelType, spec);
  EXPECT_STREQ(gpszFormType, "*");

  EXPECT_EQ(geMode, 9);
  EXPECT_EQ(counters(), std::vector<int>(6, 0));
  EXPECT_EQ(rel_pos.ChildPUID, 0);
  EXPECT_EQ(rel_pos.ParentClass, 0);
  init_relations(); /* nothing left pointing at this test's texts */
}

}  // namespace
