#pragma once

#include "game/ads/SdkCallback.h"

namespace arcroll {

// What the game does with each bridge message: analytics events, sound and
// clock held while an ad covers the game, revenue reports, the native ad's
// counters and the rewarded-ad steps.
namespace AdMessageHandlers {
// Adds the handlers to SdkCallback's lists.
void Subscribe();

void OnInit(const AdCallbackInfo& info);
void OnLoad(const AdCallbackInfo& info);
void OnLoadFailed(const AdCallbackInfo& info);
void OnLoadSuccess(const AdCallbackInfo& info);
void OnShow(const AdCallbackInfo& info);
void OnHide(const AdCallbackInfo& info);
void OnClick(const AdCallbackInfo& info);
void OnRewardGet(const AdCallbackInfo& info);
void OnRevenuePaid(const AdCallbackInfo& info);
void OnPreloadSucceed(const AdCallbackInfo& info);
void OnPreloadFail(const AdCallbackInfo& info);
void OnExhausted(const AdCallbackInfo& info);
}  // namespace AdMessageHandlers

}  // namespace arcroll
