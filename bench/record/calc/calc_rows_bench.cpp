// Rows per second through WriteExcelRecord into a real LibreOffice Calc: one Range lookup and
// one Value assignment per reading (plus the formats of a date and a time cell). Starts an X
// server and an office of its own, on a profile of its own, and kills both at the end.

#include <chrono>
#include <cstdio>

#include "record/calc/excel_record.h"
#include "support/recording_message_box.h"
#include "support/test_office.h"

namespace {

// One timed case: name labels its printed line, and each flag becomes the matching Save setting
// before its rows are written.
struct Columns {
    const char* name;
    bool index, date, time, judge, temp;
};

}  // namespace

int main() {
    using namespace lyr;
    test::XServer xserver;
    // An empty display means Xvfb did not start, so nothing after it could reach Calc.
    if (xserver.display.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    test::TestOffice office;
    test::TestOfficeServer server(office);
    if (!server.Installed()) {
        std::fprintf(stderr, "this build has no Calc connection\n");
        return 1;
    }
    test::RecordingMessageBox box;
    // Stays 0 unless Open fails or a case writes fewer than kRows rows.
    int status = 0;
    {
        CRecordView view;
        view.m_strValue = QStringLiteral("+1.23456E-03");
        view.m_strJudge = QStringLiteral("IN");
        view.m_strTemperature = QStringLiteral("23.5");
        CExcelRecordView writer(view);

        // The open time includes starting the office itself, so it is printed apart from the row
        // rate.
        const auto startOpen = std::chrono::steady_clock::now();
        if (!writer.m_excel.Open()) {
            std::fprintf(stderr, "Open failed\n");
            status = 1;
        } else {
            const double openMs = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - startOpen)
                                      .count();
            std::printf("Open, starting an office on a new profile: %.0f ms\n", openMs);
            const Columns columns[] = {{"value only (1 cell)", false, false, false, false, false},
                                       {"all columns (6 cells)", true, true, true, true, true}};
            constexpr int kRows = 2000;
            for (const Columns& c : columns) {
                // Both cases write rows 0 to kRows-1 again, with only these flags changed between
                // them.
                view.m_settings.SaveDataIndex = c.index;
                view.m_settings.SaveDate = c.date;
                view.m_settings.SaveTime = c.time;
                view.m_settings.SaveJudge = c.judge;
                view.m_settings.SaveTemp = c.temp;
                const auto start = std::chrono::steady_clock::now();
                int written = 0;
                while (written < kRows && writer.WriteExcelRecord(written)) ++written;
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                // For example, 2000 rows in 4.00 s prints 500 rows/s, which clears the 200 rows/s
                // goal.
                std::printf(
                    "%-22s %5d rows in %6.2f s: %7.0f rows/s  (goal: >= 200 rows/s, "
                    "a reading every 10 ms)\n",
                    c.name, written, seconds, written / seconds);
                // A short case marks the run failed, but the next case still runs.
                if (written < kRows) status = 1;
            }
        }
        writer.m_excel.Release();
    }
    // Runs after the block closes, so view and writer are already destroyed before the office is
    // killed.
    SetAutomationServer(nullptr);
    office.Kill();
    return status;
}
