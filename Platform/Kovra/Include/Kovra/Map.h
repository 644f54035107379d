#pragma once

#include <Kovra/Export.h>
#include <Kovra/InternalError.h>
#include <Kovra/UnicodeString.h>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kovra {

// The smallest prime >= n (2 for n <= 2).
KOVRA_API int UpperPrimeNumber(int n);

// Hash of a map key. Specialise for other key types.
template <class K> struct CHashKey {
    static unsigned Hash(const K& key)
    {
        static_assert(std::is_integral_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>,
            "specialise CHashKey for this key type");
        uint64_t value;
        if constexpr (std::is_pointer_v<K>) {
            value = reinterpret_cast<uintptr_t>(key);
        } else {
            value = static_cast<uint64_t>(key);
        }
        return static_cast<unsigned>(value ^ (value >> 32));
    }
};

template <> struct CHashKey<CUnicodeString> {
    static unsigned Hash(const CUnicodeString& key) { return key.HashKey(); }
};

// A hash table with chained buckets that keeps every added entry, equal keys included.
// Enumeration runs in bucket order, then chain order; entries join the end of their chain,
// so equal keys stay in the order they were added, also when the table grows.
template <class K, class V> class CMap {
public:
    // An enumeration position; nullptr is the end.
    using TPosition = const void*;

    CMap() = default;
    explicit CMap(int initialTableSize)
        : table(static_cast<size_t>(UpperPrimeNumber(initialTableSize)), nullptr)
    {
    }
    CMap(const CMap& other)
        : table(other.table.size(), nullptr)
    {
        for (size_t index = 0; index < other.table.size(); index++) {
            for (const CNode* node = other.table[index]; node != nullptr; node = node->next) {
                appendToChain(new CNode { node->key, node->value, node->hash, nullptr });
            }
        }
    }
    CMap(CMap&& other) noexcept
        : table(std::move(other.table))
        , count(std::exchange(other.count, 0))
    {
    }
    CMap& operator=(CMap other) noexcept
    {
        table.swap(other.table);
        std::swap(count, other.count);
        return *this;
    }
    ~CMap() { DeleteAll(); }

    // Adds an entry without looking for an equal key.
    void Add(const K& key, const V& value)
    {
        growIfFull();
        appendToChain(new CNode { key, value, CHashKey<K>::Hash(key), nullptr });
        count++;
    }

    bool Has(const K& key) const { return findFirst(key) != nullptr; }

    // The value of the first entry with `key`; an absent key reports an internal error and gives V().
    V Get(const K& key) const
    {
        const CNode* node = findFirst(key);
        if (node == nullptr) {
            KOVRA_INTERNAL_ERROR();
            return V();
        }
        return node->value;
    }

    // Copies the value of the first entry with `key`; false when there is none.
    bool Lookup(const K& key, V& value) const
    {
        const CNode* node = findFirst(key);
        if (node == nullptr) {
            return false;
        }
        value = node->value;
        return true;
    }

    // Removes every entry with `key`.
    void Delete(const K& key)
    {
        if (table.empty()) {
            return;
        }
        const unsigned hash = CHashKey<K>::Hash(key);
        CNode** link = &table[bucketOf(hash)];
        while (*link != nullptr) {
            CNode* node = *link;
            if (node->hash == hash && node->key == key) {
                *link = node->next;
                delete node;
                count--;
            } else {
                link = &node->next;
            }
        }
    }

    bool IsEmpty() const { return count == 0; }
    int Size() const { return count; }

    void DeleteAll()
    {
        for (CNode*& head : table) {
            while (head != nullptr) {
                delete std::exchange(head, head->next);
            }
        }
        count = 0;
    }

    TPosition GetFirstPosition() const { return firstNodeFrom(0); }
    void GetNextPosition(TPosition& pos) const
    {
        const CNode* node = static_cast<const CNode*>(pos);
        pos = node->next != nullptr ? node->next : firstNodeFrom(bucketOf(node->hash) + 1);
    }
    const K& GetKey(TPosition pos) const { return static_cast<const CNode*>(pos)->key; }
    const V& GetValue(TPosition pos) const { return static_cast<const CNode*>(pos)->value; }
    V& GetValue(TPosition pos) { return const_cast<CNode*>(static_cast<const CNode*>(pos))->value; }

private:
    struct CNode {
        K key;
        V value;
        unsigned hash;
        CNode* next;
    };

    static constexpr int defaultTableSize = 17;

    std::vector<CNode*> table;
    int count = 0;

    size_t bucketOf(unsigned hash) const { return hash % table.size(); }

    const CNode* findFirst(const K& key) const
    {
        if (table.empty()) {
            return nullptr;
        }
        const unsigned hash = CHashKey<K>::Hash(key);
        for (const CNode* node = table[bucketOf(hash)]; node != nullptr; node = node->next) {
            if (node->hash == hash && node->key == key) {
                return node;
            }
        }
        return nullptr;
    }

    const CNode* firstNodeFrom(size_t bucket) const
    {
        for (; bucket < table.size(); bucket++) {
            if (table[bucket] != nullptr) {
                return table[bucket];
            }
        }
        return nullptr;
    }

    void appendToChain(CNode* node)
    {
        CNode** link = &table[bucketOf(node->hash)];
        while (*link != nullptr) {
            link = &(*link)->next;
        }
        *link = node;
    }

    // Keeps the load at most one entry per bucket.
    void growIfFull()
    {
        if (table.empty()) {
            table.assign(defaultTableSize, nullptr);
            return;
        }
        if (static_cast<size_t>(count) < table.size()) {
            return;
        }
        std::vector<CNode*> old(static_cast<size_t>(UpperPrimeNumber(static_cast<int>(table.size()) * 2 + 1)), nullptr);
        old.swap(table);
        for (CNode* head : old) {
            while (head != nullptr) {
                CNode* node = std::exchange(head, head->next);
                node->next = nullptr;
                appendToChain(node);
            }
        }
    }
};

} // namespace Kovra
