/* Create inputs and the compound creation of an item with its revision and
** master forms, against a fresh store. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_pom_searches.h"
#include "qor_lib_vxtype_create_objects.h"
#include "qor_trace.h"
#include "velmora_fixture.h"

namespace {

/* An item type without a revision type of its own. */
const char kOrphanType[] = "object BusinessType | name=Orphan | kind=item | storage_class=Item\n";

// Adds to the store fixture an item type without a revision type, tracing into a file on request,
// and readers for checking what was stored. The trace state lives in globals, so TearDown has to
// put it back for the next test.
class CreateFixture : public qor_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The extra type is loaded while the store is opened by hand and before login, so the session
    // of the test starts with "Orphan" already in the schema.
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text(kOrphanType), 0);
    VELMORA_close_store();
    ASSERT_EQ(login(), 0);
  }

  void TearDown() override {
    // The trace globals outlive the fixture. Without the reset, a later test would write through a
    // closed file pointer.
    if (gfpTrace != nullptr) std::fclose(gfpTrace);
    gfpTrace = nullptr;
    giTraceOn = 0;
    StoreFixture::TearDown();
  }

  // Sets the two trace globals directly instead of running QOR_TRACE_setup. Call it once per test:
  // a second call would replace gfpTrace without closing the first file.
  std::string trace_on() {
    std::string path = dir.file("trace.log");
    gfpTrace = std::fopen(path.c_str(), "w");
    giTraceOn = 1;
    return path;
  }

  std::string trace_text(const std::string &path) {
    // The trace file stays open while it is read, so buffered lines have to be flushed first. Each
    // call returns the whole trace so far, not just what is new.
    std::fflush(gfpTrace);
    return qor_test::read_file(path);
  }

  std::string text_of(tag_t object, const char *property) {
    char *value = nullptr;
    EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0) << property;
    // A missing value becomes an empty text, so comparing with "" cannot tell the two apart; a
    // failed read is reported by the check above.
    std::string text = value != nullptr ? value : "";
    MEM_free(value);
    return text;
  }

  /* The master forms related to the object by the relation type, found
  ** with the enquiry builder. */
  std::vector<tag_t> master_forms(tag_t object, const char *relation_type) {
    tag_t type = NULLTAG;
    EXPECT_EQ(VXTYPE_find_type(relation_type, nullptr, &type), 0);
    // Master forms hang on relation objects. The query looks for relations whose primary object is
    // the given one and whose type is the given relation type, and the loop then reads the
    // secondary object of each hit, which is the form.
    QOR_PSRCH_enq_data_t ed;
    EXPECT_EQ(QOR_PSRCH_enq_init_data(&ed, "ZanoRelation"), 0);
    // These receive the attribute's type and tag from the builder calls; nothing here reads them.
    int primary_type = 0, relation_type_type = 0;
    tag_t primary_attr = NULLTAG, type_attr = NULLTAG;
    EXPECT_EQ(
        QOR_PSRCH_enq_add_attr_tag(&ed, "primary_object", &object, &primary_type, &primary_attr),
        0);
    EXPECT_EQ(
        QOR_PSRCH_enq_add_attr_tag(&ed, "relation_type", &type, &relation_type_type, &type_attr),
        0);
    EXPECT_EQ(QOR_PSRCH_enq_run(&ed), 0);
    std::vector<tag_t> forms;
    for (int i = 0; i < ed.iObjectCount; i++) {
      tag_t form = NULLTAG;
      EXPECT_EQ(AOM_ask_value_tag(ed.ptObjects[i], "secondary_object", &form), 0);
      forms.push_back(form);
    }
    MEM_free(ed.ptObjects);
    return forms;
  }

  // An id that no item has is reported as status 0 with NULLTAG, not as an error, and the refusal
  // test below relies on this.
  tag_t find_item(const char *id) {
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &item), 0);
    return item;
  }
};

}  // namespace

TEST_F(CreateFixture, CompoundCreateMakesItemRevisionAndMasterFormsThatAreStored) {
  QOR_VXO_item_create_data_t id;
  ASSERT_EQ(QOR_VXO_create_item_init(&id, "Item"), 0);
  // The init call derives the names of the revision type and of both form types from the item type
  // name alone.
  EXPECT_STREQ(id.ciodRevData.szTypeName, "ItemRevision");
  EXPECT_STREQ(id.ciodItemMasterData.szTypeName, "ItemMaster");
  EXPECT_STREQ(id.ciodRevMasterData.szTypeName, "ItemRevisionMaster");
  EXPECT_EQ(id.lMasterForms, 1);
  ASSERT_EQ(QOR_VXO_create_item(&id, "1000", "A", "Bracket", "A bent plate"), 0);
  tag_t item = id.ciodItemData.tNewObject;
  ASSERT_NE(item, NULLTAG);
  EXPECT_NE(id.ciodRevMasterData.tCreateInput, NULLTAG); /* constructed by the create itself */

  // A new session makes the checks read what was saved instead of the objects that the create left
  // loaded.
  new_session();
  tag_t found = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(QOR_PSRCH_find_item("1000", &found), 0);
  EXPECT_EQ(found, item);
  ASSERT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
  ASSERT_NE(rev, NULLTAG);
  // The revision is looked up in two ways, as the latest of the item and by its two ids, and both
  // have to give the same object.
  tag_t by_search = NULLTAG;
  ASSERT_EQ(QOR_PSRCH_find_rev("1000", "A", &by_search), 0);
  EXPECT_EQ(by_search, rev);
  EXPECT_EQ(text_of(item, "object_name"), "Bracket");
  EXPECT_EQ(text_of(item, "object_desc"), "A bent plate");
  EXPECT_EQ(text_of(rev, "object_name"), "Bracket");
  EXPECT_EQ(text_of(rev, "object_desc"), "A bent plate");
  std::vector<tag_t> item_masters = master_forms(item, "ZANO_master_form");
  std::vector<tag_t> rev_masters = master_forms(rev, "ZANO_master_form_rev");
  ASSERT_EQ(item_masters.size(), 1u);
  ASSERT_EQ(rev_masters.size(), 1u);
  // The two forms are named differently: the item's form takes the item name, the revision's form
  // takes "item id/revision id".
  EXPECT_EQ(text_of(item_masters[0], "object_name"), "Bracket");
  EXPECT_EQ(text_of(rev_masters[0], "object_name"), "1000/A");
  EXPECT_EQ(text_of(rev_masters[0], "object_type"), "ItemRevisionMaster");
}

TEST_F(CreateFixture, RevisionTypeWithABlankIsFoundOnTheSecondAttempt) {
  std::string trace = trace_on();
  QOR_VXO_item_create_data_t id;
  ASSERT_EQ(QOR_VXO_create_item_init(&id, "Design"), 0);
  // "DesignRevision" is tried first and does not exist, so the name with a blank is used. The form
  // types keep names without a blank, which means they are built from "Design" and not from the
  // revision type that was found.
  EXPECT_STREQ(id.ciodRevData.szTypeName, "Design Revision");
  EXPECT_STREQ(id.ciodItemMasterData.szTypeName, "DesignMaster");
  EXPECT_STREQ(id.ciodRevMasterData.szTypeName, "DesignRevisionMaster");
  EXPECT_NE(id.ciodRevMasterData.tType, NULLTAG);
  std::string lines = trace_text(trace);
  EXPECT_NE(lines.find("Looking for revision type [DesignRevision]\n"), std::string::npos);
  EXPECT_NE(lines.find("Could not find Revision type [DesignRevision]\n"), std::string::npos);
  EXPECT_NE(lines.find("Looking for revision type [Design Revision]\n"), std::string::npos);

  /* After the inputs are constructed the create uses them as they are. */
  ASSERT_EQ(QOR_VXO_create_item_input_objects(&id), 0);
  // The tag is kept to show that the create does not construct a second input object in place of
  // the one made here.
  tag_t item_input = id.ciodItemData.tCreateInput;
  ASSERT_EQ(QOR_VXO_create_item(&id, "D-1", "01", "Gear", ""), 0);
  EXPECT_EQ(id.ciodItemData.tCreateInput, item_input);
  EXPECT_NE(trace_text(trace).find("Using existing input object!\n"), std::string::npos);
  tag_t rev = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(id.ciodItemData.tNewObject, &rev), 0);
  EXPECT_EQ(text_of(rev, "object_type"), "Design Revision");
}

TEST_F(CreateFixture, UnknownTypesAreRefused) {
  QOR_VXO_item_create_data_t id;
  // The struct is filled with a recognisable pattern so that any write by a refused init shows up
  // in the comparison with the copy.
  std::memset(&id, 0x5a, sizeof id);
  QOR_VXO_item_create_data_t before = id;
  EXPECT_EQ(QOR_VXO_create_item_init(&id, "NoSuchType"), -1);
  EXPECT_EQ(QOR_VXO_create_item_init(&id, "ItemRevision"), -1); /* not an item type */
  EXPECT_EQ(std::memcmp(&id, &before, sizeof id), 0);

  // -2 is a partial result: the item part is filled in, the revision part is cleared. The struct
  // still held the 0x5a pattern before this call, so the empty name and NULLTAG prove the
  // clearing.
  EXPECT_EQ(QOR_VXO_create_item_init(&id, "Orphan"), -2);
  EXPECT_STREQ(id.ciodItemData.szTypeName, "Orphan");
  EXPECT_NE(id.ciodItemData.tType, NULLTAG);
  EXPECT_STREQ(id.ciodRevData.szTypeName, "");
  EXPECT_EQ(id.ciodRevData.tType, NULLTAG);

  CREATE_INPUT_object_data_t input;
  QOR_VXO_init_co_struct(&input);
  // A type name of 33 characters is refused for its length, with another status than a short name
  // that no type has.
  EXPECT_EQ(QOR_VXO_create_input_object(&input, std::string(33, 'T').c_str()),
            QOR_LIB_value_too_long);
  EXPECT_EQ(QOR_VXO_create_input_object(&input, "NoSuchType"), ITEM_unknown_type);
}

TEST_F(CreateFixture, WithoutMasterFormsOnlyItemAndRevisionAreMade) {
  QOR_VXO_item_create_data_t id;
  ASSERT_EQ(QOR_VXO_create_item_init(&id, "Item"), 0);
  // This has to come after the init, which sets the switch to 1, and before the create, which
  // reads it.
  id.lMasterForms = 0;
  ASSERT_EQ(QOR_VXO_create_item(&id, "NM-1", "A", "Plain", "No forms"), 0);
  EXPECT_EQ(id.ciodItemMasterData.tCreateInput, NULLTAG);
  tag_t item = id.ciodItemData.tNewObject, rev = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
  EXPECT_EQ(text_of(rev, "object_name"), "Plain");
  EXPECT_TRUE(master_forms(item, "ZANO_master_form").empty());
  EXPECT_TRUE(master_forms(rev, "ZANO_master_form_rev").empty());
}

TEST_F(CreateFixture, RefusedValuesCreateNothing) {
  struct Case {
    std::string item_id, name;
    // Each row gives the exact status expected, followed by two checks that nothing was made: no
    // new object in the struct and no item under the id.
    int status;
  } cases[] = {
      {"R-1", std::string(129, 'n'), VM_value_too_long},  /* a name the platform does not take */
      {std::string(129, 'i'), "Long", VM_value_too_long}, /* an id longer than ids may be */
      {"", "No id", VM_mandatory_value_missing},
  };
  for (const Case &c : cases) {
    QOR_VXO_item_create_data_t id;
    ASSERT_EQ(QOR_VXO_create_item_init(&id, "Item"), 0);
    EXPECT_EQ(QOR_VXO_create_item(&id, c.item_id.c_str(), "A", c.name.c_str(), ""), c.status)
        << c.item_id;
    EXPECT_EQ(id.ciodItemData.tNewObject, NULLTAG);
    EXPECT_EQ(find_item(c.item_id.c_str()), NULLTAG);
    // Failed creates may leave entries on the error stack; clearing it lets the next row start
    // from an empty one.
    EMH_clear_errors();
  }

  /* An id that an item has in another letter case. */
  QOR_VXO_item_create_data_t first, second;
  ASSERT_EQ(QOR_VXO_create_item_init(&first, "Item"), 0);
  ASSERT_EQ(QOR_VXO_create_item(&first, "CASE-1", "A", "First", ""), 0);
  ASSERT_EQ(QOR_VXO_create_item_init(&second, "Item"), 0);
  // Ids are compared without regard to letter case, so "case-1" collides with "CASE-1", and the
  // lookup below finds the first item under either spelling.
  EXPECT_EQ(QOR_VXO_create_item(&second, "case-1", "A", "Second", ""), ITEM_duplicate_id);
  EXPECT_EQ(find_item("case-1"), first.ciodItemData.tNewObject);
}

TEST_F(CreateFixture, FurtherRevisionOfAnExistingItem) {
  QOR_VXO_item_create_data_t id;
  ASSERT_EQ(QOR_VXO_create_item_init(&id, "Item"), 0);
  ASSERT_EQ(QOR_VXO_create_item(&id, "1000", "A", "Bracket", ""), 0);
  tag_t item = id.ciodItemData.tNewObject;

  QOR_VXO_item_create_data_t next;
  ASSERT_EQ(QOR_VXO_create_item_init(&next, "Item"), 0);
  ASSERT_EQ(QOR_VXO_create_rev(&next, item, "B", "Bracket B", "Second"), 0);
  // The tag is taken before the refused call on the next line, because that call runs on the same
  // struct.
  tag_t rev = next.ciodRevData.tNewObject;
  EXPECT_EQ(QOR_VXO_create_rev(&next, NULLTAG, "C", "x", ""), VM_invalid_tag);

  new_session();
  tag_t latest = NULLTAG, of_rev = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(item, &latest), 0);
  EXPECT_EQ(latest, rev);
  ASSERT_EQ(ITEM_ask_item_of_rev(rev, &of_rev), 0);
  EXPECT_EQ(of_rev, item);
  EXPECT_EQ(text_of(rev, "object_name"), "Bracket B");
  std::vector<tag_t> forms = master_forms(rev, "ZANO_master_form_rev");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(text_of(forms[0], "object_name"), "1000/B");

  /* The revision id is unique within the item. */
  QOR_VXO_item_create_data_t again;
  ASSERT_EQ(QOR_VXO_create_item_init(&again, "Item"), 0);
  // The item already has a revision "B", so a second one is refused with the duplicate name
  // status, not the duplicate id status that items get.
  EXPECT_EQ(QOR_VXO_create_rev(&again, item, "B", "Bracket B", ""), VM_duplicate_name);
}
