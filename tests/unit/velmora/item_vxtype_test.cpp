/* Business types, create inputs and the compound create of an item with its
** revision and master forms; items and revisions through the ITEM_ family. */
#include <string>
#include <vector>

#include "velmora_fixture.h"

using qor_test::StoreFixture;

namespace {

// VXTYPE_find_type gives status 0 for an unknown name too, so a misspelt one passes the check here
// and comes back as NULLTAG, to be refused by a call such as VXTYPE_construct_create_input. A null
// class name searches without regard to class.
tag_t type_of(const char *name, const char *class_name = nullptr) {
  tag_t type = NULLTAG;
  EXPECT_EQ(VXTYPE_find_type(name, class_name, &type), 0) << name;
  return type;
}

tag_t input_of(const char *type_name) {
  tag_t input = NULLTAG;
  EXPECT_EQ(VXTYPE_construct_create_input(type_of(type_name), &input), 0) << type_name;
  return input;
}

int set_text(tag_t input, const char *property, const char *value) {
  return VXTYPE_set_create_display_value(input, property, 1, &value);
}

// An input refers to another through text: the target's tag is turned into a string and set like a
// typed value.
int link(tag_t input, const char *property, tag_t target) {
  char *text = nullptr;
  EXPECT_EQ(AOM_tag_to_string(target, &text), 0);
  int status = set_text(input, property, text);
  MEM_free(text);
  return status;
}

std::string text_of(tag_t object, const char *property) {
  char *value = nullptr;
  EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0) << property;
  std::string text = value != nullptr ? value : "";
  MEM_free(value);
  return text;
}

/* The four create inputs of an item of the type, linked and filled. */
struct ItemInputs {
  tag_t item = NULLTAG, rev = NULLTAG, item_master = NULLTAG, rev_master = NULLTAG;
};

// Builds the tree of inputs that one VXTYPE_create_object on the item's input turns into a whole
// set: the item links to its revision and its master form, the revision to its own master form. No
// item is created yet, so a test can spoil or correct one input first.
ItemInputs item_inputs(const char *type, const char *rev_type, const char *id, const char *rev_id,
                       const char *name) {
  ItemInputs in;
  in.item = input_of(type);
  in.rev = input_of(rev_type);
  char *item_master_type = nullptr, *rev_master_type = nullptr;
  // Both form types are asked for with the item's type, also that of the revision's form: "Design"
  // gives "DesignMaster" and "DesignRevisionMaster". rev_type serves just for the revision's
  // input.
  EXPECT_EQ(ITEM_ask_master_form_type(type, &item_master_type), 0);
  EXPECT_EQ(ITEM_ask_rev_master_form_type(type, &rev_master_type), 0);
  in.item_master = input_of(item_master_type);
  in.rev_master = input_of(rev_master_type);
  MEM_free(item_master_type);
  MEM_free(rev_master_type);
  EXPECT_EQ(link(in.item, "revision", in.rev), 0);
  EXPECT_EQ(link(in.item, "ZANO_master_form", in.item_master), 0);
  EXPECT_EQ(link(in.rev, "ZANO_master_form_rev", in.rev_master), 0);
  EXPECT_EQ(set_text(in.item, "item_id", id), 0);
  EXPECT_EQ(set_text(in.item, "object_name", name), 0);
  EXPECT_EQ(set_text(in.rev, "item_revision_id", rev_id), 0);
  EXPECT_EQ(set_text(in.rev, "object_name", name), 0);
  EXPECT_EQ(set_text(in.item_master, "object_name", name), 0);
  // The revision's form is named from both ids, so "1000" and "A" give "1000/A". A long id can
  // thus make this name too long although the id itself fits.
  EXPECT_EQ(set_text(in.rev_master, "object_name", (std::string(id) + "/" + rev_id).c_str()), 0);
  return in;
}

/* The secondary objects of the relations of that type from the primary,
** found through an enquiry on the relation class. */
std::vector<tag_t> related(tag_t primary, const char *relation_type) {
  // A relation is an object of its own with a primary, a secondary and a type. The type is matched
  // by tag, so its name is looked up first. The two conditions are joined by POM_and, as either
  // alone would also bring in the primary's other relations or the same relation between other
  // objects.
  tag_t class_id = NULLTAG, primary_attr = NULLTAG, type_attr = NULLTAG, by_primary = NULLTAG,
        by_type = NULLTAG, both = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class("ZanoRelation", &class_id), 0);
  EXPECT_EQ(POM_attr_id_of_attr("primary_object", "ZanoRelation", &primary_attr), 0);
  EXPECT_EQ(POM_attr_id_of_attr("relation_type", "ZanoRelation", &type_attr), 0);
  tag_t type = type_of(relation_type);
  EXPECT_EQ(
      POM_create_enquiry_on_tag(class_id, primary_attr, POM_is_equal_to, &primary, &by_primary), 0);
  EXPECT_EQ(POM_create_enquiry_on_tag(class_id, type_attr, POM_is_equal_to, &type, &by_type), 0);
  EXPECT_EQ(POM_combine_enquiries(by_primary, POM_and, by_type, &both), 0);
  int n = 0;
  tag_t *relations = nullptr;
  EXPECT_EQ(POM_execute_enquiry(both, &n, &relations), 0);
  std::vector<tag_t> out;
  for (int i = 0; i < n; i++) {
    tag_t secondary = NULLTAG;
    EXPECT_EQ(AOM_ask_value_tag(relations[i], "secondary_object", &secondary), 0);
    out.push_back(secondary);
  }
  MEM_free(relations);
  return out;
}

}  // namespace

TEST_F(StoreFixture, TypesAreFoundByNameWithinAClass) {
  ASSERT_EQ(login(), 0);
  struct Case {
    const char *type, *class_name;
    bool found;
  } cases[] = {
      {"Item", "Item", true},
      {"Item", nullptr, true},
      {"Item", "", true},
      {"Design", "Item", true},
      {"ItemRevision", "Revision", true},
      {"Design Revision", "Revision", true},
      {"ItemMaster", "ItemMaster", true},
      {"DesignMaster", "DesignMaster", true}, /* a type name that is no class */
      {"DesignMaster", "ItemMaster", true},   /* stored in that class */
      {"Item", "Revision", false},
      {"DesignRevision", "Revision", false}, /* no such type */
      {"item", "Item", false},               /* type names are exact */
      {"ZANO_master_form", nullptr, true},
  };
  for (const Case &c : cases) {
    // Starting from a value other than NULLTAG, the cases that expect nothing fail unless the call
    // itself clears the output.
    tag_t type = 42;
    EXPECT_EQ(VXTYPE_find_type(c.type, c.class_name, &type), 0) << c.type;
    EXPECT_EQ(type != NULLTAG, c.found)
        << c.type << " in " << (c.class_name ? c.class_name : "(any)");
  }
  EXPECT_EQ(qor_test::error_stack_size(), 0); /* not found is no error */

  char name[VXTYPE_name_size_c + 1];
  ASSERT_EQ(VXTYPE_ask_name(type_of("Design Revision"), name), 0);
  EXPECT_STREQ(name, "Design Revision");
  EXPECT_NE(VXTYPE_ask_name(NULLTAG, name), 0);

  char *form_type = nullptr;
  ASSERT_EQ(ITEM_ask_master_form_type("Design", &form_type), 0);
  EXPECT_STREQ(form_type, "DesignMaster");
  MEM_free(form_type);
  ASSERT_EQ(ITEM_ask_rev_master_form_type("Item", &form_type), 0);
  EXPECT_STREQ(form_type, "ItemRevisionMaster");
  MEM_free(form_type);
  EXPECT_EQ(ITEM_ask_master_form_type("ItemRevision", &form_type), ITEM_unknown_type);
  EXPECT_EQ(ITEM_ask_master_form_type("NoSuchType", &form_type), ITEM_unknown_type);
  EXPECT_EQ(form_type, nullptr);
}

/* A type tells the class its objects are stored in, which need not be named
** like the type; anything but a type is refused. */
TEST_F(StoreFixture, ATypeTellsTheClassItsObjectsAreStoredIn) {
  ASSERT_EQ(login(), 0);
  const struct {
    const char *type, *class_name;
  } cases[] = {
      {"Item", "Item"},
      {"Design", "Item"},
      {"Design Revision", "ItemRevision"},
      {"DesignMaster", "ItemMaster"},
      {"ZANO_specification", "ZanoRelation"},
  };
  for (const auto &c : cases) {
    char *class_name = nullptr;
    ASSERT_EQ(VXTYPE_ask_class_name(type_of(c.type), &class_name), 0) << c.type;
    ASSERT_NE(class_name, nullptr) << c.type;
    EXPECT_STREQ(class_name, c.class_name) << c.type;
    MEM_free(class_name);
  }
  char *class_name = nullptr;
  EXPECT_EQ(VXTYPE_ask_class_name(NULLTAG, &class_name), VM_invalid_tag);
  EXPECT_EQ(class_name, nullptr);
  EXPECT_EQ(VXTYPE_ask_class_name(type_of("Item"), nullptr), VM_invalid_argument);
}

TEST_F(StoreFixture, CompoundCreateMakesTheSetAndOneSaveStoresIt) {
  ASSERT_EQ(login(), 0);
  ItemInputs in = item_inputs("Design", "Design Revision", "1000", "A", "Bracket");
  tag_t item = NULLTAG;
  ASSERT_EQ(VXTYPE_create_object(in.item, &item), 0);

  /* Made, not stored: the revision is the item's latest already. */
  tag_t rev = NULLTAG, found = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
  ASSERT_NE(rev, NULLTAG);
  ASSERT_EQ(ITEM_find_item("1000", &found), 0);
  EXPECT_EQ(found, NULLTAG);
  logical required = FALSE;
  // The revision's own flag is read, not the item's: it is set before the save and cleared after
  // AOM_save was given the item alone, which shows that the one save reached the revision too.
  ASSERT_EQ(POM_save_required(rev, &required), 0);
  EXPECT_TRUE(required);

  ASSERT_EQ(AOM_save(item), 0);
  ASSERT_EQ(POM_save_required(rev, &required), 0);
  EXPECT_FALSE(required);

  // The set is read back in another session, so the answers must come from the store and not from
  // objects still held by the session that made them.
  new_session();
  ASSERT_EQ(ITEM_find_item("1000", &found), 0);
  EXPECT_EQ(found, item);
  tag_t latest = NULLTAG, item_of_rev = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(item, &latest), 0);
  EXPECT_EQ(latest, rev);
  ASSERT_EQ(ITEM_ask_item_of_rev(rev, &item_of_rev), 0);
  EXPECT_EQ(item_of_rev, item);
  char id[ITEM_id_size_c + 1], rev_id[ITEM_id_size_c + 1];
  ASSERT_EQ(ITEM_ask_id(item, id), 0);
  ASSERT_EQ(ITEM_ask_rev_id(rev, rev_id), 0);
  EXPECT_STREQ(id, "1000");
  EXPECT_STREQ(rev_id, "A");
  EXPECT_EQ(text_of(item, "object_type"), "Design");
  EXPECT_EQ(text_of(rev, "object_type"), "Design Revision");
  EXPECT_EQ(text_of(rev, "object_name"), "Bracket");
  int sequence = 0;
  ASSERT_EQ(AOM_ask_value_int(rev, "active_seq", &sequence), 0);
  EXPECT_EQ(sequence, 1);

  // The forms hang on two different relation types, one for items and one for revisions. Their
  // names tell them apart: the item's form has the item's name, the revision's form "1000/A".
  std::vector<tag_t> item_masters = related(item, "ZANO_master_form");
  std::vector<tag_t> rev_masters = related(rev, "ZANO_master_form_rev");
  ASSERT_EQ(item_masters.size(), 1u);
  ASSERT_EQ(rev_masters.size(), 1u);
  EXPECT_EQ(text_of(item_masters[0], "object_name"), "Bracket");
  EXPECT_EQ(text_of(item_masters[0], "object_type"), "DesignMaster");
  EXPECT_EQ(text_of(rev_masters[0], "object_name"), "1000/A");
  EXPECT_EQ(text_of(rev_masters[0], "object_type"), "DesignRevisionMaster");
}

TEST_F(StoreFixture, CompoundCreateRefusesAndMakesNothing) {
  ASSERT_EQ(login(), 0);
  ItemInputs first = item_inputs("Item", "ItemRevision", "P-1", "A", "First");
  tag_t item = NULLTAG;
  ASSERT_EQ(VXTYPE_create_object(first.item, &item), 0);

  /* The id of an unsaved item, then of a stored one, in another letter case. */
  ItemInputs clash = item_inputs("Item", "ItemRevision", "p-1", "A", "Second");
  tag_t second = 42;
  EXPECT_EQ(VXTYPE_create_object(clash.item, &second), ITEM_duplicate_id);
  EXPECT_EQ(second, NULLTAG);
  ASSERT_EQ(AOM_save(item), 0);
  // The same input is tried again: a refused create does not use its inputs up, whereas a
  // successful one does, as the VM_invalid_tag checks further down show.
  EXPECT_EQ(VXTYPE_create_object(clash.item, &second), ITEM_duplicate_id);

  /* A revision link to an input that makes no revision. */
  ItemInputs wrong = item_inputs("Item", "ItemRevision", "P-2", "A", "Wrong");
  // The item master's input is valid in itself, so the link is accepted; the mismatch comes out
  // when the create follows it and finds no revision type there.
  ASSERT_EQ(link(wrong.item, "revision", wrong.item_master), 0);
  EXPECT_EQ(VXTYPE_create_object(wrong.item, &second), ITEM_unknown_type);

  /* A value longer than its attribute takes. */
  ItemInputs long_name = item_inputs("Item", "ItemRevision", "P-3", "A", "Long");
  // Setting 129 characters succeeds because the length is checked by the create. The overlong
  // value sits in the linked revision's input, yet it refuses the whole set.
  ASSERT_EQ(set_text(long_name.rev, "object_name", std::string(129, 'n').c_str()), 0);
  EXPECT_EQ(VXTYPE_create_object(long_name.item, &second), VM_value_too_long);

  tag_t input = NULLTAG;
  EXPECT_EQ(VXTYPE_construct_create_input(NULLTAG, &input), ITEM_unknown_type);
  // Property names, unlike lengths, are checked when set, and against the type of the input:
  // "revision" is known to an item's input but not to that of its master form.
  EXPECT_EQ(set_text(clash.item, "no_such_property", "x"), VM_no_such_attribute);
  EXPECT_EQ(set_text(clash.item_master, "revision", "x"), VM_no_such_attribute);
  /* The inputs of the create that succeeded are used up. */
  EXPECT_EQ(set_text(first.item, "object_name", "x"), VM_invalid_tag);
  EXPECT_EQ(VXTYPE_create_object(first.item, &second), VM_invalid_tag);

  /* The refused creates left nothing behind: P-3 can be made once fixed. */
  ASSERT_EQ(set_text(long_name.rev, "object_name", "Long"), 0);
  ASSERT_EQ(VXTYPE_create_object(long_name.item, &second), 0);
  ASSERT_EQ(AOM_save(second), 0);
  new_session();
  tag_t found = NULLTAG;
  ASSERT_EQ(ITEM_find_item("P-2", &found), 0);
  EXPECT_EQ(found, NULLTAG);
  ASSERT_EQ(ITEM_find_item("P-3", &found), 0);
  EXPECT_EQ(found, second);
  EXPECT_EQ(related(second, "ZANO_master_form").size(), 1u);
}

/* A compound create whose save fails leaves nothing behind: no new object
** holds the item id, so the same create succeeds once the store takes it. */
TEST_F(StoreFixture, FailedSaveOfACompoundCreateDiscardsTheSet) {
  ASSERT_EQ(login(), 0);
  ItemInputs first = item_inputs("Item", "ItemRevision", "F-1", "A", "First");
  tag_t item = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(VXTYPE_create_object(first.item, &item), 0);
  ASSERT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
  {
    // Inserts are refused for the life of this object. The inner block ends it, so the save of the
    // retry further down can succeed.
    qor_test::RefusedInserts refused(store_path);
    EXPECT_NE(AOM_save(item), 0);
  }
  // The validity call itself succeeds on discarded tags and reports them through its output. The
  // revision is checked as well because the failed save was given the item alone.
  logical valid = TRUE;
  for (tag_t object : {item, rev}) {
    ASSERT_EQ(POM_is_tag_valid(object, &valid), 0);
    EXPECT_FALSE(valid);
  }
  // The inputs are built anew because the first create succeeded and used its own up, although the
  // save failed later. The id F-1 is the same, and a leftover item would refuse it with
  // ITEM_duplicate_id.
  ItemInputs retry = item_inputs("Item", "ItemRevision", "F-1", "A", "Retry");
  tag_t again = NULLTAG;
  ASSERT_EQ(VXTYPE_create_object(retry.item, &again), 0);
  ASSERT_EQ(AOM_save(again), 0);
  new_session();
  tag_t found = NULLTAG, latest = NULLTAG;
  ASSERT_EQ(ITEM_find_item("F-1", &found), 0);
  EXPECT_EQ(found, again);
  ASSERT_EQ(ITEM_ask_latest_rev(again, &latest), 0);
  EXPECT_NE(latest, NULLTAG);
  EXPECT_EQ(text_of(again, "object_name"), "Retry");
}

TEST_F(StoreFixture, LatestRevisionSkipsOlderSequencesAndIdsAreReadWhole) {
  ASSERT_EQ(login(), 0);
  ItemInputs in =
      item_inputs("Item", "ItemRevision", std::string(128, 'x').c_str(), "A", "Long id");
  tag_t item = NULLTAG, rev = NULLTAG;
  /* "<id>/<rev id>" of the revision's master form does not fit its name. */
  EXPECT_EQ(VXTYPE_create_object(in.item, &item), VM_value_too_long);
  // The id of 128 characters is accepted; it is the derived name, 128 + 1 + 1 = 130 characters,
  // that was refused. A short name for that one form is enough for the same inputs to pass.
  ASSERT_EQ(set_text(in.rev_master, "object_name", "x/A"), 0);
  ASSERT_EQ(VXTYPE_create_object(in.item, &item), 0);
  ASSERT_EQ(AOM_save(item), 0);
  ASSERT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
  char id[ITEM_id_size_c + 1];
  ASSERT_EQ(ITEM_ask_id(item, id), 0);
  EXPECT_EQ(std::string(id), std::string(128, 'x'));
  EXPECT_NE(ITEM_ask_id(rev, id), 0); /* not an item */

  /* A later revision whose sequence is not current is not the latest. */
  tag_t rev_class = NULLTAG, older = NULLTAG, items_tag = NULLTAG, active = NULLTAG;
  ASSERT_EQ(POM_class_id_of_class("ItemRevision", &rev_class), 0);
  ASSERT_EQ(POM_attr_id_of_attr("items_tag", "ItemRevision", &items_tag), 0);
  ASSERT_EQ(POM_attr_id_of_attr("active_seq", "ItemRevision", &active), 0);
  // The revision is made directly as an instance, with just the item reference and a sequence of
  // 0. Despite its name, older is created after rev, so choosing the newest revision without
  // looking at active_seq would return it; rev, which the create started at sequence 1, must still
  // win.
  ASSERT_EQ(POM_create_instance(rev_class, &older), 0);
  ASSERT_EQ(POM_set_attr_tag(1, &older, items_tag, item), 0);
  ASSERT_EQ(POM_set_attr_int(1, &older, active, 0), 0);
  ASSERT_EQ(POM_save_instances(1, &older, TRUE), 0);
  tag_t latest = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(item, &latest), 0);
  EXPECT_EQ(latest, rev);
}
