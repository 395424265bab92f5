/*
 * Maps the names used in templates to the UI component classes and their members, then makes sure
 * the font and material loaders exist. The component table is filled on the first call only, while
 * the loader calls run each time. Common Selectable fields are declared once and taken over by the
 * controls built on it.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiMaterial.h"
#include "engine/ui/UiSystem.h"

// The UI components a template may use, with the fields it may set. They are
// registered from one function the UI's set-up calls: a static registrar in a
// static library is dropped by the linker when nothing else in its file is used.
namespace engine::ui::UiSystem {

void registerComponents() {
    // The lambda runs once, when this static is first initialised, so later calls do not register
    // the components twice. The stored value itself carries no meaning.
    static const bool done = [] {
        auto& r = ComponentRegistry::instance();
        // The strings are the names templates use, so renaming a member is harmless as long as its
        // string stays, while changing a string breaks the templates that contain it.
        r.add<RectTransform>("RectTransform")
            .field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("sizeDelta", &RectTransform::sizeDelta)
            .field("anchoredPosition", &RectTransform::anchoredPosition);
        r.add<Canvas>("Canvas")
            .field("referenceResolution", &Canvas::referenceResolution)
            .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .field("sortingOrder", &Canvas::sortingOrder);
        // Registered without fields: a template can add this component but has nothing to set on
        // it.
        r.add<SafeArea>("SafeArea");
        r.add<RectMask>("RectMask");
        r.add<CanvasGroup>("CanvasGroup")
            .field("alpha", &CanvasGroup::alpha)
            .field("interactable", &CanvasGroup::interactable)
            .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
        // Image and Text each list color and raycastTarget themselves, as neither entry uses
        // inherits. A further field meant for both has to be added in both places.
        r.add<Image>("Image")
            .field("color", &Image::color)
            .field("raycastTarget", &Image::raycastTarget)
            .field("atlas", &Image::atlas)
            .field("sprite", &Image::sprite)
            .field("type", &Image::type)
            .field("fillMethod", &Image::fillMethod)
            .field("fillOrigin", &Image::fillOrigin)
            .field("fillAmount", &Image::fillAmount)
            .field("fillClockwise", &Image::fillClockwise)
            .field("preserveAspect", &Image::preserveAspect)
            .field("pixelsPerUnit", &Image::pixelsPerUnit);
        // outlineColor and outlineWidth have no entry, so the rim is set from code.
        r.add<Text>("Text")
            .field("color", &Text::color)
            .field("raycastTarget", &Text::raycastTarget)
            .field("text", &Text::text)
            .field("font", &Text::font)
            .field("fontStyle", &Text::fontStyle)
            .field("fontSize", &Text::fontSize)
            .field("alignment", &Text::alignment)
            .field("wrap", &Text::wrap)
            .field("lineSpacing", &Text::lineSpacing)
            .field("bitmapFont", &Text::bitmapFont)
            .field("shrinkToFit", &Text::shrinkToFit)
            .field("minFontSize", &Text::minFontSize);
        // A field added here also reaches Button, Toggle and Slider through inherits.
        r.add<Selectable>("Selectable")
            .field("interactable", &Selectable::interactable)
            .field("targetGraphic", &Selectable::targetGraphic)
            .field("normalColor", &Selectable::normalColor)
            .field("pressedColor", &Selectable::pressedColor)
            .field("disabledColor", &Selectable::disabledColor);
        // The click is wired by data: one field names the target object, the other an action.
        r.add<Button>("Button")
            .inherits<Selectable>()
            .field("onClickTarget", &Button::onClickTarget)
            .field("onClickAction", &Button::onClickAction);
        // isOn is bound to the member, not to setIsOn, so loading it neither updates the graphic
        // nor tells the group. Toggle::awake and Toggle::onEnable catch up on both.
        r.add<Toggle>("Toggle")
            .inherits<Selectable>()
            .field("isOn", &Toggle::isOn)
            .field("group", &Toggle::group)
            .field("graphic", &Toggle::graphic);
        r.add<ToggleGroup>("ToggleGroup").field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
        // value is bound directly as well and so does not pass through setValue and its clamping.
        // The fill and handle are references to other objects' RectTransforms, which updateVisuals
        // moves.
        r.add<Slider>("Slider")
            .inherits<Selectable>()
            .field("minValue", &Slider::minValue)
            .field("maxValue", &Slider::maxValue)
            .field("value", &Slider::value)
            .field("wholeNumbers", &Slider::wholeNumbers)
            .field("direction", &Slider::direction)
            .field("fillRect", &Slider::fillRect)
            .field("handleRect", &Slider::handleRect);
        r.add<ScrollRect>("ScrollRect")
            .field("content", &ScrollRect::content)
            .field("viewport", &ScrollRect::viewport)
            .field("horizontal", &ScrollRect::horizontal)
            .field("vertical", &ScrollRect::vertical)
            .field("inertia", &ScrollRect::inertia)
            .field("decelerationRate", &ScrollRect::decelerationRate);
        r.add<RecyclingListView>("RecyclingListView")
            .field("spacing", &RecyclingListView::spacing)
            .field("paddingTop", &RecyclingListView::paddingTop)
            .field("paddingBottom", &RecyclingListView::paddingBottom);
        r.add<ListCell>("ListCell").field("cellIdentifier", &ListCell::cellIdentifier);
        return true;
    }();
    (void)done;
    // Kept outside the static block, because the loaders can vanish while the component table
    // stays filled.
    registerFontLoader();  // guards itself: a test may have reset the resource loaders
    registerMaterialLoader();
}

}  // namespace engine::ui::UiSystem
