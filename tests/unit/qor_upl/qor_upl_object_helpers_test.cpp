/* Object helpers: the object-data record, class descent, description and
** unloading. */
#include "qor_upl_object_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "qor_trace.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_output.h"
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::read_file;

using qor_test::attr_of;

namespace {

/* A saved workspace object of the class with its name, type and an id. */
tag_t make_object(const char *class_name, const char *name, const char *id_attr, const char *id) {
  tag_t class_id = NULLTAG, object = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
  EXPECT_EQ(POM_create_instance(class_id, &object), 0);
  EXPECT_EQ(POM_set_attr_string(1, &object, attr_of("object_name", class_name), name), 0);
  EXPECT_EQ(POM_set_attr_string(1, &object, attr_of("object_type", class_name), class_name), 0);
  EXPECT_EQ(POM_set_attr_string(1, &object, attr_of(id_attr, class_name), id), 0);
  return object;
}

/* A store with an item "P-100" and its revision "A", as a data line of
** the items mode finds them. */
class ObjectHelpers : public qor_test::StoreFixture {
 protected:
  tag_t item = NULLTAG, rev = NULLTAG, rule = NULLTAG;

  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
    qor_data_upload_init();
    item = make_object("Item", "Bracket", "item_id", "P-100");
    ASSERT_EQ(AOM_save(item), 0);
    rev = make_object("ItemRevision", "Bracket rev", "item_revision_id", "A");
    ASSERT_EQ(POM_set_attr_tag(1, &rev, attr_of("items_tag", "ItemRevision"), item), 0);
    ASSERT_EQ(AOM_save(rev), 0);
    ASSERT_EQ(CFM_find("Latest Working", &rule), 0);
  }
  /* The record of the object, filled with the store flag. */
  QOR_UPL_object_data_t data_of(tag_t object, int store) {
    QOR_UPL_object_data_t data;
    std::memset(&data, 'x', sizeof data); /* what a previous object left */
    data.szItemID[5] = data.szRevID[5] = data.szName[5] = data.szType[5] = '\0';
    data.szClassName[5] = '\0';
    data.tObject = object;
    QOR_UPL_clear_line();
    EXPECT_EQ(QOR_UPL_get_object_data(&data, store), 0);
    return data;
  }
};
}  // namespace

/* An item, a revision and an object that is no workspace object, each with
** the columns of its result row. */
TEST_F(ObjectHelpers, ObjectDataOfItemRevisionAndOtherObject) {
  QOR_UPL_object_data_t data = data_of(item, 1);
  EXPECT_STREQ(data.szClassName, "Item");
  EXPECT_EQ(data.lIsWSOM, 1);
  EXPECT_EQ(data.lIsItem, 1);
  EXPECT_EQ(data.lIsRev, 0);
  EXPECT_STREQ(data.szType, "Item");
  EXPECT_STREQ(data.szName, "Bracket");
  EXPECT_STREQ(data.szItemID, "P-100");
  EXPECT_STREQ(data.szRevID, "");
  EXPECT_EQ(data.tItem, NULLTAG);
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_TYPE], "Item");
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NAME], "P-100");

  data = data_of(rev, 1);
  EXPECT_STREQ(data.szClassName, "ItemRevision");
  EXPECT_EQ(data.lIsWSOM, 1);
  EXPECT_EQ(data.lIsItem, 0);
  EXPECT_EQ(data.lIsRev, 1);
  EXPECT_STREQ(data.szName, "Bracket rev");
  EXPECT_EQ(data.tItem, item);
  EXPECT_STREQ(data.szItemID, "P-100");
  EXPECT_STREQ(data.szRevID, "A");
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_TYPE], "ItemRevision");
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NAME], "P-100 / A");

  data = data_of(rule, 1);
  EXPECT_STREQ(data.szClassName, "RevisionRule");
  EXPECT_EQ(data.lIsWSOM, 0);
  EXPECT_EQ(data.lIsItem, 0);
  EXPECT_EQ(data.lIsRev, 0);
  EXPECT_STREQ(data.szType, "");
  EXPECT_STREQ(data.szName, "");
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_TYPE], "(RevisionRule)");
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NAME], "");

  /* without the store flag the row is left alone */
  data = data_of(rev, 0);
  EXPECT_STREQ(data.szRevID, "A");
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NAME], "");
  EXPECT_EQ(giErrorCount, 0);
}

/* NULLTAG gives the reset record and nothing else; the reset leaves the
** object and its access record alone. */
TEST_F(ObjectHelpers, NullTagAndReset) {
  QOR_UPL_object_data_t data = data_of(NULLTAG, 1);
  EXPECT_EQ(data.tObject, NULLTAG);
  EXPECT_EQ(data.tItem, NULLTAG);
  EXPECT_STREQ(data.szItemID, "");
  EXPECT_STREQ(data.szClassName, "");
  EXPECT_EQ(data.lIsWSOM, 1);
  EXPECT_EQ(data.lIsItem, 0);
  EXPECT_EQ(data.lIsRev, 0);
  EXPECT_EQ(data.adAccessData.iSiteID, 0x78787878); /* untouched */
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_TYPE], "");

  data.tObject = rev;
  data.lIsRev = 1;
  QOR_UPL_init_object_data(&data);
  EXPECT_EQ(data.tObject, rev);
  EXPECT_EQ(data.lIsRev, 0);
  EXPECT_EQ(data.lIsWSOM, 1);
}

/* An object descends from its own class and its ancestors; a class the
** platform does not know is an error of the line, and false. */
TEST_F(ObjectHelpers, ClassDescent) {
  EXPECT_TRUE(QOR_UPL_is_descended_from(rev, "ItemRevision"));
  EXPECT_TRUE(QOR_UPL_is_descended_from(rev, "WorkspaceObject"));
  EXPECT_FALSE(QOR_UPL_is_descended_from(rev, "Item"));
  EXPECT_FALSE(QOR_UPL_is_descended_from(rule, "WorkspaceObject"));
  EXPECT_EQ(giErrorCount, 0);

  EXPECT_FALSE(QOR_UPL_is_descended_from(item, "NoSuchClass"));
  EXPECT_EQ(giErrorCount, 1);
  EXPECT_NE(std::string(gpaszErrorMessages[0])
                .find("QOR_UPL_is_descended_from: Error checking for parent class "
                      "'NoSuchClass'!"),
            std::string::npos);
  EXPECT_EQ(qor_test::error_stack_size(), 0);

  struct Case {
    const char *child;
    const char *parent;
    int expected;
  } cases[] = {
      {"ItemRevision", "WorkspaceObject", 1},
      {"Item", "Item", 1},
      {"Item", "ItemRevision", 0},
      {"Item", "NoSuchClass", 0},
      {"NoSuchClass", "Item", 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(QOR_UPL_is_descended_from_class(c.child, c.parent), c.expected)
        << c.child << " " << c.parent;
  }
  EXPECT_EQ(giErrorCount, 1); /* the class-name test is silent */
}

/* A loaded object is unloaded once; NULLTAG and objects that are not
** loaded are passed over. */
TEST_F(ObjectHelpers, Unload) {
  logical loaded = FALSE;
  ASSERT_EQ(AOM_load(item), 0);
  ASSERT_EQ(AOM_load(rev), 0);
  tag_t objects[] = {item, NULLTAG, rev};
  QOR_UPL_unload_objects(3, objects);
  ASSERT_EQ(POM_is_loaded(item, &loaded), 0);
  EXPECT_FALSE(loaded);
  ASSERT_EQ(POM_is_loaded(rev, &loaded), 0);
  EXPECT_FALSE(loaded);
  QOR_UPL_unload_object(item);
  QOR_UPL_unload_object(NULLTAG);
  EXPECT_EQ(giLastRetCode, 0);
}

/* The description goes to the trace only while trace lines are on; a failed
** description is an error of the line. */
TEST_F(ObjectHelpers, DescribeObject) {
  tag_t bad = 999999;
  EXPECT_EQ(describe_obj(&bad), 0); /* trace lines off: nothing is asked */
  EXPECT_EQ(giErrorCount, 0);

  std::string trace_path = dir.file("trace.txt");
  gfpTrace = std::fopen(trace_path.c_str(), "w");
  giTraceOn = 1;
  EXPECT_EQ(describe_obj(&item), 0);
  EXPECT_NE(describe_obj(&bad), 0);
  giTraceOn = 0;
  std::fclose(gfpTrace);
  gfpTrace = nullptr;
  EXPECT_EQ(giErrorCount, 1);
  std::string trace = read_file(trace_path);
  EXPECT_NE(trace.find("object_type   = [Item]\n"), std::string::npos);
  EXPECT_NE(trace.find("id_string     = [P-100]\n"), std::string::npos);
  EXPECT_NE(trace.find("object_name   = [Bracket]\n"), std::string::npos);
}
