// Cuts a font down to the letters the game's texts use, so the packaged fonts
// stay small (a CJK font falls from about 16 MB to a few hundred kB):
//
//   arcroll_fontsubset --table content/Tables/Languages.txt --columns Japanese
//       --font NotoSansCJK-Regular.ttc --index 0 --out Fonts/NotoSansCJKjp-Regular.otf
//
// The subset holds every code point of the named columns of the Languages
// table (or of every column with --columns all) plus printable ASCII, which
// numbers and player names need; a letter outside it is found in the system's
// fonts at run time. Every layout feature is kept, so Arabic joining and Thai
// marks still shape. Prints the packaged size.
#include <hb-subset.h>
#include <hb.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace {

struct Options {
    std::string table;
    std::string columns;
    std::string font;
    unsigned index = 0;
    std::string out;
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(text);
    while (std::getline(in, cell, separator)) {
        out.push_back(cell);
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The code points of the chosen columns of the table (the header is the second non-empty line).
bool collect(const Options& o, std::set<char32_t>& out) {
    std::ifstream in(o.table, std::ios::binary);
    if (!in) {
        std::cerr << "fontsubset: cannot read " << o.table << "\n";
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!trimmed(line).empty()) {
            lines.push_back(line);
        }
    }
    if (lines.size() < 2) {
        std::cerr << "fontsubset: " << o.table << " has no header\n";
        return false;
    }
    const std::vector<std::string> header = split(lines[1], '\t');
    const std::vector<std::string> wanted = split(o.columns, ',');
    std::vector<std::size_t> columns;
    for (std::size_t c = 1; c < header.size(); ++c) {
        const std::string name = trimmed(header[c]);
        for (const std::string& w : wanted) {
            if (w == "all" || w == name) {
                columns.push_back(c);
            }
        }
    }
    if (columns.size() < (o.columns == "all" ? 1 : wanted.size())) {
        std::cerr << "fontsubset: " << o.table << " lacks a column of " << o.columns << "\n";
        return false;
    }
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::vector<std::string> cells = split(lines[r], '\t');
        for (std::size_t c : columns) {
            if (c < cells.size()) {
                for (char32_t cp : engine::text::utf8Decode(cells[c])) {
                    out.insert(cp);
                }
            }
        }
    }
    for (char32_t cp = 0x20; cp < 0x7F; ++cp) {
        out.insert(cp);
    }
    return true;
}

bool subset(const Options& o, const std::set<char32_t>& codePoints) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(o.font.c_str());
    if (!blob) {
        std::cerr << "fontsubset: cannot read " << o.font << "\n";
        return false;
    }
    hb_face_t* face = hb_face_create(blob, o.index);
    hb_blob_destroy(blob);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (char32_t cp : codePoints) {
        hb_set_add(unicodes, cp);
    }
    hb_set_t* features = hb_subset_input_set(input, HB_SUBSET_SETS_LAYOUT_FEATURE_TAG);
    hb_set_clear(features);
    hb_set_invert(features);  // every feature
    // Hinting instructions are most of a small subset's bytes; texts are drawn unhinted-quality anyway.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t* result = hb_subset_or_fail(face, input);
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    if (!result) {
        std::cerr << "fontsubset: subsetting " << o.font << " failed\n";
        return false;
    }
    hb_blob_t* bytes = hb_face_reference_blob(result);
    unsigned length = 0;
    const char* data = hb_blob_get_data(bytes, &length);
    const std::string temp = o.out + ".part";
    bool ok = false;
    if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
        ok = std::fwrite(data, 1, length, f) == length;
        ok = std::fclose(f) == 0 && ok;
    }
    ok = ok && std::rename(temp.c_str(), o.out.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        std::cerr << "fontsubset: cannot write " << o.out << "\n";
    } else {
        std::cout << "fontsubset: " << o.out << " " << length << " bytes, " << codePoints.size()
                  << " code points\n";
    }
    hb_blob_destroy(bytes);
    hb_face_destroy(result);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--table") {
            o.table = value;
        } else if (flag == "--columns") {
            o.columns = value;
        } else if (flag == "--font") {
            o.font = value;
        } else if (flag == "--index") {
            o.index = static_cast<unsigned>(std::stoul(value));
        } else if (flag == "--out") {
            o.out = value;
        } else {
            std::cerr << "fontsubset: unknown option " << flag << "\n";
            return 2;
        }
    }
    if (o.table.empty() || o.columns.empty() || o.font.empty() || o.out.empty()) {
        std::cerr << "usage: arcroll_fontsubset --table FILE --columns A,B|all --font FILE [--index N] --out "
                     "FILE\n";
        return 2;
    }
    std::set<char32_t> codePoints;
    return collect(o, codePoints) && subset(o, codePoints) ? 0 : 1;
}
