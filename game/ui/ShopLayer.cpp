/*
 * Lists balls or scenes as tiles, and sells and equips them. A tab click rebuilds the tiles
 * through showList, which selects the equipped item; a tile click records the type and id in
 * curShowShopType and curShowItemId, and the equip and diamond buttons act on that pair. Tiles
 * carry their type and id in their object names, and the selection, lock and equipped marks are
 * found through those names. While the shop is open, two parts of the main screen are hidden, and
 * closing through onClickClose shows them again.
 */
#include "game/ui/ShopLayer.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/ui/MainLayer.h"
#include "game/ui/ToastScript.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

// The goods' unlock text "<unlocked from the start>_<diamond price>_<ads>".
struct UnlockTerms {
    // Zero, also the result for a missing or unreadable part, means the goods are not offered this
    // way and the matching button stays hidden.
    int price = 0;
    int ads = 0;
};

// For "0_500_3" the underscores are at 1 and 5, so the price is the three characters from 2, 500,
// and the ads are 3. With a single underscore the price runs to the end and ads stay 0; goods
// without a table row get zero for both.
UnlockTerms termsOf(ShopType type, int id) {
    UnlockTerms terms;
    const ShopData* row = ShopEntity::getInstance().getData(type, id);
    if (!row) {
        return terms;
    }
    const std::string& text = row->unlockType;
    const auto first = text.find('_');
    const auto second = first == std::string::npos ? std::string::npos : text.find('_', first + 1);
    auto number = [](const std::string& piece) {
        // std::stoi throws on text without a number and on one too large for an int; both count as
        // 0.
        try {
            return std::stoi(piece);
        } catch (const std::exception&) {
            return 0;
        }
    };
    if (first != std::string::npos) {
        terms.price = number(
            text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    }
    if (second != std::string::npos) {
        terms.ads = number(text.substr(second + 1));
    }
    return terms;
}

// The name doubles as the tile's key: onClickItem compares it whole, and idOfItem reads the id
// back, so the two must keep the same format.
std::string itemName(ShopType type, int id) {
    return std::string(ShopTypeName(type)) + "_" + std::to_string(id);
}

// The id after "_" in an item's name; -1 when there is none.
int idOfItem(const std::string& name) {
    // Searching from the end keeps this right even if the type's name has an underscore.
    const auto cut = name.rfind('_');
    try {
        return cut == std::string::npos ? -1 : std::stoi(name.substr(cut + 1));
    } catch (const std::exception&) {
        return -1;
    }
}

// A null object or a missing child is skipped, so a template may leave out marks it does not need.
void setChildShown(engine::GameObject* obj, std::string_view child, bool shown) {
    if (engine::GameObject* c = obj ? obj->findChild(child) : nullptr) {
        c->setActive(shown);
    }
}

void setShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
    if (auto* b = button.get()) {
        b->gameObject()->setActive(shown);
    }
}

}  // namespace

ShopLayer* ShopLayer::s_instance = nullptr;

void ShopLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<ShopLayer>("ShopLayer")
        .inherits<LayerBase>()
        .field("demo_item", &ShopLayer::demo_item)
        .field("btn_ball", &ShopLayer::btn_ball)
        .field("btn_scene", &ShopLayer::btn_scene)
        .field("btn_equip", &ShopLayer::btn_equip)
        .field("btn_equipped", &ShopLayer::btn_equipped)
        .field("btn_diamond", &ShopLayer::btn_diamond)
        .field("btn_ad", &ShopLayer::btn_ad)
        .field("list_content", &ShopLayer::list_content)
        .field("columns", &ShopLayer::columns)
        .field("itemPitch", &ShopLayer::itemPitch);
    engine::ui::UiActions::add("ShopLayer.onClickClose", &ShopLayer::onClickClose);
}

void ShopLayer::awake() {
    s_instance = this;
    bindClick(btn_ball.get(), this, &ShopLayer::onClickTabBall);
    bindClick(btn_scene.get(), this, &ShopLayer::onClickTabScene);
    bindClick(btn_equip.get(), this, &ShopLayer::onClickEquip);
    bindClick(btn_diamond.get(), this, &ShopLayer::onClickDiamond);
    bindClick(btn_ad.get(), this, &ShopLayer::onClickAD);
    // The template itself stays hidden; addItem switches on each copy.
    if (auto* tpl = demo_item.get()) {
        tpl->setActive(false);
    }
}

void ShopLayer::start() {
    // Undone in onClickClose, so the two calls have to stay paired.
    setMainScreenListsShown(false);
    onClickTabBall();
}

void ShopLayer::onDestroy() {
    // A newer shop may already have taken the slot in awake; an older one must not clear it.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void ShopLayer::setMainScreenListsShown(bool shown) {
    MainLayer* main = MainLayer::Instance();
    engine::GameObject* screen = main ? main->gameObject() : nullptr;
    setChildShown(screen, "list", shown);
    setChildShown(screen, "Box", shown);
}

// Destroys the old tiles and builds the chosen type's anew, then selects the equipped item and
// marks it.
void ShopLayer::showList(ShopType type) {
    for (auto& ref : items_) {
        if (engine::GameObject* item = ref.get()) {
            engine::destroy(item);
        }
    }
    items_.clear();
    const auto& rows = ShopEntity::getInstance().list;
    // Two passes over the table put unlocked goods first and keep table order within each group:
    // with rows 2 and 3 of four unlocked, the order is 2, 3, 1, 4.
    for (const bool unlockedPass : {true, false}) {
        for (const ShopData& row : rows) {
            if (row.type != type) {
                continue;
            }
            const bool unlocked = GameData::getLocalShopItemData(type, row.id).isUnlock == 1;
            if (unlocked == unlockedPass) {
                addItem(type, row.id, unlocked);
            }
        }
    }
    onClickItem(type, GameData::getShopUsing(type));
    setEquipState(type);
}

void ShopLayer::addItem(ShopType type, int id, bool unlocked) {
    engine::GameObject* tpl = demo_item.get();
    engine::Transform* root = list_content.get();
    if (!tpl || !root) {
        return;
    }
    engine::GameObject* item = engine::instantiate(tpl, root);
    if (!item) {
        return;
    }
    item->setName(itemName(type, id));
    item->setActive(true);
    // Read before the tile is appended, so it is the tile's zero-based place in the grid.
    const int slot = static_cast<int>(items_.size());
    const int cols = columns > 0 ? columns : 1;
    // Columns are centred around x = 0. With three columns, slot 5 is column 2 of row 1, so it
    // sits one pitch to the right and one pitch down.
    const float col = static_cast<float>(slot % cols) - (static_cast<float>(cols) - 1.0f) * 0.5f;
    if (auto* rt = item->getComponent<engine::ui::RectTransform>()) {
        rt->anchoredPosition = {col * itemPitch.x, -static_cast<float>(slot / cols) * itemPitch.y};
    }
    engine::GameObject* iconObj = item->findChild("icon");
    if (auto* icon = iconObj ? iconObj->getComponent<engine::ui::Image>() : nullptr) {
        const char* kind = type == ShopType::Ball ? "ball_" : "scene_";
        showSprite(*icon, kAtlas, kind + std::to_string(id), engine::Color::white());
    }
    setChildShown(item, "lock", !unlocked);
    if (auto* button = item->getComponent<engine::ui::Button>()) {
        bindClick(button, this, &ShopLayer::onClickItem, type, id);
    }
    // Tiles are kept as references, so the loops over items_ check each one before use.
    items_.emplace_back(item);
}

void ShopLayer::setTab(engine::ui::Button* tab, const char* sprite, bool chosen) {
    engine::GameObject* obj = tab ? tab->gameObject() : nullptr;
    engine::GameObject* iconObj = obj ? obj->findChild("icon") : nullptr;
    if (auto* icon = iconObj ? iconObj->getComponent<engine::ui::Image>() : nullptr) {
        showSprite(*icon, kAtlas, sprite, engine::Color::white());
    }
    setChildShown(obj, "choiced", chosen);
}

void ShopLayer::onClickTabBall() {
    setTab(btn_ball.get(), "ball_choice", true);
    setTab(btn_scene.get(), "scene_unchoice", false);
    showList(ShopType::Ball);
}

void ShopLayer::onClickTabScene() {
    setTab(btn_ball.get(), "ball_unchoice", false);
    setTab(btn_scene.get(), "scene_choice", true);
    showList(ShopType::Scene);
}

// Selects an item and works out its buttons from the stored state, so it also serves as the
// refresh after buying or equipping.
void ShopLayer::onClickItem(ShopType type, int id) {
    curShowShopType = type;
    curShowItemId = id;
    const std::string name = itemName(type, id);
    for (auto& ref : items_) {
        if (engine::GameObject* item = ref.get()) {
            setChildShown(item, "choiced", item->name() == name);
        }
    }
    // All four are hidden first; the branches below then show just those that apply.
    setShown(btn_equip, false);
    setShown(btn_equipped, false);
    setShown(btn_diamond, false);
    setShown(btn_ad, false);
    if (GameData::getLocalShopItemData(type, id).isUnlock == 1) {
        const bool equipped = GameData::getShopUsing(type) == id;
        setShown(equipped ? btn_equipped : btn_equip, true);
        // Goods just bought still have a tile drawn as locked. The lock is removed in place, and
        // the tile keeps its position until the list is next rebuilt.
        for (auto& ref : items_) {
            engine::GameObject* item = ref.get();
            if (item && item->name() == name) {
                setChildShown(item, "lock", false);
            }
        }
        return;
    }
    const UnlockTerms terms = termsOf(type, id);
    if (terms.price > 0) {
        setShown(btn_diamond, true);
        engine::GameObject* label = btn_diamond ? btn_diamond->gameObject()->findChild("Text") : nullptr;
        if (auto* text = label ? label->getComponent<engine::ui::Text>() : nullptr) {
            text->setText(std::to_string(terms.price));
        }
    }
    // Not an else: goods with both a price and an ad count show both buttons.
    if (terms.ads > 0) {
        setShown(btn_ad, true);
    }
}

void ShopLayer::setEquipState(ShopType type) {
    const int equipped = GameData::getShopUsing(type);
    for (auto& ref : items_) {
        if (engine::GameObject* item = ref.get()) {
            // The id alone is enough, because items_ holds tiles of one type at a time.
            setChildShown(item, "equipped", idOfItem(item->name()) == equipped);
        }
    }
}

void ShopLayer::onClickEquip() {
    // Stored first, because both calls below read the equipped id back to choose the button and
    // the mark.
    GameData::setShopUsing(curShowShopType, curShowItemId);
    onClickItem(curShowShopType, curShowItemId);
    setEquipState(curShowShopType);
}

void ShopLayer::onClickDiamond() {
    // The price is taken from the table again rather than from the button's label; goods without
    // one cannot be bought here.
    const int price = termsOf(curShowShopType, curShowItemId).price;
    if (price <= 0) {
        return;
    }
    // Checked before the transaction opens, so a refused purchase writes nothing.
    if (GameData::getMyDiamond() < price) {
        ToastScript::show("You don't have enough diamonds!");
        return;
    }
    // The price, the goods and the equip land together: a stop in between leaves all or none.
    engine::Preferences::Transaction purchase;
    GameData::changeMyDiamond(-price, "");
    // Must come before onClickItem, which reads this record to decide between the buy and equip
    // buttons.
    GameData::setLocalShopItemData(LocalShopItemData(curShowShopType, curShowItemId, 1));
    onClickItem(curShowShopType, curShowItemId);
    onClickEquip();
    engine::Preferences::setInt("isBuyNewGoods", 1);
    if (!purchase.commit()) {
        // The tiles and buttons were already switched to bought and equipped, so a failed commit
        // needs a full rebuild.
        showList(curShowShopType);  // what the store kept
    }
}

void ShopLayer::onClickAD() {}

void ShopLayer::onClickClose() {
    // The main screen's parts come back before its Songs tab is chosen below.
    setMainScreenListsShown(true);
    engine::destroy(gameObject());
    // The shop is a tab of the main screen: closing it goes back to the songs.
    if (MainLayer* main = MainLayer::Instance()) {
        main->onClickTab(MainLayer::Songs);
    }
}

}  // namespace arcroll
