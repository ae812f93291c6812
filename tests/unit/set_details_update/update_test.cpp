/* The update of found and created objects from a data line: create inputs,
** the update sequence with its system data, attachments and master forms,
** over a builder store and a parsed header. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_lib_strings.h"
#include "qor_upl_bypass.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_summary.h"
#include "store_fixture.h"
#include "velmora/velmora.h"

namespace {

class UpdateTest : public qor_test::BuilderStoreTest {
 protected:
  void SetUp() override {
    store.user("alice", "Engineering", "Designer").user("bob", "Sales", "Designer");
  }
  /* Logs in as alice and starts the run's settings and output. */
  void start() {
    ASSERT_EQ(store.login("alice"), 0);
    qor_data_upload_init();
    QOR_UPL_set_output_line(0);
    gpszDateInFormat = qor_strdup("%Y-%m-%d");
    gpszVxDateFormat = qor_strdup("%d-%b-%Y %H:%M");
    giDateInFormat = 1;
  }
  void header(const std::string &line) {
    std::snprintf(gszLine, sizeof gszLine, "%s", line.c_str());
    ASSERT_EQ(process_header(), 0) << line;
  }
  /* A new data line with the cells in header order. */
  void line(const std::vector<std::string> &cells) {
    for (int i = 1; i <= iFieldCount; i++) gaszFields[i][0] = '\0';
    for (size_t i = 0; i < cells.size(); i++)
      std::snprintf(gaszFields[i + 1], sizeof gaszFields[i + 1], "%s", cells[i].c_str());
    giLineRepeated = 0;
    *gpiLineErrorCount = 0;
    EMH_clear_errors();
  }
  bool has_error(const std::string &text) const {
    for (int i = 0; i < *gpiLineErrorCount; i++)
      if (std::string(gpaszErrorMessages[i]).find(text) != std::string::npos) return true;
    return false;
  }
  static bool held(tag_t object) {
    int state = 0;
    EXPECT_EQ(POM_ask_instance_state(object, &state), 0);
    return state == POM_inst_is_new || state == POM_inst_locked || state == POM_inst_locked_changed;
  }
  static std::string display(tag_t object, const char *property) {
    char *text = nullptr;
    EXPECT_EQ(AOM_UIF_ask_value(object, property, &text), 0) << property;
    std::string out = text != nullptr ? text : "";
    MEM_free(text);
    return out;
  }
};

/* The mandatory and key columns that apply go into the create input, a
** later column over an earlier one; a blank never does, so it never wipes
** an earlier value; columns of other codes and plain columns stay out. */
TEST_F(UpdateTest, MandatoryAndKeyColumnsFillTheCreateInputButNeverABlank) {
  start();
  header(
      "!~I:object_desc.MAND~(Item):object_desc.MAND~I:item_id.KEY~R:object_desc.MAND~I:object_name~"
      "(WorkspaceObject):object_name.MAND");
  const struct {
    const char *second, *id, *desc;
  } cases[] = {
      {"second", "K100", "second"},
      {"NULL", "K101", "first"},
      {"", "K102", "first"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    line({"first", c.second, c.id, "revision only", "not mandatory", "by ancestor"});
    tag_t type = NULLTAG, input = NULLTAG, item = NULLTAG;
    ASSERT_EQ(VXTYPE_find_type("Item", "Item", &type), 0);
    ASSERT_EQ(VXTYPE_construct_create_input(type, &input), 0);
    giLastRetCode = 7; /* an earlier failure, not this call's */
    EXPECT_EQ(QOR_UPL_process_new_obj_mand_properties("I", "Item", "Item", input, NULLTAG), 0);
    EXPECT_EQ(*gpiLineErrorCount, 0);
    ASSERT_EQ(VXTYPE_create_object(input, &item), 0);
    EXPECT_EQ(qor_test::text_value(item, "item_id"), c.id);
    EXPECT_EQ(qor_test::text_value(item, "object_desc"), c.desc);
    EXPECT_EQ(qor_test::text_value(item, "object_name"), "by ancestor");
  }
}

/* The line's values reach the item, the result counts no failure even
** after an earlier call's failure, and the item keeps the lock state the
** caller gave it. */
TEST_F(UpdateTest, ItemGetsTheLineAndKeepsItsLockState) {
  qor_test::ItemSet locked = store.item("alice", "1000", "A", "Old");
  qor_test::ItemSet free = store.item("alice", "1001", "A", "Old");
  start();
  header("!~ItemID~Name~Desc~FORM:text_1");
  for (bool caller_locks : {true, false}) {
    SCOPED_TRACE(caller_locks ? "locked by the caller" : "not locked");
    tag_t item = caller_locks ? locked.item : free.item;
    line({caller_locks ? "1000" : "1001", "New name", "New desc", "a form's, not the item's"});
    if (caller_locks) {
      ASSERT_EQ(AOM_refresh(item, TRUE), 0);
    }
    giLastRetCode = 7;
    EXPECT_EQ(set_item_attributes(item), 0);
    EXPECT_EQ(*gpiLineErrorCount, 0);
    EXPECT_EQ(held(item), caller_locks);
    if (caller_locks) {
      ASSERT_EQ(AOM_refresh(item, FALSE), 0);
    }
    EXPECT_EQ(qor_test::text_value(item, "object_name"), "New name");
    EXPECT_EQ(qor_test::text_value(item, "object_desc"), "New desc");
  }
}

/* The system data of one object: what each line sets, what each counts
** as failed, and the lock state the object leaves with. */
TEST_F(UpdateTest, SystemDataOfOneObject) {
  const struct {
    const char *label, *owner_default;
    bool name, mod_columns, status, new_object;
    int result, fields_set;
    const char *owner;
    std::vector<std::string> errors;
  } cases[] = {
      {"default owner alone", "bob", false, false, false, false, 0, 1, "bob", {}},
      {"modification without bypass",
       nullptr,
       true,
       true,
       false,
       false,
       2,
       1,
       "alice",
       {"Cannot set Mod Date without bypass privilege",
        "Cannot set Last Mod User without bypass privilege"}},
      {"a new object stays held", nullptr, true, false, false, true, 0, 1, "alice", {}},
      /* a status step without a status column or a default names no
      ** status: nothing is set, nothing counted */
      {"status only", nullptr, false, false, true, false, 0, 0, "alice", {}},
  };
  tag_t forms[4];
  for (int i = 0; i < 4; i++)
    forms[i] = store.item("alice", std::to_string(4000 + i).c_str(), "A", "Old").item_master;
  start();
  header("!~Name~ModifyDate~LastModBy");
  giBypassRequired = 0; /* as with SET BYPASS off: the header asked for it */
  tag_t bob = NULLTAG;
  ASSERT_EQ(SA_find_user("bob", &bob), 0);
  for (int i = 0; i < 4; i++) {
    const auto &c = cases[i];
    SCOPED_TRACE(c.label);
    line({"New name", "2021-03-04", "bob"});
    tag_t form = forms[i];
    if (c.new_object) {
      tag_t form_class = NULLTAG;
      ASSERT_EQ(POM_class_id_of_class("ItemMaster", &form_class), 0);
      ASSERT_EQ(POM_create_instance(form_class, &form), 0);
    }
    QOR_UPL_sys_data_t sys;
    init_object_system_data(&sys);
    sys.NameFld = c.name ? 1 : 0;
    sys.ModDateFld = c.mod_columns ? 2 : 0;
    sys.ModByFld = c.mod_columns ? 3 : 0;
    sys.StatusFld = c.status ? 0 : -1;
    gpszDefaultOwner = c.owner_default != nullptr ? qor_strdup(c.owner_default) : nullptr;
    giLastRetCode = 7;
    EXPECT_EQ(set_object_system_data(form, &sys, &sys.iFieldsSet), c.result);
    QOR_FREE(gpszDefaultOwner);
    EXPECT_EQ(sys.iFieldsSet, c.fields_set);
    EXPECT_EQ(held(form), c.new_object);
    EXPECT_EQ(*gpiLineErrorCount, (int)c.errors.size());
    for (const std::string &error : c.errors) EXPECT_TRUE(has_error(error)) << error;
    if (c.new_object) {
      ASSERT_EQ(AOM_refresh(form, FALSE), 0);
    }
    EXPECT_EQ(qor_test::text_value(form, "object_name"),
              c.name ? "New name" : (c.new_object ? "" : "Old"));
    EXPECT_EQ(qor_test::tag_value(form, "owning_user") == bob, std::string(c.owner) == "bob");
  }
}

/* The engine's answer to the line's status, as the status step counts it:
** 0 a field set, any other answer (-1 included) a failure recorded for the
** line, with nothing set. */
int gEngineAnswer = 0;
int answering_engine(tag_t, QOR_STATUS_update_data_t *) { return gEngineAnswer; }

TEST_F(UpdateTest, StatusStepCountsTheEnginesAnswer) {
  tag_t form = store.item("alice", "4100", "A", "Old").item_master;
  start();
  header("!~Status");
  QOR_UPL_status_reset();
  gfnReleaseStatusEngine = answering_engine;
  const struct {
    int answer, result, fields_set;
    bool recorded;
  } cases[] = {{0, 0, 1, false}, {-1, 1, 0, true}, {5, 1, 0, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    line({"Released"});
    gEngineAnswer = c.answer;
    QOR_UPL_sys_data_t sys;
    init_object_system_data(&sys);
    sys.StatusFld = 0;
    EXPECT_EQ(set_object_system_data(form, &sys, &sys.iFieldsSet), c.result);
    EXPECT_EQ(sys.iFieldsSet, c.fields_set);
    EXPECT_EQ(has_error("Error setting object status!"), c.recorded);
    EXPECT_FALSE(held(form));
  }
  gfnReleaseStatusEngine = QOR_STATUS_update_object_status;
}

/* A dataset the user may not write, between two that it may: the result
** is a failure, the other two are updated, all three stay attached; on
** both ways of finding attachments. */
TEST_F(UpdateTest, AFailingAttachmentInTheMiddleFailsTheResultOnly) {
  struct Case {
    const char *item_id;
    bool all;
    int updated; /* the revision's master form too, on the all-relations way */
    tag_t rev, datasets[3];
  } cases[] = {{"2000", true, 3, NULLTAG, {}}, {"2001", false, 2, NULLTAG, {}}};
  for (Case &c : cases) {
    c.rev = store.item("alice", c.item_id).rev;
    const char *owners[] = {"alice", "bob", "alice"};
    for (int i = 0; i < 3; i++)
      c.datasets[i] = store.dataset(owners[i], owners[i], "TextDoc", c.rev);
  }
  start();
  header("!~ItemID~ATTACHMENT:object_desc");
  tag_t spec = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  char *names[] = {qor_strdup("ZANO_specification")};
  for (Case &c : cases) {
    SCOPED_TRACE(c.item_id);
    line({c.item_id, "attached"});
    QOR_UPL_att_data_t &att = gattRevAttData;
    att.iRelationTypeCount = c.all ? 0 : 1;
    att.ppszRelationTypeNames = c.all ? nullptr : names;
    att.ptRelationTypesList = c.all ? nullptr : &spec;
    init_object_system_data(&att.opiObjPropInfo.sysDetails);
    att.opiObjPropInfo.lLockAndSave = 1;
    std::snprintf(att.opiObjPropInfo.szObjTypeCode, sizeof att.opiObjPropInfo.szObjTypeCode,
                  "ATTACHMENT");
    att.opiObjPropInfo.tParent = c.rev;
    giRevAttachUpdated = giRevAttachFailed = 0;

    EXPECT_NE(QOR_UPL_update_attachments(&att), 0);
    EXPECT_EQ(giRevAttachUpdated, c.updated);
    EXPECT_EQ(giRevAttachFailed, 1);
    EXPECT_TRUE(has_error("ACCESS DENIED"));
    const char *expected[] = {"attached", "", "attached"};
    for (int i = 0; i < 3; i++) {
      EXPECT_FALSE(held(c.datasets[i])) << i;
      EXPECT_EQ(qor_test::text_value(c.datasets[i], "object_desc"), expected[i]) << i;
    }
    int count = 0;
    tag_t *attached = nullptr;
    ASSERT_EQ(GRM_list_secondary_objects_only(c.rev, spec, &count, &attached), 0);
    EXPECT_EQ(count, 3);
    MEM_free(attached);
  }
  gattRevAttData.iRelationTypeCount = 0;
  gattRevAttData.ppszRelationTypeNames = nullptr;
  gattRevAttData.ptRelationTypesList = nullptr;
  MEM_free(names[0]);
}

/* Master-form columns under one lock: a date that does not match DATE
** FORMAT is a bad column and writes nothing, the other column is still
** written, and the form is released either way. */
TEST_F(UpdateTest, MasterFormColumnsAndAMismatchingDate) {
  const struct {
    const char *item_id, *date, *text;
    int bad;
    bool date_written;
  } cases[] = {
      {"3000", "2021-03-04", "x", 0, true},
      {"3001", "03/04/2021", "y", 1, false},
  };
  tag_t forms[2];
  for (int i = 0; i < 2; i++) forms[i] = store.item("alice", cases[i].item_id).item_master;
  start();
  header("!~ItemID~IMD:date_1~IM:text_1");
  for (int i = 0; i < 2; i++) {
    const auto &c = cases[i];
    SCOPED_TRACE(c.item_id);
    line({c.item_id, c.date, c.text});
    tag_t item = NULLTAG;
    ASSERT_EQ(ITEM_find_item(c.item_id, &item), 0);
    EXPECT_EQ(set_item_master_attributes(&item), c.bad);
    EXPECT_EQ(set_rev_master_attributes(&item), -1); /* no RM: columns */
    EXPECT_FALSE(held(forms[i]));
    EXPECT_EQ(qor_test::text_value(forms[i], "text_1"), c.text);
    EXPECT_EQ(display(forms[i], "date_1").empty(), !c.date_written) << display(forms[i], "date_1");
    EXPECT_EQ(has_error("Failed to write [03/04/2021] to master field [date_1]"), c.bad == 1);
  }
}

}  // namespace
