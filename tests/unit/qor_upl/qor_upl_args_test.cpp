/* The command line, the start-up files, the banner and the usage texts. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "qor_register_modules.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "qor_upl_usage.h"
#include "test_support.h"

using qor_test::ChildResult;
using qor_test::command_line;
using qor_test::file_exists;
using qor_test::read_file;
using qor_test::run_in_child;
using qor_test::TempDir;
using qor_test::write_file;

namespace {
/* check_args in a child, with the given arguments. */
ChildResult check_args_with(const std::vector<std::string> &arguments) {
  // A child process is used because check_args ends the process on the paths tested this way; the
  // exit code and the printed text come back in the ChildResult.
  return run_in_child([&] {
    command_line(arguments);
    // The run's settings are put back to their start-up state before check_args reads the
    // arguments, so nothing set earlier leaks into the result.
    qor_data_upload_init();
    check_args();
  });
}

// Fills a label up to 34 columns: "Output file" has 11 characters and gets 23 blanks. The size is
// tested first because the unsigned subtraction would wrap for a longer label;
// "-new_items_ids_log=<New Item IDs file>" has 38 characters and stays as it is.
std::string padded(const std::string &label) {
  return label + std::string(label.size() < 34 ? 34 - label.size() : 0, ' ');
}
// Builds one whole settings line with its line end, so joined results also check that lines follow
// each other directly and in order. The tests expect the tag CLA for a command-line argument and
// DEF for a default.
std::string echo(const std::string &tag, const std::string &label, const std::string &value) {
  return "[" + tag + "] " + padded(label) + "  =  [" + value + "]\n";
}

const char *kHint = "\nUse the '-h' argument to display program usage.\n\n";
}  // namespace

TEST(Usage, HelpPrintsTheUsageAndEndsWithZero) {
  struct Case {
    std::vector<std::string> arguments;
    // True where the mode asked for is unknown. The second case also names a data file that does
    // not exist: help must win, since the same argument without -h ends with code 1.
    bool help_error;
  } cases[] = {
      {{"-h"}, false},
      {{"-h=args", "-i=/no/such/file"}, false},
      {{"-h=bom"}, false},
      {{"-h=xyz"}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    ChildResult result = check_args_with(c.arguments);
    // Even an unknown help mode counts as a served help request, not as a failed run.
    EXPECT_EQ(result.code, 0);
    // Position 0 means that nothing may be printed before the banner.
    EXPECT_EQ(result.out.find("\n\nQ O R   G E N E R I C   D A T A   U P L O A D\n" +
                              std::string(45, '=') + "\n\n       V E R S I O N   11_2_0 (64bit)\n"),
              0u);
    EXPECT_NE(result.out.find("Usage:   -u=<user-id> -p=<password> -g=<group>\n\n"
                              "         -i=<data_file>     ,  where <data_file> specifies an "
                              "input data file.\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("       [ -h=<mode>|args    ],  displays <mode> specific help or "
                              "just arguments.\n"),
              std::string::npos);
    /* the families offered are those of the usage table */
    QOR_UPL_register_functions();
    // The expected list is built from the table itself, so it follows the registered modes without
    // a change here.
    std::string families;
    for (int i = 0; i < giUsageCount; i++) {
      families += "\t\t" + std::string(gpUsageTable[i].pszModeName) + "\n";
    }
    // The mode is given as xyz but reported as XYZ, so the message shows it in capitals. One
    // search covers message and list together, which makes the list follow directly.
    size_t help_error = result.out.find(
        "\nHELP ERROR: No specific help found for [XYZ]!\n"
        "            Try one of the following...\n\n" +
        families);
    EXPECT_EQ(help_error != std::string::npos, c.help_error);
  }
}

// A name is filled up to 24 columns after an indent of 10, so texts start below column 34: "CREATE
// ITEMS" has 12 characters and gets 12 blanks. The 33-character name is neither cut nor wrapped
// and merely pushes its " = " to the right. Null text lines print nothing, and a field has three
// blanks where an option has " = ".
TEST(Usage, OptionAndFieldLines) {
  testing::internal::CaptureStdout();
  QOR_UPL_usage_option("CREATE ITEMS", "ON|OFF", "Create items that do not exist.", nullptr,
                       nullptr);
  QOR_UPL_usage_option("A VERY LONG OPTION NAME OF THIRTY", "ON|OFF", "line 1", "line 2", "line 3");
  QOR_UPL_usage_field("ItemID", "The item's id.", "Required.", nullptr);
  std::string blank10(10, ' '), blank34(34, ' ');
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n" + blank10 + "CREATE ITEMS            " + " = ON|OFF\n" + blank34 +
                "   Create items that do not exist.\n"
                "\n" +
                blank10 + "A VERY LONG OPTION NAME OF THIRTY = ON|OFF\n" + blank34 + "   line 1\n" +
                blank34 + "   line 2\n" + blank34 + "   line 3\n" + "\n" + blank10 +
                "ItemID                  " + "   The item's id.\n" + blank34 + "   Required.\n");
}

// Two exit codes are told apart: 2 when no data file is named, together with the usage hint, and 1
// when the named file cannot be used.
TEST(CheckArgs, MissingOrUnreadableDataFileStopsTheRun) {
  ChildResult missing = check_args_with({"-u=alice"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(
      missing.out.find(std::string("\n** ERROR: No input file specified - exiting **\n\n") + kHint),
      std::string::npos);

  TempDir dir;
  ChildResult unreadable = check_args_with({"-i=" + dir.file("none.txt")});
  EXPECT_EQ(unreadable.code, 1);
  EXPECT_NE(unreadable.out.find("\n** ERROR: Cannot open " + dir.file("none.txt") +
                                " for reading - exiting **\n\n"),
            std::string::npos);
  // On Linux, fopen can open a folder for reading and only the later reads fail, so a null check
  // on the stream alone would not catch this case.
  ChildResult folder = check_args_with({"-i=" + dir.path});
  EXPECT_EQ(folder.code, 1);
}

/* Derived names replace the extension of the last path component only. */
TEST(CheckArgs, DefaultOutputNames) {
  TempDir dir;
  // The dot in the folder name is the point: cutting "load.v2/parts" at its last dot would give
  // "load.log" instead of "load.v2/parts.log". The folder must exist before the loop writes the
  // data file into it.
  ASSERT_EQ(mkdir(dir.file("load.v2").c_str(), 0700), 0);
  struct Case {
    // In the last case the data file already ends in .rep, so replacing the extension would make
    // the repeat file the data file itself. The suffix is therefore appended, giving
    // parts.rep.rep, while the log name still replaces the extension.
    std::string data, log, repeat, ids;
  } cases[] = {
      {"parts.txt", "parts.log", "parts.rep", "parts_new_ids.log"},
      {"load.v2/parts", "load.v2/parts.log", "load.v2/parts.rep", "load.v2/parts_new_ids.log"},
      {"parts.rep", "parts.log", "parts.rep.rep", "parts_new_ids.log"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.data);
    write_file(dir.file(c.data), "!~ItemID\n");
    // This runs in the test process, not in a child, because the checks below read the globals
    // that check_args sets.
    command_line({"-i=" + dir.file(c.data)});
    qor_data_upload_init();
    testing::internal::CaptureStdout();
    check_args();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(gpszOutputFile, dir.file(c.log).c_str());
    EXPECT_STREQ(gpszRepeatFile, dir.file(c.repeat).c_str());
    EXPECT_STREQ(gpszNewItemIDsFile, dir.file(c.ids).c_str());
    EXPECT_TRUE(file_exists(dir.file(c.log)));
    EXPECT_TRUE(file_exists(dir.file(c.repeat)));
    // Opening an output file for writing empties it, so unchanged content shows that no output
    // landed on the data file.
    EXPECT_EQ(read_file(dir.file(c.data)), "!~ItemID\n");
    EXPECT_NE(out.find(echo("DEF", "Output file", dir.file(c.log)) +
                       echo("CLA", "-i=<Input File>", dir.file(c.data))),
              std::string::npos);
    EXPECT_NE(out.find(echo("DEF", "Repeat file", dir.file(c.repeat))), std::string::npos);
    EXPECT_NE(out.find(echo("DEF", "New Item IDs file", dir.file(c.ids))), std::string::npos);
    // check_args leaves these streams open for the run, and the next pass opens new ones over the
    // same globals.
    std::fclose(gfpLog);
    std::fclose(gfpRepeat);
    std::fclose(gfpInput);
  }
}

/* No output file may be the data file or the configuration file. */
TEST(CheckArgs, OutputFilesNeverReplaceTheDataOrConfigurationFile) {
  TempDir dir;
  std::string data = dir.file("parts.txt"), config = dir.file("run.cfg");
  write_file(data, "!~ItemID\nP-1\n");
  write_file(config, "ITEM TYPE = Part\n");
  // Names the same file with a different spelling. Comparing the path texts would miss it, so the
  // check has to recognise the file itself.
  std::string same_data = dir.path + "/./parts.txt";
  struct Case {
    std::string argument, message;
  } cases[] = {
      {"-r=" + same_data,
       "\n** ERROR: Could not open file " + same_data + " for writing - exiting **\n\n"},
      {"-o=" + config,
       "\n** ERROR: Could not open file " + config + " for writing - exiting **\n\n"},
      {"-report_file=" + data,
       "\n** ERROR: Cannot open report file " + data + " for writing - exiting **\n\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.argument);
    ChildResult result = check_args_with({"-i=" + data, "-cfg=" + config, c.argument});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.out.find(c.message), std::string::npos);
    // The refusal must come before the file is opened for writing; a message after that would find
    // the content already gone.
    EXPECT_EQ(read_file(data), "!~ItemID\nP-1\n");
    EXPECT_EQ(read_file(config), "ITEM TYPE = Part\n");
  }
  ChildResult no_config = check_args_with({"-i=" + data, "-cfg=" + dir.file("none.cfg")});
  EXPECT_EQ(no_config.code, 1);
  EXPECT_NE(no_config.out.find("\n** ERROR: Cannot open config file " + dir.file("none.cfg") +
                               " for reading - exiting **\n\n"),
            std::string::npos);
}

/* The log head and the echo of the arguments; the password shows nowhere. */
TEST(CheckArgs, LogHeadAndEchoes) {
  TempDir dir;
  std::string data = dir.file("parts.txt"), config = dir.file("run.cfg");
  write_file(data, "!~ItemID\n");
  // A blank line gives no settings, so the values checked below come from the arguments and the
  // start-up state.
  write_file(config, "\n");
  // Both -m=update and -mode=bom are given; the expected mode is ITEMS, with revision updates on
  // and item creation off.
  command_line({"-i=" + data, "-u=alice", "-p=Secret-Pass-77", "-m=update", "-v", "-cfg=" + config,
                "-noautologin", "-report_file=" + dir.file("report.txt"), "-validation=5",
                "-validation_import", "-mode=bom", "-new_items_ids_log=" + dir.file("ids.log")});
  qor_data_upload_init();
  testing::internal::CaptureStdout();
  check_args();
  std::string out = testing::internal::GetCapturedStdout();
  // Closing the log writes out its buffered text; reading the file earlier could miss its end.
  std::fclose(gfpLog);
  std::string log = read_file(dir.file("parts.log"));

  EXPECT_EQ(out.find("Secret-Pass-77"), std::string::npos);
  EXPECT_EQ(log.find("Secret-Pass-77"), std::string::npos);
  EXPECT_STREQ(gpszPassword, "Secret-Pass-77");
  // No -g was given: the group is an empty string rather than null, and no echo line is printed
  // for it.
  EXPECT_STREQ(gpszGroup, "");
  EXPECT_STREQ(gpszMode, "ITEMS");
  EXPECT_EQ(giUpdateRevs, 1);
  EXPECT_EQ(giCreateItems, 0);
  EXPECT_EQ(giVerboseOutput, 1);
  EXPECT_EQ(giReportMode, 1);
  EXPECT_EQ(giDataValidation, 1);
  // One argument sets two values: the number 5 becomes the line count and also switches validation
  // on.
  EXPECT_EQ(giDataValidationLineCount, 5);
  EXPECT_EQ(giDataValidationImport, 1);
  EXPECT_NE(gfpConfig, nullptr);

  // The echoes come in the program's own order, not in that of the command line: -v is given after
  // -u and -m but is echoed before them. They are split in two because the screen shows the repeat
  // file default between the halves, while the log runs them together.
  std::string echoes_before =
      echo("CLA", "-i=<Input File>", data) + echo("CLA", "-v (Verbose)", "ON") +
      echo("CLA", "-u=<User>", "alice") + echo("CLA", "-m=<Program Mode>", "ITEMS") +
      echo("CLA", "-cfg=<Config File>", config);
  std::string echoes_after =
      echo("CLA", "-noautologin (Auto login)", "ON") +
      echo("CLA", "-report_file=<ReportFile>", dir.file("report.txt")) +
      echo("CLA", "-validation", "5") + echo("CLA", "-validation_import", "ON") +
      echo("CLA", "-new_items_ids_log=<New Item IDs file>", dir.file("ids.log"));
  EXPECT_NE(out.find(echoes_before + echo("DEF", "Repeat file", dir.file("parts.rep")) +
                     echoes_after + "\n"),
            std::string::npos);
  EXPECT_EQ(out.find("-g=<Group>"), std::string::npos);

  EXPECT_EQ(log.find("Log file for user 'alice' started on "), 0u);
  EXPECT_NE(
      log.find(
          "\n\nQ O R   G E N E R I C   D A T A   U P L O A D\n  VERSION   11_2_0   (Compiled "),
      std::string::npos);
  EXPECT_NE(log.find(")\n\nVelmora Version: "), std::string::npos);
  // The process number matches getpid() because check_args ran in this same process.
  EXPECT_NE(log.find(" (64bit)\nProcess PID: " + std::to_string(getpid()) +
                     "\n\nCommand Line Settings:\n\n" + echoes_before + echoes_after),
            std::string::npos);
  /* Only the command-line echoes reach the log. */
  EXPECT_EQ(log.find("[DEF]"), std::string::npos);
}

TEST(CheckArgs, ValidationArgument) {
  TempDir dir;
  write_file(dir.file("parts.txt"), "!~ItemID\n");
  // A value that is not a number counts like 0: validation stays off and is echoed as OFF.
  for (const char *value : {"0", "abc"}) {
    command_line({"-i=" + dir.file("parts.txt"), std::string("-validation=") + value});
    qor_data_upload_init();
    testing::internal::CaptureStdout();
    check_args();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(giDataValidation, 0) << value;
    EXPECT_NE(out.find(echo("CLA", "-validation", "OFF")), std::string::npos) << value;
  }
}

/* The late arguments override what the configuration and the preferences
** set; the BOM arguments count only in the BOM-like modes. */
TEST(CheckArgs, LateArguments) {
  command_line({"-t=Part", "-d=01", "-df=%Y-%m-%d", "-folder=Loads", "-update_latest", "-nt=<br>",
                "-bf=parent_child", "-vt=view"});
  // Static, because the global pointer may outlive this test's stack frame.
  static char szType[] = "Configured";
  gpszItemType = szType;
  giDateInFormat = 0;
  giBomLikeMode = 0;
  testing::internal::CaptureStdout();
  QOR_UPL_check_optional_args();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(gpszItemType, "Part");
  EXPECT_STREQ(gpszDefaultRev, "01");
  EXPECT_STREQ(gpszDateInFormat, "%Y-%m-%d");
  EXPECT_EQ(giDateInFormat, 1);
  EXPECT_STREQ(gpszFolderName, "Loads");
  EXPECT_EQ(giFolderName, 1);
  // This argument has no value, so its own text is stored as the setting. It is also absent from
  // the exact output expected below.
  EXPECT_STREQ(gpszUpdateLatestRev, "-update_latest");
  EXPECT_STREQ(gpszNewlineTok, "<br>");
  EXPECT_EQ(gpszBomFormat, nullptr);
  EXPECT_EQ(out, echo("CLA", "Item Type", "Part") + echo("CLA", "Default Rev", "01") +
                     echo("CLA", "Date In Format", "%Y-%m-%d") +
                     echo("CLA", "Folder Name", "Loads") + echo("CLA", "Newline Token", "<br>"));

  // The command line is unchanged and only the flag differs, so the flag alone decides whether -bf
  // and -vt are taken over.
  giBomLikeMode = 1;
  testing::internal::CaptureStdout();
  QOR_UPL_check_optional_args();
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(gpszBomFormat, "parent_child");
  EXPECT_STREQ(gpszViewType, "view");
}

TEST(CheckArgs, ReportModeSwitchesEveryCreateAndUpdateOff) {
  static char szReport[] = "report.txt";
  gpszReportFile = szReport;
  giReportMode = 1;
  // Each switch starts at 1, so a 0 afterwards proves that the setup cleared it.
  giCreateItems = giCreateRevs = giUpdateItems = giUpdateRevs = giCreateBoms = giUpdateBoms = 1;
  giCreateStatus = giCreateCICO = giUpdateCICO = giCreateParentItems = 1;
  testing::internal::CaptureStdout();
  QOR_UPL_report_mode_setup();
  std::string stars(69, '*');
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n" + stars +
                "\n***\n*** Running in Report Mode.  Report file = 'report.txt'\n"
                "*** All CREATE and UPDATE options have been turned OFF!!\n***\n" +
                stars + "\n");
  for (int value :
       {giCreateItems, giCreateRevs, giUpdateItems, giUpdateRevs, giCreateBoms, giUpdateBoms,
        giCreateStatus, giCreateCICO, giUpdateCICO, giCreateParentItems}) {
    EXPECT_EQ(value, 0);
  }
  // The check-out setting also exists as text, which must agree with its cleared flag.
  EXPECT_STREQ(gpszUpdateCICO, "OFF");
}
