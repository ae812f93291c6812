/* Property values by name: descriptions, typed and list setters, display
** texts, lists of values, localized values; organisation lookups and
** workflow participants. */
#include <string>
#include <vector>

#include "velmora_fixture.h"

using qor_test::StoreFixture;

namespace {

/* A new master form of the default schema, saved and locked again. */
tag_t make_master_form(const char *class_name = "ItemMaster") {
  tag_t class_id = NULLTAG, form = NULLTAG;
  // The checks are EXPECT, since a fatal gtest ASSERT needs a function returning void and this one
  // returns a tag. A failing step is therefore reported and the helper runs on, and may hand back
  // NULLTAG.
  EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
  EXPECT_EQ(POM_create_instance(class_id, &form), 0);
  EXPECT_EQ(AOM_save(form), 0);
  // The setters answer VM_not_locked on an object without its lock, so the form is handed over
  // locked. A test that needs it unlocked calls AOM_refresh with FALSE itself.
  EXPECT_EQ(AOM_refresh(form, TRUE), 0);
  return form;
}

// The text is copied before the call's buffer is freed. A null text comes back as "(null)", so
// that a missing text and an empty one stay distinct in comparisons.
std::string display(tag_t object, const char *property) {
  char *text = nullptr;
  EXPECT_EQ(AOM_UIF_ask_value(object, property, &text), 0) << property;
  std::string out = text != nullptr ? text : "(null)";
  MEM_free(text);
  return out;
}

// Runs an equality enquiry on one string attribute and gives its first hit, or NULLTAG without
// one. With several matches the choice rests on the enquiry's order, so use it with values that
// are unique in the class.
tag_t find(const char *class_name, const char *key, const char *value) {
  tag_t class_id = NULLTAG, attr = NULLTAG, found = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
  EXPECT_EQ(POM_attr_id_of_attr(key, class_name, &attr), 0);
  // The enquiry takes an array of char pointers. The address of this one pointer serves as an
  // array of length one, and the cast only fits the const text to that signature.
  char *slot = const_cast<char *>(value);
  tag_t enquiry = NULLTAG;
  EXPECT_EQ(POM_create_enquiry_on_string(class_id, attr, POM_is_equal_to, &slot, &enquiry), 0);
  int n = 0;
  tag_t *objects = nullptr;
  EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &objects), 0);
  if (n > 0) found = objects[0];
  MEM_free(objects);
  return found;
}

}  // namespace

TEST_F(StoreFixture, PropertyDescriptionsOfTheTypedFields) {
  ASSERT_EQ(login(), 0);
  tag_t form = make_master_form();
  // A single value has 1 element and a list field -1. The maximum length is a number of characters
  // for the String fields, for a list that of one element, and 0 for every other type.
  const struct {
    const char *property, *type;
    int elements, max_length;
  } cases[] = {
      {"text_1", "String", 1, 128},
      {"number_1", "Integer", 1, 0},
      {"real_1", "Double", 1, 0},
      {"flag_1", "Logical", 1, 0},
      {"date_1", "Date", 1, 0},
      {"user_1", "Typed_Reference", 1, 0},
      {"ref_1", "Untyped_Reference", 1, 0},
      {"text_list", "String", -1, 32},
      {"ref_list", "Untyped_Reference", -1, 0},
  };
  for (const auto &c : cases) {
    // The outputs start at values that no row expects, so a call that returns 0 without filling
    // them in fails the comparison.
    int code = 0, elements = 0, max_length = -5;
    char *type = nullptr;
    ASSERT_EQ(AOM_ask_value_type(form, c.property, &code, &type), 0) << c.property;
    EXPECT_STREQ(type, c.type) << c.property;
    MEM_free(type);
    ASSERT_EQ(AOM_ask_max_num_elements(form, c.property, &elements), 0);
    EXPECT_EQ(elements, c.elements) << c.property;
    ASSERT_EQ(AOM_ask_max_string_length(form, c.property, &max_length), 0);
    EXPECT_EQ(max_length, c.max_length) << c.property;
  }
  char *type = nullptr;
  int code = 0;
  EXPECT_EQ(AOM_ask_value_type(form, "no_such_field", &code, &type), VM_no_such_attribute);
  EXPECT_EQ(type, nullptr);
}

TEST_F(StoreFixture, TypedSettersAreStoredByTheSaveAndRefusedWithoutTheLock) {
  ASSERT_EQ(login(), 0);
  // The second form has two uses: it is the object of the wrong class for user_1, and a valid
  // entry in ref_list, which is untyped.
  tag_t form = make_master_form(), user = NULLTAG, other = make_master_form();
  ASSERT_EQ(SA_find_user("alice", &user), 0);
  // Both sides of the limit of 128: the text of 128 characters is taken and the one of 129
  // refused. The refused call must leave the earlier value alone, which the read in the new
  // session confirms.
  ASSERT_EQ(AOM_set_value_string(form, "text_1", std::string(128, 'x').c_str()), 0);
  EXPECT_EQ(AOM_set_value_string(form, "text_1", std::string(129, 'x').c_str()), VM_value_too_long);
  // The empty text in the middle must survive as an element of its own. If it were dropped on the
  // way to the store, the count read back would be 2 instead of 3.
  const char *texts[] = {"a", "", "c"};
  ASSERT_EQ(AOM_set_value_strings(form, "text_list", 3, texts), 0);
  EXPECT_EQ(AOM_set_value_strings(form, "text_1", 3, texts), VM_not_an_array);
  ASSERT_EQ(AOM_set_value_tag(form, "user_1", user), 0);
  EXPECT_EQ(AOM_set_value_tag(form, "user_1", other), VM_wrong_class); /* a form is no user */
  tag_t refs[] = {user, other};
  ASSERT_EQ(AOM_set_value_tags(form, "ref_list", 2, refs), 0);
  ASSERT_EQ(AOM_save(form), 0);
  // Refreshing without the lock gives it up. The changes are already saved at this point; before
  // the save the same call would drop them.
  ASSERT_EQ(AOM_refresh(form, FALSE), 0);
  EXPECT_EQ(AOM_set_value_string(form, "text_1", "unlocked"), VM_not_locked);

  // The new session makes the reads below depend on what the save stored and not on the copy the
  // first session had loaded. The tags stay valid across sessions.
  new_session();
  char *text = nullptr;
  ASSERT_EQ(AOM_ask_value_string(form, "text_1", &text), 0);
  EXPECT_EQ(std::string(text), std::string(128, 'x'));
  MEM_free(text);
  int n = 0;
  char **list = nullptr;
  ASSERT_EQ(AOM_ask_value_strings(form, "text_list", &n, &list), 0);
  ASSERT_EQ(n, 3);
  EXPECT_STREQ(list[0], "a");
  EXPECT_STREQ(list[1], "");
  EXPECT_STREQ(list[2], "c");
  // The list and each of its texts are separate allocations, so the texts are freed first and the
  // array after them.
  for (int i = 0; i < n; i++) MEM_free(list[i]);
  MEM_free(list);
  tag_t *tags = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(form, "ref_list", &n, &tags), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(tags[0], user);
  EXPECT_EQ(tags[1], other);
  MEM_free(tags);
  // A reference to a user is displayed as the user's id, the same text that SA_find_user takes.
  EXPECT_EQ(display(form, "user_1"), "alice");
}

TEST_F(StoreFixture, DisplayTextsSetEachTypeAndBadTextsChangeNothing) {
  ASSERT_EQ(login(), 0);
  tag_t form = make_master_form();
  // The rows run in order on one form, and each refused row follows an accepted one for the same
  // property. For "4x" the value to be kept is thus the 42 of the row before, and for "maybe" it
  // is False; keep that order when adding rows. An empty text clears a value: number_1 goes from
  // 42 to an empty display, not to 0.
  const struct {
    const char *property, *text, *shown; /* shown null: refused */
  } cases[] = {
      {"text_1", "plain text", "plain text"},
      {"number_1", "42", "42"},
      {"number_1", "4x", nullptr},
      {"real_1", "2.5", "2.5"},
      {"flag_1", "TRUE", "True"},
      {"flag_1", "0", "False"},
      {"flag_1", "maybe", nullptr},
      {"date_1", "05-Mar-2024 10:30", "05-Mar-2024 10:30"},
      {"date_1", "2024-03-05", nullptr},
      {"user_1", "alice", "alice"},
      {"user_1", "nobody", nullptr},
      {"material", "Copper", "Copper"},
      {"material", "copper", nullptr}, /* display values match exactly */
      {"text_list", "a,b", "a,b"},
      {"text_list", "", ""},
      {"number_1", "", ""},
  };
  for (const auto &c : cases) {
    std::string before = display(form, c.property);
    int status = AOM_UIF_set_value(form, c.property, c.text);
    if (c.shown == nullptr) {
      EXPECT_NE(status, 0) << c.property << " = " << c.text;
      EXPECT_EQ(display(form, c.property), before) << c.property;
      // The refusal was expected, so its errors are cleared before the next row runs.
      EMH_clear_errors();
    } else {
      EXPECT_EQ(status, 0) << c.property << " = " << c.text;
      EXPECT_EQ(display(form, c.property), c.shown) << c.property;
    }
  }
}

TEST_F(StoreFixture, ListsOfValuesAreFoundThroughTheProperty) {
  ASSERT_EQ(login(), 0);
  tag_t form = make_master_form("ItemRevisionMaster"), lov = NULLTAG;
  ASSERT_EQ(AOM_ask_lov(form, "material", &lov), 0);
  ASSERT_NE(lov, NULLTAG);
  int usage = -1, n = 0;
  char **displays = nullptr;
  tag_t *values = nullptr;
  // Displays and values run in parallel: entry i of one belongs to entry i of the other. The value
  // is the tag of the Material object itself, which is why it can be compared with an enquiry by
  // name.
  ASSERT_EQ(LOV_ask_values_display_tag(lov, &usage, &n, &displays, &values), 0);
  ASSERT_EQ(n, 3);
  EXPECT_STREQ(displays[1], "Aluminium");
  EXPECT_EQ(values[1], find("Material", "name", "Aluminium"));
  for (int i = 0; i < n; i++) MEM_free(displays[i]);
  MEM_free(displays);
  MEM_free(values);
  // A property without a list of values is no error: the call succeeds and overwrites the tag of
  // the earlier list with NULLTAG.
  ASSERT_EQ(AOM_ask_lov(form, "text_1", &lov), 0);
  EXPECT_EQ(lov, NULLTAG);
  EXPECT_NE(LOV_ask_values_display_tag(form, &usage, &n, &displays, &values), 0);
}

TEST_F(StoreFixture, LocalizedValuesKeepEachLanguageApart) {
  ASSERT_EQ(login(), 0);
  tag_t form = make_master_form();
  ASSERT_EQ(AOM_set_value_string(form, "text_1", "master"), 0);
  ASSERT_EQ(AOM_UIF_set_localized_value_string(form, "text_1", "de", "Meister", 'A', FALSE), 0);
  const char *french[] = {"un", "deux"};
  ASSERT_EQ(AOM_UIF_set_localized_value_strings(form, "text_list", "fr", 2, french, "AP", FALSE),
            0);
  // A second text for the same property and language replaces the first, so German later has one
  // text, Meisterin, and not two.
  ASSERT_EQ(AOM_UIF_set_localized_value_string(form, "text_1", "de", "Meisterin", 'A', FALSE), 0);
  // A localized text is held to the length limit of its property, here 128, and a property that is
  // not a string takes none at all.
  EXPECT_EQ(AOM_UIF_set_localized_value_string(form, "text_1", "de", std::string(129, 'x').c_str(),
                                               'A', FALSE),
            VM_value_too_long);
  EXPECT_EQ(AOM_UIF_set_localized_value_string(form, "number_1", "de", "1", 'A', FALSE),
            VM_wrong_attr_type);
  ASSERT_EQ(AOM_save(form), 0);
  new_session();

  // The statuses come back as one string with one letter for each text, so "AP" gives A to "un"
  // and P to "deux". A language without a text, as French for text_1, is answered with success and
  // a count of 0.
  const struct {
    const char *property, *language;
    std::vector<std::string> texts;
    const char *statuses;
  } cases[] = {{"text_1", "de", {"Meisterin"}, "A"},
               {"text_list", "fr", {"un", "deux"}, "AP"},
               {"text_1", "fr", {}, nullptr}};
  for (const auto &c : cases) {
    int n = 0;
    char **texts = nullptr, *statuses = nullptr;
    ASSERT_EQ(
        AOM_UIF_ask_localized_value_strings(form, c.property, c.language, &n, &texts, &statuses),
        0);
    std::vector<std::string> got(texts, texts + n);
    EXPECT_EQ(got, c.texts) << c.property << " " << c.language;
    if (c.statuses != nullptr) {
      EXPECT_STREQ(statuses, c.statuses);
    }
    for (int i = 0; i < n; i++) MEM_free(texts[i]);
    MEM_free(texts);
    MEM_free(statuses);
  }
  // The German texts leave the property's own value untouched.
  EXPECT_EQ(display(form, "text_1"), "master");
}

TEST_F(StoreFixture, GroupMembersByRoleGroupAndUser) {
  // The memberships are added with the store opened directly, and it is closed again before the
  // session logs in.
  ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
  ASSERT_EQ(VELMORA_add_member("alice", "QA", "Designer"), 0);
  ASSERT_EQ(VELMORA_add_user("bob", "Bob", "pw-bob-x", "Engineering", "Reviewer", 0, nullptr), 0);
  VELMORA_close_store();
  ASSERT_EQ(login(), 0);
  // A null, an empty text and "*" each leave their part of the search open. Designer with any
  // group and any user finds alice twice, in Engineering and in QA; Engineering with any role
  // finds alice and bob. A name that does not exist gives an empty result, not an error.
  const struct {
    const char *role, *group, *user;
    int found;
  } cases[] = {
      {"Designer", "Engineering", "alice", 1},
      {"*", "Engineering", "*", 2},
      {"Designer", nullptr, "", 2},
      {"", "", "alice", 2},
      {"Reviewer", "QA", "*", 0},
      {"Designer", "NoGroup", "*", 0},
      {"*", "*", "nobody", 0},
  };
  for (const auto &c : cases) {
    int n = -1;
    tag_t *members = nullptr;
    ASSERT_EQ(SA_find_groupmember_by_rolename(c.role, c.group, c.user, &n, &members), 0);
    EXPECT_EQ(n, c.found) << (c.role ? c.role : "null") << "/" << (c.group ? c.group : "null")
                          << "/" << c.user;
    MEM_free(members);
  }
  // Starts at a tag other than NULLTAG, so the check below proves that the call cleared it.
  tag_t none = 1;
  ASSERT_EQ(SA_find_group("engineering", &none), 0); /* names compare exactly */
  EXPECT_EQ(none, NULLTAG);
}

TEST_F(StoreFixture, ResourcePoolsAndParticipantsOnARevision) {
  ASSERT_EQ(login(), 0);
  tag_t group = NULLTAG, role = NULLTAG, user = NULLTAG, pool = NULLTAG, again = NULLTAG,
        wide = NULLTAG;
  ASSERT_EQ(SA_find_group("Engineering", &group), 0);
  ASSERT_EQ(SA_find_role("Designer", &role), 0);
  ASSERT_EQ(SA_find_user("alice", &user), 0);
  // A pool is identified by its group, role and flag: asking twice with the same three gives the
  // same tag, and the wider request gives another. At least one of group and role must be given.
  ASSERT_EQ(EPM_get_resource_pool(group, role, FALSE, &pool), 0);
  ASSERT_EQ(EPM_get_resource_pool(group, role, FALSE, &again), 0);
  ASSERT_EQ(EPM_get_resource_pool(group, NULLTAG, TRUE, &wide), 0);
  EXPECT_NE(pool, NULLTAG);
  EXPECT_EQ(pool, again);
  EXPECT_NE(pool, wide);
  EXPECT_NE(EPM_get_resource_pool(NULLTAG, NULLTAG, TRUE, &again), 0);

  tag_t reviewer = NULLTAG, approver = NULLTAG, missing = 1;
  ASSERT_EQ(EPM_get_participanttype("Reviewer", &reviewer), 0);
  ASSERT_EQ(EPM_get_participanttype("Approver", &approver), 0);
  ASSERT_EQ(EPM_get_participanttype("Bystander", &missing), 0);
  EXPECT_EQ(missing, NULLTAG);
  tag_t r1 = NULLTAG, r2 = NULLTAG, a1 = NULLTAG, r3 = NULLTAG;
  // An assignee may be a user, a resource pool or a group.
  ASSERT_EQ(EPM_create_participant(user, reviewer, &r1), 0);
  ASSERT_EQ(EPM_create_participant(pool, reviewer, &r2), 0);
  ASSERT_EQ(EPM_create_participant(group, approver, &a1), 0);
  ASSERT_EQ(EPM_create_participant(user, reviewer, &r3), 0);
  EXPECT_NE(EPM_create_participant(reviewer, reviewer, &missing), 0); /* a type is no assignee */

  tag_t rev_class = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(POM_class_id_of_class("ItemRevision", &rev_class), 0);
  ASSERT_EQ(POM_create_instance(rev_class, &rev), 0);
  // The list grows to r1, a1, r2 with the add. Setting r3 then takes out the participants of its
  // own type, r1 and r2, keeps a1 and appends r3, which leaves a1, r3 in that order.
  tag_t first[] = {r1, a1};
  ASSERT_EQ(ITEM_rev_set_participants(rev, 2, first), 0);
  ASSERT_EQ(ITEM_rev_add_participant(rev, r2), 0);
  ASSERT_EQ(ITEM_rev_set_participants(rev, 1, &r3), 0); /* replaces the reviewers only */
  int n = 0;
  tag_t *participants = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(rev, "participants", &n, &participants), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(participants[0], a1);
  EXPECT_EQ(participants[1], r3);
  MEM_free(participants);
}

/* Several string properties asked together give what each gives alone:
** of a stored object (read with one statement, also across a list
** attribute), of a loaded copy with an unsaved change, and nothing at all
** when one property is missing or of another type. */
TEST_F(StoreFixture, StringValuesAskedTogetherAreEachAsAskedAlone) {
  ASSERT_EQ(login(), 0);
  tag_t form = make_master_form();
  ASSERT_EQ(AOM_set_value_string(form, "object_name", "Form name"), 0);
  ASSERT_EQ(AOM_set_value_string(form, "text_1", "first"), 0);
  ASSERT_EQ(AOM_set_value_string(form, "text_3", "third"), 0);
  ASSERT_EQ(AOM_save(form), 0);
  // Without a loaded copy the reads that follow have to go to the store.
  ASSERT_EQ(AOM_unload(form), 0);

  auto alone = [&](const char *property) {
    char *text = nullptr;
    EXPECT_EQ(AOM_ask_value_string(form, property, &text), 0) << property;
    std::string out = text != nullptr ? text : "(null)";
    MEM_free(text);
    return out;
  };
  auto together = [&](std::vector<const char *> properties) {
    char **texts = nullptr;
    std::vector<std::string> out;
    EXPECT_EQ(AOM_ask_string_values(form, (int)properties.size(), properties.data(), &texts), 0);
    // A failed call leaves the texts null. The result is then an empty vector, which shows as a
    // mismatch instead of a crash.
    for (size_t i = 0; texts != nullptr && i < properties.size(); i++) {
      out.push_back(texts[i] != nullptr ? texts[i] : "(null)");
      MEM_free(texts[i]);
    }
    MEM_free(texts);
    return out;
  };
  const std::vector<std::vector<const char *>> cases = {
      {"text_1", "text_3"},             /* neighbours of one class */
      {"text_3", "text_2", "text_1"},   /* in any order, a value without a row among them */
      {"object_name", "text_1"},        /* across the inherited attributes and their lists */
      {"text_1"},
  };
  for (const auto &properties : cases) {
    std::vector<std::string> expected;
    for (const char *property : properties) expected.push_back(alone(property));
    EXPECT_EQ(together(properties), expected) << properties[0];
  }
  // The loop above only proves that both ways agree. The literal values here also catch the case
  // where both are wrong in the same way; text_2 was never set and so reads as null.
  EXPECT_EQ(together({"text_1", "text_2"}), (std::vector<std::string>{"first", "(null)"}));

  /* the session's loaded copy answers, unsaved change included, until it is dropped */
  ASSERT_EQ(AOM_refresh(form, TRUE), 0);
  ASSERT_EQ(AOM_set_value_string(form, "text_3", "changed"), 0);
  EXPECT_EQ(together({"text_1", "text_3"}), (std::vector<std::string>{"first", "changed"}));
  ASSERT_EQ(AOM_refresh(form, FALSE), 0);
  EXPECT_EQ(together({"text_1", "text_3"}), (std::vector<std::string>{"first", "third"}));

  const struct {
    std::vector<const char *> properties;
    int status;
  } refused[] = {
      {{"text_1", "no_such_field"}, VM_no_such_attribute},
      {{"text_1", "number_1"}, VM_wrong_attr_type},
      {{"text_1", "text_list"}, VM_wrong_attr_type},
  };
  // In each row the first property could be read by itself, so the null result shows that no
  // partial list is handed out.
  for (const auto &r : refused) {
    char *stale[1] = {nullptr};
    char **texts = stale; /* cleared by the call */
    EXPECT_EQ(AOM_ask_string_values(form, (int)r.properties.size(), r.properties.data(), &texts), r.status)
        << r.properties[1];
    EXPECT_EQ(texts, nullptr);
    EMH_clear_errors();
  }
}
