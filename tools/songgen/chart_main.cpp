// Turns a song's events into its chart and refuses to write a chart that breaks
// the clearability rules.
//   arcroll_chartgen --events IN.json --out Notes/ID [--guide-id 1001]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Events.h"
#include "game/chart/ChartGen.h"

int main(int argc, char** argv) {
    std::string events, outPath;
    int guideId = 1001;
    // Arguments are read as flag and value pairs. An unknown flag is skipped along with its value,
    // and a flag left without a value at the end is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--events")
            events = argv[i + 1];
        else if (a == "--out")
            outPath = argv[i + 1];
        else if (a == "--guide-id")
            guideId = std::atoi(argv[i + 1]);
    }
    if (events.empty() || outPath.empty()) {
        std::fprintf(stderr, "usage: arcroll_chartgen --events IN --out FILE [--guide-id ID]\n");
        return 2;
    }
    std::ifstream in(events);
    if (!in) {
        std::fprintf(stderr, "chartgen: cannot open %s\n", events.c_str());
        return 1;
    }
    songgen::Score score;
    int difficulty = 1;
    std::string error;
    nlohmann::json doc;
    // The parser throws on malformed JSON, while scoreFromEvents reports trouble through its
    // return value and error text; both end in exit code 1.
    try {
        doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chartgen: %s: %s\n", events.c_str(), e.what());
        return 1;
    }
    if (!songgen::scoreFromEvents(doc, score, difficulty, error)) {
        std::fprintf(stderr, "chartgen: %s: %s\n", events.c_str(), error.c_str());
        return 1;
    }
    songgen::ChartOptions opt;
    opt.difficulty = difficulty;
    // Only the song whose id equals guideId gets the guide option, so with the default 1001 every
    // other id builds an ordinary chart.
    opt.guide = score.id == guideId;
    auto chart = songgen::generateChart(score, opt);
    // An empty string means the chart passed. The check must stay ahead of opening the output,
    // because opening truncates: a rejected chart leaves an earlier file as it was.
    std::string problem = songgen::checkChart(chart);
    if (!problem.empty()) {
        std::fprintf(stderr, "chartgen: song %d: %s\n", score.id, problem.c_str());
        return 1;
    }
    std::ofstream out(outPath, std::ios::trunc);
    out << songgen::chartJson(chart).dump() << "\n";
    if (!out) {
        std::fprintf(stderr, "chartgen: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
