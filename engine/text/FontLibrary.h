#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

// Fonts for UI text: faces opened once with FreeType, found by family through
// fontconfig, and a fallback search by code point so a run of text always gets
// a face that holds its glyphs.
namespace engine::text {

// Index of an opened face in its library; -1 means none.
using FaceId = int;
inline constexpr FaceId kNoFace = -1;

enum class FontStyle { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// Vertical metrics as fractions of the em (multiply by the font size).
struct FaceMetrics {
    float ascender = 0.8f;
    float descender = -0.2f;  // negative: below the baseline
    float lineHeight = 1.0f;  // baseline-to-baseline distance
    int unitsPerEm = 1000;
};

// The faces a text tries in order; the library's fallback search follows the last.
struct FontChain {
    std::vector<FaceId> faces;
    bool empty() const { return faces.empty(); }
    FaceId primary() const { return faces.empty() ? kNoFace : faces.front(); }
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process-wide library the UI uses.
    static FontLibrary& shared();

    // Opens a font file (face `index` inside it); the same file twice gives the same id. kNoFace on failure.
    FaceId load(const std::string& path, int index = 0);
    // Opens a font the game ships (every face of the file) and puts it before the system's fonts: find()
    // answers its family with it and the fallback search tries it first. Works without fontconfig, as on
    // a phone. The first face's id; kNoFace when the file holds no font.
    FaceId addFontFile(const std::string& path);
    // A shipped face of that family and style, else the face fontconfig picks; kNoFace when nothing usable
    // is found.
    FaceId find(std::string_view family, FontStyle style = FontStyle::Regular);
    // `family` first, then the language families, then the game's default faces (Noto Sans, DejaVu Sans);
    // never empty when any font exists.
    FontChain chain(std::string_view family, FontStyle style = FontStyle::Regular);

    // The families of the language the game shows, tried right after a text's own family: they pick
    // the Japanese, Korean or Chinese form of a shared ideograph, and the script fonts of the language.
    void setLanguageFamilies(std::vector<std::string> families);
    const std::vector<std::string>& languageFamilies() const { return languageFamilies_; }
    // Counts changes of the language families, so laid-out texts know to lay out again.
    std::uint64_t languageGeneration() const { return languageGeneration_; }

    // True when the face maps `codePoint` to a real glyph.
    bool hasGlyph(FaceId face, char32_t codePoint) const;
    // The first face of `chain` with the glyph, else a system face that has it, else the chain's first face.
    FaceId faceFor(char32_t codePoint, const FontChain& chain);
    // A shipped face holding `codePoint`, else a system one (fontconfig's charset search), cached; kNoFace
    // when none.
    FaceId fallbackFor(char32_t codePoint);

    // Number of opened faces.
    int faceCount() const { return static_cast<int>(faces_.size()); }
    const FaceMetrics& metrics(FaceId face) const;
    // The family name the font file declares.
    const std::string& familyName(FaceId face) const;
    const std::string& filePath(FaceId face) const;

    // Raw handles for the shaper and the glyph rasteriser (engine/text only).
    FT_FaceRec_* ftFace(FaceId face) const;
    hb_font_t* hbFont(FaceId face) const;

private:
    struct Face;
    struct Impl;
    const Face* get(FaceId face) const;

    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<std::string> languageFamilies_;
    std::uint64_t languageGeneration_ = 0;
};

}  // namespace engine::text
