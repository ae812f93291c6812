/* Cost of the trace macros in a function that uses them all, with every
** trace flag off (the normal run) beside the same function untraced. */
#include <benchmark/benchmark.h>

#include "qor_trace.h"

namespace {
int succeed(int value) { return value & 0; }

__attribute__((noinline)) int traced(int value) {
  QOR_TRACE_ENTER("traced");
  QOR_TRACE("Value = [%d]\n", value);
  if (QOR_CALL(succeed(value)) != 0) {
    QOR_TRACE_LEAVE("traced(Call failed)");
    return giLastRetCode;
  }
  char *pszNothing = nullptr;
  QOR_FREE(pszNothing);
  QOR_TRACE_LEAVE();
  return value + 1;
}

__attribute__((noinline)) int untraced(int value) {
  if (succeed(value) != 0) return 1;
  return value + 1;
}
}  // namespace

static void BM_TracedFunctionFlagsOff(benchmark::State &state) {
  int value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(value = traced(value));
}
BENCHMARK(BM_TracedFunctionFlagsOff);

static void BM_UntracedFunction(benchmark::State &state) {
  int value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(value = untraced(value));
}
BENCHMARK(BM_UntracedFunction);

BENCHMARK_MAIN();
