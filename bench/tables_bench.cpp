// How fast the table parser turns tab-separated text into typed rows.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/Log.h"
#include "game/data/TableParser.h"
#include "game/data/TableRows.h"
#include "game/data/TableTextSource.h"

namespace {

using namespace arcroll;

// Builds a header line and then one tab-separated line per row, with ids counting up from 1. Row 3
// becomes 3, the list 0.1,0.2,0.3,0.4, a quoted 0.5, 2 and 30.
std::string makeTable(int rows) {
    std::string text = "id\trate\trate_0\ttype\tvalue\n";
    for (int i = 1; i <= rows; ++i) {
        text += std::to_string(i) + "\t0.1,0.2,0.3,0.4\t\"0.5\"\t2\t" + std::to_string(i * 10) + "\n";
    }
    return text;
}

void BM_ParseKeyRewardTable(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string text = makeTable(rows);
    // The callback ignores the table name and returns a fresh copy of the text, so any call made
    // inside Parse adds that copy to the measured time.
    TableTextSource::SetTableTexts([&](std::string_view) { return std::optional<std::string>(text); });
    for (auto _ : state) {
        auto parsed = TableParser::Parse<KeyRewardData>("bench");
        benchmark::DoNotOptimize(parsed);
        if (!parsed || parsed->size() != static_cast<std::size_t>(rows)) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    // The callback refers to the local text, so it is taken out before that string goes away.
    TableTextSource::SetTableTexts(nullptr);
}
BENCHMARK(BM_ParseKeyRewardTable)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
