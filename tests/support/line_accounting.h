/*
** The accounting of a run's data lines, read from what the run wrote: its
** standard output (the result rows, each data line's first row headed by
** its line number "(0007)"), its output log (each error headed "ERROR (e):
** [line, repeat line]") and its repeat file. For the end-to-end tests that
** hold every mode to the same rules:
**
**   - every data line gets a result row or an error;
**   - a line with an error is in the repeat file exactly once, whole and
**     as the data file holds it, at the repeat line its errors name;
**   - the repeat file holds the header and nothing but such lines, each
**     with an error, and exactly the lines the test expects to fail;
**   - "Finished Successfully." only when no line failed;
**   - the summary's repeat count is the repeat file's, and no failure is
**     counted in the summary of a run whose repeat file is empty (the
**     single counts of objects found and used, "ALREADY EXISTED",
**     "ALREADY ATTACHED" and "EXISTING", are no failures);
**   - a row that shows a "not done" status word belongs to a line with an
**     error (not_done_row_faults);
**   - every word of every row's status and notes is a word of the status
**     table, split as the program splits it (unknown_word_faults, read
**     from the run's CSV log, whose columns are whole; every run of
**     UploadRun checks the same through recorded_row_word_faults).
**
** Data lines are the lines after the header that are not blank, not
** comments ("#") and come before END-OF-FILE, as the data file holds them
** (only their line end is cut). Each broken rule is one message naming
** the mode and the line.
**
**   std::vector<std::string> broken = qor_test::line_accounting_faults(
**       "ITEMS", data, out, read("data.log"), read("data.rep"), {"NOPE-1~A"});
**   EXPECT_TRUE(broken.empty()) << qor_test::joined(broken);
*/
#ifndef QOR_TEST_LINE_ACCOUNTING_H
#define QOR_TEST_LINE_ACCOUNTING_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qor_upl_status_words.h"

namespace qor_test {

/* A line of a text without its line end ("\n" or "\r\n"). */
inline std::vector<std::string> text_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

/* The text without blanks and tabs at either end. */
inline std::string blank_trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/* One data line: its line number in the data file and its text. */
struct DataLine {
  int number;
  std::string text;
};

/* The data lines of a data file's text, and its header line (trimmed). */
inline std::vector<DataLine> data_lines(const std::string &data, std::string *header) {
  std::vector<DataLine> lines;
  std::vector<std::string> all = text_lines(data);
  bool after_header = false;
  for (size_t i = 0; i < all.size(); i++) {
    if (all[i].rfind("END-OF-FILE", 0) == 0) break;
    std::string trimmed = blank_trimmed(all[i]);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (trimmed[0] == '!') {
      if (!after_header && header != nullptr) *header = trimmed;
      after_header = true;
      continue;
    }
    if (after_header) lines.push_back({(int)i + 1, all[i]});
  }
  return lines;
}

/* The messages joined one a line, for a failure text. */
inline std::string joined(const std::vector<std::string> &messages) {
  std::string text;
  for (const std::string &message : messages) text += message + "\n";
  return text;
}

/* Whether a log entry is the error of a data line: "ERROR (1): [7, 2] ..."
** or, for a failed platform call, "ERROR (1)[ITK 7027]: [7, 2] ...", with
** the data-file line and the repeat-file line it names. */
inline bool log_error_of_line(const std::string &entry, int *number, int *repeat_line) {
  size_t at = entry.find("ERROR (");
  size_t open = at == std::string::npos ? at : entry.find(": [", at);
  return open != std::string::npos &&
         std::sscanf(entry.c_str() + open, ": [%d, %d]", number, repeat_line) == 2;
}

/* The broken rules of one run of the mode on the data text, given what it
** printed (out), its log, its repeat file, and the data lines expected in
** the repeat file (as written in the data text). */
inline std::vector<std::string> line_accounting_faults(
    const std::string &mode, const std::string &data, const std::string &out,
    const std::string &log, const std::string &repeat, const std::vector<std::string> &expected) {
  std::vector<std::string> faults;
  auto fault = [&](int number, const std::string &text, const std::string &what) {
    faults.push_back(mode + ", data line " + std::to_string(number) + " [" + text + "]: " + what);
  };
  std::string header;
  std::vector<DataLine> lines = data_lines(data, &header);

  /* data-file line numbers that head a result row, and each line's errors
  ** with the repeat-file line they name */
  std::set<int> rowed;
  for (const std::string &row : text_lines(out)) {
    if (row.size() > 2 && row[0] == '(' && row.find(")[") != std::string::npos)
      rowed.insert(std::atoi(row.c_str() + 1));
  }
  std::map<int, std::set<int>> errors; /* data-file line -> repeat lines named */
  for (const std::string &entry : text_lines(log)) {
    int number = 0, repeat_line = 0;
    if (log_error_of_line(entry, &number, &repeat_line)) errors[number].insert(repeat_line);
  }

  std::vector<std::string> repeated = text_lines(repeat);
  if (!repeated.empty() && repeated[0] != header)
    faults.push_back(mode + ": the repeat file starts with [" + repeated[0] +
                     "], not the header [" + header + "]");
  std::multiset<std::string> expected_left(expected.begin(), expected.end());
  std::map<std::string, int> in_data;
  for (const DataLine &line : lines) in_data[line.text]++;
  std::map<std::string, int> in_repeat;
  for (size_t r = 1; r < repeated.size(); r++) {
    const std::string &text = repeated[r];
    if (++in_repeat[text] > in_data[text])
      faults.push_back(mode + ": repeat line " + std::to_string(r + 1) + " [" + text + "] is " +
                       (in_data[text] == 0 ? "no data line of the input"
                                           : "there more often than in the input"));
  }

  for (const DataLine &line : lines) {
    auto found = errors.find(line.number);
    bool has_error = found != errors.end();
    auto wanted = expected_left.find(line.text);
    bool expect_repeat = wanted != expected_left.end();
    if (expect_repeat) expected_left.erase(wanted);
    if (!has_error && rowed.count(line.number) == 0) fault(line.number, line.text, "no row and no error");
    if (expect_repeat && !has_error) fault(line.number, line.text, "expected to fail, but has no error");
    if (!expect_repeat && has_error) fault(line.number, line.text, "has an error, but was expected to be done");
    if (!has_error) continue;
    if (found->second.size() != 1) {
      fault(line.number, line.text, "its errors name more than one repeat line");
      continue;
    }
    int repeat_line = *found->second.begin();
    if (repeat_line < 2 || repeat_line > (int)repeated.size())
      fault(line.number, line.text, "its errors name repeat line " + std::to_string(repeat_line) +
                                        ", which the repeat file does not have");
    else if (repeated[repeat_line - 1] != line.text)
      fault(line.number, line.text,
            "repeat line " + std::to_string(repeat_line) + " is [" + repeated[repeat_line - 1] +
                "], not the line as written");
  }
  for (const std::string &left : expected_left)
    faults.push_back(mode + ": [" + left + "] is expected to fail but is no data line");

  /* every repeat line is a line with an error */
  std::set<int> named;
  for (const auto &entry : errors) named.insert(entry.second.begin(), entry.second.end());
  for (size_t r = 1; r < repeated.size(); r++)
    if (named.count((int)r + 1) == 0)
      faults.push_back(mode + ": repeat line " + std::to_string(r + 1) + " [" + repeated[r] +
                       "] has no error");

  /* the end of the run and the summary agree with the repeat file */
  size_t failed_lines = repeated.size() > 1 ? repeated.size() - 1 : 0;
  bool success = out.find("Finished Successfully.") != std::string::npos;
  if (success != (failed_lines == 0))
    faults.push_back(mode + (success ? ": \"Finished Successfully.\" with failed lines"
                                     : ": no \"Finished Successfully.\" though no line failed"));
  std::string count_row =
      "[" + std::to_string(failed_lines) + "] lines written to repeat file [";
  /* a run that a line whose changes could not be stored stops prints no
  ** summary: its exit code is the caller's to check */
  bool stopped = out.find("Stopping!") != std::string::npos;
  if (failed_lines > 0 && !stopped && out.find(count_row) == std::string::npos)
    faults.push_back(mode + ": the summary does not count " + std::to_string(failed_lines) +
                     " repeat lines");
  if (failed_lines == 0) {
    /* single counts of objects found in the store and used: no failure,
    ** though a single count stands in the Failed column */
    const char *const not_failures[] = {"ALREADY EXISTED", "ALREADY ATTACHED", "EXISTING"};
    for (const std::string &row : text_lines(out)) {
      bool counts_use = false;
      for (const char *action : not_failures)
        counts_use = counts_use || (row.find(std::string(" ") + action + " ") != std::string::npos &&
                                    row.find("Successfully: [") == std::string::npos);
      if (counts_use) continue;
      for (const char *label : {"Failed: [", "Errors: ["}) {
        size_t at = row.find(label);
        if (at != std::string::npos && std::atoi(row.c_str() + at + std::string(label).size()) > 0)
          faults.push_back(mode + ": the summary counts a failure, but no line failed: " + row);
      }
    }
  }
  return faults;
}

/* The broken rules for rows that show "not done" words: each word is shown
** by at least one result row, and the data line of every row that shows it
** has an error (so, by the rules above, its repeat line). A row belongs to
** the data line named by the last "(0007)" heading at or above it. */
inline std::vector<std::string> not_done_row_faults(const std::string &mode, const std::string &out,
                                                    const std::string &log,
                                                    const std::vector<std::string> &words) {
  std::set<int> failed;
  for (const std::string &entry : text_lines(log)) {
    int number = 0, repeat_line = 0;
    if (log_error_of_line(entry, &number, &repeat_line)) failed.insert(number);
  }
  std::vector<std::string> faults;
  for (const std::string &word : words) {
    int line = 0, shown = 0;
    for (const std::string &row : text_lines(out)) {
      if (row.size() > 2 && row[0] == '(' && row.find(")[") != std::string::npos)
        line = std::atoi(row.c_str() + 1);
      bool is_row = row.find("] ") != std::string::npos && (row[0] == '(' || row[0] == ' ');
      if (!is_row || row.find(word) == std::string::npos) continue;
      shown++;
      if (failed.count(line) == 0)
        faults.push_back(mode + ", data line " + std::to_string(line) + ": its row shows \"" +
                         word + "\" but the line has no error: " + row);
    }
    if (shown == 0) faults.push_back(mode + ": no row shows \"" + word + "\"");
  }
  return faults;
}

/* The records of a CSV text: fields split at commas, a quoted field's
** doubled quotes made single, line ends inside quotes kept. */
inline std::vector<std::vector<std::string>> csv_records(const std::string &text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
      any = true;
    } else if (c == '\n') {
      if (!field.empty() && field.back() == '\r') field.pop_back();
      record.push_back(field);
      records.push_back(record);
      record.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (any) {
    record.push_back(field);
    records.push_back(record);
  }
  return records;
}

/* The text without the line's error and warning marks that the row writer
** adds to the notes after it read the row's words (" (Errno 3)", " (Warning 1)"). */
inline std::string without_message_marks(std::string notes) {
  for (const char *mark : {" (Warning ", " (Errno "}) {
    size_t at = notes.rfind(mark);
    if (at != std::string::npos && notes.back() == ')' &&
        notes.find_first_not_of("0123456789", at + std::strlen(mark)) == notes.size() - 1)
      notes.erase(at);
  }
  return notes;
}

/* The words of one row's status and notes that the status table does not
** hold, one message each (naming the word, the mode, the data line and the
** row's columns), added to the faults. */
inline void row_unknown_word_faults(const std::string &mode, int line, const std::string &type,
                                    const std::string &name, std::string status, std::string notes,
                                    std::vector<std::string> *faults) {
  const std::string shown = "[" + blank_trimmed(type) + "] [" + blank_trimmed(name) + "] [" +
                            status + "] - [" + notes + "]";
  /* each unknown word is named, then taken out of its column for the next */
  char word[512];
  while (QOR_UPL_row_unknown_word(status.c_str(), notes.c_str(), word, sizeof word) != 0 &&
         word[0] != '\0') {
    faults->push_back(mode + ", data line " + std::to_string(line) + ": \"" + word +
                      "\" is no word of the status table: " + shown);
    std::string *column = status.find(word) != std::string::npos ? &status : &notes;
    column->erase(column->find(word), std::strlen(word));
  }
}

/* The rows of a run's CSV log (its heading and the lines of messages left
** out) whose status or notes show a word the status table does not hold:
** one message each, naming the word, the mode and the data line. */
inline std::vector<std::string> unknown_word_faults(const std::string &mode,
                                                    const std::string &csv_log) {
  std::vector<std::string> faults;
  int line = 0;
  bool heading = true;
  for (const std::vector<std::string> &record : csv_records(csv_log)) {
    if (heading) {
      heading = false;
      continue;
    }
    if (record.size() < 6 || record[1].empty()) continue; /* a line's error or warning */
    std::string label = blank_trimmed(record[0]);
    if (label.size() > 2 && label[0] == '(') line = std::atoi(label.c_str() + 1);
    row_unknown_word_faults(mode, line, record[2], record[3], record[4],
                            without_message_marks(record[5]), &faults);
  }
  return faults;
}

/* The same for the row words a run recorded where QOR_UPL_ROW_WORDS told
** it (each row "<line> <status length> <notes length>\n", the two columns'
** bytes, "\n"; the record of a run cut off may end within a row, which is
** left out). */
inline std::vector<std::string> recorded_row_word_faults(const std::string &mode,
                                                         const std::string &recorded) {
  std::vector<std::string> faults;
  size_t at = 0;
  while (at < recorded.size()) {
    size_t end = recorded.find('\n', at);
    int line = 0;
    size_t status_length = 0, notes_length = 0;
    if (end == std::string::npos ||
        std::sscanf(recorded.c_str() + at, "%d %zu %zu", &line, &status_length, &notes_length) !=
            3 ||
        end + 1 + status_length + notes_length + 1 > recorded.size())
      break;
    std::string status = recorded.substr(end + 1, status_length);
    std::string notes = recorded.substr(end + 1 + status_length, notes_length);
    row_unknown_word_faults(mode, line, "", "", status, notes, &faults);
    at = end + 1 + status_length + notes_length + 1;
  }
  return faults;
}

}  // namespace qor_test

#endif
