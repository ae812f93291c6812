/* The forms modes of the real program on a generated file: CREATE_FORMS of
** N unattached forms of a test form type with three attribute columns
** (text, integer, date), then UPDATE_FORMS of the same file, where every
** form is found by the search among the unattached forms and updated.
** Prints lines per second and the peak memory of each run.
**
**   build/bench/forms_mode_bench [lines ...]     default: 10000
**
** Each size gets a fresh store in a temporary folder, removed afterwards.
** The program is the qor_data_upload built beside this benchmark. */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "upload_bench.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using namespace qor_bench;

const char *kFormType =
    "class BenchForm Form\n"
    "attr BenchForm text_1 string max=64\n"
    "attr BenchForm number_1 int\n"
    "attr BenchForm due_date date\n"
    "object BusinessType | name=BenchForm | kind=form | storage_class=BenchForm\n";

void write_forms_file(const std::string &file, int lines) {
  std::ofstream out(file);
  out << "!~FormName~FormType~F:text_1~F:number_1~FD:due_date\n";
  for (int i = 0; i < lines; i++)
    out << "BF-" << i << "~BenchForm~value " << i << "~" << i << "~0" << 1 + i % 9
        << "-Mar-2026 10:00\n";
}

}  // namespace

int main(int argc, char **argv) {
  for (int lines : run_sizes(argc, argv, {10000})) {
    std::string folder = fresh_bench_folder("forms_mode_bench", lines, kFormType);
    if (folder.empty()) return 1;
    std::string store = folder + "/store.db";
    write_forms_file(folder + "/forms.txt", lines);
    report("CREATE_FORMS, unattached", lines,
           run_upload(folder, store, {"-i=forms.txt", "-m=CREATE_FORMS"}));
    report("UPDATE_FORMS, the same file", lines,
           run_upload(folder, store, {"-i=forms.txt", "-m=UPDATE_FORMS"}));
    std::filesystem::remove_all(folder);
  }
  return 0;
}
