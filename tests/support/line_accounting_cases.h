/*
** The fixtures of the line-accounting test: small data files per mode, run
** on a fresh store, whose every data line must end done with its row or
** failed with its error and repeat line (line_accounting.h), and whose rows
** show the "not done" status words the case names.
**
** The cases are kept in one table per family of objects
** (tests/e2e/line_accounting_*_e2e_test.cpp), each with the list of its
** family's "not done" words that no case shows yet. The test
** LineAccountingTable.EveryNotDoneWordHasAFixture reads every table
** through all_accounting_cases() and all_words_without_fixture().
*/
#ifndef QOR_TEST_LINE_ACCOUNTING_CASES_H
#define QOR_TEST_LINE_ACCOUNTING_CASES_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

namespace qor_test {

struct AccountingCase {
  const char *mode;      /* the -m= word */
  const char *arguments; /* further arguments of the run */
  const char *seed;      /* a data file run first in the mode of seed_mode; "" for none */
  const char *seed_mode;
  std::string data;                  /* the data file: options, header, lines */
  std::vector<std::string> failing;  /* its lines that must fail, as written */
  std::vector<std::string> not_done; /* "not done" status words its rows show */
  const char *schema = "";           /* more schema lines loaded before the seed; "" for none */
  const char *user = "admin";        /* who runs the data file (the seed runs as admin) */
  const char *puid_of = "";          /* "Class:attr=value", an object the schema made: its
                                     ** PUID stands for "{PUID}" in data and failing */
  /* objects of the seed that belong to another site before the data file
  ** runs, "<class> <attr>=<value>" each, separated by ";"; "" for none */
  const char *remote = "";
  /* toolkit calls made to fail in the data file's run, as a store fault
  ** would (VELMORA_FAIL_CALL: "NAME" or "NAME#N", comma separated); "" for
  ** none. Fed back without them, every line of the repeat file succeeds:
  ** the failed lines left nothing behind that stops their second run. */
  const char *fail_calls = "";
  /* the exit code of the data file's run: 2 for a run that a line whose
  ** changes could not be stored stops (it prints no summary) */
  int exit_code = 0;
  /* files of the case's folder that its data imports, names separated by
  ** ";" (each holds its name); with any, the store has a volume, admin's
  ** default, before the seed runs */
  const char *files = "";
};

/* A "not done" word of the status table that no row of a run can show,
** and why it stays in the table. */
struct WordNoRowShows {
  const char *word;
  const char *reason;
};

/* The tables of cases, and the "not done" words of each family that no
** case shows yet (a word leaves its list when a case shows it; none may
** come in). */
extern const std::vector<AccountingCase> gCoreAccountingCases;
extern const std::vector<AccountingCase> gItemsAccountingCases;
extern const std::vector<AccountingCase> gBomAccountingCases;
extern const std::vector<AccountingCase> gVariantsAccountingCases;
extern const std::vector<AccountingCase> gMfgAccountingCases;
extern const std::vector<AccountingCase> gDocsAccountingCases;
extern const std::vector<AccountingCase> gMiscAccountingCases;
extern const std::vector<AccountingCase> gClassAccountingCases;
extern const std::vector<std::string> gItemsWordsWithoutFixture;
extern const std::vector<std::string> gBomWordsWithoutFixture;
extern const std::vector<std::string> gVariantsWordsWithoutFixture;
extern const std::vector<std::string> gMfgWordsWithoutFixture;
extern const std::vector<std::string> gDocsWordsWithoutFixture;
extern const std::vector<std::string> gMiscWordsWithoutFixture;
extern const std::vector<std::string> gClassWordsWithoutFixture;
extern const std::vector<WordNoRowShows> gWordsNoRowShows;

/* Every table's cases, and every list of words without a case. */
inline std::vector<const AccountingCase *> all_accounting_cases() {
  std::vector<const AccountingCase *> cases;
  for (const std::vector<AccountingCase> *table :
       {&gCoreAccountingCases, &gItemsAccountingCases, &gBomAccountingCases,
        &gVariantsAccountingCases, &gMfgAccountingCases, &gDocsAccountingCases,
        &gMiscAccountingCases, &gClassAccountingCases})
    for (const AccountingCase &c : *table) cases.push_back(&c);
  return cases;
}
inline std::vector<std::string> all_words_without_fixture() {
  std::vector<std::string> words;
  for (const std::vector<std::string> *list :
       {&gItemsWordsWithoutFixture, &gBomWordsWithoutFixture, &gVariantsWordsWithoutFixture,
        &gMfgWordsWithoutFixture, &gDocsWordsWithoutFixture, &gMiscWordsWithoutFixture,
        &gClassWordsWithoutFixture})
    words.insert(words.end(), list->begin(), list->end());
  return words;
}

/* The name of a case's test: its mode and its place in its table. */
inline std::string accounting_case_name(const ::testing::TestParamInfo<AccountingCase> &info) {
  return std::string(info.param.mode) + "_" + std::to_string(info.index);
}

/* Items S-1, S-2 and S-3 (revision A, named Part), the id context ERP,
** the workflow template Review and the classes of the kivra and pom
** fixtures are in every store. */
class LineAccounting : public UploadRun, public ::testing::WithParamInterface<AccountingCase> {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    write("setup.txt",
          "object IdContext | name=ERP\nobject WorkflowTemplate | template_name=Review\n");
    const AccountingCase &c = GetParam();
    std::vector<std::string> schemas = {dir.file("setup.txt"), fixture_path("kivra/classes.txt"),
                                        fixture_path("pom/classes.txt")};
    if (c.schema[0] != '\0') {
      write("case_schema.txt", c.schema);
      schemas.push_back(dir.file("case_schema.txt"));
    }
    for (const std::string &schema : schemas) {
      std::string output, error;
      ASSERT_EQ(run_program("velmora/velmora_admin", "load-schema '" + schema + "'", store, dir,
                            &output, &error),
                0)
          << schema << error;
    }
    if (c.files[0] != '\0') add_volume_and_files(c.files);
    write("items.txt", "!~ItemID~RevID~Name\nS-1~A~Part\nS-2~A~Part\nS-3~A~Part\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    ASSERT_EQ(read("items.rep"), "") << out;
  }

  /* A volume for admin's imports, and the files named. */
  void add_volume_and_files(const std::string &files) {
    add_admin_volume();
    std::istringstream names(files);
    for (std::string name; std::getline(names, name, ';');) write(name, name + "\n");
  }

  /* The case as it runs: "{PUID}" in its data and failing lines replaced
  ** by the PUID of the one object its puid_of names. */
  AccountingCase case_to_run() {
    AccountingCase c = GetParam();
    if (c.puid_of[0] == '\0') return c;
    std::string object = c.puid_of;
    size_t colon = object.find(':'), equals = object.find('=');
    std::string class_name = object.substr(0, colon);
    std::string attr = object.substr(colon + 1, equals - colon - 1);
    std::string value = object.substr(equals + 1);
    read_store();
    tag_t class_id = NULLTAG, attr_id = NULLTAG, enquiry = NULLTAG;
    EXPECT_EQ(POM_class_id_of_class(class_name.c_str(), &class_id), 0) << object;
    EXPECT_EQ(POM_attr_id_of_attr(attr.c_str(), class_name.c_str(), &attr_id), 0) << object;
    char *slot = value.data();
    EXPECT_EQ(POM_create_enquiry_on_string(class_id, attr_id, POM_is_equal_to, &slot, &enquiry), 0);
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
    EXPECT_EQ(n, 1) << object;
    std::string puid = n == 1 ? qor_test::puid_of(found[0]) : "";
    MEM_free(found);
    POM_delete_enquiries(1, &enquiry);
    ITK_exit_module(TRUE);
    auto replace = [&puid](std::string *text) {
      for (size_t at = text->find("{PUID}"); at != std::string::npos; at = text->find("{PUID}", at))
        text->replace(at, 6, puid);
    };
    replace(&c.data);
    for (std::string &line : c.failing) replace(&line);
    return c;
  }

  /* Runs the mode on the file as the case's user; the broken rules of the
** run, the words of its rows that the status table does not hold too. */
  std::vector<std::string> run_and_account(const std::string &file, const std::string &data,
                                           const std::vector<std::string> &failing,
                                           const std::string &fail_calls = "",
                                           int exit_code = 0) {
    const AccountingCase &c = GetParam();
    write(file + ".txt", data);
    /* the CSV log holds each row's columns whole, for the check of its words */
    write("csv_log.cfg", "LOG FILE FORMATS = CSV\n");
    std::string environment = fail_calls.empty() ? "" : "VELMORA_FAIL_CALL='" + fail_calls + "'";
    EXPECT_EQ(run_as(c.user, "-i=" + file + ".txt -cfg=csv_log.cfg -m=" + c.mode + " " +
                                 c.arguments,
                     environment),
              exit_code)
        << out << err;
    std::vector<std::string> faults = line_accounting_faults(
        c.mode, data, out, read(file + ".log"), read(file + ".rep"), failing);
    std::vector<std::string> unknown = unknown_word_faults(c.mode, read(file + "_out.csv"));
    faults.insert(faults.end(), unknown.begin(), unknown.end());
    /* a call made to fail is named where its failure is reported */
    if (err.find("was made to fail") != std::string::npos) {
      bool named = false;
      std::istringstream calls(fail_calls);
      for (std::string call; std::getline(calls, call, ',');)
        named = named || err.find("The call " + call.substr(0, call.find('#')) +
                                  " was made to fail") != std::string::npos;
      if (!named) faults.push_back(std::string(c.mode) + ": no call made to fail is named: " + err);
    }
    return faults;
  }
};

}  // namespace qor_test

#endif
