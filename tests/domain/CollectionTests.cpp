/*
 * Checks the collection templates the domain lists are built on, and the LinkClass hub whose
 * Notify signal receivers connect to. KeyedCollection holds shared items by a position that starts
 * at 1 and by an optional key compared without letter case; a missing item reads as nullptr, while
 * removing one that is missing throws DatabaseError. PositionedCollection adds a position to put
 * an item at, YearCollection removal by a year number, and SecMain throws where KeyedCollection
 * gives nullptr and never creates an item. Rows added while loading never fail on a repeated key.
 */
#include "KeyedCollection.h"
#include "LinkClass.h"
#include "SecMain.h"

#include <gtest/gtest.h>

using namespace brevola;

namespace {

// Just enough of an item to tell entries apart by name.
struct Thing {
    QString name;
};

using Things = KeyedCollection<Thing>;

std::shared_ptr<Thing> Make(const char* name) {
    return std::make_shared<Thing>(Thing{QString::fromLatin1(name)});
}

TEST(KeyedCollection, KeysIgnoreCaseAndDuplicatesAreRefused) {
    Things things;
    // Add hands back the item as stored; looking it up by "X" finds it, since keys ignore letter
    // case.
    auto a = things.Add(Make("a"), QStringLiteral("x"));
    EXPECT_EQ(things.Item(QStringLiteral("X")), a);
    // "X" equals the existing "x" ignoring case, so the second Add is refused and the count stays
    // 1.
    EXPECT_THROW(things.Add(Make("b"), QStringLiteral("X")), DatabaseError);
    EXPECT_EQ(things.Count(), 1);
}

TEST(KeyedCollection, MissingItemsAreNothingWithoutError) {
    Things things;
    things.Add(Make("a"), QStringLiteral("k"));
    // Positions start at 1: with one entry, 0 and 2 are both outside and read as nullptr.
    EXPECT_EQ(things.Item(0), nullptr);
    EXPECT_EQ(things.Item(2), nullptr);
    EXPECT_EQ(things.Item(QStringLiteral("nope")), nullptr);
    // Removal is stricter than lookup: a missing key or position throws.
    EXPECT_THROW(things.Remove(QStringLiteral("nope")), DatabaseError);
    EXPECT_THROW(things.Remove(2), DatabaseError);
}

TEST(KeyedCollection, NullItemIsCreatedAndBlankKeyMeansNoKey) {
    Things things;
    // A null item makes Add create a default one and return it, already stored under the key.
    auto created = things.Add(nullptr, QStringLiteral("new"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(things.Item(QStringLiteral("NEW")), created);
    // A key of only blanks is no key: the item is reachable at position 2 and not under "  ".
    auto unkeyed = things.Add(Make("u"), QStringLiteral("  "));
    EXPECT_EQ(things.Item(2), unkeyed);
    EXPECT_EQ(things.Item(QStringLiteral("  ")), nullptr);
}

// Loaded rows never stop a load: a key met again (letter case ignored) is listed by position only.
TEST(KeyedCollection, LoadedItemsWithAKeyMetAgainAreListedWithoutKey) {
    Things things;
    things.Reserve(4);
    const auto first = Make("first");
    const auto again = Make("again");
    const auto blank = Make("blank");
    things.AddLoaded(first, QStringLiteral("E1"));
    things.AddLoaded(again, QStringLiteral("e1"));
    things.AddLoaded(blank, QStringLiteral(" "));
    things.AddLoaded(Make("other"), QStringLiteral("E2"));
    ASSERT_EQ(things.Count(), 4);
    EXPECT_EQ(things.Item(QStringLiteral("E1")), first);
    // "e1" meets "E1" again: the row is kept at position 2, reachable only by position, while
    // PositionOf("e1") still answers 1, the first.
    EXPECT_EQ(things.Item(2), again);
    EXPECT_EQ(things.PositionOf(QStringLiteral("e1")), 1);
    EXPECT_EQ(things.Item(3), blank);
    // Unkeyed rows still take positions, so E2 lands at 4.
    EXPECT_EQ(things.PositionOf(QStringLiteral("E2")), 4);
    // Removing the keyed one leaves the unkeyed one, which is still not found by the key.
    things.Remove(QStringLiteral("E1"));
    EXPECT_EQ(things.Item(QStringLiteral("E1")), nullptr);
    // Removing position 1 moves the unkeyed row down to 1.
    EXPECT_EQ(things.Item(1), again);
}

TEST(KeyedCollection, RemovingMovesLaterEntriesDown) {
    Things things;
    things.Add(Make("1"), QStringLiteral("a"));
    things.Add(Make("2"), QStringLiteral("b"));
    auto third = things.Add(Make("3"), QStringLiteral("c"));
    // Removing position 2 moves "3" down to 2 and its key follows: PositionOf("C") answers 2.
    // Iteration runs in position order.
    things.Remove(2);
    EXPECT_EQ(things.Item(2), third);
    EXPECT_EQ(things.Count(), 2);
    EXPECT_EQ(things.PositionOf(QStringLiteral("C")), 2);
    QStringList order;
    for (const auto& item : things) {
        order << item->name;
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST(KeyedCollection, RemovedKeysAreGoneAndFreeAgain) {
    Things things;
    things.Add(Make("1"), QStringLiteral("Alpha"));
    things.Add(Make("2"), QStringLiteral("beta"));
    things.Add(Make("3"), QStringLiteral("Gamma"));
    // After removal by position and by key in other letters both keys are free: "ALPHA" can be
    // added again and lands at 2, after beta.
    things.Remove(1);                       // by position
    things.Remove(QStringLiteral("GAMMA")); // by key in other letters
    EXPECT_EQ(things.Item(QStringLiteral("alpha")), nullptr);
    EXPECT_EQ(things.Item(QStringLiteral("gamma")), nullptr);
    EXPECT_EQ(things.Item(QStringLiteral("BETA"))->name, QStringLiteral("2"));
    auto again = things.Add(Make("4"), QStringLiteral("ALPHA"));
    EXPECT_EQ(things.Item(QStringLiteral("alpha")), again);
    EXPECT_EQ(things.PositionOf(QStringLiteral("Alpha")), 2);
    // Clear drops the keys with the items, so beta can be added again.
    things.Clear();
    EXPECT_EQ(things.Item(QStringLiteral("beta")), nullptr);
    things.Add(Make("5"), QStringLiteral("beta"));
    EXPECT_EQ(things.Count(), 1);
}

TEST(KeyedCollection, ItemsOutliveTheirCollection) {
    std::shared_ptr<Thing> kept;
    {
        Things things;
        // Add returns shared ownership, so the item lives on after the collection is destroyed.
        kept = things.Add(Make("k"), QStringLiteral("k"));
    }
    EXPECT_EQ(kept->name, QStringLiteral("k"));
}

TEST(PositionedCollection, PutsAnItemBackAtItsPosition) {
    PositionedCollection<Thing> statuses;
    // Position 0 appends, as the three adds at 1, 2 and 3 show.
    statuses.Add(Make("1"), QStringLiteral("a"), 0);
    auto second = statuses.Add(Make("2"), QStringLiteral("b"), 0);
    statuses.Add(Make("3"), QStringLiteral("c"), 0);
    statuses.Remove(2);
    // Put back at 2 under a new key, the item takes its old place and "3" moves up to 3 again.
    statuses.Add(second, QStringLiteral("renamed"), 2);
    EXPECT_EQ(statuses.Item(2), second);
    auto last = statuses.Item(3);
    statuses.Remove(3);
    statuses.Add(last, QStringLiteral("c2"), 3); // above Count: appended
    EXPECT_EQ(statuses.Item(3), last);
}

TEST(YearCollection, RemovesByTheYearsText) {
    YearCollection<Thing> years;
    years.Add(Make("2003"), QStringLiteral("2003"));
    years.Add(Make("2004"), QStringLiteral("2004"));
    // Remove takes the year as a number and removes the item keyed by its text, here "2004".
    years.Remove(2004);
    EXPECT_EQ(years.Count(), 1);
    EXPECT_EQ(years.Item(QStringLiteral("2003"))->name, QStringLiteral("2003"));
}

TEST(SecMainCollection, FailsOnMissingItemsAndNeverCreates) {
    SecMain list;
    list.Add(std::make_shared<SecDetails>(), QString());
    // Unlike KeyedCollection, blanks are a key in SecMain, so "  " finds the second entry.
    list.Add(std::make_shared<SecDetails>(), QStringLiteral("  ")); // a key of blanks is a key here
    EXPECT_EQ(list.Count(), 2);
    EXPECT_NE(list.Item(QStringLiteral("  ")), nullptr);
    // Where KeyedCollection reads nullptr, SecMain throws: position 3 of two, an unknown key, and
    // a null item to add.
    EXPECT_THROW(list.Item(3), DatabaseError);
    EXPECT_THROW(list.Item(QStringLiteral("x")), DatabaseError);
    EXPECT_THROW(list.Add(nullptr, QStringLiteral("k")), DatabaseError);
}

struct Listener {
    std::vector<std::pair<quint8, QString>> received;
};

TEST(LinkClass, DeliversToEveryListenerBeforeReturning) {
    LinkClass hub;
    Listener one, two;
    // Two receivers on one signal; both must have run by the time DoNotify returns.
    QObject::connect(&hub, &LinkClass::Notify, [&](quint8 code, const QString& value) {
        one.received.push_back({code, value});
    });
    auto connection = QObject::connect(&hub, &LinkClass::Notify, [&](quint8 code, const QString& value) {
        two.received.push_back({code, value});
    });
    hub.DoNotify(NotifyShiftEdited, QStringLiteral("3"));
    ASSERT_EQ(one.received.size(), 1u);
    ASSERT_EQ(two.received.size(), 1u);
    EXPECT_EQ(two.received[0].first, NotifyShiftEdited);
    EXPECT_EQ(two.received[0].second, QStringLiteral("3"));
    // A disconnected receiver gets no later notice, while the other one still does.
    QObject::disconnect(connection); // a closed window hears nothing
    hub.DoNotify(NotifyShowFingerprint, QStringLiteral("1"));
    EXPECT_EQ(one.received.size(), 2u);
    EXPECT_EQ(two.received.size(), 1u);
    // The numeric value of NotifyShowFingerprint is pinned, since receivers get the code as a
    // plain quint8.
    EXPECT_EQ(static_cast<int>(NotifyShowFingerprint), 15);
}

} // namespace
