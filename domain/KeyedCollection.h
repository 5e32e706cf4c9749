#pragma once
// An ordered list of shared items, each optionally reachable by a key that ignores letter case.
// Positions are 1-based and follow insertion order.
#include "Database.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace brevola {

// How a collection differs from the common behaviour.
struct CollectionPolicy {
    bool createsItems = true;    // Add(nullptr, key) creates a new item
    bool blankKeyIsNoKey = true; // a key of blanks adds without key
    bool itemFails = false;      // Item of a missing key/position throws instead of giving nullptr
};

template <typename T, CollectionPolicy Policy = CollectionPolicy{}> class KeyedCollection {
public:
    using Pointer = std::shared_ptr<T>;
    struct Entry {
        Pointer item;
        QString key;    // empty: no key
        QString folded; // the key without letter case, for look-ups
    };

    // Appends an item (a new one when item is null and the collection creates items).
    // A key already present throws and adds nothing.
    Pointer Add(Pointer item, const QString& key) { return Insert(std::move(item), key, 0); }

    // nullptr when the key or the position is not present (throws on collections that fail).
    Pointer Item(const QString& key) const {
        const auto found = key.isEmpty() ? index_.cend() : index_.constFind(key.toCaseFolded());
        if (found == index_.cend()) {
            return Missing(QStringLiteral("key %1").arg(key));
        }
        return found.value();
    }
    Pointer Item(int position) const {
        if (position < 1 || position > Count()) {
            return Missing(QStringLiteral("position %1").arg(position));
        }
        return entries_[static_cast<std::size_t>(position - 1)].item;
    }
    Pointer Item(const char* key) const { return Item(QString::fromUtf8(key)); }

    int Count() const { return static_cast<int>(entries_.size()); }

    // Makes room for `count` items in all (loads that know their size).
    void Reserve(int count) {
        entries_.reserve(static_cast<std::size_t>(count));
        index_.reserve(count);
    }

    // Appends a loaded row's item under its key. Keys are read trimmed, so two stored keys that
    // differ only in surrounding blanks meet here: the later one is listed without key (by
    // position only) rather than stopping the load.
    void AddLoaded(Pointer item, const QString& key) {
        const bool hasKey = Policy.blankKeyIsNoKey ? !key.trimmed().isEmpty() : !key.isEmpty();
        QString folded = hasKey ? key.toCaseFolded() : QString();
        if (hasKey && index_.contains(folded)) {
            entries_.push_back(Entry{std::move(item), QString(), QString()});
            return;
        }
        if (hasKey) {
            index_.insert(folded, item);
        }
        entries_.push_back(Entry{std::move(item), hasKey ? key : QString(), std::move(folded)});
    }

    void Remove(const QString& key) {
        const int index = IndexOfKey(key);
        if (index < 0) {
            throw DatabaseError(DbErrors::BadValue, QStringLiteral("Invalid procedure call or argument"));
        }
        Erase(index);
    }
    void Remove(int position) {
        if (position < 1 || position > Count()) {
            throw DatabaseError(DbErrors::BadValue, QStringLiteral("Invalid procedure call or argument"));
        }
        Erase(position - 1);
    }
    void Remove(const char* key) { Remove(QString::fromUtf8(key)); }

    // 1-based position of a key, 0 when absent.
    int PositionOf(const QString& key) const { return IndexOfKey(key) + 1; }
    // 1-based position of an item, 0 when absent.
    int PositionOf(const T* item) const {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].item.get() == item) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }

    void Clear() {
        entries_.clear();
        index_.clear();
    }

    // Iteration over the items in collection order (the enumerator).
    class Iterator {
    public:
        explicit Iterator(typename std::vector<Entry>::const_iterator it) : it_(it) {}
        const Pointer& operator*() const { return it_->item; }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return it_ != other.it_; }
        bool operator==(const Iterator& other) const { return it_ == other.it_; }

    private:
        typename std::vector<Entry>::const_iterator it_;
    };
    Iterator begin() const { return Iterator(entries_.begin()); }
    Iterator end() const { return Iterator(entries_.end()); }
    const std::vector<Entry>& Entries() const { return entries_; }

protected:
    // after: 0 appends; 1..Count inserts before that position; above Count appends.
    Pointer Insert(Pointer item, const QString& key, int after) {
        if (!item) {
            if constexpr (Policy.createsItems) {
                item = std::make_shared<T>();
            } else {
                throw DatabaseError(DbErrors::BadValue, QStringLiteral("Object required"));
            }
        }
        const bool hasKey = Policy.blankKeyIsNoKey ? !key.trimmed().isEmpty() : !key.isEmpty();
        const QString folded = hasKey ? key.toCaseFolded() : QString();
        if (hasKey && index_.contains(folded)) {
            throw DatabaseError(
                DbErrors::BadValue,
                QStringLiteral("This key is already associated with an element of this collection"));
        }
        if (hasKey) {
            index_.insert(folded, item);
        }
        Entry entry{item, hasKey ? key : QString(), folded};
        if (after >= 1 && after <= Count()) {
            entries_.insert(entries_.begin() + (after - 1), std::move(entry));
        } else {
            entries_.push_back(std::move(entry));
        }
        return item;
    }

private:
    int IndexOfKey(const QString& key) const {
        if (key.isEmpty() || !index_.contains(key.toCaseFolded())) {
            return -1;
        }
        const QString folded = key.toCaseFolded();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].folded.isEmpty() && entries_[i].folded == folded) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void Erase(int index) {
        const auto at = entries_.begin() + index;
        if (!at->folded.isEmpty()) {
            index_.remove(at->folded);
        }
        entries_.erase(at);
    }
    Pointer Missing(const QString& what) const {
        if constexpr (Policy.itemFails) {
            throw DatabaseError(DbErrors::BadValue, QStringLiteral("No item at %1").arg(what));
        }
        return nullptr;
    }

    std::vector<Entry> entries_;
    QHash<QString, Pointer> index_; // folded key -> item
};

template <typename C, typename P> void AddLoaded(C& collection, P item, const QString& key) {
    collection.AddLoaded(std::move(item), key);
}

// The status list can put an item back at a position.
template <typename T> class PositionedCollection : public KeyedCollection<T> {
public:
    using typename KeyedCollection<T>::Pointer;
    using KeyedCollection<T>::Add;
    Pointer Add(Pointer item, const QString& key, int after) {
        return this->Insert(std::move(item), key, after);
    }
};

// The year list removes by the year's text, also when given a number.
template <typename T> class YearCollection : public KeyedCollection<T> {
public:
    using KeyedCollection<T>::Remove;
    void Remove(int year) { KeyedCollection<T>::Remove(QString::number(year)); }
};

} // namespace brevola
