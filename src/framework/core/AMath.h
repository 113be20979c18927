#pragma once

// Small maths helpers shared by the game: uniform integers, weighted picks, interpolation, clamps and
// angles. Every random value comes from the process-wide generator (engine::Random), never reseeded here.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Client::Framework {

// Wallets and counters add up in 32 bits; a sum past either end stops at the limit instead of
// wrapping to the other sign.
[[nodiscard]] constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + static_cast<long long>(b);
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// Key → weight in the order the keys were first set. Setting a key again replaces its weight and keeps
// its first position, which is how a pool with a card listed twice is weighed.
template <class K>
class LotDictionary {
public:
    using Entry = std::pair<K, int>;

    void Set(const K& key, int weight) {
        for (auto& entry : _entries)
            if (entry.first == key) {
                entry.second = weight;
                return;
            }
        _entries.emplace_back(key, weight);
    }

    // The same as setting every row in order. Integer keys in a compact range (a gacha pool's item ids)
    // are placed through a position table, so a big pool costs one pass instead of a search per row.
    [[nodiscard]] static LotDictionary FromRows(const std::vector<Entry>& rows) {
        LotDictionary dict;
        if constexpr (std::is_integral_v<K>) {
            if (dict.PlaceCompact(rows)) return dict;
        }
        for (const auto& [key, weight] : rows) dict.Set(key, weight);
        return dict;
    }

    [[nodiscard]] const std::vector<Entry>& Entries() const { return _entries; }
    [[nodiscard]] std::size_t size() const { return _entries.size(); }
    [[nodiscard]] bool empty() const { return _entries.empty(); }
    [[nodiscard]] auto begin() const { return _entries.begin(); }
    [[nodiscard]] auto end() const { return _entries.end(); }

    // Sum of the weights, wide enough that a table of huge weights cannot wrap.
    [[nodiscard]] int64_t Total() const {
        int64_t total = 0;
        for (const auto& entry : _entries) total += entry.second;
        return total;
    }

private:
    static constexpr int64_t CompactSpan = 1 << 16;

    bool PlaceCompact(const std::vector<Entry>& rows) {
        if (rows.empty()) return true;
        auto [low, high] = std::minmax_element(rows.begin(), rows.end(),
                                               [](const Entry& a, const Entry& b) { return a.first < b.first; });
        const int64_t first = static_cast<int64_t>(low->first);
        const int64_t span = static_cast<int64_t>(high->first) - first + 1;
        if (span > CompactSpan) return false;
        std::vector<int> position(static_cast<std::size_t>(span), -1);
        _entries.reserve(rows.size());
        for (const auto& [key, weight] : rows) {
            int& at = position[static_cast<std::size_t>(static_cast<int64_t>(key) - first)];
            if (at < 0) {
                at = static_cast<int>(_entries.size());
                _entries.emplace_back(key, weight);
            } else {
                _entries[static_cast<std::size_t>(at)].second = weight;
            }
        }
        return true;
    }

    std::vector<Entry> _entries;
};

class AMath {
public:
    // Uniform integer in [min, max], both ends included.
    [[nodiscard]] static int Rand(int min, int max);
    // A real number in steps of 1/per between min and max, both ends included.
    [[nodiscard]] static float FRand(float min, float max, int per = 1000);

    // Weighted pick over slots; the index chosen, or -1 when no slot made the value negative (all
    // weights 0, or no slots).
    [[nodiscard]] static int Lots(const std::vector<int>& lots);

    // Weighted pick of one key; the first key when every weight is 0. An empty dictionary has no key
    // to give: the answer is K{} and a warning is logged.
    template <class K>
    [[nodiscard]] static K LotsDictonary(const LotDictionary<K>& targetDict) {
        return WalkLots(targetDict, Rand(0, TotalForRand(targetDict.Total()) - 1));
    }

    // The walk itself for a given value r in [0, total): subtract each weight in key order and take the
    // first key after which r is below 0.
    template <class K>
    [[nodiscard]] static K WalkLots(const LotDictionary<K>& targetDict, int r) {
        if (targetDict.empty()) {
            engine::Log::Warning("AMath.LotsDictonary: the dictionary is empty, nothing to pick");
            return K{};
        }
        int64_t rest = r;
        for (const auto& [key, weight] : targetDict) {
            rest -= weight;
            if (rest < 0) return key;
        }
        return targetDict.Entries().front().first;
    }

    // (x − x0) × ((y1 − y0) ÷ (x1 − x0)) + y0 in single precision.
    [[nodiscard]] static float Liner(float x, float x0, float x1, float y0, float y1);
    // from + (to − from) × t.
    [[nodiscard]] static float Lerp(float from, float to, float t);

    template <class T>
    [[nodiscard]] static T Clamp(T value, T min, T max) {
        return value < min ? min : (max < value ? max : value);
    }
    [[nodiscard]] static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // An angle in degrees brought into [0, 360).
    [[nodiscard]] static float NormalizeAngle(float degrees);
    // The shortest signed turn from one angle to another, in (−180, 180].
    [[nodiscard]] static float DeltaAngle(float fromDegrees, float toDegrees);
    // The direction of (x, y) in degrees, counter-clockwise from the positive x axis, in [0, 360).
    [[nodiscard]] static float Angle(float x, float y);
    [[nodiscard]] static float DegToRad(float degrees);
    [[nodiscard]] static float RadToDeg(float radians);

    // The random value range of a weighted pick: the platform draws in [0, total), so a total beyond
    // an int is held at the largest int (only broken master data gets there).
    [[nodiscard]] static int TotalForRand(int64_t total) {
        if (total > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (total < std::numeric_limits<int>::min() + 1) return std::numeric_limits<int>::min() + 1;
        return static_cast<int>(total);
    }
};

// A weighted pick prepared once for many draws: prefix sums searched by bisection. For every value r it
// gives the same key as the walk of AMath::WalkLots (weights of 0 are never chosen while another is
// positive; all-zero tables give the first key). Tables with a negative weight are walked instead,
// because their sums do not rise monotonically.
template <class K>
class LotTable {
public:
    explicit LotTable(const LotDictionary<K>& dict) {
        _keys.reserve(dict.size());
        _prefix.reserve(dict.size());
        int64_t sum = 0;
        for (const auto& [key, weight] : dict) {
            if (weight < 0) _walk = true;
            sum += weight;
            _keys.push_back(key);
            _prefix.push_back(sum);
        }
        _total = sum;
        if (_walk) _dict = dict;
    }

    [[nodiscard]] bool empty() const { return _keys.empty(); }
    [[nodiscard]] int64_t total() const { return _total; }

    // The key for a random value r.
    [[nodiscard]] K Pick(int r) const {
        if (_keys.empty()) return AMath::WalkLots(_dict, r);
        if (_walk) return AMath::WalkLots(_dict, r);
        auto found = std::upper_bound(_prefix.begin(), _prefix.end(), static_cast<int64_t>(r));
        if (found == _prefix.end()) return _keys.front();
        return _keys[static_cast<std::size_t>(found - _prefix.begin())];
    }

    // One pick with a fresh random value, exactly as AMath::LotsDictonary draws it.
    [[nodiscard]] K Lot() const { return Pick(AMath::Rand(0, AMath::TotalForRand(_total) - 1)); }

private:
    std::vector<K> _keys;
    std::vector<int64_t> _prefix;
    int64_t _total = 0;
    bool _walk = false;
    LotDictionary<K> _dict;  // kept only for the walk
};

}  // namespace Client::Framework
