#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Task.h"

namespace arcroll {

// A prepared in-app review request.
struct ReviewInfo {
    // Where the desktop stand-in sends the player: the store page.
    std::string storeUrl;
};

// The platform's in-app review flow.
class IReviewManager {
public:
    using RequestDone = std::function<void(std::shared_ptr<const ReviewInfo> info, const std::string& error)>;

    virtual ~IReviewManager() = default;
    // Asks for a review flow; `done` gets the request, or an error text and no request.
    virtual void RequestReviewFlow(RequestDone done) = 0;
    // Shows the review with `info` (may be null: the platform decides); `done` when the flow is over.
    virtual void LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info, std::function<void()> done) = 0;
};

// The desktop's review: there is no review sheet, so launching opens the store
// page in the browser; a request fails when no store page is configured.
class DesktopReviewManager : public IReviewManager {
public:
    void RequestReviewFlow(RequestDone done) override;
    void LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info, std::function<void()> done) override;
};

// The scene service around the in-app review: it prepares a review request
// ahead of time and launches the flow with it. Lives on the persistent object
// "ReviewUtils" from its first use.
class ReviewUtils : public engine::Component {
public:
    // The service, created on first use.
    static ReviewUtils* Instance();
    // Replaces the review manager made for new services (tests); null restores the desktop one.
    static void SetManagerFactory(std::function<std::unique_ptr<IReviewManager>()> factory);

    // Prepares a review request (a step-wise task); a failed request keeps none.
    void RequestReviewInfo();
    // Launches the review flow with the kept request, then drops it.
    void Rate();

    std::unique_ptr<IReviewManager> _reviewManager;
    std::shared_ptr<const ReviewInfo> _playReviewInfo;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Task createManager();
    engine::Task requestTask();
    engine::Task rateTask();
};

}  // namespace arcroll
