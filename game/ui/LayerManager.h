#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/core/Consts.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// Opens every screen and popup by id from its template "Prefabs/Layers/<Name>"
// and puts it under the root its open mode names. Each layer closes itself; the
// manager remembers the last shown normal layer, the last shown child layer and
// the last closed layer, and keeps the open layers in the order they were shown,
// which is where the confirm and back keys go.
class LayerManager {
public:
    // Opens `layer`; `parent` is used for Child layers only. Null when the template is
    // missing or has no LayerBase on its root.
    static LayerBase* ShowLayer(Consts::Layer layer, engine::Transform* parent = nullptr);

    // Pops `aniTrans` in: scale 0, to 1.1 over 0.3 s, then to 1 over 0.1 s.
    static void layerShowAni(engine::Transform& aniTrans);
    // Pops `aniTrans` out: to 1.2 over 0.1 s, to 0 over 0.2 s, then `callback`.
    static void layerCloseAni(engine::Transform& aniTrans, std::function<void()> callback);

    // The enumerator's name ("GameUILayer"); empty for a value outside the enumeration.
    static std::string_view LayerName(Consts::Layer layer);
    // Forgets the remembered ids and layers (a new game session, a new test).
    static void Reset();

    // The open layers, the first shown first; popups (PopUp and Second layers) and
    // screens (Normal and Child layers) alike.
    static std::vector<LayerBase*> OpenLayers();
    // The layer the keys go to: the popup shown last, or without one the screen shown last.
    static LayerBase* FocusedLayer();
    // The confirm key: the focused popup's main button; without a popup the main button
    // of the screen (a tab first, then the screen that holds it: "tap to play" on the
    // level's ready screen). True when it did something.
    static bool ConfirmKey();
    // The back key: the focused popup's close or cancel button; without a popup the
    // screen's own back (a tab first, then the screen that holds it). True when it did
    // something; a popup with no back button keeps the key.
    static bool BackKey();
    // Kept by every layer as it is shown and hidden.
    static void LayerOpened(LayerBase& layer);
    static void LayerClosed(LayerBase& layer);

    // Normal layers that re-opening re-activates. Nothing registers into it by default.
    static inline std::map<Consts::Layer, engine::Ref<LayerBase>> normalLayers;
    static inline Consts::Layer curShowLayer = Consts::Layer::MainLayer;
    static inline Consts::Layer childLayer = Consts::Layer::SongLayer;
    static inline Consts::Layer curLastLayer = Consts::Layer::MainLayer;

private:
    static bool sendKey(bool (LayerBase::*handler)());
    static inline std::vector<engine::Ref<LayerBase>> openLayers_;
};

}  // namespace arcroll
