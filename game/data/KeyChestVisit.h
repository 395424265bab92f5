#pragma once

namespace arcroll {

// One visit to the key chests: three keys to start, up to two refills of three
// for an ad, one key per chest. Nothing of it is stored.
class KeyChestVisit {
public:
    static constexpr int kKeysPerSet = 3;
    static constexpr int kChests = 9;

    // Which bar the screen shows at its bottom.
    enum class Bar { Normal, Offer, WayOut };

    int keysLeft() const { return keysLeft_; }
    int refills() const { return adCnt_; }
    // The normal bar while keys are left; then the ad offer after the first and
    // second set, the way out after the third.
    Bar bar() const {
        if (keysLeft_ > 0) {
            return Bar::Normal;
        }
        return adCnt_ % 3 != 2 ? Bar::Offer : Bar::WayOut;
    }
    // Spends a key; false when none is left.
    bool spend() {
        if (keysLeft_ <= 0) {
            return false;
        }
        --keysLeft_;
        return true;
    }
    // Three more keys, as the ad's reward.
    void refill() {
        ++adCnt_;
        keysLeft_ = kKeysPerSet;
    }

private:
    int keysLeft_ = kKeysPerSet;
    int adCnt_ = 0;
};

}  // namespace arcroll
