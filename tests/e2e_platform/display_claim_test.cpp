// The claim on the display that keeps one bar per display, whatever the
// environment each program was started in.
#include "platform/x11/X11DisplayClaim.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using platform::x11::DisplayClaim;

// A name asked for comes back with a 0 appended, as selectionName shows, and its owner asking
// again still gets claimed rather than being turned away by its own hold.
TEST(X11DisplayClaim, OneOwnerPerNameAndTheNextTakesOverWhenItGoes)
{
    auto first = std::make_unique<DisplayClaim>("_ORBITSHELF_TEST_A_S");
    ASSERT_EQ(first->claim(), DisplayClaim::Outcome::claimed) << first->error().toStdString();
    EXPECT_EQ(first->selectionName(), QByteArray("_ORBITSHELF_TEST_A_S0"));
    EXPECT_EQ(first->claim(), DisplayClaim::Outcome::claimed) << "asked again by its owner";

    DisplayClaim second("_ORBITSHELF_TEST_A_S");
    // The timer spans both refused claims, so an elapsed time of at least 300 ms shows that
    // claim(300) spent its wait before giving up, while the plain claim() answers at once.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(second.claim(), DisplayClaim::Outcome::heldByAnother);
    EXPECT_EQ(second.claim(300), DisplayClaim::Outcome::heldByAnother);
    EXPECT_GE(timer.elapsed(), 300) << "waited for the owner to go";
    EXPECT_FALSE(second.held());

    // A different name is a separate claim, granted even while the first name is held.
    DisplayClaim otherName("_ORBITSHELF_TEST_B_S");
    EXPECT_EQ(otherName.claim(), DisplayClaim::Outcome::claimed);

    // The owner goes while the other waits (a relaunch), or before it asks.
    std::unique_ptr<QThread> leaving(QThread::create([&first] {
        // The pause lets second.claim(5000) start waiting before the owner goes, so the claim must
        // be won during the wait and not on its first try.
        QThread::msleep(100);
        first.reset();
    }));
    leaving->start();
    EXPECT_EQ(second.claim(5000), DisplayClaim::Outcome::claimed);
    // Joined before the test returns, because the thread holds `first` by reference and a QThread
    // must not be destroyed while it runs.
    leaving->wait();
    EXPECT_TRUE(second.held());
}

// Each round makes all four claims before any thread starts, so the threads race only inside
// claim(); the claims are destroyed at the end of the round, freeing the name for the next one.
TEST(X11DisplayClaim, OfProgramsStartedTogetherExactlyOneOwns)
{
    for (int round = 0; round < 20; ++round) {
        std::array<std::unique_ptr<DisplayClaim>, 4> claims;
        std::array<DisplayClaim::Outcome, 4> outcomes {};
        std::vector<std::unique_ptr<QThread>> starts;
        for (size_t i = 0; i < claims.size(); ++i) {
            claims[i] = std::make_unique<DisplayClaim>("_ORBITSHELF_TEST_RACE_S");
            // Each thread writes only its own slot `i`, captured by value, so the outcomes array
            // needs no lock; it is read only after every thread has been joined.
            starts.emplace_back(QThread::create([&, i] { outcomes[i] = claims[i]->claim(); }));
        }
        for (auto& start : starts)
            start->start();
        for (auto& start : starts)
            start->wait();
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), DisplayClaim::Outcome::claimed), 1) << round;
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), DisplayClaim::Outcome::heldByAnother), 3)
            << round;
    }
}

// EXPECT rather than ASSERT keeps the check from returning early, so DISPLAY is always restored
// for the tests that follow.
TEST(X11DisplayClaim, WithoutADisplayItFailsAndSaysWhy)
{
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":987");
    DisplayClaim claim("_ORBITSHELF_TEST_C_S");
    EXPECT_EQ(claim.claim(), DisplayClaim::Outcome::failed);
    EXPECT_FALSE(claim.error().isEmpty());
    qputenv("DISPLAY", display);
}
