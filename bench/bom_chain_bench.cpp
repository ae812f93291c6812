/* A structure N levels deep whose occurrences name no child BOM view (each
** line's view is found by the view type of the line above it), walked down
** from its top line as a structure search walks it: each line's children
** listed, its revision and its children flag read. The walk must cost in
** proportion to the lines it visits, not to the lines times the depth.
** Prints the seconds to build the chain and to walk it.
**
**   build/bench/bom_chain_bench [levels ...]     default: 1000
**
** Each size gets a fresh store in a temporary folder, removed afterwards. */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "upload_bench.h"
#include "velmora/admin.h"
#include "velmora/batch.h"
#include "velmora/velmora.h"

namespace {

using namespace qor_bench;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/* A stored item with revision A. */
struct Part {
  tag_t item = NULLTAG, rev = NULLTAG;
};

/* A new object of the class with a text attribute set; NULLTAG on failure. */
tag_t new_object(const char *class_name, const char *attr, const std::string &text) {
  tag_t class_id = NULLTAG, attr_id = NULLTAG, object = NULLTAG;
  if (POM_class_id_of_class(class_name, &class_id) != 0 || POM_attr_id_of_attr(attr, class_name, &attr_id) != 0 ||
      POM_create_instance(class_id, &object) != 0 || POM_set_attr_string(1, &object, attr_id, text.c_str()) != 0)
    return NULLTAG;
  return object;
}

bool make_part(const std::string &id, Part *part) {
  tag_t items_tag = NULLTAG, type = NULLTAG;
  part->item = new_object("Item", "item_id", id);
  part->rev = new_object("ItemRevision", "item_revision_id", "A");
  return part->item != NULLTAG && part->rev != NULLTAG && POM_attr_id_of_attr("object_type", "Item", &type) == 0 &&
         POM_set_attr_string(1, &part->item, type, "Item") == 0 && AOM_save(part->item) == 0 &&
         POM_attr_id_of_attr("items_tag", "ItemRevision", &items_tag) == 0 &&
         POM_set_attr_tag(1, &part->rev, items_tag, part->item) == 0 && AOM_save(part->rev) == 0;
}

/* The chain top first: each part's structure holds the next part, its
** occurrence naming the item alone. */
bool build_chain(int levels, Part *top) {
  tag_t view_type = NULLTAG;
  if (PS_ask_default_view_type(&view_type) != 0) return false;
  std::vector<Part> parts(levels + 1);
  if (VELMORA_begin_line() != 0) return false;
  for (int i = 0; i <= levels; i++)
    if (!make_part("CHAIN-" + std::to_string(i), &parts[i])) return false;
  for (int i = 0; i < levels; i++) {
    tag_t bv = NULLTAG, bvr = NULLTAG, *made = nullptr;
    if (PS_create_bom_view(view_type, "", "", parts[i].item, &bv) != 0 || AOM_save(bv) != 0 ||
        PS_create_bvr(bv, "", "", FALSE, parts[i].rev, &bvr) != 0 || AOM_save(bvr) != 0 ||
        PS_create_occurrences(bvr, parts[i + 1].item, NULLTAG, 1, &made) != 0 || AOM_save(bvr) != 0)
      return false;
    MEM_free(made);
  }
  *top = parts[0];
  return VELMORA_end_line() == 0;
}

/* Walks from the top line to the bottom; the number of levels reached. */
int walk(const Part &top) {
  int revision_attr = 0, children_attr = 0;
  tag_t window = NULLTAG, line = NULLTAG;
  if (BOM_line_look_up_attribute("bl_revision", &revision_attr) != 0 ||
      BOM_line_look_up_attribute("bl_has_children", &children_attr) != 0 || BOM_create_window(&window) != 0 ||
      BOM_set_window_top_line(window, NULLTAG, top.rev, NULLTAG, &line) != 0)
    return -1;
  int depth = 0;
  for (;;) {
    int n = 0;
    tag_t *children = nullptr;
    if (BOM_line_ask_child_lines(line, &n, &children) != 0 || n == 0) {
      MEM_free(children);
      break;
    }
    line = children[0];
    MEM_free(children);
    tag_t rev = NULLTAG;
    logical has_children = FALSE;
    if (BOM_line_ask_attribute_tag(line, revision_attr, &rev) != 0 || rev == NULLTAG ||
        BOM_line_ask_attribute_logical(line, children_attr, &has_children) != 0)
      break;
    depth++;
  }
  BOM_close_window(window);
  return depth;
}

}  // namespace

int main(int argc, char **argv) {
  for (int levels : run_sizes(argc, argv, {1000})) {
    std::string folder = fresh_bench_folder("bom_chain_bench", levels);
    if (folder.empty()) return 1;
    setenv("VELMORA_STORE", (folder + "/store.db").c_str(), 1);
    if (ITK_init_module("bench", kPassword, nullptr) != 0) {
      std::fprintf(stderr, "cannot log in\n");
      return 1;
    }
    auto start = std::chrono::steady_clock::now();
    Part top;
    if (!build_chain(levels, &top)) {
      std::fprintf(stderr, "cannot build the chain\n");
      return 1;
    }
    double built = seconds_since(start);
    start = std::chrono::steady_clock::now();
    int reached = walk(top);
    double walked = seconds_since(start);
    std::printf("chain of %5d levels without child views  built %7.2f s  walked %7.3f s  levels reached %d\n",
                levels, built, walked, reached);
    std::fflush(stdout);
    ITK_exit_module(TRUE);
    std::filesystem::remove_all(folder);
  }
  return 0;
}
