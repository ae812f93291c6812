/* Modular options of the parent defined, updated and deleted from the
** MVarOpt cells of lines in a row, and modular conditions of occurrences. */
#include <gtest/gtest.h>

#include <string>

#include "bom/upload_boms_internal.h"
#include "qor_upl_options.h"
#include "variants_fixture.h"
#include "velmora/bom.h"

using qor_test::line_error_text;
using qor_test::set_cell;
using qor_test::Variants;

namespace {

enum { NAME = 1, DESC, VIS, TYPE, VALUES, DEFAULT, ACTION, CONDITION };

struct OptionLine {
  int create, update; /* CREATE and UPDATE MODULAR VARIANT OPTION */
  const char *name, *vis, *type, *desc, *values, *def, *action;
  bool fails;             /* a non-zero result */
  const char *note;       /* the notes column afterwards */
  const char *error;      /* a text of the line's errors, "" for none */
  const char *asked;      /* the option whose definition is read afterwards */
  const char *definition; /* its definition, "" when the module has none */
};

class Modular : public Variants {
 protected:
  void SetUp() override {
    Variants::SetUp();
    fld_pos.MVarOptName = NAME;
    fld_pos.MVarOptDesc = DESC;
    fld_pos.MVarOptVis = VIS;
    fld_pos.MVarOptValType = TYPE;
    fld_pos.MVarOptVal = VALUES;
    fld_pos.MVarOptDefVal = DEFAULT;
    fld_pos.MVarOptAction = ACTION;
    fld_pos.MVarOptCond = CONDITION;
  }
  /* The definition of the parent's option as the shared window sees it. */
  std::string definition(const char *name) {
    int handle = 0;
    EXPECT_EQ(BOM_module_ask_option_handle(gBomState.sgtBOMWindow, "ASM", name, &handle), 0);
    if (handle == 0) return "";
    char *text = nullptr;
    EXPECT_EQ(BOM_module_ask_option_text(handle, &text), 0);
    std::string result = text ? text : "";
    MEM_free(text);
    return result;
  }
  void run(const OptionLine &l) {
    SCOPED_TRACE(std::string(l.name) + " / " + l.action + " / " + l.desc);
    new_line();
    giCreateModularVariantOption = l.create;
    giUpdateModularVariantOption = l.update;
    const char *cells[] = {l.name, l.desc, l.vis, l.type, l.values, l.def, l.action};
    for (int i = 0; i < 7; i++) set_cell(NAME + i, cells[i]);
    int result = QOR_UPL_bom_set_modular_variant_option(&parent);
    EXPECT_EQ(result != 0, l.fails) << result;
    EXPECT_EQ(qor_test::column(3), l.note);
    if (*l.error == '\0') {
      EXPECT_EQ(*gpiLineErrorCount, 0) << line_error_text();
    } else {
      EXPECT_NE(line_error_text().find(l.error), std::string::npos) << line_error_text();
    }
    for (int i = 0; i < 7; i++) EXPECT_STREQ(gaszFields[NAME + i], cells[i]);
    EXPECT_EQ(definition(l.asked), l.definition);
  }
};

}  // namespace

/* Lines in a row on one parent: each option switch, the definition text
** built from the cells, quotes refused, deletes named and of all; an option
** found with UPDATE off refuses the cells (and the delete) it does not
** hold, and takes equal ones. */
TEST_F(Modular, OptionsFromLines) {
  const OptionLine lines[] = {
      {1, 0, "Engine", "public", "String", "Engine type", "petrol, diesel", "petrol", "", false,
       "M Option 'Engine' created", "", "Engine",
       "public 'Engine' string \"Engine type\" = petrol, diesel default \"petrol\""},
      {1, 0, "Engine", "public", "String", "Other", "", "", "", true,
       "M Option 'Engine' already exists, VALUES IGNORED (UPDATE MODULAR VARIANT OPTION is OFF)",
       "is found and UPDATE MODULAR VARIANT OPTION is off", "Engine",
       "public 'Engine' string \"Engine type\" = petrol, diesel default \"petrol\""},
      {1, 0, "Engine", "public", "String", "Engine type", "petrol, diesel", "petrol", "", false,
       "M Option 'Engine' already exists", "", "Engine",
       "public 'Engine' string \"Engine type\" = petrol, diesel default \"petrol\""},
      {1, 1, "Engine", "private", "Integer", "", "", "4", "", false, "M Option 'Engine' updated",
       "", "Engine", "private 'Engine' integer \"\" default 4"},
      {1, 1, "Trim", "public", "string", "the \"best\" trim", "", "", "", true,
       "M Option 'Trim' errored", "holds a double quote", "Trim", ""},
      {1, 1, "Dri'ver", "public", "string", "", "", "", "", true, "M Option 'Dri'ver' errored",
       "holds a single quote", "Dri'ver", ""},
      {1, 1, "Seats", "public", "int", "", "2..7", "5\"", "", true, "M Option 'Seats' errored",
       "holds a double quote", "Seats", ""},
      {0, 1, "Wheels", "public", "int", "", "", "", "", false, "M Option 'Wheels' not found", "",
       "Wheels", ""},
      {1, 0, "Engine", "", "", "", "", "", "DELETE", true,
       "M Option 'Engine' already exists, VALUES IGNORED (UPDATE MODULAR VARIANT OPTION is OFF)",
       "is found and UPDATE MODULAR VARIANT OPTION is off", "Engine",
       "private 'Engine' integer \"\" default 4"},
      {1, 0, "*", "", "", "", "", "", "delete", false, "M Option '*' ignored (update off)", "",
       "Engine", "private 'Engine' integer \"\" default 4"},
      {1, 1, "*", "", "", "", "", "", "", false, "M Option '*' ignored (not delete action)", "",
       "Engine", "private 'Engine' integer \"\" default 4"},
      {1, 1, "Engine", "", "", "", "", "", "Delete", false, "M Option 'Engine' deleted", "",
       "Engine", ""},
      {1, 1, "Engine", "", "", "", "", "", "delete", false, "M Option 'Engine' not found", "",
       "Engine", ""},
      {1, 1, "Gears", "public", "int", "", "", "", "", false, "M Option 'Gears' created", "",
       "Gears", "public 'Gears' int \"\""},
      {1, 1, "Doors", "public", "int", "", "3, 5", "", "", false, "M Option 'Doors' created", "",
       "Doors", "public 'Doors' int \"\" = 3, 5"},
      {1, 1, "*", "", "", "", "", "", "delete", false, "Deleted 2 of 2 options", "", "Doors", ""},
  };
  for (const OptionLine &l : lines) run(l);
}

/* An option defined through the shared window is kept by the window's
** save; one defined after the save is dropped with the window. */
TEST_F(Modular, OptionsStoredWithTheWindow) {
  run({1, 0, "Engine", "public", "string", "", "", "", "", false, "M Option 'Engine' created", "",
       "Engine", "public 'Engine' string \"\""});
  ASSERT_EQ(BOM_save_window(gBomState.sgtBOMWindow), 0);
  run({1, 0, "Gears", "public", "int", "", "", "", "", false, "M Option 'Gears' created", "",
       "Gears", "public 'Gears' int \"\""});
  qor_upl_bom_close_window();
  ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
  EXPECT_EQ(definition("Engine"), "public 'Engine' string \"\"");
  EXPECT_EQ(definition("Gears"), "");
}

/* The condition cell becomes the occurrence's modular condition, stored
** with the window; a failure is the line's error and still 0. */
TEST_F(Modular, ConditionOnTheChildLine) {
  tag_t occ = add_child();
  new_line();
  set_cell(CONDITION, "Engine = \"petrol\" and Gears > 4");
  EXPECT_EQ(QOR_UPL_bom_set_modular_variant_condition(parent.BvrTag, child.tBomLineOccTag), 0);
  EXPECT_EQ(*gpiLineErrorCount, 0) << line_error_text();
  ASSERT_EQ(BOM_save_window(gBomState.sgtBOMWindow), 0);
  qor_upl_bom_close_window();
  ASSERT_EQ(POM_unload_instances(1, &occ), 0);
  EXPECT_EQ(qor_test::property_text(occ, "mvl_condition"), "Engine = \"petrol\" and Gears > 4");

  /* the top line has no occurrence to carry a condition */
  ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
  new_line();
  EXPECT_EQ(QOR_UPL_bom_set_modular_variant_condition(parent.BvrTag, parent.tBomLineOccTag), 0);
  EXPECT_NE(line_error_text().find("Setting MVL condition failed!"), std::string::npos)
      << line_error_text();
}
