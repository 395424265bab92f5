// Composes one song of the catalogue and renders it: a WAV for the encoder and
// the events file the chart generator reads.
//   arcroll_songgen --catalogue FILE --id N --wav OUT.wav --events OUT.json [--seconds S]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Catalogue.h"
#include "Composer.h"
#include "Events.h"
#include "Synth.h"
#include "Wav.h"

int main(int argc, char** argv) {
    std::string catalogue, wav, events;
    int id = 0;
    double seconds = 0;
    // Flags come in pairs with their values; unknown pairs are skipped.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--catalogue")
            catalogue = argv[i + 1];
        else if (a == "--id")
            id = std::atoi(argv[i + 1]);
        else if (a == "--wav")
            wav = argv[i + 1];
        else if (a == "--events")
            events = argv[i + 1];
        else if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
    }
    // Id 0 stands for not given, and atoi also yields 0 for text that isn't a number, so no song
    // can use 0. The events path may be left out, though the song is then rendered without them.
    if (catalogue.empty() || wav.empty() || id == 0) {
        std::fprintf(
            stderr,
            "usage: arcroll_songgen --catalogue FILE --id N --wav OUT [--events OUT] [--seconds S]\n");
        return 2;
    }
    songgen::SongFacts facts;
    std::string error;
    if (!songgen::readCatalogueEntry(catalogue, id, facts, error)) {
        std::fprintf(stderr, "songgen: %s\n", error.c_str());
        return 1;
    }
    // A positive length replaces the catalogue's before composing, so the music is written to that
    // length and not cut afterwards.
    if (seconds > 0)
        facts.seconds = seconds;
    // The audio and the events both come from this one score, which keeps the chart's times in
    // step with the sound.
    songgen::Score score = songgen::compose(facts);
    songgen::Stereo audio = songgen::render(score);
    if (!songgen::writeWav16(wav, audio.samples, 2, audio.rate)) {
        std::fprintf(stderr, "songgen: cannot write %s\n", wav.c_str());
        return 1;
    }
    // The WAV is already on disk here, so a failure now leaves it without matching events.
    if (!events.empty()) {
        std::ofstream out(events, std::ios::trunc);
        out << songgen::eventsJson(score, facts.difficulty).dump(1) << "\n";
        if (!out) {
            std::fprintf(stderr, "songgen: cannot write %s\n", events.c_str());
            return 1;
        }
    }
    return 0;
}
