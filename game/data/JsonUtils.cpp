/*
 * Resolves note paths here, so the header's templates need no Consts.
 */
#include "game/data/JsonUtils.h"

#include "game/core/Consts.h"

namespace arcroll {

std::string JsonUtils::NotePathOf(std::string_view jsonName) {
    return Consts::GetNotePath(jsonName);
}

}  // namespace arcroll
