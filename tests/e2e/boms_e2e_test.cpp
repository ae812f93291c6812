/* The BOM modes as the real program runs them on a fresh store: the view
** type of the run. */
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace qor_test;

/* A -vt= naming no view type stops the run at the header with exit code 2,
** before any data line; the site's default and a named type that exists
** let it go on. */
TEST(BomViewType, UnknownViewTypeStopsTheRun) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  write_file(dir.file("bom.txt"), "!~ItemID~RevID~ChildID\nP100~A~C100\n");
  std::string out, err;
  std::string login = "-u=admin -p='" + store.password + "' -i=bom.txt -m=bom -bf=parent_child ";

  EXPECT_EQ(
      run_program("qor_upl/qor_data_upload", login + "-vt=NoSuchView", store, dir, &out, &err), 2)
      << out;
  EXPECT_NE(out.find("[CLA] VIEW TYPE                           =  [NoSuchView]\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nERROR: Cannot find View Type [NoSuchView]!\n\nLogging out...\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("and Exiting...\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("P100"), std::string::npos) << "no data line is processed";

  for (const std::string &view_type : {std::string(""), std::string("-vt=view")}) {
    run_program("qor_upl/qor_data_upload", login + view_type, store, dir, &out, &err);
    EXPECT_EQ(out.find("Cannot find View Type"), std::string::npos) << view_type << out;
    EXPECT_EQ(out.find("Failed to get default view type"), std::string::npos) << view_type << out;
  }
}

/* "ON:" header columns name occurrence note types: known types are taken,
** an unknown type is reported and stops the run at the header, and so do
** more note columns than the table holds (20). */
TEST(BomNoteColumns, NoteTypesOfTheHeader) {
  TempDir dir;
  E2eStore store = make_e2e_store(dir);
  std::string login = "-u=admin -p='" + store.password + "' -i=bom.txt -m=bom -bf=parent_child";
  std::string many;
  for (int i = 0; i < 21; i++) many += "~ON:Comment";
  struct {
    std::string columns;
    int exit_code;
    const char *message;
  } cases[] = {
      {"~ON:Comment~ON:Position", 0, nullptr},
      {"~ON:Comment~ON:Remark", 2,
       "\n** ERROR: Note type 'Remark' not found.  Use ORVEN to create it.\n"},
      {many, 2, "no more than 20 occurrence note columns"},
  };
  for (const auto &c : cases) {
    write_file(dir.file("bom.txt"), "!~ItemID~RevID~ChildID" + c.columns + "\n");
    std::string out, err;
    EXPECT_EQ(run_program("qor_upl/qor_data_upload", login, store, dir, &out, &err), c.exit_code)
        << out;
    bool stopped =
        out.find("\n** ERROR: Exiting due to problems in header line!\n\n") != std::string::npos;
    EXPECT_EQ(stopped, c.exit_code == 2) << c.columns << out;
    if (c.message != nullptr) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("Note type 'Comment'"), std::string::npos) << out;
  }
}
