#pragma once

namespace arcroll {

// Points the tables at the resource facade's text cache ("Tables/…", filled by
// its configuration load) and the note-folder lists at its text loads. Called
// once at start-up, before the first table is touched.
void UseResourceManagerTexts();

}  // namespace arcroll
