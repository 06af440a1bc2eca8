// The cost of the script value's hot paths: integer and float arithmetic, string
// concatenation, comparison, copying and array element access.
#include <benchmark/benchmark.h>

#include "platform/rtl/variant.h"

namespace {

// A running sum: integer + integer, and float + integer.
void AddLoop(benchmark::State& state, Variant sum, Variant step) {
  for (auto _ : state) {
    sum = VarBinaryOp(VarOp::Add, sum, step);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK_CAPTURE(AddLoop, Integer, Variant(0), Variant(1));
BENCHMARK_CAPTURE(AddLoop, FloatAndInteger, Variant(0.0), Variant(1));

void Int64Multiply(benchmark::State& state) {
  Variant a(static_cast<long long>(3000000000LL)), b(7);
  for (auto _ : state) benchmark::DoNotOptimize(VarBinaryOp(VarOp::Mul, a, b));
}
BENCHMARK(Int64Multiply);

void FloatDivide(benchmark::State& state) {
  Variant a(7), b(3);
  for (auto _ : state) benchmark::DoNotOptimize(VarBinaryOp(VarOp::Divide, a, b));
}
BENCHMARK(FloatDivide);

void IntegerCompare(benchmark::State& state) {
  Variant a(7), b(9);
  for (auto _ : state) benchmark::DoNotOptimize(VarCompare(a, b));
}
BENCHMARK(IntegerCompare);

// Building a text of state.range(0) pieces one concatenation at a time.
void StringConcat(benchmark::State& state) {
  Variant piece("abcdefgh");
  for (auto _ : state) {
    Variant text("");
    for (int64_t i = 0; i < state.range(0); ++i) text = VarBinaryOp(VarOp::Add, text, piece);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StringConcat)->Arg(16)->Arg(256);

void StringCopy(benchmark::State& state) {
  Variant text(std::string(1000, 'x'));
  for (auto _ : state) {
    Variant copy = text;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(StringCopy);

void ArrayReadWrite(benchmark::State& state) {
  Variant a = Variant::createArray(0, 999);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) a.put(i, VarBinaryOp(VarOp::Add, a.at(i), Variant(1)));
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ArrayReadWrite);

}  // namespace
