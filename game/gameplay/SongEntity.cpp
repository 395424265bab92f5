/*
 * Loads a chart, repairs or drops notes that could not be built, and passes the result on.
 * getSongData hands the loader a completion callback; on success that callback runs prepareChart,
 * stores a copy and then calls onload, and on failure it calls onFailed or falls back to a toast
 * and the main screen. The checks come first so that later code can rely on the number texts being
 * readable.
 */
#include "game/gameplay/SongEntity.h"

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NoteChart.h"
#include "game/gameplay/NoteMath.h"
#include "game/gameplay/Ring3DMeshCreator.h"

namespace arcroll {

SongEntity& SongEntity::Instance() {
    static SongEntity instance;
    return instance;
}

namespace {

void warnDropped(std::size_t index, const NodeData& n, const char* why) {
    engine::Log::warning("chart note " + std::to_string(index) + " at time " + NoteMath::floatText(n.time) +
                         " dropped: " + why);
}

// The text parameter that must hold a number for the note to be built, if any.
const std::string* requiredNumberText(const NodeData& n) {
    // Move keeps its number in moveAB and the three arch types in p1; other types need none, and
    // null lets them pass the check.
    switch (n.type) {
        case BlockType::Move:
            return &n.moveAB;
        case BlockType::ShrinkArch:
        case BlockType::SpiralArch:
        case BlockType::Tunnel:
            return &n.p1;
        default:
            return nullptr;
    }
}

}  // namespace

void SongEntity::prepareChart(std::vector<NodeData>& notes) {
    std::vector<NodeData> kept;
    kept.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        NodeData& n = notes[i];
        if (const std::string* text = requiredNumberText(n); text && !NoteMath::number(*text)) {
            // The index counts notes of the incoming list, dropped ones included, so it matches
            // the chart as loaded.
            warnDropped(i, n, n.type == BlockType::Move ? "moveAB is not a number" : "p1 is not a number");
            continue;
        }
        // size counts turns and may be negative: -0.25 becomes an extent of 90 degrees. The sign
        // is removed because only the extent decides the segment count.
        if (n.type == BlockType::SpiralArch &&
            Ring3DMeshCreator::segmentsFor(std::abs(n.size * 360.0f)) == 0) {
            warnDropped(i, n, "spiral too short for one segment");
            continue;
        }
        // Unlike the checks above, this one keeps the note and only clears its text. A text
        // without two parts is left as it is, with no warning.
        if (NoteMath::fillHasTwoParts(n.fillAB) && !NoteMath::parseFill(n.fillAB)) {
            engine::Log::warning("chart note " + std::to_string(i) + " at time " +
                                 NoteMath::floatText(n.time) + ": fillAB \"" + n.fillAB +
                                 "\" is not two integers, no decoys");
            n.fillAB.clear();
        }
        if (n.type == BlockType::Move) {
            // The dereference relies on the number check above. The start is read before moveAB is
            // overwritten: pos 30 with moveAB 90 becomes pos 90 with moveAB 30. A second pass
            // would swap them back, so run this once per loaded list.
            const float start = *NoteMath::number(n.moveAB);
            n.moveAB = NoteMath::floatText(n.pos);
            n.pos = start;
        }
        kept.push_back(std::move(n));
    }
    notes = std::move(kept);
}

void SongEntity::getSongData(std::string_view config, std::function<void(std::vector<NodeData>&)> onload,
                             std::function<void(const std::string& why)> onFailed) {
    engine::Log::info("SongEntity.getSongData config=" + std::string(config));
    GameplayPorts& ports = GameplayPorts::current();
    NoteChart::LoadNoteToList(ports.resourceTexts(), config,
                              [this, onload = std::move(onload), onFailed = std::move(onFailed)](
                                  std::optional<std::vector<NodeData>> list, const std::string& why) {
                                  if (!list) {
                                      if (onFailed) {
                                          onFailed(why);
                                          return;
                                      }
                                      IGameLayers& layers = GameplayPorts::current().gameLayers();
                                      layers.toast("Songs not ready");
                                      layers.backToMain();
                                      return;
                                  }
                                  prepareChart(*list);
                                  // Copied before onload gets its mutable reference, so changes
                                  // made there do not reach currentChart().
                                  chart_ = *list;
                                  onload(*list);
                              });
}

}  // namespace arcroll
