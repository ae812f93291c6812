/* The POM mode's class record: which header columns land in a class's key
** and standard lists, how Name, Desc, system and .PROP columns are taken,
** and the default attribute values a class gets from its option lines. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data_line.h"
#include "qor_data_upload.h"
#include "qor_register_modules.h"
#include "qor_upl_defaults.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_line_reader.h"
#include "qor_upl_output.h"
#include "store_fixture.h"
#include "upload_pom_objects.h"
#include "velmora/aom.h"

namespace {

const char kSchema[] =
    "class Thing WorkspaceObject\n"
    "attr Thing Code string max=32\n"
    "attr Thing Size int\n"
    "class Other POM_object\n"
    "attr Other Ref string max=32\n";

class PomFieldLists : public qor_test::BuilderStoreTest {
 protected:
  QOR_UPL_POM_class_data_t record;

  void SetUp() override {
    store.schema(kSchema);
    ASSERT_EQ(store.login("admin"), 0);
    qor_data_upload_init();
    QOR_UPL_register_functions();
    QOR_UPL_modules_init();
    QOR_UPL_set_output_line(0);
    std::memset(&record, 0, sizeof record);
  }
  void TearDown() override {
    gplColonFieldsList.count = 0;
    gpszPomPrimaryClass = nullptr;
  }
  /* Reads the header and gives the record the lists of its class (that of
  ** the first colon column when none is named). */
  void lists_for(const char *header, const char *class_name) {
    std::snprintf(gszLine, sizeof gszLine, "%s", header);
    ASSERT_EQ(process_header(), 0);
    QOR_UPL_POM_init_pom_class_data(&record);
    QOR_POM_init_object_data(&record.pomPomObjectData, class_name, NULLTAG);
    QOR_PSRCH_enq_init_data(&record.edEnqData, class_name);
    record.pszClassName = class_name;
    ASSERT_EQ(QOR_UPL_POM_get_class_field_lists(&record), 0);
  }
  static int size_of(tag_t object) {
    int value = -1;
    EXPECT_EQ(AOM_ask_value_int(object, "Size", &value), 0);
    return value;
  }
  /* A list as "prop@pos:attr" entries ("-" for no attribute looked up),
  ** with "!" after a system field. */
  static std::string listed(const QOR_LST_ptr_list_t &fields, const QOR_LST_ptr_list_t &attrs) {
    EXPECT_EQ(fields.count, attrs.count);
    std::string text;
    for (int i = 0; i < fields.count; i++) {
      const QOR_UPL_POM_field_t &f = static_cast<const QOR_UPL_POM_field_t *>(fields.list)[i];
      const QOR_POM_attr_data_t &a = static_cast<const QOR_POM_attr_data_t *>(attrs.list)[i];
      text += (i ? " " : "") + std::string(f.prop_name) + "@" + std::to_string(f.pos) + ":" +
              (a.tAttrID != NULLTAG ? a.pszAttrName : "-") + (f.iSystemField == 2 ? "!" : "");
    }
    return text;
  }
};

}  // namespace

/* One header (a test reads one): the first record names no class and
** takes the first colon column's; each record lists only its own class's
** columns, class codes compared with case. */
TEST_F(PomFieldLists, ColumnsOfTheClassGoToItsKeyAndStandardLists) {
  lists_for("!~Thing:Code.KEY.PROP~Thing:Name~Thing:Owner~thing:Size~Other:Ref~Thing:Desc",
            nullptr);
  const struct {
    const char *class_name, *key, *std;
    int owner_column, sys_details, properties;
  } cases[] = {
      {"Thing", "Code@1:-", "Name@2:object_name Owner@3:-! Desc@6:object_desc", 3, 2, 1},
      {"Other", "", "Ref@5:Ref", 0, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.class_name);
    if (std::strcmp(c.class_name, "Thing") != 0) {
      std::memset(&record, 0, sizeof record);
      QOR_UPL_POM_init_pom_class_data(&record);
      QOR_POM_init_object_data(&record.pomPomObjectData, c.class_name, NULLTAG);
      QOR_PSRCH_enq_init_data(&record.edEnqData, c.class_name);
      record.pszClassName = c.class_name;
      ASSERT_EQ(QOR_UPL_POM_get_class_field_lists(&record), 0);
    }
    EXPECT_STREQ(record.pszClassName, c.class_name);
    EXPECT_STREQ(record.pomPomObjectData.pszClassName, c.class_name);
    EXPECT_EQ(listed(record.lstKeyFields, record.lstKeyFieldAttrs), c.key);
    EXPECT_EQ(listed(record.lstStdFields, record.lstStdFieldAttrs), c.std);
    EXPECT_EQ(record.sysDetails.OwnerFld, c.owner_column);
    EXPECT_EQ(record.iSetSysDetails, c.sys_details);
    EXPECT_EQ(record.iSetProperties, c.properties);
  }
}

/* A class met again shares the lists built the first time; its default
** values come from the option lines of its name in any letter case, the
** items of two lines together, up to an empty item. */
TEST_F(PomFieldLists, ListsAreBuiltOnceAndDefaultsMatchTheClassInAnyCase) {
  ASSERT_NE(read_cfg_pom("POM DEFAULT ATTRS FOR CLASS THING", "Code = C-1, Size=4", "DAT"), 0);
  ASSERT_NE(read_cfg_pom("POM DEFAULT ATTRS FOR CLASS THING", "object_desc,,Size=9", "DAT"), 0);
  lists_for("!~Thing:Code.KEY~Thing:Size", "Thing");
  const void *first_block = record.lstKeyFields.list;
  const QOR_LST_ptr_list_t &defaults = record.lstDefFieldAttrs;
  ASSERT_EQ(defaults.count, 3);
  const QOR_POM_attr_data_t *d = static_cast<const QOR_POM_attr_data_t *>(defaults.list);
  EXPECT_STREQ(d[0].pszAttrName, "Code");
  EXPECT_STREQ(d[0].pszDefValue, "C-1");
  EXPECT_STREQ(d[1].pszDefValue, "4");
  EXPECT_STREQ(d[2].pszAttrName, "object_desc");
  EXPECT_EQ(d[2].pszDefValue, nullptr);

  QOR_UPL_POM_class_data_t again;
  std::memset(&again, 0, sizeof again);
  QOR_UPL_POM_init_pom_class_data(&again);
  QOR_POM_init_object_data(&again.pomPomObjectData, "Thing", NULLTAG);
  again.pszClassName = "Thing";
  ASSERT_EQ(QOR_UPL_POM_get_class_field_lists(&again), 0);
  EXPECT_EQ(again.lstKeyFields.list, first_block);
  EXPECT_EQ(again.lstDefFieldAttrs.list, defaults.list);

  /* The defaults on a new object: a text for a number is refused. */
  qor_test::start_data_line(5);
  ASSERT_EQ(QOR_POM_create_object(&record.pomPomObjectData), 0);
  EXPECT_EQ(QOR_UPL_POM_set_supplied_class_attr_defaults(&record), 0);
  EXPECT_EQ(qor_test::text_value(record.pomPomObjectData.tObject, "Code"), "C-1");
  EXPECT_EQ(size_of(record.pomPomObjectData.tObject), 4);
  QOR_POM_attr_data_t size = d[1];
  EXPECT_EQ(QOR_UPL_POM_set_attr_value(&record, &size, const_cast<char *>("4x")),
            QOR_UPL_POM_NOT_A_NUMBER);
  EXPECT_EQ(size_of(record.pomPomObjectData.tObject), 4);
}
