/*
 * Reads the input as a script of up to 399 operations on one TweenManager: create a tween, build a
 * sequence, advance time, or act on an earlier handle. Every tween and sequence made goes into a
 * shared handle list, from which later operations and callbacks pick, so finished and killed ones
 * keep being used. Callbacks run the same act() as the script, which changes the manager in the
 * middle of its update. At the end everything is killed and no handle may still be active.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "Check.h"
#include "engine/tween/TweenManager.h"

// Random scripts of tween operations, some of them run from inside tween
// callbacks: creating, nesting, restarting, completing and killing tweens while
// the manager is updating must never touch freed or reused state.
namespace {

using namespace engine::tween;

struct World {
    TweenManager tweens;
    std::vector<Tween> handles;
    // Tweens hold raw pointers into this vector, so it must keep its eight elements and never be
    // resized.
    std::vector<float> values = std::vector<float>(8, 0.0f);
    int owners[3] = {};
};

// Returns a copy, so the handle stays valid when an operation's callback adds to the list and
// reallocates it. With no handles yet it gives an empty Tween, which the operations must accept
// too.
Tween pick(World& w, std::uint8_t k) {
    return w.handles.empty() ? Tween() : w.handles[k % w.handles.size()];
}

// One operation; `code` and `arg` were drawn from the input when the operation was planned.
void act(World& w, std::uint8_t code, std::uint8_t arg) {
    switch (code % 8) {
        case 0:
            pick(w, arg).kill(arg & 1);
            break;
        case 1:
            pick(w, arg).restart();
            break;
        case 2:
            pick(w, arg).complete();
            break;
        case 3:
            w.tweens.killOwner(&w.owners[arg % 3]);
            break;
        case 4: {
            float* v = &w.values[arg % w.values.size()];
            // The duration runs from 0 to 0.4, zero included: arg 7 animates values[7] over 0.2.
            w.handles.push_back(w.tweens.to([v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
                                            static_cast<float>(arg % 5) * 0.1f));
            break;
        }
        case 5:
            pick(w, arg).pause();
            break;
        case 6:
            pick(w, arg).play();
            break;
        default:
            // Needs code % 8 == 7 and arg 255 together, so that clearing everything stays rare and
            // scripts can build up state.
            if (arg == 255) {
                w.tweens.killAll();
            }
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    World w;
    int steps = 0;
    while (in.remaining_bytes() > 0 && ++steps < 400) {
        const auto op = in.ConsumeIntegralInRange<int>(0, 6);
        if (op == 0) {
            float* v = &w.values[in.ConsumeIntegralInRange<std::size_t>(0, w.values.size() - 1)];
            Tween t =
                w.tweens.to([v] { return *v; }, [v](float x) { *v = x; }, in.ConsumeFloatingPoint<float>(),
                            in.ConsumeIntegralInRange<int>(0, 8) * 0.125f);
            t.setEase(
                 static_cast<Ease>(in.ConsumeIntegralInRange<int>(0, static_cast<int>(Ease::InOutBounce))))
                .setLoops(in.ConsumeIntegralInRange<int>(-1, 3),
                          in.ConsumeBool() ? LoopType::Yoyo : LoopType::Restart)
                .setDelay(in.ConsumeIntegralInRange<int>(0, 3) * 0.0625f)
                .setAutoKill(in.ConsumeBool())
                .setUpdate(in.ConsumeBool())
                .setOwner(&w.owners[in.ConsumeIntegralInRange<int>(0, 2)]);
            // Drawn now and captured by value, so the callback does not read the input when it
            // fires and the script stays the same whatever the timing.
            const auto code = in.ConsumeIntegral<std::uint8_t>();
            const auto arg = in.ConsumeIntegral<std::uint8_t>();
            World* world = &w;
            if (in.ConsumeBool()) {
                t.onComplete([world, code, arg] { act(*world, code, arg); });
            } else {
                // Runs the operation each time onUpdate fires, so code 4 here keeps creating
                // tweens while the manager is updating.
                t.onUpdate([world, code, arg] { act(*world, code, arg); });
            }
            w.handles.push_back(t);
        } else if (op == 1) {
            Sequence s = w.tweens.sequence();
            const int parts = in.ConsumeIntegralInRange<int>(0, 4);
            World* world = &w;
            for (int i = 0; i < parts; ++i) {
                switch (in.ConsumeIntegralInRange<int>(0, 3)) {
                    case 0:
                        // The picked part may be finished, already inside another sequence, picked
                        // twice, or empty.
                        s.append(pick(w, in.ConsumeIntegral<std::uint8_t>()));
                        break;
                    case 1:
                        s.join(pick(w, in.ConsumeIntegral<std::uint8_t>()));
                        break;
                    case 2:
                        s.appendInterval(in.ConsumeIntegralInRange<int>(0, 4) * 0.125f);
                        break;
                    default: {
                        const auto code = in.ConsumeIntegral<std::uint8_t>();
                        const auto arg = in.ConsumeIntegral<std::uint8_t>();
                        s.insertCallback(in.ConsumeIntegralInRange<int>(0, 8) * 0.125f,
                                         [world, code, arg] { act(*world, code, arg); });
                    }
                }
            }
            s.setLoops(in.ConsumeIntegralInRange<int>(-1, 3),
                       in.ConsumeBool() ? LoopType::Yoyo : LoopType::Restart);
            // Added only after its parts are chosen, so a sequence cannot pick itself, though a
            // later one can pick it.
            w.handles.push_back(s);
        } else if (op == 2) {
            // Steps run from 0 to 1.25, so one update can do nothing or pass a whole single-loop
            // tween from op 0, at most 0.1875 of delay plus 1 of duration. A zero second argument
            // makes the two times drift apart.
            const float dt = in.ConsumeIntegralInRange<int>(0, 40) * 0.03125f;
            w.tweens.update(dt, in.ConsumeBool() ? dt : 0.0f);
        } else {
            act(w, in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>());
        }
    }
    w.tweens.killAll();
    w.tweens.update(0.1f, 0.1f);
    FUZZ_CHECK(w.tweens.liveCount() == 0);
    for (const Tween& t : w.handles) {
        FUZZ_CHECK(!t.isActive());
    }
    return 0;
}
