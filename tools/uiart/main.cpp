// Rasterises the game's vector UI art into a sprite atlas: a PNG and the atlas
// description the UI reads ("Atlas/<name>.json"). The source lists sprites,
// each a square cell of shapes drawn in order with 4 x 4 supersampling.
//
//   arcroll_uiart --source content/art/main.json --out <assets>/Resources/Atlas
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1 with straight alpha, meaning colour is not multiplied by a; the default
// is opaque white.
struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

Rgba parseColour(const std::string& hex) {
    // Only called once the length check below has passed, so each substr lies inside the string.
    // "#FF8000FF" gives 1, 0.502, 0 and 1.
    auto byte = [&](std::size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0; };
    if (hex.size() != 9 || hex[0] != '#') {
        throw std::runtime_error("colour must be #RRGGBBAA: " + hex);
    }
    return {byte(1), byte(3), byte(5), byte(7)};
}

struct Point {
    double x, y;
};

// Even-odd point-in-polygon.
bool insidePolygon(const std::vector<Point>& poly, double x, double y) {
    bool in = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested too. With no
    // points the loop never runs and the result is false.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        // Comparing with > on both ends counts a vertex shared by two edges consistently, and
        // rules out horizontal edges, so b.y - a.y is never zero in the division.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

// Projects the point on the segment and clamps to its ends. For (5, 3) against (0, 0) to (4, 0), t
// is 1.25, clamped to 1, and the distance is about 3.16. A segment of zero length acts as a point.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// Vertices alternate between the two radii, 180 / points degrees apart. As y points down,
// subtracting 90 puts the first tip at the top, and a positive rotation turns clockwise.
std::vector<Point> starPoints(double cx, double cy, double outer, double inner, int points, double rotation) {
    std::vector<Point> poly;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double angle = (rotation - 90.0) * kPi / 180.0 + i * kPi / points;
        poly.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return poly;
}

// A coverage test for one shape, in cell pixels (y down).
std::function<bool(double, double)> shapeTest(const json& s) {
    // Parameters are read once, here, and captured by value, so the returned test neither reads
    // JSON per sample nor depends on it staying alive. A missing key throws before drawing starts.
    const std::string kind = s.at("shape");
    if (kind == "circle") {
        const double cx = s.at("c")[0], cy = s.at("c")[1], r = s.at("r");
        return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
    }
    if (kind == "ring") {
        const double cx = s.at("c")[0], cy = s.at("c")[1], r0 = s.at("r0"), r1 = s.at("r1");
        const double from = s.value("from", 0.0), to = s.value("to", 360.0);
        return [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            // Swapping the atan2 arguments measures from the top: a point straight to the right
            // gives 90. Since the result lies in 0 to 360, from must not exceed to; an arc across
            // the top needs two rings.
            double angle = std::atan2(x - cx, -(y - cy)) * 180.0 / kPi;  // 0 at the top, clockwise
            if (angle < 0) {
                angle += 360.0;
            }
            return d >= r0 && d <= r1 && angle >= from && angle <= to;
        };
    }
    if (kind == "rect") {
        const double x0 = s.at("min")[0], y0 = s.at("min")[1], x1 = s.at("max")[0], y1 = s.at("max")[1];
        const double rad = s.value("radius", 0.0);
        return [=](double x, double y) {
            // qx and qy measure how far the point lies outside the rectangle inset by rad, so only
            // corners are rounded. With a 0 to 10 square and radius 2, (1, 1) gives 1.41 and is
            // kept, while (0.2, 0.2) gives 2.55 and is cut.
            const double qx = std::max({x0 + rad - x, 0.0, x - (x1 - rad)});
            const double qy = std::max({y0 + rad - y, 0.0, y - (y1 - rad)});
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 && std::hypot(qx, qy) <= rad + 1e-9;
        };
    }
    if (kind == "polygon") {
        std::vector<Point> poly;
        for (const auto& p : s.at("points")) {
            poly.push_back({p[0], p[1]});
        }
        return [poly](double x, double y) { return insidePolygon(poly, x, y); };
    }
    if (kind == "line") {
        const double ax = s.at("a")[0], ay = s.at("a")[1], bx = s.at("b")[0], by = s.at("b")[1];
        const double half = s.at("width").get<double>() / 2.0;
        // Distance is taken to the nearest point of the segment, so the line has round caps
        // reaching half the width past each end.
        return [=](double x, double y) { return segmentDistance(x, y, ax, ay, bx, by) <= half; };
    }
    if (kind == "star") {
        const auto poly = starPoints(s.at("c")[0], s.at("c")[1], s.at("outer"), s.at("inner"),
                                     s.value("points", 5), s.value("rotation", 0.0));
        return [poly](double x, double y) { return insidePolygon(poly, x, y); };
    }
    if (kind == "gear") {
        const double cx = s.at("c")[0], cy = s.at("c")[1], body = s.at("body"), tip = s.at("tip");
        const double hole = s.at("hole");
        const int teeth = s.at("teeth");
        return [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            // The hole is tested first, so it wins over the body; only points beyond the body
            // reach the tooth test.
            if (d < hole) {
                return false;
            }
            if (d <= body) {
                return true;
            }
            // Adding pi keeps the angle from going negative, which fmod would carry into the
            // phase. Each tooth fills the middle half of its sector: 8 teeth give 45 degree
            // sectors with teeth 22.5 degrees wide.
            const double angle = std::atan2(y - cy, x - cx) + kPi;
            const double phase = std::fmod(angle * teeth / (2 * kPi), 1.0);
            return d <= tip && phase > 0.25 && phase < 0.75;
        };
    }
    throw std::runtime_error("unknown shape " + kind);
}

// Source-over for straight alpha: colours are weighted by their alpha, then divided by the
// combined one. Half-covered white on an empty pixel stays pure white at alpha 0.5, so edges get
// no dark fringe. A second such layer brings alpha to 0.75. The early return avoids dividing by
// zero.
void blend(std::array<double, 4>& dst, const Rgba& c, double coverage) {
    const double a = c.a * coverage;
    const double out = a + dst[3] * (1 - a);
    if (out <= 0) {
        return;
    }
    dst[0] = (c.r * a + dst[0] * dst[3] * (1 - a)) / out;
    dst[1] = (c.g * a + dst[1] * dst[3] * (1 - a)) / out;
    dst[2] = (c.b * a + dst[2] * dst[3] * (1 - a)) / out;
    dst[3] = out;
}

int run(const fs::path& source, const fs::path& outDir) {
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "uiart: cannot read %s\n", source.string().c_str());
        return 1;
    }
    const json art = json::parse(in);
    const std::string name = art.at("name");
    const int width = art.at("width"), height = art.at("height");
    // Pixels stay in floating point until every sprite is drawn, so layers build up without
    // rounding at each blend.
    std::vector<std::array<double, 4>> pixels(static_cast<std::size_t>(width) * height, {0, 0, 0, 0});
    json sprites = json::object();
    constexpr int kSamples = 4;
    int penX = 0, penY = 0, rowHeight = 0;
    for (const auto& sprite : art.at("sprites")) {
        const int size = sprite.at("size");
        // Sprites fill rows in source order, and a new row starts below the tallest sprite of the
        // last. At width 256, sizes 128, 128 and 64 land at (0, 0), (128, 0) and (0, 128).
        if (penX + size > width) {
            penX = 0;
            penY += rowHeight;
            rowHeight = 0;
        }
        if (penY + size > height) {
            std::fprintf(stderr, "uiart: %s does not fit in %dx%d\n", name.c_str(), width, height);
            return 1;
        }
        std::vector<std::pair<std::function<bool(double, double)>, Rgba>> shapes;
        for (const auto& s : sprite.at("shapes")) {
            shapes.emplace_back(shapeTest(s), parseColour(s.value("color", std::string("#FFFFFFFF"))));
        }
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                auto& px = pixels[static_cast<std::size_t>(penY + y) * width + penX + x];
                // List order is paint order: later shapes cover earlier ones.
                for (const auto& [inside, colour] : shapes) {
                    int hits = 0;
                    for (int sy = 0; sy < kSamples; ++sy) {
                        for (int sx = 0; sx < kSamples; ++sx) {
                            // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625
                            // and 0.875 of the pixel. Four hits out of 16 blend at a quarter of
                            // the colour's alpha.
                            hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                        }
                    }
                    if (hits > 0) {
                        blend(px, colour, static_cast<double>(hits) / (kSamples * kSamples));
                    }
                }
            }
        }
        // Stored as x, y, width and height in atlas pixels. A repeated name replaces the earlier
        // entry, though both cells stay drawn.
        sprites[sprite.at("name").get<std::string>()] = {penX, penY, size, size};
        penX += size;
        rowHeight = std::max(rowHeight, size);
    }
    std::vector<unsigned char> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            // Clamping comes before the cast so no value can wrap around; 0.5 becomes 128.
            rgba[i * 4 + k] = static_cast<unsigned char>(std::lround(std::clamp(pixels[i][k], 0.0, 1.0) * 255));
        }
    }
    fs::create_directories(outDir);
    // Nothing is written before this point, so a bad shape or a full atlas leaves existing output
    // untouched.
    const fs::path png = outDir / (name + ".png");
    if (stbi_write_png(png.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        std::fprintf(stderr, "uiart: cannot write %s\n", png.string().c_str());
        return 1;
    }
    const json atlas = {{"texture", name + ".png"}, {"width", width}, {"height", height}, {"sprites", sprites}};
    std::ofstream(outDir / (name + ".json")) << atlas.dump(1) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path source, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--source") {
            source = argv[i + 1];
        } else if (flag == "--out") {
            out = argv[i + 1];
        }
    }
    if (source.empty() || out.empty()) {
        std::fprintf(stderr, "usage: arcroll_uiart --source ART.json --out FOLDER\n");
        return 2;
    }
    // Parse errors, missing keys, bad colours, unknown shapes and folder creation failures all
    // arrive here as exceptions and end in exit code 1 with the source named.
    try {
        return run(source, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uiart: %s: %s\n", source.string().c_str(), e.what());
        return 1;
    }
}
