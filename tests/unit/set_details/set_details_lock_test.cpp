/* Lock, refresh and save, objects of another site, remembered sites and the
** access decision, against a builder store. */
#include "qor_lib_lock_scope.h"
#include "set_details_fixture.h"

namespace {

using qor_test::SetDetails;

/* An administrator's item owned by another site: refused before any change
** while UPDATE REMOTE OBJECTS is off; updated through the persistent-object
** layer with it on, and still the other site's afterwards. */
TEST_F(SetDetails, AnotherSitesObjectIsUpdatedOnlyWithUpdateRemoteObjects) {
  store.owning_site(admins.item, "Remote1");
  login_as("admin");
  for (int update_remote : {0, 1}) {
    giUpdateRemoteObjects = update_remote;
    data_line(10 + update_remote);
    QOR_UPL_access_data_t access;
    EXPECT_EQ(QOR_UPL_get_access_data(admins.item, &access),
              update_remote ? 0 : QOR_UPL_REMOTE_NOT_UPDATED);
    EXPECT_EQ(access.iWriteAccess, update_remote);
    EXPECT_STREQ(access.szSiteName, "Remote1");
    EXPECT_EQ(access.iSiteID, 101);

    tag_t taken_site = NULLTAG;
    int status = QOR_UPL_refresh_this(admins.item, TRUE, &taken_site);
    EXPECT_EQ(taken_site, NULLTAG); /* an item's site is never taken off */
    if (!update_remote) {
      EXPECT_EQ(status, AOM_object_at_other_site);
      EXPECT_EQ(count_of(errors(), "OWNED BY REMOTE SITE"), 1u) << errors();
      EXPECT_EQ(column(QOR_UPL_COL_STATUS), "OWNED BY REMOTE SITE");
      continue;
    }
    ASSERT_EQ(status, 0) << errors();
    ASSERT_EQ(rename(admins.item, "Changed"), 0);
    EXPECT_EQ(QOR_UPL_save_this(admins.item, taken_site), 0) << errors();
    EXPECT_EQ(QOR_UPL_refresh_this(admins.item, FALSE, &taken_site), 0);
    EXPECT_EQ(errors(), "");
  }
  store.login("admin");
  EXPECT_EQ(text_of(admins.item, "object_name"), "Changed");
  EXPECT_EQ(tag_of(admins.item, "owning_site"), site());
}

/* A remote form or dataset is local only between its lock and its save or
** the end of the caller's lock scope: its site comes back on every way out,
** a failed save included. */
TEST_F(SetDetails, RemoteFormsAndDatasetsGetTheirSiteBackOnEveryWayOut) {
  struct Case {
    const char *what;
    bool dataset, save, save_fails;
    const char *error; /* recorded by a failed save */
  } cases[] = {
      {"form saved", false, true, false, ""},
      {"form whose save fails", false, true, true, "AOM_save failed!"},
      {"form left without a save", false, false, false, ""},
      {"dataset whose save fails", true, true, true, "AE_save_myself failed!"},
  };
  store.owning_site(admins.item_master, "Remote1");
  store.owning_site(doc, "Remote1");
  login_as("admin");
  giUpdateRemoteObjects = 1;
  int line = 20;
  for (const Case &c : cases) {
    data_line(line++);
    tag_t object = c.dataset ? doc : admins.item_master;
    int result = -99;
    {
      QOR_lock_scope_t lock(object);
      ASSERT_EQ(QOR_UPL_lock_in_scope(&lock), 0) << c.what << errors();
      EXPECT_TRUE(lock.lLocked);
      EXPECT_EQ(lock.tSite, site()) << c.what;
      EXPECT_EQ(tag_of(object, "owning_site"), NULLTAG) << c.what; /* local for the update */
      ASSERT_EQ(rename(object, c.what), 0);
      if (c.save) {
        if (c.save_fails) {
          ASSERT_EQ(AOM_unload(object), 0); /* the save finds nothing to store */
        }
        result = QOR_UPL_save_in_scope(&lock);
        EXPECT_EQ(lock.tSite, NULLTAG); /* the save gave it back */
      }
    }
    EXPECT_EQ(tag_of(object, "owning_site"), site()) << c.what;
    if (c.save) {
      EXPECT_EQ(result != 0, c.save_fails) << c.what;
    }
    if (*c.error) {
      EXPECT_EQ(count_of(errors(), c.error), 1u) << c.what << errors();
    } else {
      EXPECT_EQ(errors(), "") << c.what;
    }
  }
  EXPECT_EQ(giSetBypassCfgFlag, 3); /* after the failed dataset save */

  store.login("admin");
  EXPECT_EQ(tag_of(admins.item_master, "owning_site"), site());
  EXPECT_EQ(tag_of(doc, "owning_site"), site());
  EXPECT_EQ(text_of(admins.item_master, "object_name"), "form saved");
}

/* A remote form whose site cannot be taken off after a good lock (alice may
** lock her own form, but only the bypass or an administrator may change a
** site): the lock fails as a whole, and the form is left unlocked, unchanged
** and still the other site's. */
TEST_F(SetDetails, ARemoteFormWhoseSiteStepFailsIsLeftUnlocked) {
  store.owning_site(alices.item_master, "Remote1");
  login_as("alice");
  giUpdateRemoteObjects = 1;
  tag_t taken_site = NULLTAG;
  EXPECT_NE(QOR_UPL_refresh_object(alices.item_master, TRUE, &taken_site), 0);
  EXPECT_EQ(taken_site, NULLTAG);
  int state = 0;
  ASSERT_EQ(POM_ask_instance_state(alices.item_master, &state), 0);
  EXPECT_NE(state, POM_inst_locked);
  EXPECT_NE(state, POM_inst_locked_changed);
  EXPECT_EQ(tag_of(alices.item_master, "owning_site"), site());
}

/* A form's save that fails without a site to put back counts its failed
** steps; a NULLTAG lock is refused once. */
TEST_F(SetDetails, SaveResultsAndANulltagLock) {
  login_as("admin");
  ASSERT_EQ(AOM_refresh(admins.item_master, TRUE), 0);
  ASSERT_EQ(AOM_unload(admins.item_master), 0);
  EXPECT_EQ(QOR_UPL_save_form(admins.item_master, NULLTAG), 2);
  EXPECT_EQ(count_of(errors(), "AOM_save failed!"), 1u) << errors();

  data_line(11);
  tag_t taken_site = NULLTAG;
  EXPECT_EQ(QOR_UPL_refresh_this(NULLTAG, TRUE, &taken_site), -1);
  EXPECT_EQ(giLastRetCode, -1);
  EXPECT_EQ(QOR_UPL_refresh(NULLTAG, FALSE), -1);
  EXPECT_EQ(count_of(errors(), "QOR_UPL_refresh received a NULLTAG!"), 2u) << errors();
}

/* An ordinary user can neither lock nor save an administrator's object,
** through either layer; her own object she can. */
TEST_F(SetDetails, AnOrdinaryUsersUpdateOfAnAdministratorsObjectIsRefused) {
  login_as("alice");
  for (int update_remote : {0, 1}) {
    giUpdateRemoteObjects = update_remote;
    data_line(10 + update_remote);
    tag_t taken_site = NULLTAG;
    EXPECT_NE(QOR_UPL_refresh_this(admins.item, TRUE, &taken_site), 0);
    EXPECT_EQ(count_of(errors(), update_remote ? "POM_refresh_instances_any_class failed!"
                                               : "AOM_refresh failed!"),
              1u)
        << errors();
    EXPECT_NE(QOR_UPL_save(admins.item), 0); /* no lock, nothing stored */

    QOR_UPL_access_data_t access;
    EXPECT_EQ(QOR_UPL_get_access_data(admins.item, &access), QOR_UPL_NO_WRITE_ACCESS);
    EXPECT_EQ(access.iWriteAccess, 0);
    QOR_UPL_object_data_t data;
    data.tObject = admins.item;
    QOR_UPL_get_object_data(&data, 0);
    data_line(20 + update_remote);
    EXPECT_EQ(QOR_UPL_check_object(&data, 0), 3);
    EXPECT_EQ(count_of(errors(), "ERROR"), 1u) << errors(); /* a local object: no site error */
    EXPECT_EQ(count_of(errors(), "ACCESS DENIED on Item 'Admin part'!"), 1u) << errors();
  }

  giUpdateRemoteObjects = 0;
  tag_t taken_site = NULLTAG;
  ASSERT_EQ(QOR_UPL_refresh_this(alices.item, TRUE, &taken_site), 0);
  ASSERT_EQ(rename(alices.item, "Hers"), 0);
  EXPECT_EQ(QOR_UPL_save_this(alices.item, taken_site), 0);
  QOR_UPL_refresh(alices.item, FALSE);

  store.login("admin");
  EXPECT_EQ(text_of(admins.item, "object_name"), "Admin part");
  EXPECT_EQ(text_of(alices.item, "object_name"), "Hers");
}

/* Remembered sites go back onto the objects they came from; a new object
** given at the put-back gets the site remembered last as well. */
TEST_F(SetDetails, RememberedSitesGoBackToTheirOwnObjects) {
  for (tag_t object : {admins.rev, admins.rev_master, doc}) store.owning_site(object, "Remote1");
  login_as("admin");

  giUpdateRemoteObjects = 0; /* the option off: nothing changes */
  EXPECT_EQ(QOR_UPL_get_or_set_site(admins.rev, 1), 0);
  EXPECT_EQ(tag_of(admins.rev, "owning_site"), site());

  giUpdateRemoteObjects = 1;
  EXPECT_EQ(QOR_UPL_get_or_set_site(admins.rev, 1), 0);
  EXPECT_EQ(QOR_UPL_get_or_set_site(admins.rev_master, 1), 0);
  EXPECT_EQ(QOR_UPL_get_or_set_site(NULLTAG, 1), 0);
  EXPECT_EQ(tag_of(admins.rev, "owning_site"), NULLTAG);
  EXPECT_EQ(tag_of(admins.rev_master, "owning_site"), NULLTAG);
  EXPECT_EQ(QOR_UPL_get_or_set_site(NULLTAG, 0), 0);
  EXPECT_EQ(tag_of(admins.rev, "owning_site"), site());
  EXPECT_EQ(tag_of(admins.rev_master, "owning_site"), site());

  EXPECT_EQ(QOR_UPL_get_or_set_site(doc, 1), 0);
  EXPECT_EQ(QOR_UPL_get_or_set_site(admins.item_master, 0), 0); /* a form made for the dataset */
  EXPECT_EQ(tag_of(admins.item_master, "owning_site"), site());
  EXPECT_EQ(tag_of(doc, "owning_site"), site());
  EXPECT_EQ(tag_of(admins.item, "owning_site"), NULLTAG);

  EXPECT_EQ(set_site_by_object(admins.item, alices.item), 0); /* a local source changes nothing */
  EXPECT_EQ(set_site_by_object(admins.rev, alices.item), 0);
  EXPECT_EQ(tag_of(alices.item, "owning_site"), site());
  EXPECT_EQ(errors(), "");
}

}  // namespace
