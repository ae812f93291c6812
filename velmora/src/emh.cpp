/*
** EMH_: the error stack of the session.
**
** The stack is kept in std containers; EMH_ask_errors hands out arrays that
** the toolkit owns and rebuilds them on every call, so they stay valid until
** the next EMH_ call or failing toolkit call, as the platform promises.
*/
#include "velmora/emh.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmora/error_codes.h"
#include "velmora/mem.h"

namespace {
struct ErrorStack {
  std::vector<int> severities;
  std::vector<int> codes;
  std::vector<std::string> texts;
  std::vector<char *> text_ptrs; /* what EMH_ask_errors hands out */
};
ErrorStack g_stack;

/* The table's text of a code, with "%s" replaced by s1 (as data, never as a
** format), or a generic text for codes the table does not know. */
std::string error_text(int code, const char *s1) {
  const char *text = velmora_error_text(code);
  if (text == nullptr) return "unknown error " + std::to_string(code);
  std::string out = text;
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, s1 != nullptr ? s1 : "");
  return out;
}

char *mem_copy(const std::string &text) {
  char *copy = static_cast<char *>(MEM_alloc((int)text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void push(int severity, int code, const std::string &text) {
  g_stack.severities.push_back(severity);
  g_stack.codes.push_back(code);
  g_stack.texts.push_back(text);
}
}  // namespace

/* Pushes an error with the table's text of the code. Returns the code. */
int EMH_store_error(int severity, int code) {
  push(severity, code, error_text(code, nullptr));
  return code;
}

/* Pushes an error whose text embeds one argument. Returns the code. */
int EMH_store_error_s1(int severity, int code, const char *s1) {
  push(severity, code, error_text(code, s1));
  return code;
}

/* Answers the whole stack, oldest first. The arrays belong to the toolkit. */
int EMH_ask_errors(int *n_errors, int **severities, int **codes, char ***texts) {
  if (n_errors) *n_errors = 0;
  if (severities) *severities = nullptr;
  if (codes) *codes = nullptr;
  if (texts) *texts = nullptr;
  if (g_stack.codes.empty()) return 0;
  g_stack.text_ptrs.clear();
  for (std::string &text : g_stack.texts) g_stack.text_ptrs.push_back(text.data());
  if (n_errors) *n_errors = (int)g_stack.codes.size();
  if (severities) *severities = g_stack.severities.data();
  if (codes) *codes = g_stack.codes.data();
  if (texts) *texts = g_stack.text_ptrs.data();
  return 0;
}

/* Gives a MEM_ copy of the text of a code. While the stack holds an error
** of the code, its newest entry's text is given, with the argument it was
** raised with (the call or type it names); else the table's text. */
int EMH_ask_error_text(int code, char **text) {
  if (text == nullptr) return EMH_store_error(EMH_severity_error, VM_invalid_argument);
  for (size_t i = g_stack.codes.size(); i-- > 0;) {
    if (g_stack.codes[i] != code) continue;
    *text = mem_copy(g_stack.texts[i]);
    return 0;
  }
  *text = mem_copy(error_text(code, nullptr));
  return 0;
}

/* As EMH_ask_error_text; the object is not used. */
int EMH_get_error_string(tag_t object, int code, char **text) {
  (void)object;
  return EMH_ask_error_text(code, text);
}

int EMH_clear_errors(void) {
  g_stack.severities.clear();
  g_stack.codes.clear();
  g_stack.texts.clear();
  g_stack.text_ptrs.clear();
  return 0;
}

/* Drops the newest entry with the code; nothing when there is none. */
int EMH_clear_last_error(int code) {
  for (size_t i = g_stack.codes.size(); i-- > 0;) {
    if (g_stack.codes[i] != code) continue;
    g_stack.severities.erase(g_stack.severities.begin() + (long)i);
    g_stack.codes.erase(g_stack.codes.begin() + (long)i);
    g_stack.texts.erase(g_stack.texts.begin() + (long)i);
    break;
  }
  return 0;
}
