/* Failures injected for tests: VELMORA_FAIL_CALL makes the named toolkit
** calls fail as a store fault would, changing nothing. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit_util.h"
#include "velmora_fixture.h"

namespace {

class InjectedFailureTest : public qor_test::StoreFixture {
 protected:
  void TearDown() override {
    unsetenv("VELMORA_FAIL_CALL");
    injected_failures_reload();
    qor_test::StoreFixture::TearDown();
  }
  /* A new folder of the session, not yet saved. */
  tag_t new_folder(const char *name) {
    tag_t folder = NULLTAG;
    EXPECT_EQ(FL_create(name, "", &folder), 0);
    return folder;
  }
  /* The number of stored folders of that name. */
  int stored_folders(const char *name) {
    WSOM_search_criteria_t criteria;
    EXPECT_EQ(WSOM_clear_search_criteria(&criteria), 0);
    std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
    MEM_free(found);
    return n;
  }
};

/* Only the N-th call of the name fails, with its own error on the stack;
** the object it was asked to save is not stored, and the calls before and
** after it work. */
TEST_F(InjectedFailureTest, OnlyTheNthCallOfTheNameFailsAndStoresNothing) {
  ASSERT_EQ(login(), 0);
  setenv("VELMORA_FAIL_CALL", "FL_insert,AOM_save#2", 1);
  injected_failures_reload();
  EXPECT_EQ(AOM_save(new_folder("first")), 0);
  EMH_clear_errors();
  EXPECT_EQ(AOM_save(new_folder("second")), VM_injected_failure);
  int n = 0, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  ASSERT_EQ(EMH_ask_errors(&n, &severities, &codes, &texts), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(codes[0], VM_injected_failure);
  EXPECT_NE(std::string(texts[0]).find("AOM_save"), std::string::npos) << texts[0];
  /* the text of the code names the call too while its error is on the stack */
  char *text = nullptr;
  ASSERT_EQ(EMH_ask_error_text(VM_injected_failure, &text), 0);
  EXPECT_STREQ(text, texts[0]);
  MEM_free(text);
  ASSERT_EQ(EMH_get_error_string(NULLTAG, VM_injected_failure, &text), 0);
  EXPECT_NE(std::string(text).find("The call AOM_save was made to fail"), std::string::npos) << text;
  MEM_free(text);
  EMH_clear_errors();
  EXPECT_EQ(AOM_save(new_folder("third")), 0);
  EXPECT_EQ(stored_folders("first"), 1);
  EXPECT_EQ(stored_folders("second"), 0);
  EXPECT_EQ(stored_folders("third"), 1);
}

/* A name without a count fails every call; a malformed count none. */
TEST_F(InjectedFailureTest, EveryCallOfANameWithoutCountAndNoneOfAMalformedOne) {
  ASSERT_EQ(login(), 0);
  setenv("VELMORA_FAIL_CALL", "AOM_save", 1);
  injected_failures_reload();
  EXPECT_EQ(AOM_save(new_folder("a")), VM_injected_failure);
  EXPECT_EQ(AOM_save(new_folder("b")), VM_injected_failure);
  setenv("VELMORA_FAIL_CALL", "AOM_save#x,AOM_save#0", 1);
  injected_failures_reload();
  EXPECT_EQ(AOM_save(new_folder("c")), 0);
  unsetenv("VELMORA_FAIL_CALL");
  injected_failures_reload();
  EXPECT_EQ(AOM_save(new_folder("d")), 0);
}

/* A check-out or check-in made to fail leaves the reservation as it was. */
TEST_F(InjectedFailureTest, AFailedCheckOutOrCheckInKeepsTheReservationAsItWas) {
  ASSERT_EQ(login(), 0);
  tag_t folder = new_folder("held");
  ASSERT_EQ(AOM_save(folder), 0);
  auto checked_out = [folder]() {
    logical out = FALSE;
    EXPECT_EQ(RES_is_checked_out(folder, &out), 0);
    return out != 0;
  };
  setenv("VELMORA_FAIL_CALL", "RES_checkout#1,RES_checkin#1", 1);
  injected_failures_reload();
  EXPECT_EQ(RES_checkout(folder, "why", "", "", RES_EXCLUSIVE_RESERVE), VM_injected_failure);
  EXPECT_FALSE(checked_out());
  ASSERT_EQ(RES_checkout(folder, "why", "", "", RES_EXCLUSIVE_RESERVE), 0);
  EXPECT_EQ(RES_checkin(folder), VM_injected_failure);
  EXPECT_TRUE(checked_out());
  EXPECT_EQ(RES_checkin(folder), 0);
  EXPECT_FALSE(checked_out());
}

}  // namespace
