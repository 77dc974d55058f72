// Evaluation speed of TFormula against muparser parsing and evaluating the
// same calculation texts; TFormula should stay within twice muparser's time.
#include "calculation/tformula.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <muParser.h>

namespace {

// The same two texts in each evaluator's syntax.
const char *const kTypicalText = "2011*(1+0.811*(10g5))/(10+8)^(0.711)";
const char *const kTypicalMuparser = "2011*(1+0.811*log10(5))/(10+8)^0.711";
const char *const kFreeShapeText = "(167*(1+0.8*(10g5)))/((10+12)^(0.7))";
const char *const kFreeShapeMuparser = "(167*(1+0.8*log10(5)))/((10+12)^0.7)";

void BM_TFormulaCalc(benchmark::State &state, const char *text)
{
    const TFormula formula;
    const QString expression = QString::fromLatin1(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(formula.Calc(expression));
}

void BM_MuparserParseEval(benchmark::State &state, const char *text)
{
    mu::Parser parser;
    const std::string expression = text;
    for (auto _ : state) {
        parser.SetExpr(expression);
        benchmark::DoNotOptimize(parser.Eval());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_TFormulaCalc, typical, kTypicalText);
BENCHMARK_CAPTURE(BM_MuparserParseEval, typical, kTypicalMuparser);
BENCHMARK_CAPTURE(BM_TFormulaCalc, free_shape, kFreeShapeText);
BENCHMARK_CAPTURE(BM_MuparserParseEval, free_shape, kFreeShapeMuparser);

BENCHMARK_MAIN();
