/*
** A store, a session and a header of colon columns, as a data line of a
** mode meets them: the tests put cells into the line's fields, call the
** property writers and read back what the store holds and which errors the
** line recorded.
*/
#ifndef QOR_PROPS_FIXTURE_H
#define QOR_PROPS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_output.h"
#include "velmora_fixture.h"

namespace qor_test {

class PropsFixture : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
    qor_data_upload_init();
    QOR_UPL_set_output_line(0);
  }

  /* Administration steps on the store between two sessions of the user. */
  void administer(const std::function<void()> &steps) {
    ITK_exit_module(TRUE);
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    steps();
    VELMORA_close_store();
    ASSERT_EQ(login(), 0);
  }

  /* Parses the header line ("!~FORM:text_1~..."); the columns are numbered
  ** from 1 in its order. */
  void header(const std::string &line) {
    std::snprintf(gszLine, sizeof gszLine, "%s", line.c_str());
    ASSERT_EQ(process_header(), 0) << line;
  }
  /* The position of the column whose heading is exactly the text. */
  int column(const char *heading) {
    int position = QOR_UPL_find_field(heading);
    EXPECT_GT(position, 0) << heading;
    return position;
  }
  /* A new data line: every cell empty, no errors recorded yet. */
  void new_line() {
    for (int i = 1; i <= iFieldCount; i++) gaszFields[i][0] = '\0';
    giLineRepeated = 0;
    *gpiLineErrorCount = 0;
    *gpiLineWarningCount = 0;
    EMH_clear_errors();
  }
  void cell(int position, const std::string &text) {
    std::snprintf(gaszFields[position], sizeof gaszFields[position], "%s", text.c_str());
  }
  /* The errors recorded for the current line. */
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (int i = 0; i < *gpiLineErrorCount; i++) out.push_back(gpaszErrorMessages[i]);
    return out;
  }
  /* True when one recorded error holds the text. */
  bool has_error(const std::string &text) const {
    for (const std::string &error : errors())
      if (error.find(text) != std::string::npos) return true;
    return false;
  }

  /* A new object of the class, saved and locked again for the writes. */
  tag_t make_object(const char *class_name = "ItemMaster", const char *type = nullptr) {
    tag_t class_id = NULLTAG, object = NULLTAG;
    EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
    EXPECT_EQ(POM_create_instance(class_id, &object), 0);
    if (type != nullptr) {
      tag_t attr = NULLTAG;
      EXPECT_EQ(POM_attr_id_of_attr("object_type", class_name, &attr), 0);
      EXPECT_EQ(POM_set_attr_string(1, &object, attr, type), 0);
    }
    EXPECT_EQ(AOM_save(object), 0);
    EXPECT_EQ(AOM_refresh(object, TRUE), 0);
    return object;
  }
  /* The property's display text as the store holds it after a save. */
  std::string stored(tag_t object, const char *property) {
    EXPECT_EQ(AOM_save(object), 0);
    char *text = nullptr;
    EXPECT_EQ(AOM_UIF_ask_value(object, property, &text), 0) << property;
    std::string out = text != nullptr ? text : "(null)";
    MEM_free(text);
    return out;
  }
  static std::string puid(tag_t object) {
    char *text = nullptr;
    EXPECT_EQ(AOM_tag_to_string(object, &text), 0);
    std::string out = text != nullptr ? text : "";
    MEM_free(text);
    return out;
  }
};

}  // namespace qor_test

#endif
