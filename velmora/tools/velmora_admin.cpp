/*
** velmora_admin: administration of an object store.
*/
#include <cstdio>

int main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "velmora_admin: not built yet\n");
  return 2;
}
