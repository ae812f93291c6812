/* The details of alternate and supplemental identifiers: the class check,
** the lock (refused without write access, released on every way out), and
** where names come from. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "identifiers/upload_identifiers_internal.h"
#include "item_line_fixture.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_output.h"
#include "upload_identifiers.h"
#include "upload_items.h"

namespace {

void cell(int position, const char *value) {
  std::snprintf(gaszFields[position], QOR_UPL_LINE_SIZE, "%s", value);
}

std::string name_of(tag_t object) {
  char *text = nullptr;
  EXPECT_EQ(AOM_ask_value_string(object, "object_name", &text), 0);
  std::string name = text != nullptr ? text : "";
  MEM_free(text);
  return name;
}

class IdentifierDetails : public qor_test::ItemLineFixture {
 protected:
  QOR_UPL_item_data_t item;
  QOR_UPL_identifier_data_t request;

  void SetUp() override {
    ItemLineFixture::SetUp();
    ASSERT_EQ(VELMORA_load_schema_text("object IdContext | name=ERP\n"), 0);
    std::memset(&idfr_pos, 0, sizeof idfr_pos);
    std::memset(&item_pos, 0, sizeof item_pos);
    std::memset(&rev_pos, 0, sizeof rev_pos);
    make_pair("P1", "X-1");
  }
  void TearDown() override {
    std::memset(&idfr_pos, 0, sizeof idfr_pos);
    std::memset(&item_pos, 0, sizeof item_pos);
    std::memset(&rev_pos, 0, sizeof rev_pos);
    ItemLineFixture::TearDown();
  }
  /* The session user's item with revision A and its stored pair in ERP. */
  void make_pair(const char *item_id, const char *alt_id) {
    init_item_data(&item);
    std::snprintf(item.ItemID, sizeof item.ItemID, "%s", item_id);
    std::snprintf(item.RevID, sizeof item.RevID, "%s", "A");
    std::snprintf(item.ItemType, sizeof item.ItemType, "%s", "Item");
    char status[QOR_UPL_ITEM_STATUS_SIZE] = "";
    ASSERT_EQ(QOR_UPL_ITEMS_create_item(&item, &coOptions, status), 0);
    std::snprintf(request.sz_alternate_id_type, sizeof request.sz_alternate_id_type, "%s",
                  "Identifier");
    QOR_UPL_identifier_init_data(&request);
    std::snprintf(request.sz_alternate_id, sizeof request.sz_alternate_id, "%s", alt_id);
    std::snprintf(request.sz_alternate_rev_id, sizeof request.sz_alternate_rev_id, "%s", "01");
    ASSERT_EQ(IDCXT_find_idcontext("ERP", &request.t_idcontext_tag), 0);
    ASSERT_EQ(QOR_UPL_identifier_create(item, &request), 0);
    new_line();
  }
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (int i = 0; i < *gpiLineErrorCount; i++) {
      std::string text = gpaszErrorMessages[i];
      out.push_back(text.substr(text.find("] ") + 2));
    }
    return out;
  }
  /* Whether the session holds the identifier locked: only then may its id
  ** be set. */
  bool held(tag_t identifier) {
    int status = IDFR_set_id(identifier, "probe");
    EMH_clear_errors();
    return status == 0;
  }
};

}  // namespace

/* An object that is no identifier is refused before anything is locked. */
TEST_F(IdentifierDetails, AnObjectOfAnotherClassIsRefused) {
  EXPECT_EQ(QOR_UPL_identifier_set_details(item, item.ItemTag), 1);
  EXPECT_EQ(
      errors(),
      (std::vector<std::string>{"Object Class [Item] is not expected [Identifier] Class.\n"}));
}

/* Without write access the lock is refused with both errors and its
** status; a step that fails later still leaves the identifier unlocked.
** (The system-data columns are fixed at the first details call of a run,
** so these tests give none.) */
TEST_F(IdentifierDetails, TheLockIsRefusedOrReleasedOnEveryWayOut) {
  tag_t alices = request.t_altid_tag;
  new_session("admin");
  make_pair("P2", "X-2");
  tag_t admins = request.t_altid_tag;
  new_session("alice");

  int status = QOR_UPL_identifier_set_details(item, admins);
  EXPECT_NE(status, 0);
  ASSERT_GE(errors().size(), 2u);
  EXPECT_EQ(errors()[0], "Could not get a write lock on the Indentifier!\n");
  EXPECT_EQ(errors()[1].rfind("AOM_refresh failed", 0), 0u) << errors()[1];
  EXPECT_FALSE(held(admins));

  new_line();
  idfr_pos.AltIDName = 2;
  cell(2, std::string(129, 'n').c_str()); /* a name the platform refuses */
  EXPECT_EQ(QOR_UPL_identifier_set_details(item, alices), 1);
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors()[0].rfind("WSOM_set_name failed!", 0), 0u) << errors()[0];
  EXPECT_FALSE(held(alices));
  EXPECT_EQ(name_of(alices), "");
}

/* Names: the first name column the header has, its value taken even when
** empty (an empty value leaves the name); the supplemental identifier's
** own columns first, then the revision's, then the alternate's. */
TEST_F(IdentifierDetails, NamesComeFromTheFirstColumnTheHeaderHas) {
  struct Case {
    int alt_name, item_name, rev_name, alt_rev_name;
    const char *alt_expected, *suppl_expected;
  } cases[] = {
      {0, 1, 0, 0, "item name", "item name"},
      {2, 1, 3, 0, "alt name", "rev name"},
      {5, 1, 3, 4, "alt name", "own name"}, /* an empty AltIDName column: no change */
  };
  cell(1, "item name");
  cell(2, "alt name");
  cell(3, "rev name");
  cell(4, "own name");
  cell(5, "");
  for (const Case &c : cases) {
    idfr_pos.AltIDName = c.alt_name;
    item_pos.Name = c.item_name;
    rev_pos.Name = c.rev_name;
    idfr_pos.AltRevIDName = c.alt_rev_name;
    new_line();
    EXPECT_EQ(QOR_UPL_identifier_set_details(item, request.t_altid_tag), 0);
    EXPECT_EQ(QOR_UPL_identifier_rev_set_details(item, request.t_suppl_altid_tag), 0);
    EXPECT_EQ(name_of(request.t_altid_tag), c.alt_expected);
    EXPECT_EQ(name_of(request.t_suppl_altid_tag), c.suppl_expected);
    EXPECT_EQ(errors(), std::vector<std::string>{});
  }
}
