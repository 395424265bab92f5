/*
 * Fits an upright game picture into a wider window by drawing it into an offscreen framebuffer and
 * copying that between black bars. resize() works out the area with fitGameArea() and creates,
 * keeps or drops the framebuffer; the game draws into the one it returns, and present() then
 * copies the picture to the window. A zero framebuffer_ means that there are no bars and the game
 * draws straight into the window.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/platform/Log.h"

namespace engine {

// Compares the two shapes by cross-multiplying in 64 bits, which avoids both rounding and int
// overflow. For a 1080 x 1920 design in a 1920 x 1080 window, 1920 * 1920 exceeds 1080 * 1080, so
// bars are needed: the width is 1080 * 1080 / 1920 = 607.5, rounded to 608, and x is (1920 - 608)
// / 2 = 656. Sizes that are not positive come back unchanged.
GameArea fitGameArea(int w, int h, int designWidth, int designHeight) {
    if (w <= 0 || h <= 0 || designWidth <= 0 || designHeight <= 0 ||
        static_cast<long long>(w) * designHeight <= static_cast<long long>(h) * designWidth) {
        return {0, w, h};
    }
    const int width =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * designWidth / designHeight)));
    return {(w - width) / 2, width, h};
}

Letterbox::~Letterbox() {
    release();
}

void Letterbox::release() {
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
    }
    // Zeroing the names makes a second call harmless; both resize() and the destructor rely on
    // that.
    framebuffer_ = colour_ = depth_ = 0;
}

std::uint32_t Letterbox::resize(int drawableWidth, int drawableHeight) {
    const GameArea area = fitGameArea(drawableWidth, drawableHeight, designWidth_, designHeight_);
    const bool bars = area.width < drawableWidth;
    // If only the bars changed, the framebuffer is kept: widening that window from 1920 to 2000
    // leaves the picture at 608 x 1080 and just moves x to 696.
    if (framebuffer_ && bars && area.width == area_.width && area.height == area_.height) {
        area_ = area;
        drawableWidth_ = drawableWidth;
        return framebuffer_;
    }
    release();
    area_ = area;
    drawableWidth_ = drawableWidth;
    if (!bars) {
        return 0;
    }
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, area.width, area.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, area.width, area.height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Falls back to drawing over the whole window, and resets area_ so that area() agrees with the
    // returned 0.
    if (!complete) {
        Log::warning("cannot draw the game between side bars: the framebuffer is incomplete");
        release();
        area_ = {0, drawableWidth, drawableHeight};
        return 0;
    }
    return framebuffer_;
}

void Letterbox::present() {
    if (!framebuffer_) {
        return;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A scissor box left on by the game would clip both the clear and the copy below.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth_, area_.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The read binding stays on this framebuffer and the draw binding on the window, so the game
    // must bind its framebuffer again before the next frame.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, area_.width, area_.height, area_.x, 0, area_.x + area_.width, area_.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace engine
