// A store's confirmation as the bench reads it: strictly, since anything it takes for true lets
// the outbox drop readings.
#include "publish/store_confirmation.h"

#include <QList>

#include <gtest/gtest.h>

namespace lyr {
namespace {

// The capture and missing fields are spliced in as raw JSON text, so a case can put a negative
// number, a fraction, a quoted string or null there. The instance defaults to sixteen hexadecimal
// digits, and the store, run id and serial stay fixed.
QByteArray Confirmation(const QByteArray& capture, const QByteArray& missing,
                        const QByteArray& instance = "0123456789abcdef") {
    return R"({"store":"lab","instance":")" + instance +
           R"(","run_id":"2026-12-13T15:45:12.123Z-3f9a1c07","serial":"123456","capture":)" +
           capture + R"(,"missing":)" + missing + "}";
}

// Watermark 10 with holes [2,3] and [7,7], both inclusive: captures 1 to 10 minus 2, 3 and 7 leave
// 1, 4, 5, 6, 8, 9 and 10.
TEST(StoreConfirmationTest, EveryCaptureUpToTheWatermarkOutsideTheMissingRangesIsCovered) {
    const auto c = ParseStoreConfirmation(Confirmation("10", "[[2,3],[7,7]]"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Store, QStringLiteral("lab"));
    EXPECT_EQ(c->Instance, "0123456789abcdef");
    EXPECT_EQ(c->Serial, QStringLiteral("123456"));
    QList<int> covered;
    // The probe runs from 0 to 12 so that it also checks both edges: 0 lies below the first
    // capture, and 11 and 12 lie past the watermark.
    for (int n = 0; n <= 12; ++n)
        if (c->Covers(n)) covered.append(n);
    EXPECT_EQ(covered, QList<int>({1, 4, 5, 6, 8, 9, 10}));
}

// A store that knows no run of the bench yet announces its instance with nothing confirmed.
TEST(StoreConfirmationTest, AnAnnouncementWithoutARunIsAConfirmationOfNothing) {
    // An empty run id and serial are accepted only together with capture 0 and an empty missing
    // list. The case "a capture without its run" below refuses capture 3 with an empty run id.
    const auto c = ParseStoreConfirmation(
        R"({"store":"lab","instance":"FEDCBA9876543210","run_id":"","serial":"","capture":0,)"
        R"("missing":[]})");
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->Covers(1));
    // The same watermark of 0 carrying a real run id is also accepted.
    EXPECT_TRUE(ParseStoreConfirmation(Confirmation("0", "[]")));
}

TEST(StoreConfirmationTest, AnythingElseIsRefused) {
    // This builds 65 one-number holes [1,1], [3,3] up to [129,129]. They are ascending, apart, and
    // all below capture 1000, so only their count breaks the rule; the trailing comma is chopped
    // where the list is used.
    QByteArray manyRanges = "[";
    for (int i = 0; i < 65; ++i) {
        const QByteArray hole = QByteArray::number(2 * i + 1);
        manyRanges += "[" + hole + "," + hole + "],";
    }
    struct Case {
        const char* why;
        QByteArray payload;
    };
    // Nearly every case changes a valid payload in one respect. In "too large", chopped(1) drops
    // the closing brace before a 5000-character field is appended.
    const Case cases[] = {
        {"no JSON", "capture 10"},
        {"an array", "[" + Confirmation("10", "[]") + "]"},
        {"too large",
         Confirmation("10", "[]").chopped(1) + R"(,"x":")" + QByteArray(5000, 'x') + "\"}"},
        {"capture negative", Confirmation("-1", "[]")},
        {"capture a fraction", Confirmation("2.5", "[]")},
        {"capture as text", Confirmation("\"10\"", "[]")},
        {"capture beyond 2^53", Confirmation("1e300", "[]")},
        {"capture null", Confirmation("null", "[]")},
        {"an instance too short", Confirmation("10", "[]", "0123456789abcde")},
        {"an instance not hexadecimal", Confirmation("10", "[]", "0123456789abcdeg")},
        {"a range beyond the capture", Confirmation("10", "[[9,10]]")},
        {"a range upside down", Confirmation("10", "[[5,4]]")},
        {"ranges out of order", Confirmation("10", "[[5,6],[2,3]]")},
        {"ranges overlapping", Confirmation("10", "[[2,5],[5,6]]")},
        {"a range from 0", Confirmation("10", "[[0,1]]")},
        {"a range of one number", Confirmation("10", "[[3]]")},
        {"missing not a list", Confirmation("10", "{}")},
        {"more than 64 ranges", Confirmation("1000", manyRanges.chopped(1) + "]")},
        {"a capture without its run",
         R"({"store":"lab","instance":"0123456789abcdef","run_id":"","serial":"1","capture":3})"},
        {"no instance", R"({"store":"lab","run_id":"r","serial":"1","capture":3})"},
        {"a store name that is a number",
         R"({"store":1,"instance":"0123456789abcdef","run_id":"r","serial":"1","capture":3})"},
        {"a run id too long", R"({"store":"lab","instance":"0123456789abcdef","run_id":")" +
                                  QByteArray(300, 'r') + R"(","serial":"1","capture":3})"},
    };
    // Every case must parse to an empty result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(ParseStoreConfirmation(c.payload));
    }
}

// The record carries run id, serial and capture in its payload, the three things the cases below
// vary, and the serial in its topic.
COutbox::Record ReadingRecord(const char* runId, const char* serial, int capture) {
    COutbox::Record r;
    r.Topic = "lab/b/" + QByteArray(serial) + "/reading";
    r.Payload = R"({"capture":)" + QByteArray::number(capture) + R"(,"run_id":")" + runId +
                R"(","serial":")" + serial + R"(","value_text":"1"})";
    return r;
}

// Each run keeps its best watermark: a lagging second store's lower one takes nothing back; the
// oldest runs are forgotten beyond the bound.
TEST(StoreConfirmationTest, ConfirmationsAreKeptPerRunAndMeterWithinABound) {
    CStoreConfirmations confirmations;
    auto of = [](const char* run, const char* serial, qint64 capture) {
        StoreConfirmation c;
        c.RunId = QLatin1String(run);
        c.Serial = QLatin1String(serial);
        c.Capture = capture;
        return c;
    };
    // r1 takes 5, and the later 3 for r1 does not lower it, so capture 5 is confirmed and capture
    // 6 is not.
    confirmations.Take(of("r1", "S1", 5));
    confirmations.Take(of("r2", "S1", 2));
    confirmations.Take(of("r1", "S1", 3));
    EXPECT_TRUE(confirmations.Confirms(ReadingRecord("r1", "S1", 5)));
    EXPECT_FALSE(confirmations.Confirms(ReadingRecord("r1", "S1", 6)));
    // Confirmations are keyed by run and serial together, so the same run from another meter
    // confirms nothing.
    EXPECT_FALSE(confirmations.Confirms(ReadingRecord("r1", "S2", 1))) << "another meter";
    EXPECT_TRUE(confirmations.Confirms(ReadingRecord("r2", "S1", 2)));
    EXPECT_FALSE(confirmations.Confirms(ReadingRecord("r3", "S1", 1)));
    // A payload without run, serial and capture is taken as confirmed, since no store could ever
    // confirm it.
    COutbox::Record noReading;
    noReading.Payload = "{}";
    EXPECT_TRUE(confirmations.Confirms(noReading)) << "nothing a store could confirm";

    // Adding kMaxRuns new run-and-meter pairs pushes out the older r1. The newest pair, serial
    // "63", must still be held.
    for (std::size_t i = 0; i < CStoreConfirmations::kMaxRuns; ++i)
        confirmations.Take(of("other", QByteArray::number(static_cast<int>(i)).constData(), 1));
    EXPECT_FALSE(confirmations.Covers(QStringLiteral("r1"), QStringLiteral("S1"), 1));
    EXPECT_TRUE(confirmations.Covers(QStringLiteral("other"), QStringLiteral("63"), 1));
}

}  // namespace
}  // namespace lyr
