/*
 * Opens font files once and decides which opened face serves a family and style or a single code
 * point. Lookups try the shipped faces before fontconfig, and the file fontconfig picks goes
 * through load(), which appends to faces_ and returns the position as the FaceId. Entries leave
 * faces_ only in the destructor, so an id lasts as long as the library. chain() gathers find()
 * results, and faceFor() walks such a chain before turning to fallbackFor(). Impl remembers the
 * answers; addFontFile() drops those by family and by code point, because a new face can change
 * them.
 */
#include "engine/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_map>

#include "engine/platform/Log.h"

namespace engine::text {

namespace {
// Faces tried after the one a text names: the game's own choice, then the widest common set.
constexpr const char* kDefaultFamilies[] = {"Noto Sans", "DejaVu Sans"};
}  // namespace

// The two handles read the same file independently: ft answers glyph lookups and rasterising, hb
// is for shaping. Destroying a Face does not free them; ~FontLibrary() does, so an entry must not
// be dropped from faces_ by other means.
struct FontLibrary::Face {
    std::string path;
    int index = 0;
    std::string family;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    FaceMetrics metrics;
};

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    FcConfig* config = nullptr;
    std::unordered_map<std::string, FaceId> byFile;      // "path#index"
    std::unordered_map<std::string, FaceId> byFamily;    // "family#style"
    std::unordered_map<char32_t, FaceId> fallbackCache;  // kNoFace cached as well
    std::vector<FaceId> shipped;                         // from addFontFile, in the order added
};

namespace {
// The size check comes first because this std::equal reads as many characters from b as a has. The
// casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
bool sameFamily(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// A library that fails to start leaves a null handle, and the object still works in part: without
// FreeType load() opens nothing, without fontconfig only shipped faces are found.
FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->ft) != 0) {
        impl_->ft = nullptr;
        Log::error("FontLibrary: FreeType did not start");
    }
    impl_->config = FcInitLoadConfigAndFonts();
    if (!impl_->config) {
        Log::error("FontLibrary: fontconfig did not start");
    }
}

FontLibrary::~FontLibrary() {
    // Faces go before the FreeType library, because FT_Done_FreeType destroys the faces it still
    // holds and a later FT_Done_Face would touch freed memory.
    for (auto& f : faces_) {
        hb_font_destroy(f->hb);
        FT_Done_Face(f->ft);
    }
    faces_.clear();
    if (impl_->ft) {
        FT_Done_FreeType(impl_->ft);
    }
    if (impl_->config) {
        FcConfigDestroy(impl_->config);
    }
}

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

FaceId FontLibrary::load(const std::string& path, int index) {
    const std::string key = path + "#" + std::to_string(index);
    if (auto it = impl_->byFile.find(key); it != impl_->byFile.end()) {
        return it->second;
    }
    if (!impl_->ft) {
        return kNoFace;
    }
    FT_Face ft = nullptr;
    if (FT_New_Face(impl_->ft, path.c_str(), index, &ft) != 0) {
        Log::warning("FontLibrary: cannot open font " + path);
        // Remembered so that a bad path is tried and logged once, however many lookups lead to it.
        impl_->byFile[key] = kNoFace;
        return kNoFace;
    }
    // HarfBuzz reads the file itself instead of going through ft, so the pixel size the atlas sets
    // on ft does not disturb shaping. Each create call takes its own reference, which is why blob
    // and hbFace are released right after use.
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    auto face = std::make_unique<Face>();
    face->path = path;
    face->index = index;
    face->family = ft->family_name ? ft->family_name : std::filesystem::path(path).stem().string();
    face->ft = ft;
    // Shaped at the em size: advances scale linearly with the text size, so one font object serves all sizes.
    face->hb = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    const int upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    hb_font_set_scale(face->hb, upem, upem);
    face->metrics.unitsPerEm = upem;
    // Font units become em fractions: an ascender of 1900 with 2048 units per em gives about 0.93.
    face->metrics.ascender = static_cast<float>(ft->ascender) / static_cast<float>(upem);
    face->metrics.descender = static_cast<float>(ft->descender) / static_cast<float>(upem);
    face->metrics.lineHeight = static_cast<float>(ft->height) / static_cast<float>(upem);
    // The descender is normally negative, so subtracting it adds its depth: 0.93 - (-0.24) = 1.17.
    if (face->metrics.lineHeight <= 0.0f) {
        face->metrics.lineHeight = face->metrics.ascender - face->metrics.descender;
    }
    // Each Face lives on the heap, so references handed out by metrics() or familyName() survive
    // growth of the vector.
    faces_.push_back(std::move(face));
    const FaceId id = static_cast<FaceId>(faces_.size() - 1);
    impl_->byFile[key] = id;
    return id;
}

FaceId FontLibrary::addFontFile(const std::string& path) {
    const FaceId first = load(path, 0);
    if (first == kNoFace) {
        return kNoFace;
    }
    const Face* face = get(first);
    const long count = face ? face->ft->num_faces : 0;
    for (long i = 0; i < count; ++i) {
        const FaceId id = i == 0 ? first : load(path, static_cast<int>(i));
        if (id != kNoFace &&
            std::find(impl_->shipped.begin(), impl_->shipped.end(), id) == impl_->shipped.end()) {
            impl_->shipped.push_back(id);
        }
    }
    // Answers given before the file was known may name a system substitute, or nothing.
    impl_->byFamily.clear();
    impl_->fallbackCache.clear();
    return first;
}

FaceId FontLibrary::find(std::string_view family, FontStyle style) {
    const std::string key = std::string(family) + "#" + std::to_string(static_cast<int>(style));
    if (auto it = impl_->byFamily.find(key); it != impl_->byFamily.end()) {
        return it->second;
    }
    FaceId result = kNoFace;
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    const bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
    for (FaceId id : impl_->shipped) {
        const Face* face = get(id);
        // The style must match exactly: a bold request does not take a shipped regular face but
        // goes on to fontconfig.
        if (face && sameFamily(face->family, family) &&
            ((face->ft->style_flags & FT_STYLE_FLAG_BOLD) != 0) == bold &&
            ((face->ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0) == italic) {
            result = id;
            break;
        }
    }
    if (result == kNoFace && impl_->config) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // Fontconfig needs both substitutions before a match. FcFontMatch then returns the closest
        // font, so an unknown family normally yields a substitute rather than nothing.
        FcConfigSubstitute(impl_->config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult res = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(impl_->config, pattern, &res)) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                result = load(reinterpret_cast<const char*>(file), index);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    impl_->byFamily[key] = result;
    return result;
}

FontChain FontLibrary::chain(std::string_view family, FontStyle style) {
    FontChain out;
    // Several names can resolve to the same substitute, so repeats are dropped and the earliest
    // position is kept.
    auto add = [&out](FaceId id) {
        if (id == kNoFace) {
            return;
        }
        for (FaceId f : out.faces) {
            if (f == id) {
                return;
            }
        }
        out.faces.push_back(id);
    };
    if (!family.empty()) {
        add(find(family, style));
    }
    for (const std::string& f : languageFamilies_) {
        add(find(f, style));
    }
    for (const char* f : kDefaultFamilies) {
        add(find(f, style));
    }
    return out;
}

void FontLibrary::setLanguageFamilies(std::vector<std::string> families) {
    if (families != languageFamilies_) {
        languageFamilies_ = std::move(families);
        // Moves only on a real change, so setting the same list again forces no new layout.
        ++languageGeneration_;
    }
}

bool FontLibrary::hasGlyph(FaceId face, char32_t codePoint) const {
    const Face* f = get(face);
    // Glyph index 0 is the missing-glyph slot. An id that get() rejects, kNoFace included, answers
    // false.
    return f && FT_Get_Char_Index(f->ft, codePoint) != 0;
}

FaceId FontLibrary::faceFor(char32_t codePoint, const FontChain& chain) {
    for (FaceId f : chain.faces) {
        if (hasGlyph(f, codePoint)) {
            return f;
        }
    }
    if (FaceId f = fallbackFor(codePoint); f != kNoFace) {
        return f;
    }
    return chain.primary();
}

// Keyed by code point alone, so regular and bold text share one fallback face.
FaceId FontLibrary::fallbackFor(char32_t codePoint) {
    if (auto it = impl_->fallbackCache.find(codePoint); it != impl_->fallbackCache.end()) {
        return it->second;
    }
    FaceId result = kNoFace;
    for (FaceId id : impl_->shipped) {
        if (hasGlyph(id, codePoint)) {
            result = id;
            break;
        }
    }
    if (result == kNoFace && impl_->config) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, codePoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(impl_->config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult res = FcResultNoMatch;
        // The set comes sorted by closeness to the pattern, so the loop ends at the first font
        // that opens and has the glyph. FcFalse keeps fonts that add no coverage over earlier
        // ones, as those may be needed when an earlier file fails.
        if (FcFontSet* fonts = FcFontSort(impl_->config, pattern, FcFalse, nullptr, &res)) {
            for (int i = 0; i < fonts->nfont && result == kNoFace; ++i) {
                FcCharSet* has = nullptr;
                // The charset test spares opening files that do not list the character.
                if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                    !FcCharSetHasChar(has, codePoint)) {
                    continue;
                }
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                    FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
                    const FaceId id = load(reinterpret_cast<const char*>(file), index);
                    // FreeType has the last word: if the file did not open or its character map
                    // lacks the code point, the next candidate is tried.
                    if (hasGlyph(id, codePoint)) {
                        result = id;
                    }
                }
            }
            FcFontSetDestroy(fonts);
        }
        FcCharSetDestroy(set);
        FcPatternDestroy(pattern);
    }
    impl_->fallbackCache[codePoint] = result;
    return result;
}

const FontLibrary::Face* FontLibrary::get(FaceId face) const {
    // Ids are indexes into faces_. The accessors below turn a null from here into a default or
    // null result, so they accept kNoFace.
    if (face < 0 || face >= static_cast<FaceId>(faces_.size())) {
        return nullptr;
    }
    return faces_[static_cast<std::size_t>(face)].get();
}

const FaceMetrics& FontLibrary::metrics(FaceId face) const {
    static const FaceMetrics kNone;
    const Face* f = get(face);
    return f ? f->metrics : kNone;
}

const std::string& FontLibrary::familyName(FaceId face) const {
    static const std::string kNone;
    const Face* f = get(face);
    return f ? f->family : kNone;
}

const std::string& FontLibrary::filePath(FaceId face) const {
    static const std::string kNone;
    const Face* f = get(face);
    return f ? f->path : kNone;
}

FT_FaceRec_* FontLibrary::ftFace(FaceId face) const {
    const Face* f = get(face);
    return f ? f->ft : nullptr;
}

hb_font_t* FontLibrary::hbFont(FaceId face) const {
    const Face* f = get(face);
    return f ? f->hb : nullptr;
}

}  // namespace engine::text
