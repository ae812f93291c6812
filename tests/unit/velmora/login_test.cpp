/* Login, logout, the command line, bypass, preferences and platform texts. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "child_process.h"
#include "velmora_fixture.h"

using qor_test::fixture_password;
using qor_test::StoreFixture;

/* Refused alike: the same error, and the same password hash work whether
** the user is unknown, the password wrong or the group not the user's. */
TEST_F(StoreFixture, WrongCredentialsAreRefusedAlike) {
  struct Case {
    const char *user;
    std::string password;
    const char *group;
  } cases[] = {
      {"alice", "wrong", nullptr},
      {"nobody", fixture_password("alice"), nullptr},
      {"alice", fixture_password("alice"), "dba"}, /* not a member */
      {"alice", fixture_password("alice"), "NoSuchGroup"},
      {"alice", "", nullptr},
      {"", "", nullptr},
  };
  long long first_work = -1;
  for (const Case &c : cases) {
    EMH_clear_errors();
    long long before = VELMORA_password_rounds();
    EXPECT_EQ(ITK_init_module(c.user, c.password.c_str(), c.group), VM_login_failed) << c.user;
    long long work = VELMORA_password_rounds() - before;
    if (first_work < 0) first_work = work;
    EXPECT_GT(work, 0) << c.user;
    EXPECT_EQ(work, first_work) << c.user;
    EXPECT_FALSE(ITK__is_logged_in());
  }
  long long before = VELMORA_password_rounds();
  EXPECT_NE(ITK_init_module("alice", nullptr, nullptr), 0);
  EXPECT_EQ(VELMORA_password_rounds() - before, first_work);
  EXPECT_EQ(ITK_init_module("alice", fixture_password("alice").c_str(), "Engineering"), 0);
  EXPECT_TRUE(ITK__is_logged_in());
  EXPECT_EQ(ITK_exit_module(TRUE), 0);
  EXPECT_FALSE(ITK__is_logged_in());
}

/* A stored hash of unknown form or of an absurd cost is never worked
** through: the check refuses it after the work of a standard hash. */
TEST(PasswordCheck, UnusableHashesAreRefusedAtTheStandardCost) {
  char good[256];
  ASSERT_EQ(VELMORA_hash_password("secret", good, sizeof good), 0);
  long long before = VELMORA_password_rounds();
  EXPECT_TRUE(VELMORA_check_password("secret", good));
  long long standard = VELMORA_password_rounds() - before;
  std::string text = good;
  std::string tail = text.substr(text.find('$', 14)); /* "$<salt>$<hash>" */
  const std::string unusable[] = {
      "pbkdf2-sha256$2000000000" + tail,
      "pbkdf2-sha256$99999999999999" + tail,
      "pbkdf2-sha256$-5" + tail,
      "pbkdf2-sha256$0" + tail,
      "md5$60000" + tail,
      "pbkdf2-sha256$60000$zz$00",
      "",
      "pbkdf2-sha256",
  };
  for (const std::string &hash : unusable) {
    before = VELMORA_password_rounds();
    EXPECT_FALSE(VELMORA_check_password("secret", hash.c_str())) << hash;
    EXPECT_EQ(VELMORA_password_rounds() - before, standard) << hash;
  }
}

/* The store file and the files SQLite keeps beside it while a session
** runs are readable and writable by the owner only. */
TEST_F(StoreFixture, StoreFilesArePrivate) {
  mode_t old_mask = umask(0);
  ASSERT_EQ(login(), 0);
  umask(old_mask);
  for (const std::string &path : {store_path, store_path + "-wal", store_path + "-shm"}) {
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
  }
}

/* The checks at open read the store file through the session's own
** connection: the shared lock SQLite takes on the file for the session
** stays in place, and another process sees it. That lock is what tells an
** ending session that it is not the store's last one, which must leave the
** log alone. The probe asks about the byte range SQLite's shared locks
** use (its file format's lock bytes). */
TEST_F(StoreFixture, OpenLeavesTheSessionsLockOnTheStoreFile) {
  ASSERT_EQ(login(), 0);
  pid_t session = getpid();
  qor_test::ChildResult probe = qor_test::run_in_child([&] {
    int fd = open(store_path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000 + 2; /* the first shared lock byte */
    lock.l_len = 510;
    if (fd < 0 || fcntl(fd, F_GETLK, &lock) != 0) _exit(3);
    std::printf("%s by %s", lock.l_type == F_RDLCK ? "shared" : lock.l_type == F_UNLCK ? "none" : "other",
                lock.l_pid == session ? "the session" : "another process");
  });
  EXPECT_EQ(probe.code, 0);
  EXPECT_EQ(probe.out, "shared by the session");
}

TEST_F(StoreFixture, MissingStoreFailsWithAClearError) {
  setenv("VELMORA_STORE", dir.file("missing.db").c_str(), 1);
  EXPECT_EQ(login(), VM_store_unavailable);
  EXPECT_FALSE(qor_test::file_exists(dir.file("missing.db")));
}

TEST_F(StoreFixture, NoPasswordTextInTheStoreFile) {
  ASSERT_EQ(login(), 0);
  ITK_exit_module(TRUE);
  std::string contents = qor_test::read_file(store_path) + qor_test::read_file(store_path + "-wal");
  EXPECT_EQ(contents.find(fixture_password("alice")), std::string::npos);
  EXPECT_EQ(contents.find(fixture_password("admin")), std::string::npos);
  EXPECT_NE(contents.find("pbkdf2-sha256"), std::string::npos);
}

TEST_F(StoreFixture, AutoLoginTakesTheCommandLine) {
  std::string password = "-p=" + fixture_password("alice");
  char *argv_bad[] = {(char *)"prog", (char *)"-u=alice", nullptr};
  ITK__store_command_line(2, argv_bad);
  EXPECT_NE(ITK_auto_login(), 0); /* no password given */
  char *argv[] = {(char *)"prog", (char *)"-u=alice", password.data(), (char *)"-g=Engineering",
                  nullptr};
  ITK__store_command_line(4, argv);
  EXPECT_EQ(ITK_auto_login(), 0);
  tag_t member = NULLTAG;
  EXPECT_EQ(POM_ask_member(&member), 0);
  EXPECT_NE(member, NULLTAG);
}

TEST(CommandLine, ArgumentsMatchExactly) {
  char *argv[] = {(char *)"prog", (char *)"-h=bom",      (char *)"-v",
                  (char *)"-i=",  (char *)"-mode=items", nullptr};
  ITK__store_command_line(5, argv);
  EXPECT_EQ(ITK_ask_cli_argument("-h"), nullptr);
  EXPECT_STREQ(ITK_ask_cli_argument("-h="), "bom");
  EXPECT_NE(ITK_ask_cli_argument("-v"), nullptr);
  EXPECT_EQ(ITK_ask_cli_argument("-verbose"), nullptr);
  EXPECT_STREQ(ITK_ask_cli_argument("-i="), "");
  EXPECT_EQ(ITK_ask_cli_argument("-m="), nullptr);
  EXPECT_STREQ(ITK_ask_cli_argument("-mode="), "items");
}

TEST_F(StoreFixture, BypassIsForAdministratorsOnly) {
  ASSERT_EQ(login("alice"), 0);
  logical is_sa = TRUE;
  EXPECT_EQ(POM_is_user_sa(&is_sa), 0);
  EXPECT_FALSE(is_sa);
  EXPECT_EQ(ITK_set_bypass(TRUE), VM_no_privilege);
  EXPECT_EQ(POM_set_env_info(POM_bypass_access_check, TRUE, 0, 0, NULLTAG, nullptr),
            VM_no_privilege);
  new_session("admin");
  EXPECT_EQ(POM_is_user_sa(&is_sa), 0);
  EXPECT_TRUE(is_sa);
  EXPECT_EQ(ITK_set_bypass(TRUE), 0);
}

TEST_F(StoreFixture, PreferencesAndPlatformTexts) {
  ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
  const char *values[] = {"Part", "Document"};
  ASSERT_EQ(VELMORA_set_preference("QOR_IMP_Item_Type", 2, values), 0);
  VELMORA_close_store();
  ASSERT_EQ(login(), 0);

  char *value = nullptr;
  EXPECT_EQ(PREF_ask_char_value("QOR_IMP_Item_Type", 1, &value), 0);
  EXPECT_STREQ(value, "Document");
  MEM_free(value);
  EMH_clear_errors();
  EXPECT_EQ(PREF_ask_char_value("QOR_IMP_Unset", 0, &value), 0);
  EXPECT_EQ(value, nullptr);
  int n = 0, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(codes[0], PREF_not_set);

  ASSERT_NE(VX_text("DefaultDateFormat"), nullptr);
  EXPECT_STREQ(VX_text("DefaultDateFormat"), "%d-%b-%Y %H:%M");
  EXPECT_EQ(VX_text("NoSuchText"), nullptr);
}

/* The kept copy holds the password; the process's own arguments, which the
** process list shows, no longer do. Other arguments are left as they are. */
TEST(CommandLine, PasswordIsBlankedInTheArguments) {
  std::string password = "-p=secret", again = "-p=other", user = "-u=alice", near = "-pw=x";
  char *argv[] = {(char *)"prog", user.data(), password.data(), near.data(), again.data(), nullptr};
  ITK__store_command_line(5, argv);
  EXPECT_STREQ(ITK_ask_cli_argument("-p="), "secret");
  EXPECT_EQ(password, std::string("-p=\0\0\0\0\0\0", 9));
  EXPECT_EQ(again, std::string("-p=\0\0\0\0\0", 8));
  EXPECT_EQ(user, "-u=alice");
  EXPECT_EQ(near, "-pw=x");
}
