/* Owner, group, last modifier, owning site, date columns and the unit of
** measure, set from the cells of a data line on a builder store. */
#include "set_details_fixture.h"

namespace {

using qor_test::SetDetails;

/* Owner and group from the columns (1: Owner, 2: Group) or the defaults,
** on alice's item, locked by the administrator. */
TEST_F(SetDetails, OwnerAndGroupFromTheLineOrTheDefaults) {
  store.group("Testing").member("admin", "Testing");
  struct Case {
    const char *owner, *group, *default_owner, *default_group;
    const char *owner_after, *group_after; /* null: unchanged */
    int changed;
  } cases[] = {
      {"admin", "", nullptr, nullptr, "admin", "dba", 1},       /* the owner's login group */
      {"", "Testing", nullptr, nullptr, "alice", "Testing", 1}, /* the owner stays */
      {"", "", nullptr, nullptr, "alice", "Engineering", 0},    /* nothing to do */
      {"", "Testing", "admin", nullptr, "admin", "Testing",
       1}, /* the default owner, not the current */
      {"", "", nullptr, "Testing", "alice", "Testing", 1},
  };
  login_as("admin");
  int line = 10;
  for (const Case &c : cases) {
    store.login("admin");
    gpszDefaultOwner = const_cast<char *>(c.default_owner);
    gpszDefaultGroup = const_cast<char *>(c.default_group);
    data_line(line++, {c.owner, c.group});
    tag_t object = alices.item;
    ASSERT_EQ(AOM_refresh(object, TRUE), 0);
    EXPECT_EQ(set_owner(&object, 1, 2), 0) << c.owner << "/" << c.group << errors();
    EXPECT_EQ(giOwnerSet, c.changed);
    ASSERT_EQ(AOM_save(object), 0);
    EXPECT_EQ(tag_of(object, "owning_user"), user(c.owner_after)) << c.owner << "/" << c.group;
    EXPECT_EQ(tag_of(object, "owning_group"), group(c.group_after)) << c.owner << "/" << c.group;
    EXPECT_EQ(errors(), "");
    /* back to alice for the next case */
    ASSERT_EQ(AOM_set_ownership(object, user("alice"), group("Engineering")), 0);
    ASSERT_EQ(AOM_save(object), 0);
  }
  gpszDefaultOwner = gpszDefaultGroup = nullptr;
}

/* An unknown owner or group is reported once per result row, gives its
** code for every object, and changes nothing; an over-long name is refused
** without a lookup. */
TEST_F(SetDetails, UnknownOwnerOrGroupIsReportedOnceAndChangesNothing) {
  struct Case {
    const char *owner, *group, *message;
    int code;
  } cases[] = {
      {"nobody", "", "Cannot find user [nobody]", QOR_UPL_USER_NOT_FOUND},
      {"alice", "Nogroup", "Cannot find group [Nogroup]", QOR_UPL_GROUP_NOT_FOUND},
      {"admin0123456789012345678901234567", "",
       "Cannot find user [admin0123456789012345678901234567]", QOR_UPL_USER_NOT_FOUND},
  };
  login_as("admin", true);
  giVerboseOutput = 1;
  int line = 10;
  for (const Case &c : cases) {
    data_line(line++, {c.owner, c.group});
    for (tag_t object : {admins.item, admins.rev}) {
      ASSERT_EQ(AOM_refresh(object, TRUE), 0);
      tag_t target = object;
      EXPECT_EQ(set_owner(&target, 1, 2), c.code) << c.owner;
      EXPECT_EQ(giOwnerSet, 0);
    }
    EXPECT_EQ(count_of(errors(), c.message), 1u) << errors();
    EXPECT_EQ(count_of(errors(), "ERROR"), 1u) << errors();
    EXPECT_NE(column(QOR_UPL_COL_NOTES).find("UNKNOWN"), std::string::npos);
    QOR_UPL_write_line(); /* a new result row reports the name again */
    tag_t target = admins.item;
    EXPECT_EQ(set_owner(&target, 1, 2), c.code);
    EXPECT_EQ(count_of(errors(), c.message), 1u) << errors();
    for (tag_t object : {admins.item, admins.rev}) {
      ASSERT_EQ(AOM_save(object), 0);
      EXPECT_EQ(tag_of(object, "owning_user"), user("admin"));
      EXPECT_EQ(tag_of(object, "owning_group"), group("dba"));
      QOR_UPL_refresh(object, FALSE);
    }
  }
  giVerboseOutput = 0;
}

/* Dates and the last modifier are system data: without the bypass each
** object that the line updates is refused with its message. */
TEST_F(SetDetails, ModificationDateAndLastModifierNeedTheBypass) {
  login_as("admin");
  data_line(10, {"02-Mar-2021 08:15", "alice", ""});
  for (tag_t object : {admins.item, admins.rev}) {
    ASSERT_EQ(AOM_refresh(object, TRUE), 0);
    tag_t target = object;
    EXPECT_EQ(set_mod_date(&target, 1), QOR_UPL_NO_WRITE_ACCESS);
    EXPECT_EQ(set_last_mod_user(&target, 2), QOR_UPL_NO_WRITE_ACCESS);
    EXPECT_EQ(set_mod_date(&target, 3), -1); /* an empty cell: nothing to do */
    EXPECT_EQ(set_last_mod_user(&target, 0), -1);
  }
  EXPECT_EQ(count_of(errors(), "Cannot set Mod Date without bypass privilege"), 2u) << errors();
  EXPECT_EQ(count_of(errors(), "Cannot set Last Mod User without bypass privilege"), 2u)
      << errors();

  /* with the bypass both land, and the save keeps them */
  login_as("admin", true);
  data_line(11, {"02-Mar-2021 08:15", "alice"});
  tag_t target = admins.item;
  ASSERT_EQ(QOR_UPL_refresh(target, TRUE), 0);
  EXPECT_EQ(set_mod_date(&target, 1), 0) << errors();
  EXPECT_EQ(set_last_mod_user(&target, 2), 0) << errors();
  ASSERT_EQ(QOR_UPL_save(target), 0) << errors();
  store.login("admin");
  date_t date = {};
  tag_t attr = NULLTAG;
  logical is_null = FALSE, is_empty = FALSE;
  ASSERT_EQ(POM_attr_id_of_attr("last_mod_date", "POM_object", &attr), 0);
  ASSERT_EQ(POM_ask_attr_date(target, attr, &date, &is_null, &is_empty), 0);
  EXPECT_EQ(date.year, 2021);
  EXPECT_EQ(date.month, 2);
  EXPECT_EQ(date.day, 2);
  EXPECT_EQ(tag_of(target, "last_mod_user"), user("alice"));
}

/* Two creation-date columns on one line (the item's and the dataset's)
** give each object its own date; a bad date is reported once, and fails
** every object that names its column. */
TEST_F(SetDetails, EachDateColumnOfALineLandsOnItsOwnObjects) {
  login_as("admin", true);
  data_line(10, {"01-Jan-2020 10:00", "05-Feb-2021 11:30", "31-Foo-2021"});
  struct Case {
    tag_t object;
    int column;
    int year, month, day;
  } cases[] = {
      {admins.item, 1, 2020, 0, 1},
      {doc, 2, 2021, 1, 5},
      {admins.rev, 1, 2020, 0, 1},
  };
  for (const Case &c : cases) {
    tag_t target = c.object;
    ASSERT_EQ(QOR_UPL_refresh(target, TRUE), 0);
    EXPECT_EQ(set_create_date(&target, c.column), 0) << errors();
    ASSERT_EQ(QOR_UPL_save(target), 0);
  }
  for (tag_t object : {admins.item_master, admins.rev_master}) {
    tag_t target = object;
    ASSERT_EQ(QOR_UPL_refresh(target, TRUE), 0);
    EXPECT_GT(set_create_date(&target, 3), 0); /* failed, not "nothing to set" */
  }
  EXPECT_EQ(count_of(errors(),
                     "Error formatting date!  The date '31-Foo-2021' does not match the format "
                     "'%d-%b-%Y %H:%M'!"),
            1u)
      << errors();

  store.login("admin");
  tag_t attr = NULLTAG;
  ASSERT_EQ(POM_attr_id_of_attr("creation_date", "POM_object", &attr), 0);
  for (const Case &c : cases) {
    date_t date = {};
    logical is_null = FALSE, is_empty = FALSE;
    ASSERT_EQ(POM_ask_attr_date(c.object, attr, &date, &is_null, &is_empty), 0);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
  }
}

/* The owning-site column: a site by name, "LOCAL" exactly, and a name that
** names no site (reported once per line). */
TEST_F(SetDetails, OwningSiteFromTheColumn) {
  login_as("admin", true);
  item_pos.Site = 1;
  struct Case {
    const char *cell;
    int result;
    bool remote_after;
  } cases[] = {
      {"Remote1", 0, true}, {"LOCAL", 0, false},
      {"Remote1", 0, true}, {"local", QOR_UPL_SITE_NOT_FOUND, true},
      {"", -1, true},
  };
  int line = 10;
  for (const Case &c : cases) {
    data_line(line++, {c.cell});
    tag_t target = admins.rev;
    EXPECT_EQ(set_owning_site(&target), c.result) << c.cell;
    EXPECT_EQ(tag_of(admins.rev, "owning_site"), c.remote_after ? site() : NULLTAG) << c.cell;
  }
  data_line(20, {"Nowhere"});
  tag_t target = admins.item;
  EXPECT_EQ(set_owning_site(&target), QOR_UPL_SITE_NOT_FOUND);
  EXPECT_EQ(set_owning_site(&target), QOR_UPL_SITE_NOT_FOUND);
  EXPECT_EQ(count_of(errors(), "Cannot find ZANO site [Nowhere]"), 1u) << errors();
  data_line(21, {"Nowhere"});
  EXPECT_EQ(set_owning_site(&target), QOR_UPL_SITE_NOT_FOUND);
  EXPECT_EQ(count_of(errors(), "Cannot find ZANO site [Nowhere]"), 1u) << errors();
  item_pos.Site = 0;
}

/* The unit of measure: found by its exact symbol and saved with the item;
** an unknown symbol is an error and the item is not saved; an empty cell
** takes the unit away. */
TEST_F(SetDetails, UnitOfMeasureOfAnItem) {
  login_as("admin");
  item_pos.Uom = 1;
  tag_t kg = find("UnitOfMeasure", "symbol", "kg");
  struct Case {
    const char *cell;
    int result;
    bool kg_after;
  } cases[] = {
      {"kg", 0, true}, {"KG", QOR_UPL_UOM_NOT_FOUND, true}, {"kg", 0, true}, {"", 0, false}};
  int line = 10;
  for (const Case &c : cases) {
    data_line(line++, {c.cell});
    ASSERT_EQ(AOM_refresh(admins.item, TRUE), 0);
    ASSERT_EQ(rename(admins.item, c.cell), 0);
    EXPECT_EQ(set_uom(admins.item), c.result) << c.cell;
    ASSERT_EQ(AOM_refresh(admins.item, FALSE), 0); /* what was not saved goes */
    EXPECT_EQ(tag_of(admins.item, "uom_tag"), c.kg_after ? kg : NULLTAG) << c.cell;
    EXPECT_EQ(text_of(admins.item, "object_name"), c.result == 0 ? c.cell : "kg") << c.cell;
    EXPECT_EQ(count_of(errors(), "UOM 'KG' not found.  Use ORVEN to create it."),
              c.result ? 1u : 0u);
  }
  item_pos.Uom = 0;
}

}  // namespace

namespace {

/* Date texts of property columns turned into the platform's display
** format. */
TEST_F(SetDetails, DateTextsAreConvertedIntoTheDisplayFormat) {
  struct Case {
    const char *text, *vx_format;
    int result;
    const char *converted; /* null: no text handed out */
    const char *error;
  } cases[] = {
      {"", "%d-%b-%Y %H:%M", 0, nullptr, nullptr},
      {"07-Mar-2022 09:05", "%Y/%m/%d %H:%M", 0, "2022/03/07 09:05", nullptr},
      {"07-Mar-2022 09:05", "%d-%b-%Y %H:", 0, "07-Mar-2022 09 0:0", nullptr},
      {"NULL", "%d-%b-%Y %H:%M", -1, nullptr, "does not match the format '%d-%b-%Y %H:%M'"},
      {"07-Mar-2022 09:05", "%d-%b-%Y %H:%M and %d-%b-%Y %H:%M", -1, nullptr,
       "Error re-formatting date to Vx format"},
  };
  login_as("admin");
  int line = 10;
  for (const Case &c : cases) {
    data_line(line++);
    QOR_FREE(gpszVxDateFormat);
    gpszVxDateFormat = qor_strdup(c.vx_format);
    char *converted = nullptr;
    EXPECT_EQ(QOR_UPL_format_date_field(c.text, &converted), c.result)
        << c.text << " " << c.vx_format;
    EXPECT_EQ(std::string(converted != nullptr ? converted : "(none)"),
              c.converted ? c.converted : "(none)");
    EXPECT_EQ(count_of(errors(), c.error ? c.error : "ERROR"), c.error ? 1u : 0u) << errors();
    QOR_FREE(converted);
  }
}

/* Ownership copied from another object, and the access test of a remote
** object that UPDATE REMOTE OBJECTS leaves alone: two errors, and the
** columns with VERBOSE OUTPUT. */
TEST_F(SetDetails, OwnershipCopiedAndARemoteObjectRefusedWithItsSite) {
  store.owning_site(admins.rev, "Remote1");
  login_as("admin");
  tag_t target = alices.item_master;
  ASSERT_EQ(AOM_refresh(target, TRUE), 0);
  EXPECT_EQ(set_owner_by_object(admins.item, target), 0);
  ASSERT_EQ(AOM_save(target), 0);
  EXPECT_EQ(tag_of(target, "owning_user"), user("admin"));
  EXPECT_EQ(tag_of(target, "owning_group"), group("dba"));
  logical loaded = TRUE;
  ASSERT_EQ(POM_is_loaded(admins.item, &loaded), 0);
  EXPECT_FALSE(loaded); /* loaded for the read only */

  giVerboseOutput = 1;
  QOR_UPL_object_data_t data;
  data.tObject = admins.rev;
  QOR_UPL_get_object_data(&data, 0);
  EXPECT_EQ(data.adAccessData.iWriteAccess, 0);
  EXPECT_EQ(QOR_UPL_check_object(&data, 0), 3);
  EXPECT_EQ(count_of(errors(), "ACCESS DENIED on ItemRevision 'Admin part'!"), 1u) << errors();
  EXPECT_EQ(count_of(errors(), "OWNING SITE = 'Remote1'"), 1u) << errors();
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "NO WRITE ACCESS");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "OWNING SITE = 'Remote1'");
  EXPECT_EQ(QOR_UPL_check_object(&data, 1), 2); /* a revision passed over */
  giVerboseOutput = 0;
}

}  // namespace
