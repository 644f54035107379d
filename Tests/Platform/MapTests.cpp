/*
 * Checks CMap, a hash map that may hold several entries under one key, and the prime number search
 * next to it. Get finds the entry added first, Delete removes all entries of a key, and
 * enumeration walks positions until null. CCollidingKey forces entries into one chain so that
 * order and unlinking show, and entriesOf flattens a map into a vector for comparison.
 */
#include "InternalErrorRecorder.h"
#include "UnicodeStringPrinter.h"

#include <Kovra/Map.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Kovra::CMap;
using Kovra::CUnicodeString;

namespace {

// All keys share one bucket, so every entry lands in the same chain.
struct CCollidingKey {
    int value;
    bool operator==(const CCollidingKey& other) const { return value == other.value; }
};

} // namespace

// The specialisation has to stand outside the unnamed namespace, and before the first use of a map
// with this key, which would otherwise pick the general hash.
template <> struct Kovra::CHashKey<CCollidingKey> {
    static unsigned Hash(const CCollidingKey&) { return 7; }
};

namespace {

template <class K, class V> std::vector<std::pair<K, V>> entriesOf(const CMap<K, V>& map)
{
    std::vector<std::pair<K, V>> entries;
    // GetNextPosition advances the variable itself and sets it to null after the last entry.
    for (auto pos = map.GetFirstPosition(); pos != nullptr; map.GetNextPosition(pos)) {
        entries.emplace_back(map.GetKey(pos), map.GetValue(pos));
    }
    return entries;
}

} // namespace

TEST(UpperPrimeNumberTests, GivesSmallestPrimeNotBelow)
{
    // Values below 2 give 2, a prime gives itself, and 18 moves up to 19. The largest int is
    // itself prime, so the search can stop there without overflowing.
    const std::pair<int, int> cases[] = { { -5, 2 }, { 0, 2 }, { 2, 2 }, { 3, 3 }, { 4, 5 }, { 17, 17 }, { 18, 19 },
        { 1000, 1009 }, { 2147483647, 2147483647 } };
    for (const auto& [n, prime] : cases) {
        EXPECT_EQ(prime, Kovra::UpperPrimeNumber(n)) << n;
    }
}

TEST(MapTests, KeepsDuplicatesAndGetsTheFirst)
{
    CMap<CUnicodeString, int> map;
    map.Add(u"a", 1);
    map.Add(u"b", 2);
    map.Add(u"a", 3);

    EXPECT_EQ(3, map.Size());
    EXPECT_EQ(1, map.Get(u"a"));
    EXPECT_EQ(2, map.Get(u"b"));
}

TEST(MapTests, DeleteRemovesEveryEntryWithTheKey)
{
    CMap<CCollidingKey, int> map;
    // The chain reads 1, 2, 1, 3, 1, so the deletion has to unlink its head, a middle entry and
    // its tail while 2 and 3 stay reachable.
    map.Add({ 1 }, 10);
    map.Add({ 2 }, 20);
    map.Add({ 1 }, 11);
    map.Add({ 3 }, 30);
    map.Add({ 1 }, 12);

    map.Delete({ 1 });

    EXPECT_FALSE(map.Has({ 1 }));
    EXPECT_EQ(2, map.Size());
    EXPECT_EQ(20, map.Get({ 2 }));
    EXPECT_EQ(30, map.Get({ 3 }));
    map.Delete({ 4 });
    EXPECT_EQ(2, map.Size());
}

TEST(MapTests, ChainKeepsInsertionOrder)
{
    CMap<CCollidingKey, int> map;
    for (int i = 0; i < 5; i++) {
        map.Add({ i }, i * 10);
    }
    const std::vector<std::pair<CCollidingKey, int>> entries = entriesOf(map);
    ASSERT_EQ(5u, entries.size());
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(i, entries[static_cast<size_t>(i)].first.value);
    }
}

TEST(MapTests, GetOfAbsentKeyReportsInternalErrorAndGivesDefault)
{
    CInternalErrorRecorder recorder;
    CMap<int, CUnicodeString> map;
    map.Add(1, u"one");

    // The error does not stop the caller: after the report Get returns a default value, here an
    // empty string and for int a 0.
    EXPECT_EQ(CUnicodeString(), map.Get(2));
    ASSERT_EQ(1u, CInternalErrorRecorder::Reports().size());
    EXPECT_NE(nullptr, CInternalErrorRecorder::Reports()[0].file);

    CMap<int, int> empty;
    EXPECT_EQ(0, empty.Get(5));
    EXPECT_EQ(2u, CInternalErrorRecorder::Reports().size());
}

TEST(MapTests, GrowthKeepsEveryEntryAndEnumerationVisitsEachOnce)
{
    CMap<int, int> map;
    std::multiset<std::pair<int, int>> expected;
    for (int i = 0; i < 1000; i++) {
        // Keys repeat after 300 rounds, so key 5 gets the values 5, 305, 605 and 905.
        map.Add(i % 300, i);
        expected.emplace(i % 300, i);
    }

    const auto entries = entriesOf(map);
    EXPECT_EQ(1000, map.Size());
    // A multiset ignores the order of enumeration but still notices an entry that was lost or
    // visited twice.
    const std::multiset<std::pair<int, int>> visited(entries.begin(), entries.end());
    EXPECT_EQ(expected, visited);
    // Equal keys keep their order across rehashing, so Get still finds the first.
    for (int key = 0; key < 300; key++) {
        // The first value added under a key equals the key, because i % 300 is i during the first
        // 300 rounds.
        EXPECT_EQ(key, map.Get(key));
    }
}

TEST(MapTests, EnumerationOfEmptyMapEnds)
{
    CMap<int, int> map;
    EXPECT_EQ(nullptr, map.GetFirstPosition());
    map.Add(1, 1);
    map.DeleteAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(nullptr, map.GetFirstPosition());
}

TEST(MapTests, GetValueChangesInPlace)
{
    CMap<int, int> map;
    map.Add(1, 1);
    map.GetValue(map.GetFirstPosition()) = 5;
    EXPECT_EQ(5, map.Get(1));
}

TEST(MapTests, CopyHasSameEntriesInSameOrder)
{
    CMap<int, CUnicodeString> map;
    for (int i = 0; i < 50; i++) {
        map.Add(i, CUnicodeString::FromUtf8(std::to_string(i)));
    }
    CMap<int, CUnicodeString> copy(map);
    // Emptying the source shows that the copy holds its own entries.
    map.DeleteAll();

    // Built by the same steps as the emptied source. The vectors compare in order, so the copy
    // must also enumerate like the source.
    CMap<int, CUnicodeString> original;
    for (int i = 0; i < 50; i++) {
        original.Add(i, CUnicodeString::FromUtf8(std::to_string(i)));
    }
    EXPECT_EQ(entriesOf(original), entriesOf(copy));
}
