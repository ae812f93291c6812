/* The details of a manufacturing object: an activity's time only from a
** value that is a finite number as a whole, its description from the line,
** and the objects that belong to a process given back unlocked on every
** way out, the owner's failure counted without a save. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "item_line_fixture.h"
#include "mfg/upload_mfg_internal.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "upload_mfg.h"

namespace {

class MfgDetails : public qor_test::ItemLineFixture {
 protected:
  QOR_UPL_mfg_data_t record{};

  void SetUp() override {
    ItemLineFixture::SetUp();
    mfg_pos = QOR_UPL_mfg_pos_t{};
  }
  void TearDown() override {
    mfg_pos = QOR_UPL_mfg_pos_t{};
    gpszDefaultOwner = nullptr;
    ItemLineFixture::TearDown();
  }
  /* One column of the line. */
  static void cell(int *member, int position, const char *value) {
    *member = position;
    std::snprintf(gaszFields[position], sizeof gaszFields[position], "%s", value);
  }
  static double time_of(tag_t activity) {
    double time = -1.0;
    EXPECT_EQ(AOM_ask_value_double(activity, "time", &time), 0);
    return time;
  }
};

}  // namespace

/* The time is set only from a whole finite number; anything else is an
** error of the line, counted once, and leaves the time as it was; an empty
** value changes nothing. The description comes with it. */
TEST_F(MfgDetails, ActivityTimeIsTakenOnlyFromAWholeNumber) {
  const struct {
    const char *value;
    double time;
    int failures, errors;
  } cases[] = {{"12.5", 12.5, 0, 0}, {" 7 ", 7.0, 0, 0}, {"12.5x", 3.0, 1, 1}, {"x12", 3.0, 1, 1},
               {"inf", 3.0, 1, 1},   {"nan", 3.0, 1, 1}, {"1e999", 3.0, 1, 1}, {"", 3.0, 0, 0}};
  for (const auto &c : cases) {
    new_line();
    tag_t activity = NULLTAG;
    ASSERT_EQ(ME_create_activity("Step", "MEActivity", "", 3.0, &activity), 0);
    ASSERT_EQ(AOM_refresh(activity, TRUE), 0);
    cell(&mfg_pos.ActTime, 1, c.value);
    cell(&mfg_pos.ActDesc, 2, "Deburr");
    EXPECT_EQ(QOR_UPL_mfg_set_details(activity, &record), c.failures) << c.value;
    EXPECT_EQ(*gpiLineErrorCount, c.errors) << c.value;
    ASSERT_EQ(AOM_refresh(activity, FALSE), 0);
    EXPECT_EQ(time_of(activity), c.time) << c.value;
    EXPECT_EQ(qor_test::property_text(activity, "object_desc"), "Deburr") << c.value;
  }
}

/* With DEFAULT OWNER naming nobody, no owner step of a process can give
** an owner: the line gets the error, but the process and its master form
** count no failure and are not saved; the master form is not left locked.
** With no owner to give, nothing fails. */
TEST_F(MfgDetails, BelongingsAreGivenBackUnlocked) {
  tag_t process = NULLTAG;
  ASSERT_EQ(ME_create_process("PR-1", "A", "MEProcess", "P", "", &process), 0);
  ASSERT_EQ(AOM_save(process), 0);
  int n = 0;
  tag_t *forms = nullptr;
  ASSERT_EQ(ITEM_list_attachs_of_type(process, ITEM_item_master_atth, &n, &forms), 0);
  ASSERT_EQ(n, 1);
  tag_t form = forms[0];
  MEM_free(forms);

  const struct {
    char *owner;
    int failures;
  } cases[] = {{nullptr, 0}, {const_cast<char *>("nobody"), 0}};
  for (const auto &c : cases) {
    new_line();
    gpszDefaultOwner = c.owner;
    ASSERT_EQ(AOM_refresh(process, TRUE), 0);
    EXPECT_EQ(QOR_UPL_mfg_set_details(process, &record), c.failures);
    EXPECT_EQ(*gpiLineErrorCount > 0, c.owner != nullptr) << (c.owner ? c.owner : "none");
    int lock = -1;
    ASSERT_EQ(POM_ask_instance_lock(form, &lock), 0);
    EXPECT_NE(lock, 1) << (c.owner ? c.owner : "none");
    ASSERT_EQ(AOM_refresh(process, FALSE), 0);
  }
}
