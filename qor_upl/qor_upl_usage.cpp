/*
** The banner and the usage texts.
*/
#include "qor_upl_usage.h"

#include <cstdio>
#include <cstdlib>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_module_calls.h"
#include "velmora/itk.h"

/* A line of "=" to underline the title with. */
const char gszCompileDate[] = __DATE__;
// The preprocessor fills in date and time when this source file is compiled, so the stamp in the
// banner tells when this file was last built; a build that recompiles only other sources leaves it
// as it was.
const char gszCompileTime[] = __TIME__;

// Kept longer than any underline printed from it: the print calls cut it to length with a
// precision, so another underline width needs no second string.
static const char sszRule[] =
    "========================================================================================"
    "================================";

/* What the program uploads, as the banner lists it. */
static const char *const sapszDataKinds[] = {
    "       Uploads items, BOMs, forms, folders, relations, datasets and files,\n",
    "       release and unrelease, projects, classification objects, identifiers,\n",
    "       manufacturing data, modular and legacy options and variants,\n",
    "       collaboration and structure contexts and persistent objects.\n",
};

// Writes the banner to standard output and, with tracing on, repeats its main lines in the trace,
// so that a trace kept on its own still tells which build wrote it. The server version goes into
// the trace only.
void QOR_UPL_print_banner(void) {
  QOR_TRACE_ENTER("QOR_UPL_print_banner");
  std::printf("\n\n");
  std::printf("%s\n", QOR_UPL_TITLE);
  // The first 45 is the minimum width, the second the precision, which stops the output after 45
  // characters of the rule. Both change together: a width above the precision would put blanks
  // before the rule.
  std::printf("%*.*s\n", 45, 45, sszRule);
  std::printf("\n       V E R S I O N   %s (64bit)\n", QOR_UPL_VERSION);
  std::printf("\n       (Compiled %s, %s)\n", gszCompileDate, gszCompileTime);
  std::printf("\n");
  // Each entry brings its own line end, so the format adds none; passing the text as an argument
  // keeps a percent sign in it from being read as a conversion.
  for (const char *pszLine : sapszDataKinds) std::printf("%s", pszLine);
  std::printf("\n\n");

  if (giTraceOn == 1) {
    QOR_TRACE("%s\n", QOR_UPL_TITLE);
    QOR_TRACE("%*.*s\n", 45, 45, sszRule);
    QOR_TRACE("V E R S I O N   %s (64bit)   (Compiled %s, %s)\n", QOR_UPL_VERSION, gszCompileDate,
              gszCompileTime);
    for (const char *pszLine : sapszDataKinds) QOR_TRACE("%s", pszLine);
    // Starts as null so that the release below has a defined value to work on when the version
    // call fails and sets nothing.
    char *pszVersion = nullptr;
    if (ITK_ask_version_string(&pszVersion) == 0) {
      QOR_TRACE("Velmora version = [%s]\n", pszVersion != nullptr ? pszVersion : "NULL");
    }
    // Stands outside the success branch, so the string is released whether or not the call
    // succeeded.
    QOR_FREE(pszVersion);
  }
  QOR_TRACE_LEAVE();
}

/* The general part of the usage: the arguments and the data file. The
** argument stands in brackets 21 characters wide, its description starts
** in column 32, examples and value lists in column 36. */
static const char *const sapszGeneralUsage[] = {
    "Usage:   -u=<user-id> -p=<password> -g=<group>\n",
    "\n",
    "         -i=<data_file>     ,  where <data_file> specifies an input data file.\n",
    "                               The data file holds optional option lines\n",
    "                               'OPTION = <option_value>', then the header line,\n",
    "                               which must start with '!' followed by the field\n",
    "                               separator and the field names separated by it,\n",
    "                               then the data lines with the field values\n",
    "                               separated by the same character, e.g.\n",
    "                                            !~ItemID~RevID~Name\n",
    "                                                ITEM-001~A~Bracket\n",
    "\n",
    "       [ -h                ],  displays full help on all modes.\n",
    "       [ -h=<mode>|args    ],  displays <mode> specific help or just arguments.\n",
    "\n",
    "       [ -m=<mode>         ],  where <mode> specifies the type of data to upload.\n",
    "   or  [ -mode=<mode>      ]   The available modes are...\n",
    "                                   items\n",
    "                                   bom | bom_add\n",
    "                                   forms | create_forms | update_forms\n",
    "                                   relations\n",
    "                                   folder_create | folder_insert\n",
    "                                   datasets\n",
    "                                   projects      (VxEng V9+)\n",
    "                                   kivra         (VxEng V8+)\n",
    "                                   identifiers   (VxEng V9+)\n",
    "                                   mfg           (VxEng V9+)\n",
    "\n",
    "       [ -cfg=<config_file>],  where <config_file> is a file containing\n",
    "                               option lines of the form\n",
    "                                   OPTION = <option_value>\n",
    "                               with ON or OFF as the value of on/off options.\n",
    "\n",
    "       [ -o=<out_file>     ],  where <out_file> specifies an output log file\n",
    "                               (default '<data_file>.log').\n",
    "\n",
    "       [ -r=<repeat_file>  ],  where <repeat_file> specifies a repeat file\n",
    "                               (default '<data_file>.rep').\n",
    "\n",
    "       [ -v                ],  turns on Verbose output, e.g. to get attachment details.\n",
    "\n",
    "       [ -debug=<level>    ],  where <level> = 1|2|4|8|16|32 | MAX\n",
    "                               Levels add up (3 = 1 + 2). The trace goes to\n",
    "                               standard error, e.g.\n",
    "                                   qor_data_upload <-args> 2> debug.log\n",
    "                               The environment variable DEBUG_MAX switches on\n",
    "                               every level; DEBUG_FILE_NAME names a trace file.\n",
};

// Prints the general part first and then hands pszMode on unchanged to QOR_UPL_module_usage for
// the part on the modes. It does not return: the process ends with status 0, so a caller must
// finish whatever it needs done beforehand.
void QOR_UPL_print_usage(const char *pszMode) {
  QOR_TRACE_ENTER("QOR_UPL_print_usage");
  for (const char *pszLine : sapszGeneralUsage) std::printf("%s", pszLine);
  QOR_UPL_module_usage(pszMode);
  std::printf("\n");
  // Has to come before the exit, which never returns, or the trace would show the function entered
  // but not left.
  QOR_TRACE_LEAVE();
  std::exit(0);
}

// Ends the process with status 2, where the full usage ends it with 0, so a calling script can
// tell the two apart.
void QOR_UPL_exit_with_usage_hint(void) {
  std::printf("\n");
  std::printf("Use the '-h' argument to display program usage.\n");
  std::printf("\n");
  std::exit(2);
}

// Lays out one option: 10 blanks, the name padded to 24, then " = " and the values, which so start
// after 37 characters. A name of 8 characters gets 16 blanks; one longer than 24 is not cut but
// pushes its values to the right.
void QOR_UPL_usage_option(const char *pszOption, const char *pszValues, const char *pszLine1,
                          const char *pszLine2, const char *pszLine3) {
  std::printf("\n");
  std::printf("%-*s%-*s = %s\n", 10, "", 24, qor_text_or_null(pszOption),
              qor_text_or_null(pszValues));
  // Three blanks take the place of " = ", which keeps the description under the values. This line
  // is printed even for a null text, while the two after it are each left out when null,
  // independently of one another.
  std::printf("%-*s%-*s   %s\n", 10, "", 24, "", qor_text_or_null(pszLine1));
  if (pszLine2 != nullptr) std::printf("%-*s%-*s   %s\n", 10, "", 24, "", pszLine2);
  if (pszLine3 != nullptr) std::printf("%-*s%-*s   %s\n", 10, "", 24, "", pszLine3);
}

// Uses the same columns as QOR_UPL_usage_option, so fields and options line up in one listing; a
// change of the widths 10 and 24 belongs in both. A field has no values, so its first description
// line shares the row with the name.
void QOR_UPL_usage_field(const char *pszField, const char *pszLine1, const char *pszLine2,
                         const char *pszLine3) {
  std::printf("\n");
  std::printf("%-*s%-*s   %s\n", 10, "", 24, qor_text_or_null(pszField),
              qor_text_or_null(pszLine1));
  if (pszLine2 != nullptr) std::printf("%-*s%-*s   %s\n", 10, "", 24, "", pszLine2);
  if (pszLine3 != nullptr) std::printf("%-*s%-*s   %s\n", 10, "", 24, "", pszLine3);
}
