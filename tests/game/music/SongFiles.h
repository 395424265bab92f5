#pragma once

// Song files the tests make: click tracks and tones written with libsndfile,
// and the game's own songs decoded and written again in another format.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace arcroll::testing {

// Mono or interleaved float samples written as `format` (an SF_FORMAT_* major|minor).
bool writeSongFile(const std::filesystem::path& file, const std::vector<float>& samples, int rate,
                   int channels, int format, const std::string& title = {}, const std::string& artist = {});

// A click on every beat (accented on the first of each bar) over a soft pad.
std::vector<float> clickTrack(double bpm, double seconds, int rate, double firstClick = 0.5);

// One of the game's own MP3 songs, decoded to interleaved stereo at its rate.
std::vector<float> shippedSong(int id, int& rate);

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

}  // namespace arcroll::testing
