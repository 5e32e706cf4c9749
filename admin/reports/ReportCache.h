#pragma once
// The report layout's memory of what it measured: texts and stored texts as keys, and a map that
// holds a bounded number of them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace brevola::reportlayout {

// How the layout's caches hash and compare the texts they keep: by their characters, and where
// `digitsAlike` any digit of a text all ASCII as a "0" (see WordWidths). Lighter than qHash for a
// report's short texts, which a long report looks up for every row.
struct TextKeys {
    using is_transparent = void;
    bool digitsAlike = false;
    std::size_t operator()(QStringView text) const;
    bool operator()(QStringView a, QStringView b) const;
};
struct StoredKeys {
    using is_transparent = void;
    std::size_t operator()(QByteArrayView text) const;
    bool operator()(QByteArrayView a, QByteArrayView b) const { return a == b; }
};

// A map that holds at most `limit` entries: when full it forgets them all before taking the next,
// so the memory of a report stays flat whatever the number of its rows. Looked up by a view of a
// key (see TextKeys, StoredKeys).
template <typename Key, typename Value, typename Keys> class BoundedCache {
public:
    using Entry = std::pair<const Key, Value>;

    explicit BoundedCache(std::size_t limit, Keys keys = {}) : limit_(limit), map_(0, keys, keys) {}

    // The entry of a key, or null.
    template <typename View> const Entry* Find(const View& key) const {
        const auto found = map_.find(key);
        return found == map_.end() ? nullptr : &*found;
    }
    // Takes a value for a key not held; returns the entry kept, valid until the next Put or Clear.
    const Entry& Put(Key key, Value value) {
        if (map_.size() >= limit_) {
            map_.clear();
        }
        return *map_.insert_or_assign(std::move(key), std::move(value)).first;
    }
    // The value of a key, made by `make()` where not held.
    template <typename View, typename Make> const Value& Get(const View& key, Make make) {
        if (const Entry* found = Find(key)) {
            return found->second;
        }
        return Put(Key(key), make()).second;
    }
    void Clear() { map_.clear(); }
    std::size_t Size() const { return map_.size(); }
    std::size_t Limit() const { return limit_; }

private:
    std::size_t limit_;
    std::unordered_map<Key, Value, Keys, Keys> map_;
};

template <typename Value> using TextCache = BoundedCache<QString, Value, TextKeys>;
template <typename Value> using StoredCache = BoundedCache<QByteArray, Value, StoredKeys>;

} // namespace brevola::reportlayout
