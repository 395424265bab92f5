// Child process of the durability test: writes preferences one after another
// and reports each write on standard output (a 4-byte index) only after the
// call returned true. The test kills it with SIGKILL at random moments.
//
//   preferences_writer <db file> <first index> <last index>
//
// Index i writes, by i % 4: 0 a purchase (balance and grant_i in one
// transaction), 1 the string s_i, otherwise the int k_i. Exits 2 when a write
// fails, which the test reports.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/storage/Preferences.h"

namespace {

constexpr int kStartBalance = 1000000;

bool writeIndex(engine::PreferenceStore& store, int i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
        case 0: {
            engine::PreferenceStore::Transaction tx(store);
            return store.setInt("balance", kStartBalance - i) && store.setInt("grant_" + n, i) && tx.commit();
        }
        case 1:
            return store.setString("s_" + n, "value-" + n);
        default:
            return store.setInt("k_" + n, i);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return 64;
    }
    auto store = engine::PreferenceStore::open(argv[1]);
    if (!store) {
        return 3;
    }
    const int first = std::atoi(argv[2]);
    const int last = std::atoi(argv[3]);
    for (int i = first; i <= last; ++i) {
        if (!writeIndex(*store, i)) {
            return 2;
        }
        const int32_t ack = i;
        if (::write(STDOUT_FILENO, &ack, sizeof ack) != sizeof ack) {
            return 4;
        }
    }
    return 0;
}
